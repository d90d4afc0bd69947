#include "dsp/Z51.h"

#include <cmath>

Z51::Z51()
{
    for (auto& slot : slots)
        slot.store (0.0f, std::memory_order_relaxed);

    slots[On].store (1.0f, std::memory_order_relaxed);
    slots[Frequency].store (20.0f, std::memory_order_relaxed);
    slots[Q].store (1.0f, std::memory_order_relaxed);
    slots[DetectorLowPass].store (20000.0f, std::memory_order_relaxed);
}

Z51::~Z51() = default;

void Z51::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    band.prepare (spec);

    for (auto* filter : { &detectorLowPass, &detectorHighPass })
    {
        filter->prepare (spec);
        for (int channel = 0; channel < MSIIR::numChannels; ++channel)
            filter->setQ (channel, 0.707f);
        filter->updateCoefficients();
    }

    for (auto& compressor : compressors)
        compressor.prepare (spec);
}

float Z51::gainFromDecibels (float decibels) noexcept
{
    return decibels > -100.0f ? std::pow (10.0f, decibels / 20.0f) : 0.0f;
}

void Z51::setFrequencyOrFloor (MSIIR& filter, float hz) noexcept
{
    for (int channel = 0; channel < MSIIR::numChannels; ++channel)
        filter.setFrequency (channel, hz > 0.0f ? hz : 5.0f);
    filter.updateCoefficients();
}

void Z51::parameterChanged (Z51Params parameter, float value) noexcept
{
    if (parameter < 0 || parameter >= numParams)
        return;

    slots[(size_t) parameter].store (value, std::memory_order_relaxed);

    switch (parameter)
    {
        case On:
            band.setBypassed (value == 0.0f);
            break;

        case Frequency:
            setFrequencyOrFloor (band, value);
            break;

        case Q:
            for (int channel = 0; channel < MSIIR::numChannels; ++channel)
                band.setQ (channel, value);
            band.updateCoefficients();
            break;

        case Gain:
            for (int channel = 0; channel < MSIIR::numChannels; ++channel)
                band.setGain (channel, gainFromDecibels (value));
            band.updateCoefficients();
            break;

        case DetectorLowPass:
            setFrequencyOrFloor (detectorLowPass, value);
            break;

        case DetectorHighPass:
            setFrequencyOrFloor (detectorHighPass, value);
            break;

        case Threshold:
        case Attack:
        case Release:
        case Ratio:
        case Knee:
            for (auto& compressor : compressors)
            {
                if (parameter == Threshold)
                    compressor.setThreshold (value);
                else if (parameter == Attack)
                    compressor.setAttack (value);
                else if (parameter == Release)
                    compressor.setRelease (value);
                else if (parameter == Ratio)
                    compressor.setRatio (value);
                else
                    compressor.setKnee (value);
                compressor.update();
            }
            break;

        case Direction:
        case Listen:
            break;
    }
}

float Z51::getParameter (Z51Params parameter) const noexcept
{
    if (parameter < 0 || parameter >= numParams)
        return 0.0f;
    return slots[(size_t) parameter].load (std::memory_order_relaxed);
}

void Z51::process (juce::AudioBuffer<double>& main, juce::AudioBuffer<double> detector) noexcept
{
    processDetectorInPlace (main, detector);
}

void Z51::processDetectorInPlace (juce::AudioBuffer<double>& main, juce::AudioBuffer<double>& detector) noexcept
{
    if (! processInOnePass (main, detector))
    {
        // The band filters with the targets the previous block set.
        band.process (main);

        detectorLowPass.process (detector);
        detectorHighPass.process (detector);

        measure (detector);
    }

    followReduction();

    if (getParameter (Listen) != 0.0f)
        listenTo (main, detector);
}

// Stereo, the band, the detector's two filters and both compressors go
// sample by sample rather than one after the other: each takes the same
// samples in the same order, while their recursions no longer wait on one
// another. False where they cannot all run so, before anything is filtered.
bool Z51::beginPass (Pass& pass) noexcept
{
    pass.compressors = MCompressor_v2<double>::beginPair (compressors[0], compressors[1]);
    return band.beginPair (pass.band) && detectorLowPass.beginPair (pass.lowPass)
           && detectorHighPass.beginPair (pass.highPass);
}

void Z51::endPass (const Pass& pass) noexcept
{
    band.endPair (pass.band);
    detectorLowPass.endPair (pass.lowPass);
    detectorHighPass.endPair (pass.highPass);
    MCompressor_v2<double>::endPair (compressors[0], compressors[1], pass.compressors);
    clearCompressorsIfNotFinite();
}

