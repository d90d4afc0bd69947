/*
 * Wraps one instance of the framework's LV2 client. create catches the processor the framework
 * makes during instantiation through a thread-local slot that noteCreated fills, and later calls
 * are forwarded to the framework's handle. run also looks for patch:Get requests on the control
 * port and, after the framework has written its own output, appends a report of values to the
 * notify port when one is due. restore marks a report as due as well. The URIDs of the atom and
 * patch types are mapped once, in the constructor.
 */
#include "platform/Lv2Instance.h"

#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>

#include <cstring>

namespace
{
// Where an instantiation running on this thread waits for its processor.
thread_local juce::AudioProcessor** processorWanted = nullptr;

const LV2_URID_Map* findMap (const LV2_Feature* const* features)
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, LV2_URID__map) == 0)
            return static_cast<const LV2_URID_Map*> ((*feature)->data);

    return nullptr;
}

LV2_URID mapped (const LV2_URID_Map& map, const char* uri)
{
    return map.map (map.handle, uri);
}
} // namespace

juce::AudioProcessor* Lv2Instance::noteCreated (juce::AudioProcessor* processor)
{
    // Only the first processor made during one instantiation is kept; later ones, and any made
    // with no instantiation under way, are passed through untouched.
    if (processorWanted != nullptr && *processorWanted == nullptr)
        *processorWanted = processor;

    return processor;
}

std::unique_ptr<Lv2Instance> Lv2Instance::create (const LV2_Descriptor& framework, double sampleRate,
                                                  const char* bundlePath, const LV2_Feature* const* features)
{
    const auto* map = findMap (features);

    if (map == nullptr)
        return nullptr; // the framework refuses such a host as well

    juce::AudioProcessor* processor = nullptr;
    LV2_Handle handle = nullptr;
    {
        // The setter puts the previous pointer back once instantiate returns, so a later creation
        // on this thread is not caught by this one.
        const juce::ScopedValueSetter<juce::AudioProcessor**> wanted (processorWanted, &processor);
        handle = framework.instantiate (&framework, sampleRate, bundlePath, features);
    }

    if (handle == nullptr)
        return nullptr;

    // A handle with no processor recorded for it cannot be wrapped, so the framework's instance is
    // cleaned up here instead of being left behind.
    if (processor == nullptr)
    {
        framework.cleanup (handle);
        return nullptr;
    }

    return std::unique_ptr<Lv2Instance> (new Lv2Instance (framework, handle, *processor, *map));
}

// The control and notify ports come right after the audio channels: with 2 inputs and 2 outputs,
// control is port 4 and notify is port 5.
Lv2Instance::Lv2Instance (const LV2_Descriptor& frameworkIn, LV2_Handle handleIn, const juce::AudioProcessor& processor,
                          const LV2_URID_Map& map)
    : framework (frameworkIn), handle (handleIn),
      frameworkState (static_cast<const LV2_State_Interface*> (frameworkIn.extension_data (LV2_STATE__interface))),
      report (processor, map), controlPort (static_cast<uint32_t> (processor.getTotalNumInputChannels() +
                                                                   processor.getTotalNumOutputChannels())),
      notifyPort (controlPort + 1), atomSequence (mapped (map, LV2_ATOM__Sequence)),
      atomObject (mapped (map, LV2_ATOM__Object)), atomBlank (mapped (map, LV2_ATOM__Blank)),
      patchGet (mapped (map, LV2_PATCH__Get))
{
}

Lv2Instance::~Lv2Instance()
{
    messageThread.whileHeld ([this] { framework.cleanup (handle); });
}

LV2_Handle Lv2Instance::frameworkHandle() const
{
    return handle;
}

void Lv2Instance::connect (uint32_t port, void* data)
{
    framework.connect_port (handle, port, data);

    // The framework still gets every port; the two atom ports are also kept here so that run can
    // read requests and append reports.
    if (port == controlPort)
        control = static_cast<const LV2_Atom_Sequence*> (data);
    else if (port == notifyPort)
        notify = static_cast<LV2_Atom_Sequence*> (data);
}

void Lv2Instance::activate()
{
    if (framework.activate != nullptr)
        framework.activate (handle);
}

void Lv2Instance::deactivate()
{
    if (framework.deactivate != nullptr)
        framework.deactivate (handle);
}

void Lv2Instance::run (uint32_t numSamples)
{
    // The request is noted before the framework runs, but the report itself is written afterwards,
    // on top of the framework's output.
    if (hostAsksForValues())
        reportDue = true;

    // The host hands over the output's capacity as its size; the framework
    // overwrites that with what it writes.
    const auto capacity = notify != nullptr ? notify->atom.size : 0u;

    framework.run (handle, numSamples);

    // The short-circuit means exchange is only reached when notify holds a sequence, so reportDue
    // stays set until a block with a usable notify buffer comes.
    if (notify == nullptr || notify->atom.type != atomSequence || !reportDue.exchange (false))
        return;

    if (!report.appendTo (*notify, capacity))
        reportDue = true; // no room left in this block: the next one reports
}

bool Lv2Instance::hostAsksForValues() const
{
    if (control == nullptr || control->atom.type != atomSequence)
        return false;

    LV2_ATOM_SEQUENCE_FOREACH (control, event)
    {
        const auto& atom = event->body;

        // The size check makes sure the object body, and the otype in it, lies within the atom
        // before it is read.
        if ((atom.type == atomObject || atom.type == atomBlank) && atom.size >= sizeof (LV2_Atom_Object_Body) &&
            reinterpret_cast<const LV2_Atom_Object*> (&atom)->body.otype == patchGet)
            return true;
    }

    return false;
}

LV2_State_Status Lv2Instance::save (LV2_State_Store_Function store, LV2_State_Handle stateHandle, uint32_t flags,
                                    const LV2_Feature* const* features)
{
    if (frameworkState == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    return frameworkState->save (handle, store, stateHandle, flags, features);
}

LV2_State_Status Lv2Instance::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle stateHandle,
                                       uint32_t flags, const LV2_Feature* const* features)
{
    if (frameworkState == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    const auto status = frameworkState->restore (handle, retrieve, stateHandle, flags, features);
    // Set whatever the status, so that the host then learns the values the restore left.
    reportDue = true;
    return status;
}
