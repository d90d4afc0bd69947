/*
 * Builds a list of every ranged parameter, each paired with the mapped URID of its property, and
 * on request writes one patch:Set object per entry into an atom sequence. The constructor maps the
 * three patch URIDs, sets up a forge template and measures one message in a scratch buffer.
 * appendTo copies the template and points it past the sequence's existing events. The measured
 * size tells it beforehand whether all the messages fit.
 */
#include "platform/Lv2ParameterReport.h"

#include <lv2/patch/patch.h>

#include <array>

namespace
{
LV2_URID mapped (const LV2_URID_Map& map, const char* uri)
{
    return map.map (map.handle, uri);
}

// The URI under which the framework's LV2 client publishes a parameter.
juce::String propertyUriOf (const juce::RangedAudioParameter& parameter)
{
    // The plug-in URI and the parameter identifier, joined by a colon.
    return juce::String (JucePlugin_LV2URI) + ":" + parameter.getParameterID();
}
} // namespace

Lv2ParameterReport::Lv2ParameterReport (const juce::AudioProcessor& processor, const LV2_URID_Map& map)
    : patchSet (mapped (map, LV2_PATCH__Set)), patchProperty (mapped (map, LV2_PATCH__property)),
      patchValue (mapped (map, LV2_PATCH__value))
{
    // lv2_atom_forge_init takes a non-const map. Every forge used later is a copy of this
    // template, so the forge's own URIDs are mapped only here.
    lv2_atom_forge_init (&forgeTemplate, const_cast<LV2_URID_Map*> (&map));

    // Parameters that are not ranged are left out: they have no range to convert their value
    // through.
    for (const auto* parameter : processor.getParameters())
        if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
            entries.push_back ({ranged, mapped (map, propertyUriOf (*ranged).toRawUTF8())});

    // Every message has the same layout; measure one.
    if (!entries.empty())
    {
        // Aligned to 8 bytes, as atoms must be.
        alignas (8) std::array<uint8_t, 256> scratch{};
        auto forge = forgeTemplate;
        lv2_atom_forge_set_buffer (&forge, scratch.data(), scratch.size());
        write (forge, entries.front());
        // The layout depends on neither the value nor the property, so one entry's size holds for
        // all of them. With no ranged parameters this stays 0 and appendTo writes no event.
        bytesPerMessage = forge.offset;
    }
}

void Lv2ParameterReport::write (LV2_Atom_Forge& forge, const Entry& entry) const
{
    // The messages carry the real value, so the normalised value is converted through the
    // parameter's range.
    const auto value = entry.parameter->convertFrom0to1 (entry.parameter->getValue());

    lv2_atom_forge_frame_time (&forge, 0);
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_object (&forge, &object, 0, patchSet);
    lv2_atom_forge_key (&forge, patchProperty);
    lv2_atom_forge_urid (&forge, entry.property);
    lv2_atom_forge_key (&forge, patchValue);
    lv2_atom_forge_float (&forge, value);
    // Popping closes the object, so its size counts both properties.
    lv2_atom_forge_pop (&forge, &object);
}

bool Lv2ParameterReport::appendTo (LV2_Atom_Sequence& sequence, uint32_t capacity) const
{
    // Events start on 8-byte boundaries; the framework pads each one it writes.
    const auto used = lv2_atom_pad_size (sequence.atom.size);
    // Computed in 64 bits, so a large count times the message size cannot wrap before the
    // comparison.
    const auto needed = static_cast<uint64_t> (bytesPerMessage) * entries.size();

    // Testing used > capacity first keeps capacity - used from wrapping below zero.
    if (used > capacity || capacity - used < needed)
        return false;

    auto forge = forgeTemplate;
    // The forge writes from the padded end of the existing events and is bounded by the room left.
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (&sequence.body) + used, capacity - used);

    for (const auto& entry : entries)
        write (forge, entry);

    // The size grows by what the forge wrote, which equals needed.
    sequence.atom.size = used + forge.offset;
    return true;
}
