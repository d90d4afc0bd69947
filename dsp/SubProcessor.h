#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include "dsp/DetectorHighPass.h"
#include "dsp/MCompressor.h"
#include "dsp/MSIIR.h"
#include "dsp/M_OS.h"
#include "dsp/ZOV5500.h"

// The compressor engine: colours the main signal, shapes a detector signal,
// computes the gain reduction and applies it, at the base rate or inside the
// oversampler, and publishes three gain-reduction values for the meters.
//
// Threads:
// - prepare() runs while no block does.
// - parameterChanged() may run on any thread while a block runs. Settings take
//   effect at once through the units' atomic settings; an oversampling switch
//   or type change only records the request (and its latency, readable at
//   once) and the audio thread re-prepares the engine at the start of its next
//   block, in place, from memory sized at prepare().
// - process() and applyPendingChanges() run on the audio thread, as does every
//   use of getOversampler()'s delay lines.
// - getGrLeft/Right/Mean(), getLatency() and the sidechain high-pass enable
//   may be used from any thread.
class SubProcessor : public juce::MultiTimer
{
public:
    enum SubProcessorParams : int
    {
        SidechainOn = 0,
        RatioFeel = 1,
        ScHpfFeel = 2,
        LookAhead = 3,
        RatioIndex = 5,
        AttackFactor = 6,
        ReleaseFactor = 7,
        RatioKnee = 8,
        ScHpf = 10,
        Hammer = 11,
        OversamplingOn = 12,
        OversamplingType = 13,
        TauFactor = 14,
        SubOn = 17
    };

    // The detector's fixed bands, in the order the detector meets them.
    enum class Band
    {
        Peak639,
        Peak757,
        HighShelf10080,
        HighShelf45,
        LowShelf9000,
        Peak45
    };

    // The millisecond clock of the ratio drift: the framework's counter unless
    // a test injects its own before the first block.
    using MillisecondSource = juce::uint32 (*)();

    static constexpr float threshold = -14.0f;
    static constexpr float linkAmount = 100.0f;
    static constexpr double grStart = -50.0;

    // The two colour stages, "TXHP" then "TXTR" in the signal's order of set-up.
    static constexpr ZOV5500<double>::Setup highPassColour { ZOV5500<double>::highPassMode, 22.99f, 0.575f, 1.0f, 0.1f, 60 };
    static constexpr ZOV5500<double>::Setup textureColour { ZOV5500<double>::bandBoostMode, 18.0f, 1.41f, 1.377f, 1.6f, 30 };

    SubProcessor();
    ~SubProcessor() override;

    void prepare (const juce::dsp::ProcessSpec& spec);
    void setupBands (const juce::dsp::ProcessSpec& spec);
    void prepareSidechainDetector (const juce::dsp::ProcessSpec& spec);

    void parameterChanged (SubProcessorParams parameter, float value);

    // Re-prepares for an oversampling change recorded since the last call, and
    // re-derives settings another thread may have written against a
    // re-preparation. Idempotent; process() calls it first.
    void applyPendingChanges();

    void process (juce::AudioBuffer<double>& main, juce::AudioBuffer<double>& detector);

    double getGrLeft() const noexcept { return grPublished[0].load (std::memory_order_relaxed); }
    double getGrRight() const noexcept { return grPublished[1].load (std::memory_order_relaxed); }
    double getGrMean() const noexcept { return grPublished[2].load (std::memory_order_relaxed); }

    // Latency in base-rate samples of the oversampling last asked for: final as
    // soon as parameterChanged() returns.
    float getLatency() const noexcept;

    void setScHpfEnabled (int enabled) noexcept { scHpfEnabled.store (enabled, std::memory_order_relaxed); }
    int getScHpfEnabled() const noexcept { return scHpfEnabled.load (std::memory_order_relaxed); }

