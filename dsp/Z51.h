#pragma once

#include <array>
#include <atomic>
#include <limits>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include "dsp/MCompressor_v2.h"
#include "dsp/MSIIR.h"

// Dynamic-equaliser band: a peaking filter on the main signal whose gain
// follows, by up to 3 dB, the gain reduction a compact compressor measures on
// a band-limited copy of the signal. Parameters may arrive on any thread; the
// slots are atomics and the filters and compressors take their settings
// through atomics of their own.
class Z51 : public juce::MultiTimer
{
public:
    enum Z51Params : int
    {
        On = 0,
        Frequency,
        Q,
        Gain,
        Direction,
        Threshold,
        Attack,
        Release,
        Ratio,
        Knee,
        DetectorLowPass,
        DetectorHighPass,
        Listen
    };
    static constexpr int numParams = Listen + 1;

    Z51();
    ~Z51() override;

    void prepare (const juce::dsp::ProcessSpec& spec);

    // Values outside the enumeration are ignored.
    void parameterChanged (Z51Params parameter, float value) noexcept;
    float getParameter (Z51Params parameter) const noexcept;

    // One block: the detector is a copy the band filters and measures.
    void process (juce::AudioBuffer<double>& main, juce::AudioBuffer<double> detector) noexcept;

    // The same without the copy: the detector buffer is band-limited in place,
    // so the caller hands over a buffer it may lose (a preallocated copy).
    void processDetectorInPlace (juce::AudioBuffer<double>& main, juce::AudioBuffer<double>& detector) noexcept;

    // Two bands in series over a stereo block, each keyed by the signal as it
    // enters it: what processDetectorInPlace() on the first band and then on
    // the second gives, each with a copy of its input as its detector. False,
    // before anything is filtered, where the bands cannot run so (a band
    // listening to its detector among them); the caller then takes that way.
    static bool processInSeries (Z51& first, Z51& second, juce::AudioBuffer<double>& main) noexcept;

    const MSIIR& getBand() const noexcept { return band; }
    const MSIIR& getDetectorLowPass() const noexcept { return detectorLowPass; }
    const MSIIR& getDetectorHighPass() const noexcept { return detectorHighPass; }
    const MCompressor_v2<double>& getCompressor (int index) const noexcept { return compressors[index == 0 ? 0 : 1]; }

    void timerCallback (int) override {}

    // The band moves by at most this much either way.
    static constexpr float maximumChange = 3.0f;

private:
    // One band's filters for a pass of its own over a stereo block.
    struct Pass
    {
        smacore::PairStage band, lowPass, highPass;
        MCompressor_v2<double>::PairStage compressors;
    };

    bool beginPass (Pass& pass) noexcept;
    // The detector sample passes the detector's filters into the compressors
    // and comes back band-limited; the main sample passes the band.
    static SamplePair step (Pass& pass, SamplePair main, SamplePair& detector) noexcept
    {
        detector = pass.highPass.step (pass.lowPass.step (detector));
        pass.compressors.step (detector);
        return pass.band.step (main);
    }
    void endPass (const Pass& pass) noexcept;

    bool processInOnePass (juce::AudioBuffer<double>& main, juce::AudioBuffer<double>& detector) noexcept;
    void measure (const juce::AudioBuffer<double>& detector) noexcept;
    void clearCompressorsIfNotFinite() noexcept;
    void followReduction() noexcept;
    static void listenTo (juce::AudioBuffer<double>& main, const juce::AudioBuffer<double>& detector) noexcept;
    static float gainFromDecibels (float decibels) noexcept;
    static void setFrequencyOrFloor (MSIIR& filter, float hz) noexcept;

    std::array<std::atomic<float>, numParams> slots;
    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };

    MSIIR band { MSIIR::Peak, 0 };
    MSIIR detectorLowPass { MSIIR::LowPass, 0 };
    MSIIR detectorHighPass { MSIIR::HighPass, 0 };
    std::array<MCompressor_v2<double>, 2> compressors;

    // The band's last decibels and the gains they gave (audio thread).
    std::array<float, 2> lastDecibels { std::numeric_limits<float>::quiet_NaN(),
                                        std::numeric_limits<float>::quiet_NaN() };
    std::array<float, 2> lastGains { 1.0f, 1.0f };
};
