# One sanitizer for the whole tree, JUCE included, so instrumented and plain
# code never mix in one binary.
if(MORVANE_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(MORVANE_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT MORVANE_SANITIZER STREQUAL "")
    message(FATAL_ERROR "MORVANE_SANITIZER must be address, thread or empty")
endif()
