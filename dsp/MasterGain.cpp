#include "dsp/MasterGain.h"

void MasterGain::process (juce::AudioBuffer<double>& buffer)
{
    const double target = targetGain.load (std::memory_order_relaxed);
    const int numSamples = buffer.getNumSamples();
    const double start = previousGain.load (std::memory_order_relaxed) * scale;
    // The sample count is taken in single precision, as the ramp always was.
    const double step = (target * scale - start) / (double)(float)numSamples;

    if (buffer.getNumChannels() > 0 && numSamples > 0 && !buffer.hasBeenCleared())
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            double* samples = buffer.getWritePointer (c);

            // At rest every sample's gain start + i x 0 is the same number.
            if (step == 0.0)
                juce::FloatVectorOperations::multiply (samples, start + 0.0 * step, numSamples);
            else
                for (int i = 0; i < numSamples; ++i)
                    samples[i] *= start + i * step;
        }
    }

    // The target read above, not a newer one: the next block starts where this one aimed.
    previousGain.store (target, std::memory_order_relaxed);
}
