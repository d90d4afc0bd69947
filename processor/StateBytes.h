#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The bytes of a state, as hosts, preset files and A/B snapshots keep them:
// the 32-bit magic number 0x21324356, the 32-bit length L of the XML text,
// the XML text on one line with its declaration, and a zero byte
// (little-endian integers; L + 9 bytes in all).
namespace StateBytes
{
inline constexpr juce::uint32 magicNumber = 0x21324356;

// Most bytes a state may have: hosts and the processor count them in an int.
inline constexpr juce::int64 maximumSize = std::numeric_limits<int>::max();

// Deepest element nesting a state may have; ours has two levels.
inline constexpr int maximumDepth = 16;

// Most different element and attribute names a state may use, our own five
// (MRVN, PARAM, EXTRA, id, value) counted whether used or not. The framework
// pools every such name in one sorted array for the whole process, where each
// new one costs time in proportion to all before it, and its XML writer takes
// time quadratic in an element's attributes: thousands of names would stall
// the restore and every later save.
inline constexpr int maximumNames = 64;

void write (const juce::XmlElement& xml, juce::MemoryBlock& destination);

// The live state tree (its parameter values flushed first) as state bytes,
// less any child a restore could not bring back as it is.
void write (juce::AudioProcessorValueTreeState& state, juce::MemoryBlock& destination);

// A copy of a state tree (see copyState) as state bytes, as above.
void write (juce::ValueTree copy, juce::MemoryBlock& destination);

// The XML element the bytes hold, or nullptr for anything else: too short, a
// wrong magic number, a length that is not positive, or text that is not a
// plain element tree as our writer makes it (see StrictXmlReader; at most
// maximumDepth levels and maximumNames different names). Takes time linear in
// the text. The text is taken up to the stated length, its first zero byte
// or the end of the bytes, whichever comes first. Never reads outside the
// bytes.
std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);
} // namespace StateBytes
