#include "dsp/SubProcessor.h"

#include <cmath>

#include "dsp/EngineTables.h"
#include "dsp/ThreadRandom.h"

namespace
{
using Block = juce::dsp::AudioBlock<double>;

constexpr float bandQ = 0.707f;
constexpr float hammerPeakGain = 0.8093f;
constexpr float hammerShelfGain = 1.30903f;
constexpr float fallbackCorner = 5.0f;
constexpr double ratioDriftPeriodMs = 39.0;

// Values arrive as floats from any source; a NaN or a huge value must not
// become undefined behaviour on the way to an integer.
int integerPart (float value) noexcept
{
    return std::isfinite (value) ? (int) juce::jlimit (-1.0e9f, 1.0e9f, value) : 0;
}

// Only steps inside a table reach it.
float tableEntry (const juce::Array<float>& table, float step) noexcept
{
    return table.isEmpty() ? 0.0f : table[juce::jlimit (0, table.size() - 1, integerPart (step))];
}

void setBothChannels (MSIIR& filter, void (MSIIR::*setter) (int, float) noexcept, float value) noexcept
{
    (filter.*setter) (0, value);
    (filter.*setter) (1, value);
}

double decibelsOfGain (double gain) noexcept
{
    // A gain of exactly 1 adds exactly 0; skipping the logarithm there is free.
    if (gain == 1.0)
        return 0.0;

    return gain > 0.0 ? std::max (20.0 * std::log10 (gain), -100.0) : -100.0;
}

Block channelsAndSamples (juce::AudioBuffer<double>& buffer, size_t numChannels, size_t numSamples)
{
    return Block (buffer).getSubsetChannelBlock (0, numChannels).getSubBlock (0, numSamples);
}

} // namespace

//==============================================================================
SubProcessor::SubProcessor()
    : millisecondSource (&juce::Time::getMillisecondCounter),
      compressor (std::make_unique<MCompressor<double>> (name)),
      sidechainHighPass (std::make_unique<MSIIR> (MSIIR::HighPass))
{
    for (auto& value : slots)
        value.store (0.0f, std::memory_order_relaxed);
    slots[OversamplingOn].store (1.0f, std::memory_order_relaxed);

    bands[(size_t) Band::Peak639] = std::make_unique<MSIIR> (MSIIR::Peak);
    bands[(size_t) Band::Peak757] = std::make_unique<MSIIR> (MSIIR::Peak);
    bands[(size_t) Band::HighShelf10080] = std::make_unique<MSIIR> (MSIIR::HighShelf);
    bands[(size_t) Band::HighShelf45] = std::make_unique<MSIIR> (MSIIR::HighShelf);
    bands[(size_t) Band::LowShelf9000] = std::make_unique<MSIIR> (MSIIR::LowShelf);
    bands[(size_t) Band::Peak45] = std::make_unique<MSIIR> (MSIIR::Peak);

    oversamplingRequest.store (pack ({ false, oversampler.getOsType(), 0 }), std::memory_order_relaxed);

    for (auto& ramp : grRamps)
        ramp.setCurrentAndTargetValue (grStart);
    for (auto& value : grPublished)
        value.store (grStart, std::memory_order_relaxed);
}

SubProcessor::~SubProcessor() = default;

//==============================================================================
bool SubProcessor::hasSlot (int parameter) noexcept
{
    return juce::isPositiveAndBelow (parameter, numParameterValues) && parameter != 4 && parameter != 9
           && parameter != 15 && parameter != 16;
}

float SubProcessor::getParameter (SubProcessorParams parameter) const noexcept
{
    return hasSlot (parameter) ? slots[(size_t) parameter].load (std::memory_order_relaxed) : 0.0f;
}

void SubProcessor::setSlot (SubProcessorParams parameter, float value) noexcept
{
    slots[(size_t) parameter].exchange (value, std::memory_order_relaxed);
}

// Switch in bit 32, type in the low 32 bits, latency above the switch.
std::uint64_t SubProcessor::pack (OversamplingRequest request) noexcept
{
    return (std::uint64_t) (std::uint32_t) request.type | ((std::uint64_t) (request.on ? 1 : 0) << 32)
           | ((std::uint64_t) (std::uint32_t) juce::jmax (0, request.latency) << 33);
}

SubProcessor::OversamplingRequest SubProcessor::unpack (std::uint64_t word) noexcept
{
    return { ((word >> 32) & 1u) != 0, (int) (std::uint32_t) (word & 0xffffffffu), (int) (word >> 33) };
}