bool Z51::processInOnePass (juce::AudioBuffer<double>& main, juce::AudioBuffer<double>& detector) noexcept
{
    const int numSamples = main.getNumSamples();
    Pass pass;
    if (main.getNumChannels() != 2 || detector.getNumChannels() != 2 || detector.getNumSamples() != numSamples
        || ! beginPass (pass))
        return false;

    double* mainLeft = main.getWritePointer (0);
    double* mainRight = main.getWritePointer (1);
    double* detectorLeft = detector.getWritePointer (0);
    double* detectorRight = detector.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        SamplePair limited = samplePair (detectorLeft[i], detectorRight[i]);
        const SamplePair filtered = step (pass, samplePair (mainLeft[i], mainRight[i]), limited);
        mainLeft[i] = filtered[0];
        mainRight[i] = filtered[1];
        detectorLeft[i] = limited[0];
        detectorRight[i] = limited[1];
    }

    endPass (pass);
    return true;
}

// Each band keyed by the signal as it enters it, the second band taking the
// first one's output sample by sample: the same as one band's block after
// the other's, since neither reads anything of the other but that output.
// The band gains follow both reductions afterwards, as each band's would
// after its own block.
bool Z51::processInSeries (Z51& first, Z51& second, juce::AudioBuffer<double>& main) noexcept
{
    Pass firstPass, secondPass;
    if (main.getNumChannels() != 2 || first.getParameter (Listen) != 0.0f || second.getParameter (Listen) != 0.0f
        || ! first.beginPass (firstPass) || ! second.beginPass (secondPass))
        return false;

    double* left = main.getWritePointer (0);
    double* right = main.getWritePointer (1);

    for (int i = 0; i < main.getNumSamples(); ++i)
    {
        SamplePair x = samplePair (left[i], right[i]);
        SamplePair detector = x;
        x = step (firstPass, x, detector);
        detector = x;
        x = step (secondPass, x, detector);
        left[i] = x[0];
        right[i] = x[1];
    }

    for (auto [band, pass] : { std::pair<Z51*, const Pass*> { &first, &firstPass }, { &second, &secondPass } })
    {
        band->endPass (*pass);
        band->followReduction();
    }
    return true;
}

// Only the compressors' gain changes matter here, so their compressed output
// is never formed.
void Z51::measure (const juce::AudioBuffer<double>& detector) noexcept
{
    const int channels = detector.getNumChannels();
    if (channels == 0)
        return;

    const int numSamples = detector.getNumSamples();
    const double* first = detector.getReadPointer (0);
    for (int i = 0; i < numSamples; ++i)
        compressors[0].processDetectorSample (first[i]);

    if (channels == 2)
    {
        const double* second = detector.getReadPointer (1);
        for (int i = 0; i < numSamples; ++i)
            compressors[1].processDetectorSample (second[i]);
    }

    clearCompressorsIfNotFinite();
}

// One that took a sample that is not finite starts again from silence, and
// the band keeps its static gain for this block.
void Z51::clearCompressorsIfNotFinite() noexcept
{
    for (auto& compressor : compressors)
        compressor.clearIfNotFinite();
}

void Z51::followReduction() noexcept
{
    const float staticGain = getParameter (Gain);
    const float left = juce::jlimit (-maximumChange, 0.0f, compressors[0].getGainChange());
    const float right = juce::jlimit (-maximumChange, 0.0f, compressors[1].getGainChange());

    // Direction 1 lowers the band by the reduction; anything else raises it.
    const bool down = getParameter (Direction) == 1.0f;
    const std::array<float, 2> decibels { down ? staticGain + left : staticGain - left,
                                          down ? staticGain + right : staticGain - right };

    // The same decibels give the same gains; gains the band already has give
    // the targets it already has.
    if (decibels != lastDecibels)
    {
        lastDecibels = decibels;
        lastGains[0] = gainFromDecibels (decibels[0]);
        lastGains[1] = gainFromDecibels (decibels[1]);
        if (! (lastGains[1] > 0.0f))
            lastGains[1] = lastGains[0];
    }

    if (band.getGain (0) == lastGains[0] && band.getGain (1) == lastGains[1])
        return;

    band.setGain (0, lastGains[0]);
    band.setGain (1, lastGains[1]);
    band.updateCoefficients();
}

void Z51::listenTo (juce::AudioBuffer<double>& main, const juce::AudioBuffer<double>& detector) noexcept
{
    const int numSamples = std::min (main.getNumSamples(), detector.getNumSamples());

    for (int channel = 0; channel < main.getNumChannels(); ++channel)
    {
        if (channel < detector.getNumChannels())
        {
            main.copyFrom (channel, 0, detector, channel, 0, numSamples);
            main.clear (channel, numSamples, main.getNumSamples() - numSamples);
        }
        else
        {
            main.clear (channel, 0, main.getNumSamples());
        }
    }
}
