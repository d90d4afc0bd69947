# JUCE module objects are compiled into exactly one static library per binary
# (the DSP library for the DSP tests, the plug-in's shared code for the plug-in
# and the processor tests). These helpers give such a library the settings we
# use everywhere and let its consumers see the module headers.

get_target_property(MORVANE_JUCE_MODULE_PATH juce::juce_core INTERFACE_JUCE_MODULE_PATH)

set(MORVANE_JUCE_CONFIG
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# Gives a library that compiles JUCE modules the project's settings and
# re-exports the module headers and definitions to whatever links it.
function(morvane_export_juce target)
    set(module_defs JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)
    foreach(module IN LISTS ARGN)
        list(APPEND module_defs JUCE_MODULE_AVAILABLE_${module}=1)
    endforeach()

    target_compile_definitions(${target} PUBLIC ${MORVANE_JUCE_CONFIG} ${module_defs}
        $<IF:$<CONFIG:Debug>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>)
    target_include_directories(${target} PUBLIC
        "${MORVANE_JUCE_MODULE_PATH}"
        "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC juce::juce_recommended_config_flags)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
endfunction()