SubProcessor::OversamplingRequest SubProcessor::requestedOversampling() const noexcept
{
    return unpack (oversamplingRequest.load (std::memory_order_relaxed));
}

float SubProcessor::getLatency() const noexcept
{
    return (float) requestedOversampling().latency;
}

// A compare-and-swap loop, so that two threads changing switch and type at
// once never leave a latency that belongs to neither result.
void SubProcessor::requestOversampling (int parameter, int value) noexcept
{
    auto word = oversamplingRequest.load (std::memory_order_relaxed);

    for (;;)
    {
        auto request = unpack (word);
        if (parameter == OversamplingOn)
            request.on = value != 0;
        else if (parameter == OversamplingType)
            request.type = value;

        request.latency = M_OS::latencyFor (request.on, request.type, baseSampleRate.load (std::memory_order_relaxed));

        if (oversamplingRequest.compare_exchange_weak (word, pack (request), std::memory_order_relaxed))
            return;
    }
}

//==============================================================================
void SubProcessor::parameterChanged (SubProcessorParams parameter, float value)
{
    if (! hasSlot (parameter))
        return;

    setSlot (parameter, value);
    unsigned derived = 0;

    switch (parameter)
    {
        case ScHpfFeel:
        case ScHpf:
            applySidechainHighPassFrequency();
            derived = sidechainHighPassSetting;
            break;
        case AttackFactor:
            applyAttackFactor();
            derived = attackSetting;
            break;
        case ReleaseFactor:
            applyReleaseFactor();
            derived = releaseSetting;
            break;
        case TauFactor:
            applyTauFactor();
            derived = tauSetting;
            break;
        case RatioKnee:
            applyKnee();
            derived = kneeSetting;
            break;
        case Hammer:
            applyHammer();
            derived = hammerSetting;
            break;
        case OversamplingOn:
        case OversamplingType:
            requestOversampling (parameter, integerPart (value));
            oversamplingRequests.fetch_add (1, std::memory_order_release);
            break;
        case SidechainOn:
        case RatioFeel:
        case LookAhead:
        case RatioIndex:
        case SubOn:
        default:
            break;
    }

    if (derived != 0)
        derivedSettingsDirty.fetch_or (derived, std::memory_order_release);
}

void SubProcessor::applySidechainHighPassFrequency() noexcept
{
    const auto& table = slot (ScHpfFeel) != 0.0f ? Globals::sideChainHpfFeelPointsArray
                                                 : Globals::sideChainHpfPointsArray;
    float frequency = tableEntry (table, slot (ScHpf));

    // Step 0 leaves the filter out; 5 Hz only keeps its coefficients valid.
    if (! (frequency > 0.0f))
        frequency = fallbackCorner;

    setBothChannels (*sidechainHighPass, &MSIIR::setFrequency, frequency);
    sidechainHighPass->updateCoefficients();
}

void SubProcessor::applyKnee() noexcept
{
    const auto& table = Globals::kneePointsArray;
    float width = 0.0f;

    if (! table.isEmpty())
    {
        const float first = table.getFirst();
        const float last = table.getLast();
        width = last - (first + (last - first) * slot (RatioKnee) / 6.0f);
    }

    compressor->setKnee (width);
    compressor->update();
}

void SubProcessor::applyAttackFactor() noexcept
{
    for (int index = 0; index < 2; ++index)
        compressor->getFollower (index).setAttackFactor (slot (AttackFactor) * 0.9f);
}

void SubProcessor::applyReleaseFactor() noexcept
{
    for (int index = 0; index < 2; ++index)
        compressor->getFollower (index).setReleaseFactor (slot (ReleaseFactor) * 0.9f);
}

void SubProcessor::applyTauFactor() noexcept
{
    const float tau = 100.0f + 900.0f * (slot (TauFactor) * 1.7f / 10.0f) / 10.0f;

    for (int index = 0; index < 2; ++index)
        compressor->getFollower (index).setTauFactor (tau);
}

void SubProcessor::applyHammer() noexcept
{
    const bool on = slot (Hammer) != 0.0f;

    for (auto which : { Band::Peak639, Band::Peak757, Band::HighShelf10080 })
    {
        const float gain = ! on ? 1.0f : (which == Band::HighShelf10080 ? hammerShelfGain : hammerPeakGain);
        setBothChannels (band (which), &MSIIR::setGain, gain);
        band (which).updateCoefficients();
    }
}

