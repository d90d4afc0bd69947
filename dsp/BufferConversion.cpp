#include "dsp/BufferConversion.h"

namespace
{
template <typename Target, typename Source>
void convertInto (const juce::AudioBuffer<Source>& source, juce::AudioBuffer<Target>& destination)
{
    const int numChannels = source.getNumChannels();
    const int numSamples = source.getNumSamples();

    destination.setSize (numChannels, numSamples, false, false, true);
    destination.clear();

    if (numChannels == 0 || numSamples == 0)
        return;

    const Source* const* in = source.getArrayOfReadPointers();
    Target* const* out = destination.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
        for (int c = 0; c < numChannels; ++c)
            out[c][i] += static_cast<Target> (in[c][i]);
}
} // namespace

juce::AudioBuffer<float> convertDoubleBufferToFloat (const juce::AudioBuffer<double>& source)
{
    juce::AudioBuffer<float> result;
    convertInto (source, result);
    return result;
}

void convertDoubleBufferToFloat (const juce::AudioBuffer<double>& source, juce::AudioBuffer<float>& destination)
{
    convertInto (source, destination);
}

juce::AudioBuffer<double> convertFlaotBufferToDouble (const juce::AudioBuffer<float>& source)
{
    juce::AudioBuffer<double> result;
    convertInto (source, result);
    return result;
}

void convertFlaotBufferToDouble (const juce::AudioBuffer<float>& source, juce::AudioBuffer<double>& destination)
{
    convertInto (source, destination);
}
