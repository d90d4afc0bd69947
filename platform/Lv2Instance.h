#pragma once

#include "platform/Lv2MessageThreadHold.h"
#include "platform/Lv2ParameterReport.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <atomic>
#include <memory>

// One plug-in instance behind the LV2 entry points: the framework's own
// instance, wrapped so that hosts learn every parameter's value. The
// framework's client tells a host only of values that change; it never
// answers a host's request for them (patch:Get), and the values a new
// instance loads or a restored state brings that equal what the instance held
// go untold, so a host that starts from zeros keeps showing zeros. This
// reports every value after instantiation, after a restore through the state
// interface and whenever the host asks; values that change later reach the
// host through the framework as before.
class Lv2Instance
{
public:
    // Instantiates through the framework's descriptor; nullptr when it fails.
    static std::unique_ptr<Lv2Instance> create (const LV2_Descriptor& framework, double sampleRate,
                                                const char* bundlePath, const LV2_Feature* const* features);
    ~Lv2Instance();

    // The framework's own handle: its editor reaches the instance through it.
    LV2_Handle frameworkHandle() const;

    void connect (uint32_t port, void* data);
    void activate();
    void deactivate();
    void run (uint32_t numSamples);

    LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t flags,
                           const LV2_Feature* const* features);
    LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, uint32_t flags,
                              const LV2_Feature* const* features);

    // The plug-in's factory hands every processor it makes to this; while an
    // instantiation on the same thread waits for one, it is noted for it.
    static juce::AudioProcessor* noteCreated (juce::AudioProcessor* processor);

private:
    Lv2Instance (const LV2_Descriptor& framework, LV2_Handle handle, const juce::AudioProcessor& processor,
                 const LV2_URID_Map& map);

    bool hostAsksForValues() const;

    const Lv2MessageThreadHold messageThread;
    const LV2_Descriptor& framework;
    const LV2_Handle handle;
    const LV2_State_Interface* const frameworkState;
    const Lv2ParameterReport report;

    // The framework's port numbers: audio inputs, audio outputs, then its
    // message input and output.
    const uint32_t controlPort, notifyPort;
    const LV2_Atom_Sequence* control = nullptr;
    LV2_Atom_Sequence* notify = nullptr;

    const LV2_URID atomSequence, atomObject, atomBlank, patchGet;

    std::atomic<bool> reportDue{true};
};