// Only settings that were written since the last call: one never sent keeps
// its construction value.
void SubProcessor::applyDerivedSettings (unsigned settings) noexcept
{
    if ((settings & sidechainHighPassSetting) != 0)
        applySidechainHighPassFrequency();
    if ((settings & kneeSetting) != 0)
        applyKnee();
    if ((settings & attackSetting) != 0)
        applyAttackFactor();
    if ((settings & releaseSetting) != 0)
        applyReleaseFactor();
    if ((settings & tauSetting) != 0)
        applyTauFactor();
    if ((settings & hammerSetting) != 0)
        applyHammer();
}

//==============================================================================
void SubProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Everything asked for until now is applied below.
    appliedOversamplingRequests = oversamplingRequests.load (std::memory_order_acquire);
    derivedSettingsDirty.store (0, std::memory_order_relaxed);

    baseSpec = spec;
    baseSampleRate.store (spec.sampleRate, std::memory_order_relaxed);
    offlineSamplesSinceDrift = -1;
    setChannelCount ((int) spec.numChannels);
    reserveWorkBuffers (juce::jmax (1, (int) spec.numChannels), (int) spec.maximumBlockSize);

    prepareEngineAt (spec);
    prepareColourStages (spec);

    // The latency of the oversampling asked for may change with the rate.
    requestOversampling (-1, 0);
    const auto request = requestedOversampling();
    oversampler.setOsOn (request.on);
    oversampler.setOsType (request.type);
    oversampler.prepareOS (spec);

    for (int index = 0; index < 2; ++index)
    {
        compressor->getFollower (index).setAutoAttack (true);
        compressor->getFollower (index).setAutoRelease (true);
    }
    compressor->setThreshold (threshold);
    compressor->update();

    setSlot (RatioFeel, 1.0f);
    setSlot (ScHpfFeel, 1.0f);
    applySidechainHighPassFrequency();

    // With oversampling on, the engine runs at the oversampled rate at once.
    oversamplingSlotOn = slot (OversamplingOn) != 0.0f;
    if (oversamplingSlotOn && oversampler.getFactor() > 1)
        applyOversampling();
}

void SubProcessor::prepareColourStages (const juce::dsp::ProcessSpec& spec)
{
    highPassStage.setUp (highPassColour, spec);
    textureStage.setUp (textureColour, spec);
}

// Everything that runs at the engine's rate; the ratio, knee, threshold,
// factors and band gains live in the units' settings and survive.
void SubProcessor::prepareEngineAt (const juce::dsp::ProcessSpec& spec)
{
    engineSpec = spec;
    compressor->prepare (spec);
    compressor->reset();
    sidechainHighPass->prepare (spec);
    resetGainReduction (spec.sampleRate);
    setupBands (spec);
    prepareSidechainDetector (spec);
}

void SubProcessor::setupBands (const juce::dsp::ProcessSpec& spec)
{
    struct Setting
    {
        Band band;
        float frequency;
        float gain; // 0: the hammer switch's
    };

    const std::array<Setting, 6> settings { { { Band::Peak639, 639.0f, 0.0f },
                                              { Band::Peak757, 757.0f, 0.0f },
                                              { Band::HighShelf10080, 10080.0f, 0.0f },
                                              { Band::HighShelf45, 45.0f, (float) std::pow (10.0, 0.0015) },
                                              { Band::LowShelf9000, 9000.0f, (float) std::pow (10.0, 0.2315) },
                                              { Band::Peak45, 45.0f, std::pow (10.0f, 0.002f) } } };

    for (const auto& setting : settings)
    {
        auto& filter = band (setting.band);
        filter.prepare (spec);
        setBothChannels (filter, &MSIIR::setQ, bandQ);
        setBothChannels (filter, &MSIIR::setFrequency, setting.frequency);
        if (setting.gain > 0.0f)
            setBothChannels (filter, &MSIIR::setGain, setting.gain);
        filter.updateCoefficients();
    }
}

void SubProcessor::prepareSidechainDetector (const juce::dsp::ProcessSpec& spec)
{
    detectorHighPass.prepare (spec);
}

void SubProcessor::resetGainReduction (double sampleRate) noexcept
{
    const std::array<double, 3> seconds { 0.5, 0.5, 0.4 };

    for (size_t index = 0; index < grRamps.size(); ++index)
    {
        grRamps[index].reset ((int) std::floor (seconds[index] * sampleRate));
        grRamps[index].setCurrentAndTargetValue (grStart);
        grPublished[index].store (grStart, std::memory_order_relaxed);
    }
}

