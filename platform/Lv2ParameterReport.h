#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

#include <vector>

// Every parameter's current value, as the patch:Set messages the framework's
// LV2 client sends for a parameter that changed: the property is the plug-in's
// URI joined with the parameter's identifier, the value a float holding the
// real (not normalised) value. Hosts keep their view of the parameters from
// these messages alone.
class Lv2ParameterReport
{
public:
    Lv2ParameterReport (const juce::AudioProcessor& processor, const LV2_URID_Map& map);

    // Appends one message per parameter, stamped at the block's first frame, to
    // a sequence whose body may grow to capacity bytes. Appends nothing and
    // returns false when they do not all fit. Real-time safe.
    bool appendTo (LV2_Atom_Sequence& sequence, uint32_t capacity) const;

private:
    struct Entry
    {
        const juce::RangedAudioParameter* parameter;
        LV2_URID property;
    };

    void write (LV2_Atom_Forge& forge, const Entry& entry) const;

    std::vector<Entry> entries;
    LV2_Atom_Forge forgeTemplate{};
    LV2_URID patchSet, patchProperty, patchValue;
    uint32_t bytesPerMessage = 0;
};
