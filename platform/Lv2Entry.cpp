// The LV2 binary's entry points (LV2 target only). They wrap the framework's
// LV2 client, whose own entry points are renamed at build time, so that every
// instance a host makes is an Lv2Instance around the framework's.

#include "platform/Lv2Instance.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <cstring>
#include <vector>

extern "C" const LV2_Descriptor* morvane_framework_lv2_descriptor (uint32_t index);
extern "C" const LV2UI_Descriptor* morvane_framework_lv2ui_descriptor (uint32_t index);

namespace
{
// The framework's build step asks its client for the plug-in's description
// through this extension.
constexpr auto descriptionExtension = "https://lv2-extensions.juce.com/turtle_recall";

const LV2_Descriptor& framework()
{
    return *morvane_framework_lv2_descriptor (0);
}

Lv2Instance& instanceOf (LV2_Handle handle)
{
    return *static_cast<Lv2Instance*> (handle);
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                        const LV2_Feature* const* features)
{
    return Lv2Instance::create (framework(), sampleRate, bundlePath, features).release();
}

const void* extensionData (const char* uri)
{
    static const LV2_State_Interface state{
        [] (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle stateHandle, uint32_t flags,
            const LV2_Feature* const* features)
        { return instanceOf (handle).save (store, stateHandle, flags, features); },
        [] (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle stateHandle, uint32_t flags,
            const LV2_Feature* const* features)
        { return instanceOf (handle).restore (retrieve, stateHandle, flags, features); }};

    if (std::strcmp (uri, LV2_STATE__interface) == 0)
        return &state;

    // Any other extension of the framework's could take its own handle, which
    // hosts never see: only this one, which takes none, is passed on.
    if (std::strcmp (uri, descriptionExtension) == 0)
        return framework().extension_data (uri);

    return nullptr;
}

// The framework's editor reaches its instance through the host's instance
// access, which carries the handle the host holds: ours.
LV2UI_Handle instantiateEditor (const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                                LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                                const LV2_Feature* const* features)
{
    std::vector<LV2_Feature> copies;
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
    {
        auto copy = **feature;
        if (std::strcmp (copy.URI, LV2_INSTANCE_ACCESS_URI) == 0 && copy.data != nullptr)
            copy.data = instanceOf (copy.data).frameworkHandle();
        copies.push_back (copy);
    }

    std::vector<const LV2_Feature*> list;
    for (const auto& copy : copies)
        list.push_back (&copy);
    list.push_back (nullptr);

    const auto* editor = morvane_framework_lv2ui_descriptor (0);
    return editor->instantiate (editor, pluginUri, bundlePath, write, controller, widget, list.data());
}
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    static const LV2_Descriptor descriptor{
        framework().URI,
        instantiate,
        [] (LV2_Handle handle, uint32_t port, void* data) { instanceOf (handle).connect (port, data); },
        [] (LV2_Handle handle) { instanceOf (handle).activate(); },
        [] (LV2_Handle handle, uint32_t numSamples) { instanceOf (handle).run (numSamples); },
        [] (LV2_Handle handle) { instanceOf (handle).deactivate(); },
        [] (LV2_Handle handle) { delete &instanceOf (handle); },
        extensionData};

    return index == 0 ? &descriptor : nullptr;
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    static const LV2UI_Descriptor descriptor = []
    {
        auto wrapped = *morvane_framework_lv2ui_descriptor (0);
        wrapped.instantiate = instantiateEditor;
        return wrapped;
    }();

    return index == 0 ? &descriptor : nullptr;
}