// Grows only: a block longer than prepared allocates once, as the host broke
// its promise; the band copies hold the largest oversampling factor.
void SubProcessor::reserveWorkBuffers (int numChannels, int numSamples)
{
    const auto reserve = [] (juce::AudioBuffer<double>& buffer, int channels, int samples)
    {
        if (buffer.getNumChannels() < channels || buffer.getNumSamples() < samples)
            buffer.setSize (juce::jmax (channels, buffer.getNumChannels()), juce::jmax (samples, buffer.getNumSamples()),
                            false, false, true);
    };

    reserve (detectorCopy, numChannels, numSamples);
    reserve (sideCopy, numChannels, numSamples);
    reserve (firstBandCopy, numChannels, maxFactor * numSamples);
    reserve (secondBandCopy, numChannels, maxFactor * numSamples);
}

//==============================================================================
void SubProcessor::applyPendingChanges()
{
    const auto requests = oversamplingRequests.load (std::memory_order_acquire);
    if (requests != appliedOversamplingRequests)
    {
        appliedOversamplingRequests = requests;
        applyOversampling();
    }

    if (derivedSettingsDirty.load (std::memory_order_relaxed) != 0)
        applyDerivedSettings (derivedSettingsDirty.exchange (0, std::memory_order_acquire));
}

void SubProcessor::applyOversampling()
{
    const auto request = requestedOversampling();
    oversampler.setOsOn (request.on);
    oversampler.setOsType (request.type);
    oversampler.updateOS();

    oversamplingSlotOn = slot (OversamplingOn) != 0.0f;
    auto spec = baseSpec;

    if (oversamplingSlotOn)
    {
        const auto factor = (juce::uint32) oversampler.getFactor();
        spec.sampleRate *= (double) factor;
        spec.maximumBlockSize *= factor;
    }

    prepareEngineAt (spec);
}

//==============================================================================
void SubProcessor::process (juce::AudioBuffer<double>& main, juce::AudioBuffer<double>& detector)
{
    applyPendingChanges();

    // An empty block has nothing to measure; every value stays as it was.
    if (main.getNumSamples() <= 0)
        return;

    // At the base rate the crest factor is measured on the coloured signal as
    // it leaves the colour stages, and the detector's side path runs beside
    // them; the times are set where they always were, after the ratio drift.
    ColourPass colourPass;
    if (slot (SubOn) == 0.0f)
        colour (main, detector, oversamplingSlotOn ? nullptr : &colourPass);

    driftRatio (main.getNumSamples());

    const auto reduction =
        oversamplingSlotOn ? processOversampled (main, detector) : processBaseRate (main, detector, colourPass);
    updateGainReduction (reduction);
}

// Every sample passes the texture stage and then the high-pass stage. The
// stages' recursions, and the channels', are independent of one another, so
// running them side by side gives every sample exactly the value it gets
// stage after stage and channel after channel, in less time.
void SubProcessor::colour (juce::AudioBuffer<double>& main, const juce::AudioBuffer<double>& detector,
                           ColourPass* pass) noexcept
{
    const int numChannels = main.getNumChannels();
    const int numSamples = main.getNumSamples();
    auto& first = textureStage;
    auto& second = highPassStage;

    ZOV5500<double>::PairStage texture, highPass;
    int c = 0;
    if (numChannels >= 2 && first.beginPair (texture) && second.beginPair (highPass))
    {
        double* left = main.getWritePointer (0);
        double* right = main.getWritePointer (1);

        // At the base rate, the followers measure both coloured channels where
        // the engine has two channels and they both measure; and a stereo
        // detector's side path runs beside the colour stages, as it is the
        // detector processPath() would see.
        const bool measure = pass != nullptr && getChannelCount() >= 2;
        DetectorHighPass::SidePass side;
        const bool followSide = pass != nullptr && numChannels == 2 && detector.getNumChannels() >= 2
                                && detector.getNumSamples() >= numSamples && detectorHighPass.beginSidePass (side);
        const double* detectorLeft = followSide ? detector.getReadPointer (0) : nullptr;
        const double* detectorRight = followSide ? detector.getReadPointer (1) : nullptr;
        bool measuring = false;

        for (int i = 0; i < numSamples; ++i)
        {
            const SamplePair y = highPass.step (texture.step (samplePair (left[i], right[i])));
            left[i] = y[0];
            right[i] = y[1];

            if (i == 0 && measure)
                measuring = MBallisticsFilter<double>::startCrestPair (compressor->getFollower (0),
                                                                        compressor->getFollower (1), y, pass->pair);
            if (measuring)
                pass->pair.step (y);
            if (followSide)
                DetectorHighPass::stepSidePass (side, samplePair (detectorLeft[i], detectorRight[i]));
        }

        if (followSide)
            detectorHighPass.endSidePass (side, (size_t) numSamples);
        if (pass != nullptr)
        {
            pass->measured = measuring;
            pass->sidePathFollowed = followSide;
        }

        first.endPair (texture);
        second.endPair (highPass);
        c = 2;
    }

    for (; c + 1 < numChannels; c += 2)
    {
        double* left = main.getWritePointer (c);
        double* right = main.getWritePointer (c + 1);
        for (int i = 0; i < numSamples; ++i)
        {
            const double l = first.processSample (c, left[i]);
            const double r = first.processSample (c + 1, right[i]);
            left[i] = second.processSample (c, l);
            right[i] = second.processSample (c + 1, r);
        }
    }

    for (; c < numChannels; ++c)
    {
        double* samples = main.getWritePointer (c);
        for (int i = 0; i < numSamples; ++i)
            samples[i] = second.processSample (c, first.processSample (c, samples[i]));
    }

    // Each stage's own states only: the order against the other stage is free.
    first.snapToZero();
    second.snapToZero();
}

