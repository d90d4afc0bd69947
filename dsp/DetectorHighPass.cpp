/*
 * Runs the compressor detector's adaptive high-pass. Each block, the side path filters the
 * detector, feeds the followers and sets the corner, and only then does the main high-pass filter
 * the detector. Stereo side paths go sample by sample through a pair pass (begin, step, end).
 * Other layouts, or a refused pair pass, go through a copy filtered block by block. Coefficients
 * are recomputed only when the corner actually changes, and followers holding non-finite state are
 * cleared after each side-path run.
 */
#include "dsp/DetectorHighPass.h"

#include <cmath>

namespace
{
// Returned when the computed corner is not positive, including a NaN.
constexpr float fallbackCorner = 5.0f;
// About 1/sqrt(2), used for both channels of all three filters.
constexpr float q = 0.707f;

// Only sets the targets; the caller must still call updateCoefficients().
void setBoth (MSIIR& filter, float hz)
{
    filter.setFrequency (0, hz);
    filter.setFrequency (1, hz);
}
} // namespace

DetectorHighPass::DetectorHighPass()
{
    // Corners and Q are set here so the filters hold valid coefficients before prepare() runs.
    setBoth (sideLowPass, sideLowPassCorner);
    setBoth (sideHighPass, sideHighPassCorner);
    setBoth (highPass, restingCorner);

    for (auto* filter : { &sideLowPass, &sideHighPass, &highPass })
    {
        filter->setQ (0, q);
        filter->setQ (1, q);
        filter->updateCoefficients();
    }
}

void DetectorHighPass::prepare (const juce::dsp::ProcessSpec& spec)
{
    for (auto& follower : followers)
    {
        follower.prepare (spec);
        follower.setAutoAttack (true);
        follower.setAutoRelease (true);
    }

    const std::array<std::pair<MSIIR*, float>, 3> filters { { { &sideHighPass, sideHighPassCorner },
                                                              { &sideLowPass, sideLowPassCorner },
                                                              { &highPass, restingCorner } } };
    // Preparing a filter may reset it, so each corner is set again afterwards. This is also what
    // returns the high-pass to its resting corner after setCorner() has moved it.
    for (auto [filter, corner] : filters)
    {
        filter->prepare (spec);
        setBoth (*filter, corner);
        filter->updateCoefficients();
    }
}

float DetectorHighPass::cornerFor (double envelope) noexcept
{
    // -72 dB and -3 dB as linear amplitudes, about 0.000251 and 0.708.
    static const double low = std::pow (10.0, -3.6);
    static const double high = std::pow (10.0, -0.15);

    // Clamping keeps t in [0, 1], so the corner stays within 20 to 50 Hz. Example: an envelope of
    // 0.5 gives t ≈ 0.706, and 20 x 2.5^0.706 ≈ 38 Hz.
    const double t = high == low ? 0.0 : (juce::jlimit (low, high, envelope) - low) / (high - low);
    const float corner = (float) (20.0 * std::pow (2.5, t));

    // Written so that a NaN envelope also lands on the fallback.
    return corner > 0.0f ? corner : fallbackCorner;
}

// Every follower advances through the whole block; the result is the last
// channel's last value. Two channels run side by side, each over exactly its
// own samples, so that their recursions overlap.
double DetectorHighPass::followEnvelopes (juce::dsp::AudioBlock<double> side) noexcept
{
    const auto numSamples = side.getNumSamples();
    double envelope = 0.0;

    if (side.getNumChannels() == 2)
    {
        const double* first = side.getChannelPointer (0);
        const double* second = side.getChannelPointer (1);
        for (size_t i = 0; i < numSamples; ++i)
        {
            followers[0].processSample (0, first[i]);
            envelope = followers[1].processSample (0, second[i]);
        }
        return envelope;
    }

    // Any layout other than stereo reaches here with one channel, since followSidePath() limits
    // the count to the two followers.
    const double* samples = side.getChannelPointer (0);
    for (size_t i = 0; i < numSamples; ++i)
        envelope = followers[0].processSample (0, samples[i]);
    return envelope;
}

// A corner both channels already have already has its targets.
void DetectorHighPass::setCorner (float hz) noexcept
{
    // The exact comparison skips recomputing coefficients on the many blocks whose corner stays
    // pinned at 20 or 50 Hz.
    if (highPass.getFrequency (0) == hz && highPass.getFrequency (1) == hz)
        return;

    setBoth (highPass, hz);
    highPass.updateCoefficients();
}

void DetectorHighPass::processFollowing (juce::dsp::AudioBlock<double> detector,
                                         juce::dsp::AudioBlock<double> sideCopy) noexcept
{
    followSidePath (detector, sideCopy);
    highPass.process (detector);
}

void DetectorHighPass::processFixed (juce::dsp::AudioBlock<double> detector) noexcept
{
    restCorner (detector);
    highPass.process (detector);
}

void DetectorHighPass::followSidePath (juce::dsp::AudioBlock<const double> detector,
                                       juce::dsp::AudioBlock<double> sideCopy) noexcept
{
    const auto numSamples = detector.getNumSamples();
    const auto numChannels = juce::jmin (detector.getNumChannels(), followers.size());

    if (numSamples == 0 || numChannels == 0)
        return;

    // A stereo side path needs no copy: each sample goes through both filters
    // and into its follower, the same steps as filter after filter.
    SidePass pass;
    // If the pair pass cannot begin, the copy path below does the same work.
    if (numChannels == 2 && beginSidePass (pass))
    {
        const double* first = detector.getChannelPointer (0);
        const double* second = detector.getChannelPointer (1);
        for (size_t i = 0; i < numSamples; ++i)
            stepSidePass (pass, samplePair (first[i], second[i]));

        endSidePass (pass, numSamples);
        return;
    }

    // Trimmed to the detector's size; sideCopy must be at least that large.
    sideCopy = sideCopy.getSubsetChannelBlock (0, numChannels).getSubBlock (0, numSamples);
    sideCopy.copyFrom (detector);
    sideHighPass.process (sideCopy);
    sideLowPass.process (sideCopy);
    setCorner (cornerFor (followEnvelopes (sideCopy)));
    clearFollowersIfNotFinite();
}

bool DetectorHighPass::beginSidePass (SidePass& pass) noexcept
{
    if (! sideHighPass.beginPair (pass.high) || ! sideLowPass.beginPair (pass.low))
        return false;

    // The follower state is loaded into the pass and only written back by endPair() in
    // endSidePass().
    pass.envelopes = MBallisticsFilter<double>::beginPair (followers[0], followers[1]);
    return true;
}

// The corner follows the last channel's last envelope value.
void DetectorHighPass::endSidePass (const SidePass& pass, size_t numSamples) noexcept
{
    sideHighPass.endPair (pass.high);
    sideLowPass.endPair (pass.low);
    MBallisticsFilter<double>::endPair (followers[0], followers[1], pass.envelopes);

    // An empty block leaves the corner where it was.
    if (numSamples > 0)
    {
        setCorner (cornerFor (pass.envelopes.envelope[1]));
        clearFollowersIfNotFinite();
    }
}

void DetectorHighPass::clearFollowersIfNotFinite() noexcept
{
    for (auto& follower : followers)
        follower.clearIfNotFinite();
}

void DetectorHighPass::restCorner (juce::dsp::AudioBlock<const double> detector) noexcept
{
    // An empty block leaves the corner unchanged, as the side path does.
    if (detector.getNumSamples() > 0 && detector.getNumChannels() > 0)
        setCorner (restingCorner);
}
