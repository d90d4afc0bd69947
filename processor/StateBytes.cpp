#include "processor/StateBytes.h"

#include "files/StrictXmlReader.h"

#include <cmath>
#include <cstring>

namespace
{
const StrictXmlReader::Rules& stateRules()
{
    // Our own names are counted from the start, so the state saved after a
    // restore, which may add parameter children and settings entries, uses
    // no more than was read.
    static const StrictXmlReader::Rules rules{
        StateBytes::maximumDepth, StateBytes::maximumNames, {"EXTRA", "MRVN", "PARAM", "id", "value"}};
    return rules;
}

bool readsBack (const juce::ValueTree& child)
{
    for (int i = 0; i < child.getNumProperties(); ++i)
        if (const auto& value = child.getProperty (child.getPropertyName (i));
            value.isString() && !StrictXmlReader::readsBack (value.toString()))
            return false;
    return true;
}
} // namespace

namespace StateBytes
{
void write (const juce::XmlElement& xml, juce::MemoryBlock& destination)
{
    juce::AudioProcessor::copyXmlToBinary (xml, destination);
}

void write (juce::AudioProcessorValueTreeState& state, juce::MemoryBlock& destination)
{
    write (state.copyState(), destination);
}

void write (juce::ValueTree copy, juce::MemoryBlock& destination)
{
    // A host can hand a switch nan, which the framework's switch keeps as
    // given. Such a value is left out: a restore keeps the current value of a
    // parameter the state lacks, so nan never travels to a session or a preset.
    // So is an entry holding text no XML document can carry, such as the name
    // of a preset file that is not UTF-8: written, it would come back as
    // other text or make the whole state unreadable.
    for (int i = copy.getNumChildren(); --i >= 0;)
    {
        const auto child = copy.getChild (i);
        const auto& value = child.getProperty ("value");
        if ((child.hasType ("PARAM") && value.isDouble() && !std::isfinite (static_cast<double> (value))) ||
            !readsBack (child))
            copy.removeChild (i, nullptr);
    }

    if (auto xml = copy.createXml())
        write (*xml, destination);
}

std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicNumber)
        return {};

    const auto statedLength = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

    if (statedLength <= 0)
        return {};

    const auto* text = static_cast<const char*> (data) + 8;
    auto length = juce::jmin (sizeInBytes - 8, statedLength);

    // Like the framework, the text ends at its first zero byte.
    if (const auto* zero = std::memchr (text, 0, static_cast<size_t> (length)))
        length = static_cast<int> (static_cast<const char*> (zero) - text);

    return StrictXmlReader::read (text, static_cast<size_t> (length), stateRules());
}
} // namespace StateBytes