// The ratio control reaches the gain computer only here, about every 39 ms,
// with a deviation below 0.1 %.
void SubProcessor::driftRatio (int numSamples) noexcept
{
    const double periodDeviation = threadRandomDrift();
    const double ratioDeviation = threadRandomDrift();
    const bool due = driftIsDue (ratioDriftPeriodMs * (1.0 + (double) 0.15f * periodDeviation));

    if (offlineSamplesSinceDrift >= 0)
        offlineSamplesSinceDrift += numSamples;

    if (! due)
        return;

    const auto& table = slot (RatioFeel) != 0.0f ? Globals::ratioFeelPointsArray : Globals::ratioPointsArray;
    const double ratio = (double) tableEntry (table, slot (RatioIndex)) * (1.0 + (double) 0.1f * ratioDeviation);
    compressor->setRatio ((float) ratio);
    compressor->update();
}

// Whether the drift period has passed since the last drift, as the block
// begins; records the drift when it has. Offline the clock is the audio
// itself: the samples of the blocks since the one that drifted.
bool SubProcessor::driftIsDue (double periodMs) noexcept
{
    if (! isNonRealtime())
    {
        offlineSamplesSinceDrift = -1;
        const juce::uint32 now = millisecondSource();

        if ((double) (now - lastRatioDrift) < periodMs)
            return false;

        lastRatioDrift = now;
        return true;
    }

    const double elapsedMs = (double) offlineSamplesSinceDrift * 1000.0 / baseSpec.sampleRate;

    if (offlineSamplesSinceDrift >= 0 && elapsedMs < periodMs)
        return false;

    offlineSamplesSinceDrift = 0;
    return true;
}

SubProcessor::BlockReduction SubProcessor::processBaseRate (juce::AudioBuffer<double>& main,
                                                            const juce::AudioBuffer<double>& detector,
                                                            const ColourPass& colourPass)
{
    const int numChannels = main.getNumChannels();
    const int numSamples = main.getNumSamples();
    reserveWorkBuffers (numChannels, numSamples);

    // The caller's detector stays untouched; what it lacks of channels or
    // samples is silent.
    auto detectorBlock = channelsAndSamples (detectorCopy, (size_t) numChannels, (size_t) numSamples);
    const int copied = juce::jmin (numSamples, detector.getNumSamples());
    const int copiedChannels = juce::jmin (numChannels, detector.getNumChannels());
    for (int c = 0; c < numChannels; ++c)
    {
        double* destination = detectorBlock.getChannelPointer ((size_t) c);
        const int length = c < copiedChannels ? copied : 0;
        if (length > 0)
            juce::FloatVectorOperations::copy (destination, detector.getReadPointer (c), length);
        juce::FloatVectorOperations::clear (destination + length, numSamples - length);
    }

    return processPath (Block (main), detectorBlock, true, numChannels, colourPass);
}