    // The stereo link and the second crest-factor step need two channels;
    // prepare() sets this from the channel count it is given.
    void setChannelCount (int numChannels) noexcept { channelCount.store (numChannels, std::memory_order_relaxed); }
    int getChannelCount() const noexcept { return channelCount.load (std::memory_order_relaxed); }

    M_OS& getOversampler() noexcept { return oversampler; }

    // 0 for values without a slot.
    float getParameter (SubProcessorParams parameter) const noexcept;

    void setMillisecondSource (MillisecondSource source) noexcept
    {
        millisecondSource = source != nullptr ? source : &juce::Time::getMillisecondCounter;
    }

    // While the host renders offline, faster than real time, the ratio drift
    // counts audio instead of the wall clock, so that a bounce sounds as the
    // playback does. Any thread.
    void setNonRealtime (bool isNonRealtime) noexcept { nonRealtime.store (isNonRealtime, std::memory_order_relaxed); }
    bool isNonRealtime() const noexcept { return nonRealtime.load (std::memory_order_relaxed); }

    // Inspection, on the audio thread or while no block runs.
    const juce::dsp::ProcessSpec& getBaseSpec() const noexcept { return baseSpec; }
    const juce::dsp::ProcessSpec& getEngineSpec() const noexcept { return engineSpec; }
    const MCompressor<double>& getCompressor() const noexcept { return *compressor; }
    const MSIIR& getBand (Band band) const noexcept { return *bands[(size_t) band]; }
    const MSIIR& getSidechainHighPass() const noexcept { return *sidechainHighPass; }
    const DetectorHighPass& getDetectorHighPass() const noexcept { return detectorHighPass; }
    const juce::String& getName() const noexcept { return name; }

    // The timer is never started.
    void timerCallback (int) override {}

private:
    static constexpr int numParameterValues = 18;
    static constexpr int maxFactor = 8;

    struct OversamplingRequest
    {
        bool on;
        int type;
        int latency;
    };

    struct BlockReduction
    {
        std::array<double, 2> perChannel;
        int numSamples;
    };

    // What the base rate works out while colouring: the crest factor of the
    // coloured channels 0 and 1, and the side path of the detector, which
    // leaves the detector high-pass's corner for the block.
    struct ColourPass
    {
        MBallisticsFilter<double>::CrestPair pair;
        bool measured = false;
        bool sidePathFollowed = false;
    };

    static bool hasSlot (int parameter) noexcept;
    void setSlot (SubProcessorParams parameter, float value) noexcept;
    float slot (SubProcessorParams parameter) const noexcept { return getParameter (parameter); }

    static std::uint64_t pack (OversamplingRequest request) noexcept;
    static OversamplingRequest unpack (std::uint64_t word) noexcept;
    OversamplingRequest requestedOversampling() const noexcept;
    void requestOversampling (int on, int type) noexcept;

    // Settings derived from the slots, one bit each in derivedSettingsDirty.
    enum DerivedSetting : unsigned
    {
        sidechainHighPassSetting = 1,
        kneeSetting = 2,
        attackSetting = 4,
        releaseSetting = 8,
        tauSetting = 16,
        hammerSetting = 32
    };

    void applySidechainHighPassFrequency() noexcept;
    void applyKnee() noexcept;
    void applyAttackFactor() noexcept;
    void applyReleaseFactor() noexcept;
    void applyTauFactor() noexcept;
    void applyHammer() noexcept;
    void applyDerivedSettings (unsigned settings) noexcept;

    void prepareColourStages (const juce::dsp::ProcessSpec& spec);
    void prepareEngineAt (const juce::dsp::ProcessSpec& spec);
    void applyOversampling();
    void resetGainReduction (double sampleRate) noexcept;
    void reserveWorkBuffers (int numChannels, int numSamples);

