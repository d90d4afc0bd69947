/*
 * Numbers parameters with a string hash and moves the processor's state bytes into and out of the
 * host's class-info dictionary under a single key.
 */
#include "platform/AudioUnitClient.h"

namespace AudioUnitClient
{
juce::uint32 parameterNumber (const juce::String& identifier)
{
    juce::uint32 hash = 0;

    // For "ab": h = 97, then 31 × 97 + 98 = 3105, and the mask leaves it unchanged.
    for (auto text = identifier.getCharPointer(); !text.isEmpty();)
        hash = 31u * hash + static_cast<juce::uint32> (text.getAndAdvance());

    return hash & 0x7fffffffu;
}

void saveState (juce::AudioProcessor& processor, juce::DynamicObject& classInfo)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    classInfo.setProperty (stateKey, juce::var (std::move (state)));
}

bool restoreState (juce::AudioProcessor& processor, const juce::DynamicObject& classInfo)
{
    const auto* block = classInfo.getProperty (stateKey).getBinaryData();

    // A block too large for an int is refused because setStateInformation takes its size as an
    // int.
    if (block == nullptr || block->isEmpty() ||
        block->getSize() > static_cast<size_t> (std::numeric_limits<int>::max()))
        return false;

    processor.setStateInformation (block->getData(), static_cast<int> (block->getSize()));
    return true;
}
} // namespace AudioUnitClient