SubProcessor::BlockReduction SubProcessor::processOversampled (juce::AudioBuffer<double>& main,
                                                               juce::AudioBuffer<double>& detector)
{
    const int numSamples = main.getNumSamples();
    const int numChannels = juce::jmin (main.getNumChannels(), juce::jmax (1, (int) baseSpec.numChannels),
                                        M_OS::maxChannels);
    if (numChannels == 0)
        return { { 0.0, 0.0 }, numSamples };

    reserveWorkBuffers (numChannels, numSamples);

    // Views of the channels the oversampler was prepared for; no allocation.
    juce::AudioBuffer<double> mainView (main.getArrayOfWritePointers(), numChannels, numSamples);
    juce::AudioBuffer<double> detectorView (detector.getArrayOfWritePointers(),
                                            juce::jmin (detector.getNumChannels(), numChannels),
                                            detector.getNumSamples());

    const auto mainUp = oversampler.processMainUp (mainView);
    const auto detectorUp = oversampler.processDetectorUp (detectorView);
    const int gainChannels = juce::jmin ((int) engineSpec.numChannels, (int) detectorUp.getNumChannels());

    // The detector is not brought back down: nothing reads it afterwards.
    auto reduction = processPath (mainUp, detectorUp, false, gainChannels, ColourPass {});
    oversampler.processMainDown (mainView);

    if (reduction.numSamples == 0)
        reduction.numSamples = numSamples;
    return reduction;
}

// The per-sample path over one main and one detector block at whatever rate
// they run. In the oversampled paths the side path would only feed a corner
// that stays at rest there, and a switch back re-prepares it, so it is skipped.
SubProcessor::BlockReduction SubProcessor::processPath (Block main, Block detector, bool followEnvelope,
                                                        int gainChannels, const ColourPass& colourPass) noexcept
{
    const auto numSamples = main.getNumSamples();
    detector = detector.getSubBlock (0, juce::jmin (numSamples, detector.getNumSamples()));

    if (! followEnvelope)
        detectorHighPass.restCorner (detector);
    else if (! colourPass.sidePathFollowed)
        detectorHighPass.followSidePath (detector, Block (sideCopy));

    // The main signal sets this block's attack and release times. Nothing of
    // the detector's filters depends on them, so they come first.
    auto& followerLeft = compressor->getFollower (0);
    auto& followerRight = compressor->getFollower (1);
    if (colourPass.measured)
        MBallisticsFilter<double>::finishCrestPair (followerLeft, followerRight, colourPass.pair, (int) numSamples);
    else if (getChannelCount() >= 2 && main.getNumChannels() >= 2)
        MBallisticsFilter<double>::processCrestFactorPair (followerLeft, main.getChannelPointer (0), followerRight,
                                                           main.getChannelPointer (1), (int) numSamples);
    else if (main.getNumChannels() > 0)
        followerLeft.processCrestFactor (main.getChannelPointer (0), (int) numSamples);

    const bool sidechainHighPassOn = slot (ScHpf) > 0.0f && getScHpfEnabled() != 0;
    const bool stereoGain = juce::jmin (gainChannels, (int) main.getNumChannels(), (int) detector.getNumChannels()) == 2
                            && detector.getNumSamples() == numSamples && numSamples > 0;

    if (! shapeDetectorInOnePass (detector, sidechainHighPassOn, stereoGain))
    {
        detectorHighPass.getHighPass().process (detector);
        if (sidechainHighPassOn)
            sidechainHighPass->process (detector);
        shapeDetector (detector);

        if (stereoGain)
            followEnvelopes (detector);
    }

    const auto reduction =
        stereoGain ? applyStereoGains (main, detector) : computeGain (main, detector, gainChannels);
    compressor->clearIfNotFinite();
    return reduction;
}

