#pragma once

#include <array>

#include <juce_dsp/juce_dsp.h>

#include "dsp/MBallisticsFilter.h"
#include "dsp/MSIIR.h"

// The compressor detector's first filter: a high-pass whose corner follows the
// detector's own low-frequency envelope, from 20 Hz for quiet material up to
// 50 Hz near full scale, so that loud bass pumps the gain computer less. The
// envelope comes from a side path: a copy of the detector through a 131 Hz
// high-pass and a 20 Hz low-pass into one follower per channel.
//
// Audio thread only, apart from prepare(), which runs while no block does.
class DetectorHighPass
{
public:
    static constexpr float restingCorner = 20.0f;
    static constexpr float sideHighPassCorner = 131.0f;
    static constexpr float sideLowPassCorner = 20.0f;

    DetectorHighPass();

    // Prepares the followers (automatic timing on), the two side-path filters
    // and the high-pass, and puts the corner back to rest.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Runs the side path over sideCopy (at least as large as the detector)
    // and filters the detector in place with the corner the block's last
    // envelope value asks for: the filter only ever reads the newest target,
    // so the earlier ones of the block would never reach it.
    void processFollowing (juce::dsp::AudioBlock<double> detector, juce::dsp::AudioBlock<double> sideCopy) noexcept;

    // Filters the detector in place at the resting corner.
    void processFixed (juce::dsp::AudioBlock<double> detector) noexcept;

    // The side path of a stereo detector for an owner that feeds it sample by
    // sample from a pass of its own: begun (false, changing nothing, where it
    // cannot run so), stepped with every sample of the block in order, ended
    // with their count, which sets the corner as followSidePath() does.
    struct SidePass
    {
        smacore::PairStage high, low;
        MBallisticsFilter<double>::PairStage envelopes;
    };

    bool beginSidePass (SidePass& pass) noexcept;
    static void stepSidePass (SidePass& pass, SamplePair detector) noexcept
    {
        pass.envelopes.step (pass.low.step (pass.high.step (detector)));
    }
    void endSidePass (const SidePass& pass, size_t numSamples) noexcept;

    // The two halves of those, for an owner that runs the high-pass itself
    // (getHighPass()) in a pass of its own over the detector: the side path
    // and the corner it asks for, or the resting corner.
    void followSidePath (juce::dsp::AudioBlock<const double> detector, juce::dsp::AudioBlock<double> sideCopy) noexcept;
    void restCorner (juce::dsp::AudioBlock<const double> detector) noexcept;

    // The corner for an envelope value: 20 x 2.5^t Hz, t running linearly in
    // amplitude from 0 at -72 dB to 1 at -3 dB; 5 Hz for anything else.
    static float cornerFor (double envelope) noexcept;

    const MSIIR& getHighPass() const noexcept { return highPass; }
    MSIIR& getHighPass() noexcept { return highPass; }
    const MSIIR& getSideHighPass() const noexcept { return sideHighPass; }
    const MSIIR& getSideLowPass() const noexcept { return sideLowPass; }
    const MBallisticsFilter<double>& getFollower (int channel) const noexcept { return followers[channel == 0 ? 0 : 1]; }

private:
    double followEnvelopes (juce::dsp::AudioBlock<double> side) noexcept;
    void setCorner (float hz) noexcept;
    void clearFollowersIfNotFinite() noexcept;

    std::array<MBallisticsFilter<double>, 2> followers;
    MSIIR sideLowPass { MSIIR::LowPass };
    MSIIR sideHighPass { MSIIR::HighPass };
    MSIIR highPass { MSIIR::HighPass };
};