    void colour (juce::AudioBuffer<double>& main, const juce::AudioBuffer<double>& detector, ColourPass* pass) noexcept;
    void driftRatio (int numSamples) noexcept;
    bool driftIsDue (double periodMs) noexcept;
    BlockReduction processBaseRate (juce::AudioBuffer<double>& main, const juce::AudioBuffer<double>& detector,
                                    const ColourPass& colourPass);
    BlockReduction processOversampled (juce::AudioBuffer<double>& main, juce::AudioBuffer<double>& detector);
    BlockReduction processPath (juce::dsp::AudioBlock<double> main, juce::dsp::AudioBlock<double> detector,
                                bool followEnvelope, int gainChannels, const ColourPass& colourPass) noexcept;
    void shapeDetector (juce::dsp::AudioBlock<double> detector) noexcept;
    bool shapeDetectorInOnePass (juce::dsp::AudioBlock<double> detector, bool sidechainHighPassOn,
                                 bool stereoGain) noexcept;
    void followEnvelopes (juce::dsp::AudioBlock<double> detector) noexcept;
    BlockReduction applyStereoGains (juce::dsp::AudioBlock<double> main,
                                     juce::dsp::AudioBlock<double> envelopes) noexcept;
    static BlockReduction reductionOf (const std::array<double, 2>& sums, size_t numSamples) noexcept;
    void linkChannels (juce::dsp::AudioBlock<double> detector) const noexcept;
    BlockReduction computeGain (juce::dsp::AudioBlock<double> main, juce::dsp::AudioBlock<double> detector,
                                int gainChannels) noexcept;
    void updateGainReduction (const BlockReduction& reduction) noexcept;

    MSIIR& band (Band which) noexcept { return *bands[(size_t) which]; }

    // Parameter slots; values without one stay 0.
    std::array<std::atomic<float>, numParameterValues> slots;
    const juce::String name { "processor1" };
    juce::dsp::ProcessSpec baseSpec { 44100.0, 512, 2 };
    std::atomic<double> baseSampleRate { 44100.0 };
    juce::uint32 lastRatioDrift = 0;
    MillisecondSource millisecondSource;
    std::atomic<bool> nonRealtime { false };
    // Base-rate samples since the block of the last drift while rendering
    // offline; -1 after a prepare or a block in real time, when the next
    // offline block drifts at once.
    juce::int64 offlineSamplesSinceDrift = -1;

    std::unique_ptr<MCompressor<double>> compressor;
    std::unique_ptr<MSIIR> sidechainHighPass;
    std::array<std::unique_ptr<MSIIR>, 6> bands;
    DetectorHighPass detectorHighPass;

    // Per-block copies, sized at prepare() for the largest factor.
    juce::AudioBuffer<double> detectorCopy, sideCopy, firstBandCopy, secondBandCopy;

    std::array<juce::LinearSmoothedValue<double>, 3> grRamps;
    std::array<std::atomic<double>, 3> grPublished;

    std::atomic<int> channelCount { 2 };
    ZOV5500<double> textureStage { "TXTR" };
    ZOV5500<double> highPassStage { "TXHP" };
    M_OS oversampler;
    std::atomic<int> scHpfEnabled { 1 };
    const int linkOn = 1;

    // The oversampling asked for (switch, type and its latency in one word, so
    // the latency always matches the request) and the count of requests; the
    // audio thread re-prepares when the count moves.
    std::atomic<std::uint64_t> oversamplingRequest;
    std::atomic<std::uint32_t> oversamplingRequests { 0 };
    std::uint32_t appliedOversamplingRequests = 0;
    // The engine state the audio thread runs with: the switch slot as of the
    // last re-preparation and the sample rate, block and channels it prepared.
    bool oversamplingSlotOn = false;
    juce::dsp::ProcessSpec engineSpec { 44100.0, 512, 2 };

    // Raised after a settings write that a concurrent re-preparation could
    // have overtaken (it may have read the old rate); the audio thread then
    // derives those settings again at its next block.
    std::atomic<unsigned> derivedSettingsDirty { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubProcessor)
};