// The detector's whole chain, from its high-pass to the 45 Hz peak, and with
// stereoGain the compressor's envelopes too, sample by sample rather than
// filter by filter: every filter takes the same samples in the same order and
// does the same arithmetic, while the filters' recursions no longer wait on
// one another. False, before anything is filtered, unless every filter can
// run so.
bool SubProcessor::shapeDetectorInOnePass (Block detector, bool sidechainHighPassOn, bool stereoGain) noexcept
{
    if (detector.getNumChannels() != 2)
        return false;

    smacore::PairStage highPass, sidechain, peak639, peak757, shelf10080, shelf45, shelf9000, peak45;
    if (! detectorHighPass.getHighPass().beginPair (highPass)
        || (sidechainHighPassOn && ! sidechainHighPass->beginPair (sidechain))
        || ! band (Band::Peak639).beginPair (peak639) || ! band (Band::Peak757).beginPair (peak757)
        || ! band (Band::HighShelf10080).beginPair (shelf10080) || ! band (Band::HighShelf45).beginPair (shelf45)
        || ! band (Band::LowShelf9000).beginPair (shelf9000) || ! band (Band::Peak45).beginPair (peak45))
        return false;

    const bool link = linkOn != 0 && getChannelCount() == 2;
    const SamplePair one = samplePair (1.0);
    const SamplePair two = samplePair (2.0);
    const SamplePair k = samplePair ((double) (linkAmount / 100.0f));
    auto& followerLeft = compressor->getFollower (0);
    auto& followerRight = compressor->getFollower (1);
    auto envelopes = MBallisticsFilter<double>::beginPair (followerLeft, followerRight);
    double* left = detector.getChannelPointer (0);
    double* right = detector.getChannelPointer (1);

    for (size_t i = 0; i < detector.getNumSamples(); ++i)
    {
        SamplePair x = highPass.step (samplePair (left[i], right[i]));
        if (sidechainHighPassOn)
            x = sidechain.step (x);

        const SamplePair first = peak639.step (x);
        const SamplePair second = peak757.step (x);
        x = (x + first) + second;
        x = shelf9000.step (shelf45.step (shelf10080.step (x)));

        if (link)
        {
            // As linkChannels(): each channel moves towards the mean of both.
            const SamplePair offset = x + one;
            const SamplePair mean = samplePair (offset[0] + offset[1]) / two;
            x = (mean - offset) * k + offset - one;
        }

        x = peak45.step (x);

        if (stereoGain)
            x = envelopes.step (x);

        left[i] = x[0];
        right[i] = x[1];
    }

    if (stereoGain)
        MBallisticsFilter<double>::endPair (followerLeft, followerRight, envelopes);

    detectorHighPass.getHighPass().endPair (highPass);
    if (sidechainHighPassOn)
        sidechainHighPass->endPair (sidechain);
    band (Band::Peak639).endPair (peak639);
    band (Band::Peak757).endPair (peak757);
    band (Band::HighShelf10080).endPair (shelf10080);
    band (Band::HighShelf45).endPair (shelf45);
    band (Band::LowShelf9000).endPair (shelf9000);
    band (Band::Peak45).endPair (peak45);
    return true;
}

void SubProcessor::shapeDetector (Block detector) noexcept
{
    const auto numChannels = detector.getNumChannels();
    const auto numSamples = detector.getNumSamples();

    // Two parallel peaks added to the detector: with gain 1 each passes its copy
    // unchanged and the detector triples.
    auto first = channelsAndSamples (firstBandCopy, numChannels, numSamples);
    auto second = channelsAndSamples (secondBandCopy, numChannels, numSamples);
    first.copyFrom (detector);
    second.copyFrom (detector);
    band (Band::Peak639).process (first);
    band (Band::Peak757).process (second);
    detector.add (first);
    detector.add (second);

    band (Band::HighShelf10080).process (detector);
    band (Band::HighShelf45).process (detector);
    band (Band::LowShelf9000).process (detector);

    linkChannels (detector);

    band (Band::Peak45).process (detector);
}

void SubProcessor::linkChannels (Block detector) const noexcept
{
    if (linkOn == 0 || getChannelCount() != 2 || detector.getNumChannels() < 2)
        return;

    const double k = (double) (linkAmount / 100.0f);
    double* left = detector.getChannelPointer (0);
    double* right = detector.getChannelPointer (1);

    // The offsets cancel up to rounding; kept for the exact figures.
    for (size_t i = 0; i < detector.getNumSamples(); ++i)
    {
        const double l = left[i] + 1.0;
        const double r = right[i] + 1.0;
        const double mean = (l + r) / 2.0;
        left[i] = (mean - l) * k + l - 1.0;
        right[i] = (mean - r) * k + r - 1.0;
    }
}

