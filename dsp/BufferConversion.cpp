#include "dsp/BufferConversion.h"

namespace
{
// Each sample is written as zero plus the converted sample: the value that
// clearing the destination and adding each sample to it gives, a negative
// zero turned positive included, in one pass over each channel.
template <typename Target, typename Source>
void convertInto (const juce::AudioBuffer<Source>& source, juce::AudioBuffer<Target>& destination)
{
    const int numChannels = source.getNumChannels();
    const int numSamples = source.getNumSamples();

    destination.setSize (numChannels, numSamples, false, false, true);

    if (numChannels == 0 || numSamples == 0)
    {
        destination.clear();
        return;
    }

    for (int c = 0; c < numChannels; ++c)
    {
        const Source* in = source.getReadPointer (c);
        Target* out = destination.getWritePointer (c);

        for (int i = 0; i < numSamples; ++i)
            out[i] = Target (0) + static_cast<Target> (in[i]);
    }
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