// The compressor's followers over a stereo detector, in place: their short
// recursions on their own, so that the gains after them never wait on one
// another.
void SubProcessor::followEnvelopes (Block detector) noexcept
{
    auto& followerLeft = compressor->getFollower (0);
    auto& followerRight = compressor->getFollower (1);
    auto envelopes = MBallisticsFilter<double>::beginPair (followerLeft, followerRight);
    double* left = detector.getChannelPointer (0);
    double* right = detector.getChannelPointer (1);

    for (size_t i = 0; i < detector.getNumSamples(); ++i)
    {
        const SamplePair envelope = envelopes.step (samplePair (left[i], right[i]));
        left[i] = envelope[0];
        right[i] = envelope[1];
    }

    MBallisticsFilter<double>::endPair (followerLeft, followerRight, envelopes);
}

// Per sample and channel the gain for the envelope, then its application and
// its reduction in dB: the same values as computeGain(), in two passes that
// let the gains of neighbouring samples be worked out at once. The gains take
// the envelopes' place.
SubProcessor::BlockReduction SubProcessor::applyStereoGains (Block main, Block envelopes) noexcept
{
    const auto numSamples = main.getNumSamples();
    double* left = main.getChannelPointer (0);
    double* right = main.getChannelPointer (1);
    double* gainsLeft = envelopes.getChannelPointer (0);
    double* gainsRight = envelopes.getChannelPointer (1);

    // The curve's changes, then their gains: two short steps per sample
    // rather than one long one, so that many samples are worked on at once.
    compressor->changesForEnvelopes (gainsLeft, gainsRight, numSamples);

    // Where both channels ask for the same (a centred or mono programme), the
    // second takes the first one's result: the same function of the same value.
    for (size_t i = 0; i < numSamples; ++i)
    {
        const bool sameChange = gainsRight[i] == gainsLeft[i];
        gainsLeft[i] = MCompressor<double>::gainForChange ((float) gainsLeft[i]);
        gainsRight[i] = sameChange ? gainsLeft[i] : MCompressor<double>::gainForChange ((float) gainsRight[i]);
    }

    std::array<double, 2> sums { 0.0, 0.0 };
    for (size_t i = 0; i < numSamples; ++i)
    {
        left[i] *= gainsLeft[i];
        right[i] *= gainsRight[i];
        const double leftDb = decibelsOfGain (gainsLeft[i]);
        sums[0] += leftDb;
        sums[1] += gainsRight[i] == gainsLeft[i] ? leftDb : decibelsOfGain (gainsRight[i]);
    }

    return reductionOf (sums, numSamples);
}

// Per sample i and then per channel: g = the compressor's gain for the
// detector sample, the main sample times g, and g in dB into the channel's sum.
SubProcessor::BlockReduction SubProcessor::computeGain (Block main, Block detector, int gainChannels) noexcept
{
    const auto numSamples = main.getNumSamples();
    if (numSamples == 0)
        return { { 0.0, 0.0 }, 0 };

    const int numChannels =
        juce::jmin (gainChannels, (int) main.getNumChannels(), (int) detector.getNumChannels());
    std::array<double, 2> sums { 0.0, 0.0 };

    for (size_t i = 0; i < juce::jmin (numSamples, detector.getNumSamples()); ++i)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            const double gain = compressor->processSampleAndGetGain (c, detector.getSample (c, (int) i));
            main.getChannelPointer ((size_t) c)[i] *= gain;
            if (c < 2)
                sums[(size_t) c] += decibelsOfGain (gain);
        }
    }

    return reductionOf (sums, numSamples);
}

// Written as 0 - sum so that no reduction reads +0 rather than -0.
SubProcessor::BlockReduction SubProcessor::reductionOf (const std::array<double, 2>& sums, size_t numSamples) noexcept
{
    const double n = (double) numSamples;
    return { { (0.0 - sums[0]) / n, (0.0 - sums[1]) / n }, (int) numSamples };
}

void SubProcessor::updateGainReduction (const BlockReduction& reduction) noexcept
{
    const double mean = getChannelCount() >= 2 ? (reduction.perChannel[0] + reduction.perChannel[1]) / 2.0
                                               : reduction.perChannel[0];
    const std::array<double, 3> values { reduction.perChannel[0], reduction.perChannel[1], mean };

    for (size_t index = 0; index < grRamps.size(); ++index)
    {
        auto& ramp = grRamps[index];
        ramp.skip (reduction.numSamples);

        // Up at once, down along a ramp that restarts whenever the value moves.
        if (values[index] > ramp.getCurrentValue())
            ramp.setCurrentAndTargetValue (values[index]);
        else
            ramp.setTargetValue (values[index]);

        grPublished[index].store (ramp.getCurrentValue(), std::memory_order_relaxed);
    }
}
