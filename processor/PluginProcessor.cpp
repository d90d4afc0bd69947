/*
 * The plug-in processor builds its float parameters with guarded text and range conversions, and
 * turns each parameter change into settings for the engine, the gain stages, the mixer and two
 * dynamic-EQ bands. Each block runs in double precision. The main input is copied, the detector is
 * chosen, the input is metered, and a work copy then gets the input gain, the EQ bands, the
 * engine, the output gain and an optional high-rate low-pass. The result is mixed with the dry
 * copy, optionally flipped in phase, metered and written back. State bytes are saved and restored
 * under stateLock; a restore fills in missing parameters with their current values. A modified
 * marker is kept from redDotPending, a restore counter and timers, and processing produces silence
 * until prepareToPlay has run.
 */
#include "processor/PluginProcessor.h"

#include "dsp/BufferConversion.h"
#include "dsp/M_OS.h"
#include "editor/PluginEditor.h"
#include "platform/Lv2Instance.h"
#include "processor/GlobalOption.h"
#include "processor/NumberText.h"
#include "processor/StateBytes.h"
#include "processor/ValueTexts.h"

#include <memory>
#include <vector>

namespace
{
const juce::Identifier parameterType{"PARAM"};
const juce::Identifier idProperty{"id"};
const juce::Identifier valueProperty{"value"};
// getEXTRAState returns this text when no entry matches, so a caller tells a missing entry from a
// real value by comparing with it.
const juce::String missingEntry{"Invalid Tree!!"};

// A number the audio path can use: a finite single-precision value, given as a
// number or as text that is a number and nothing else.
bool isUsableNumber (const juce::var& value)
{
    // Text must be a whole number and nothing more, so "12dB" or "nan" is refused rather than read
    // for its leading digits.
    if (value.isString())
        return NumberText::isFiniteFloat (value.toString());

    if (value.isInt() || value.isInt64() || value.isBool())
        return true;

    // A double counts only while it stays finite after narrowing to float.
    return value.isDouble() && std::isfinite (static_cast<float> (static_cast<double> (value)));
}

// The range with the same numbers and conversions, except that a host's nan
// leaves the parameter at its value: the framework's parameters take
// whatever normalised value the format wrappers pass on.
juce::NormalisableRange<float> rangeKeepingValueOnNan (const juce::NormalisableRange<float>& plain,
                                                       std::shared_ptr<juce::AudioParameterFloat*> parameter)
{
    // created is still null while addToTree builds the range, so a nan that arrives before the
    // parameter is stored falls through to the plain conversion.
    juce::NormalisableRange<float> range (
        plain.start, plain.end,
        [plain, parameter] (float, float, float proportion)
        {
            if (std::isnan (proportion) && *parameter != nullptr)
                return (*parameter)->get();
            return plain.convertFrom0to1 (proportion);
        },
        [plain] (float, float, float value) { return plain.convertTo0to1 (value); },
        [plain] (float, float, float value) { return plain.snapToLegalValue (value); });

    // The custom conversions do not read these fields; they are copied so that code reading the
    // range's members sees the plain range's values.
    range.interval = plain.interval;
    range.skew = plain.skew;
    range.symmetricSkew = plain.symmetricSkew;
    return range;
}

// A parameter value counts as on when it is not zero (either sign).
bool isOn (const juce::Atomic<float>& value)
{
    // -0.0f compares equal to 0.0f, so a negative zero counts as off.
    return value.get() != 0.0f;
}

// The first channels of a buffer as a buffer of their own, without copying.
// Refers to at most the preallocated channel pointers, so it never allocates.
template <typename Sample>
juce::AudioBuffer<Sample> firstChannelsOf (juce::AudioBuffer<Sample>& buffer, int numChannels)
{
    // The count is clamped to 0 and the buffer's channel count. A main bus wider than the buffer,
    // or a count of 0 when there is no bus, only refers to channels that exist.
    return juce::AudioBuffer<Sample> (buffer.getArrayOfWritePointers(),
                                      juce::jlimit (0, buffer.getNumChannels(), numChannels), buffer.getNumSamples());
}

// Writes the processed block back into the host's, rounded to single
// precision, as a cleared host block with the converted samples copied in
// would hold it (a negative zero comes out positive): the host's buffer may
// refer to memory it owns, so it is never resized.
void copyInto (juce::AudioBuffer<float>& host, const juce::AudioBuffer<double>& processed)
{
    // Only the channels and samples that both buffers have are copied. The other host channels,
    // and the samples past the processed length, are filled with zeros.
    const int numChannels = juce::jmin (host.getNumChannels(), processed.getNumChannels());
    const int numSamples = juce::jmin (host.getNumSamples(), processed.getNumSamples());

    for (int c = 0; c < host.getNumChannels(); ++c)
    {
        float* out = host.getWritePointer (c);
        int i = 0;

        if (c < numChannels)
        {
            const double* in = processed.getReadPointer (c);
            for (; i < numSamples; ++i)
                out[i] = 0.0f + (float) in[i];
        }

        std::fill (out + i, out + host.getNumSamples(), 0.0f);
    }
}
} // namespace

// The valueTreeState initialiser calls createParameterLayout, which fills parameterIDs and
// wrapperTypeName, so the listener loop and runsUnderAax in the body rely on it having run.
PluginProcessor::PluginProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withInput ("sidechain", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, &undoManager, juce::Identifier (Globals::PluginNameInPresetFile), createParameterLayout())
{
    presetUtils.presetsFolder = PMUtils::standardPresetsFolder();

    engine.setChannelCount (mainBusChannels());

    for (const auto& identifier : parameterIDs)
        valueTreeState.addParameterListener (identifier, this);

    // Under AAX the preset utility gets no live state here, so no Default preset is made or loaded
    // while the processor is constructed.
    if (!runsUnderAax())
    {
        presetUtils.valueTreeState = &valueTreeState;
        presetUtils.undoManager = &undoManager;
        presetUtils.loadDefaultPreset (*this);
    }

    startTimer (4, 500);
    // The modified marker is checked once a second.
    startTimer (changeWatchTimer, 1000);
    setProcessingPrecision (doublePrecision);
}

PluginProcessor::~PluginProcessor()
{
    // Before the units the callbacks use go.
    for (const int timer : {changeWatchTimer, idleTimer, meterTimer, gainReductionTimer})
        stopTimer (timer);
}

//==============================================================================
std::function<juce::String (float, int)> PluginProcessor::defaultValueToText()
{
    return ValueTexts::plainNumber;
}

std::function<float (const juce::String&)> PluginProcessor::defaultTextToValue()
{
    return ValueTexts::leadingNumber;
}

bool PluginProcessor::isAaxWrapper (const juce::String& wrapperDescription)
{
    return wrapperDescription.equalsIgnoreCase ("AAX");
}

bool PluginProcessor::runsUnderAax() const
{
    // wrapperTypeName is filled in createParameterLayout while the processor is constructed.
    return isAaxWrapper (wrapperTypeName);
}

void PluginProcessor::addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                 const juce::String& identifier, const juce::String& name,
                                 juce::Atomic<float>& valueMember, float minimum, float maximum, float step, float skew,
                                 bool symmetricSkew, std::function<juce::String (float, int)> valueToText,
                                 std::function<float (const juce::String&)> textToValue)
{
    // Registering the identifier is what puts the parameter under the constructor's listener loop,
    // prepareToPlay's apply loop and the missing-parameter repair, which tracks it by its index
    // here.
    parameterIDs.add (identifier);

    auto attributes = juce::AudioParameterFloatAttributes().withLabel ({});

    // The parse and the range read the parameter's value once it exists.
    auto created = std::make_shared<juce::AudioParameterFloat*> (nullptr);

    // The gain-reduction meter keeps the framework's default text conversions and cannot be
    // automated, because publishGainReduction writes it from a timer.
    if (identifier == pGRMeter)
        attributes = attributes.withCategory (juce::AudioProcessorParameter::compressorLimiterGainReductionMeter)
                         .withAutomatable (false);
    else
        attributes = attributes.withCategory (juce::AudioProcessorParameter::genericParameter)
                         .withStringFromValueFunction (std::move (valueToText))
                         .withValueFromStringFunction (
                             [parse = std::move (textToValue), created, minimum, maximum] (const juce::String& text)
                             { return ValueTexts::finiteOr (parse (text), (*created)->get(), minimum, maximum); });

    // The parameter starts at valueMember's current value. created is set before the layout takes
    // ownership, so the parse lambda and the nan guard find the parameter from then on.
    auto parameter = std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{identifier, 1}, juce::translate (name),
        rangeKeepingValueOnNan (juce::NormalisableRange<float> (minimum, maximum, step, skew, symmetricSkew), created),
        valueMember.get(), attributes);
    *created = parameter.get();
    layout.add (std::move (parameter));
}

juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    addToTree (layout, pInfoDump, "InfoDump", infoDumpValue, 0.0f, 1.0f, 1.0f, 1.0f, false);

    // Bypass is a bool parameter added directly rather than through addToTree, so it has no custom
    // text or range functions, but its identifier is still registered.
    parameterIDs.add (pBypassBtn);
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{pBypassBtn, 1},
                                                            juce::translate ("Bypass"), bypassValue.get() != 0.0f));

    addToTree (layout, pPhaseBtn, "Phase Flip", phaseValue, 0.0f, 1.0f, 1.0f, 1.0f, false, ValueTexts::plainNumber);
    addToTree (layout, pOSBtn, "OS SW", osValue, 0.0f, 1.0f, 1.0f, 1.0f, false, ValueTexts::plainNumber);
    addToTree (layout, pOSTypeSldr, "OS Type", osTypeValue, 0.0f, 2.0f, 1.0f, 1.0f, false, ValueTexts::plainNumber);
    addToTree (layout, pSCBtn, "SC SW", scValue, 0.0f, 1.0f, 1.0f, 1.0f, false, ValueTexts::plainNumber);
    // Attack and release share a symmetric skew of 0.6 about the middle of -100 to 100;
    // timingFactorFor later maps them to engine factors.
    addToTree (layout, pAttackSldr, "Attack", attackValue, -100.0f, 100.0f, 0.1f, 0.6f, true, ValueTexts::oneDecimal);
    addToTree (layout, pReleaseSldr, "Release", releaseValue, -100.0f, 100.0f, 0.1f, 0.6f, true,
               ValueTexts::oneDecimal);
    // Ratio moves in whole steps from 0 to 6, and applyParameter uses the value as an index into
    // the ratio points.
    addToTree (layout, pRatioSldr, "Ratio", ratioValue, 0.0f, 6.0f, 1.0f, 1.0f, false, ValueTexts::ratio);
    addToTree (layout, pInSldr, "IN", inValue, -24.0f, 24.0f, 0.01f, 1.0f, false, ValueTexts::decibels);
    addToTree (layout, pOutSldr, "Out", outValue, -24.0f, 24.0f, 0.01f, 1.0f, false, ValueTexts::decibels);
    addToTree (layout, pMixSldr, "Mix", mixValue, 0.0f, 100.0f, 0.1f, 1.0f, false, ValueTexts::dryPercent);
    // Sc/HPF is the only parameter with its own text-to-value function; the others take the
    // default.
    addToTree (layout, pScHpfFreq, "Sc/HPF", scHpfValue, 0.0f, 9.0f, 1.0f, 1.0f, false, ValueTexts::sidechainHighPass,
               ValueTexts::sidechainHighPassStep);
    addToTree (layout, pSubBtn, "Sub SW", subValue, 0.0f, 1.0f, 1.0f, 1.0f, false, ValueTexts::onOff);
    addToTree (layout, pHammerBtn, "Hammer SW", hammerValue, 0.0f, 1.0f, 1.0f, 1.0f, false, ValueTexts::onOff);

    // Read while the processor is constructed and cached; under AAX a further gain-reduction
    // parameter is added.
    wrapperTypeName = juce::AudioProcessor::getWrapperTypeDescription (wrapperType);

    if (runsUnderAax())
        addToTree (layout, pGRMeter, "GR", grValue, 0.0f, 1.0f, 0.001f, 1.0f, false);

    return layout;
}

//==============================================================================
const juce::String PluginProcessor::getName() const
{
    return "Morvane";
}

void PluginProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = sampleRate;
    currentBlockSize = maximumExpectedSamplesPerBlock;
    // The main input's channel count is captured once per prepare and used for the spec, the
    // meters and the size of the detector buffers.
    mainInputChannels = mainBusChannels();

    // A negative block size becomes 0 in the spec, while prepareBuffers uses at least 1.
    const juce::dsp::ProcessSpec spec{sampleRate, (juce::uint32)juce::jmax (0, maximumExpectedSamplesPerBlock),
                                      (juce::uint32)mainInputChannels.load()};

    engine.prepare (spec);

    highRateLowPass.prepare (spec);
    for (int channel = 0; channel < MSIIR::numChannels; ++channel)
        highRateLowPass.setQ (channel, 0.707f);
    highRateLowPass.updateCoefficients();
    for (int channel = 0; channel < MSIIR::numChannels; ++channel)
        highRateLowPass.setFrequency (channel, highRateLowPassFrequency);
    highRateLowPass.updateCoefficients();

    dryWetMixer.prepare (spec);

    // The meters are reset before the meter timer restarts; the message thread applies the new
    // ramp length on its next call.
    levelMeters.reset (sampleRate, maximumExpectedSamplesPerBlock);
    startTimer (meterTimer, 50);

    prepareDynamicEqBands (spec);
    prepareBuffers (maximumExpectedSamplesPerBlock);

    // Each parameter's stored value goes through applyParameter, so the gains, mixer, bands and
    // engine match the state after every prepare; the listener only carries later changes.
    for (const auto& identifier : parameterIDs)
        if (const auto* value = valueTreeState.getRawParameterValue (identifier))
            applyParameter (identifier, value->load());

    if (runsUnderAax())
        startTimer (gainReductionTimer, 50);

    engine.parameterChanged (SubProcessor::SubProcessorParams::RatioFeel, 1.0f);
    engine.parameterChanged (SubProcessor::SubProcessorParams::ScHpfFeel, 1.0f);

    // Stored last, with release ordering, so everything set above is written before the flag turns
    // true.
    prepared.store (true, std::memory_order_release);
}

void PluginProcessor::prepareDynamicEqBands (const juce::dsp::ProcessSpec& spec)
{
    struct Settings
    {
        Z51& band;
        float frequency, q, direction, threshold, detectorLowPass;
    };

    // The first band never gets a ratio, so its compressors keep ratio 1 and
    // it leaves the signal as it is; the listener gives the second band the
    // ratio control's.
    const Settings bands[] = {
        {dynamicEqFirst, 6012.7f, 10.0f, 1.0f, (float)((double)dynamicEqThreshold * 1.6180339), 20000.0f},
        {dynamicEqSecond, 130.155f, 1.0f, 0.0f, dynamicEqThreshold, 320.31f},
    };

    for (const auto& settings : bands)
    {
        auto& band = settings.band;
        band.prepare (spec);
        band.parameterChanged (Z51::On, 1.0f);
        band.parameterChanged (Z51::Frequency, settings.frequency);
        band.parameterChanged (Z51::Q, settings.q);
        band.parameterChanged (Z51::Gain, 0.0f);
        band.parameterChanged (Z51::Direction, settings.direction);
        band.parameterChanged (Z51::Threshold, settings.threshold);
        band.parameterChanged (Z51::Attack, 24.1f);
        band.parameterChanged (Z51::Release, 5.3f);
        band.parameterChanged (Z51::Knee, 0.0f);
        band.parameterChanged (Z51::DetectorHighPass, 60.0f);
        band.parameterChanged (Z51::DetectorLowPass, settings.detectorLowPass);
        band.parameterChanged (Z51::Listen, 0.0f);
    }
}

void PluginProcessor::prepareBuffers (int blockSize)
{
    // A block size of 0 or less still gives buffers of one sample.
    const int numSamples = juce::jmax (1, blockSize);
    // hostBlock holds every input and output channel, the sidechain's included, so selectDetector
    // can read the sidechain channels from it after conversion.
    const int hostChannels = juce::jmax (1, getTotalNumInputChannels(), getTotalNumOutputChannels());
    // The detector holds at most as many channels as the main input (a mono
    // sidechain is spread over them).
    const int mainChannels = juce::jmax (1, mainInputChannels.load());

    // Sized for the largest case once, so no block up to this size reallocates.
    hostBlock.setSize (hostChannels, numSamples, false, true, true);
    hostBlockFloat.setSize (hostChannels, numSamples, false, true, true);

    for (auto* buffer : {&inputCopy, &dryBuffer, &workBuffer, &bandDetector, &sidechainBuffer})
        buffer->setSize (mainChannels, numSamples, false, true, true);
}

void PluginProcessor::releaseResources() {}

int PluginProcessor::mainBusChannels() const
{
    // 0 when there is no input bus.
    return getBusCount (true) > 0 ? getChannelCountOfBus (true, 0) : 0;
}

int PluginProcessor::sidechainBusChannels() const
{
    // 0 when there is no second (sidechain) input bus.
    return getBusCount (true) > 1 ? getChannelCountOfBus (true, 1) : 0;
}

//==============================================================================
void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // An empty block goes back untouched.
    if (buffer.getNumSamples() < 1)
        return;

    if (!isPrepared())
    {
        // Before prepareToPlay the host receives silence.
        buffer.clear();
        return;
    }

    // Tails fading out pass below the smallest normal single-precision number
    // on their way to zero: flushed to zero, the host never receives them.
    const juce::ScopedNoDenormals noDenormals;

    // hostBlock was sized in prepareBuffers; copyInto writes back only the samples and channels
    // both buffers have.
    convertFlaotBufferToDouble (buffer, hostBlock);
    processBlockInDouble (hostBlock, midi);
    copyInto (buffer, hostBlock);
}

void PluginProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;

    // The host's double buffer is processed in place, with no conversion.
    if (buffer.getNumSamples() >= 1)
        processBlockInDouble (buffer, midi);
}

// Only the main input's channels go through the bypass delay: with a mono main
// input the next channel is the sidechain's, which must stay as it is.
void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (buffer.getNumSamples() < 1 || !isPrepared())
        return;

    // A pending oversampling change takes effect even while bypassed, so the bypass delay carries
    // the latency the host was told.
    engine.applyPendingChanges();

    if (!isOn (osValue))
        return; // no latency: the block passes unchanged

    // With a mono main bus this refers only to channel 0.
    const auto mainChannels = firstChannelsOf (buffer, mainBusChannels());
    convertFlaotBufferToDouble (mainChannels, hostBlock);
    engine.getOversampler().getBypassDelay().process (hostBlock);
    convertDoubleBufferToFloat (hostBlock, hostBlockFloat);

    // Only the main channels are written back; the sidechain channels stay as the host gave them.
    for (int c = 0; c < mainChannels.getNumChannels(); ++c)
        buffer.copyFrom (c, 0, hostBlockFloat, c, 0, buffer.getNumSamples());
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    if (buffer.getNumSamples() < 1 || !isPrepared())
        return;

    engine.applyPendingChanges();

    if (!isOn (osValue))
        return;

    auto mainChannels = firstChannelsOf (buffer, mainBusChannels());
    // In double precision the delay runs directly on the host's channels.
    engine.getOversampler().getBypassDelay().process (mainChannels);
}

void PluginProcessor::processBlockInDouble (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    if (!isPrepared())
    {
        buffer.clear();
        return;
    }

    // An oversampling change waiting from another thread takes effect first,
    // so the dry and bypass delays below already carry the new latency.
    engine.applyPendingChanges();

    const int numSamples = buffer.getNumSamples();
    // Fewer than the bus's channels when the host's buffer is narrower.
    const int mainChannels = juce::jmin (mainBusChannels(), buffer.getNumChannels());
    const bool oversampling = isOn (osValue);
    const bool bypassed = isOn (bypassValue);
    auto& oversampler = engine.getOversampler();

    // The untouched main input; nothing changes the host's block until the end.
    inputCopy.setSize (mainChannels, numSamples, false, false, true);
    inputCopy.clear();
    for (int c = 0; c < mainChannels; ++c)
        inputCopy.addFrom (c, 0, buffer, c, 0, numSamples, 1.0);

    // This must come after inputCopy is filled, because without a sidechain the detector is a copy
    // of it.
    selectDetector (buffer, mainChannels);
    // The sidechain detector gets the same IN gain as the main signal, because applyParameter sets
    // both gain stages to the same target.
    sidechainInputGain.process (sidechainBuffer);

    // The dry copy is the output only while bypassed; with oversampling on,
    // its delay runs on every block all the same.
    if (bypassed || oversampling)
    {
        dryBuffer.makeCopyOf (inputCopy, true);
        // Delaying the dry copy keeps bypassed output aligned with the latency reported while
        // oversampling.
        if (oversampling)
            oversampler.getBypassDelay().process (dryBuffer);
    }

    // The input meter sees the signal before the IN gain.
    levelMeters.measure (LevelMeters::Point::input, inputCopy, mainChannels, mainInputChannels.load());

    workBuffer.makeCopyOf (inputCopy, true);
    mainInputGain.process (workBuffer);
    runDynamicEqBands();

    // From here the input copy is the mixer's dry signal.
    if (oversampling)
        oversampler.getMixDelay().process (inputCopy);

    engine.setNonRealtime (isNonRealtime());
    engine.process (workBuffer, sidechainBuffer);
    outputGain.process (workBuffer);

    // The low-pass runs only when the sample rate is above highRateLowPassAbove.
    if (currentSampleRate.load() > highRateLowPassAbove)
        highRateLowPass.process (workBuffer);

    mixDryAndWet(); // the input copy now holds the output

    // A buffer flagged as cleared holds only zeros, so there is nothing to flip.
    if (isOn (phaseValue) && !inputCopy.hasBeenCleared())
        for (int c = 0; c < inputCopy.getNumChannels(); ++c)
            juce::FloatVectorOperations::negate (inputCopy.getWritePointer (c), inputCopy.getReadPointer (c),
                                                 inputCopy.getNumSamples());

    // The meters show the processed signal, also while bypassed.
    levelMeters.measure (LevelMeters::Point::output, inputCopy, mainChannels, mainInputChannels.load());

    // While bypassed the host gets the dry copy, which is delayed when oversampling is on.
    const auto& output = bypassed ? dryBuffer : inputCopy;

    // Clearing first zeroes every host channel beyond the main ones, the sidechain's included, and
    // any samples past the output's length.
    buffer.clear();
    if (!output.hasBeenCleared())
        for (int c = 0; c < juce::jmin (mainChannels, output.getNumChannels()); ++c)
            buffer.addFrom (c, 0, output, c, 0, juce::jmin (numSamples, output.getNumSamples()), 1.0);
}

// The sidechain bus's first channel (in every detector channel) while the
// sidechain switch is on and the bus has channels; otherwise the main input.
void PluginProcessor::selectDetector (const juce::AudioBuffer<double>& host, int mainChannels)
{
    const int numSamples = host.getNumSamples();
    // The sidechain channels follow the main ones in the host buffer, limited to what the buffer
    // actually holds.
    const int sidechainChannels = juce::jmin (sidechainBusChannels(), host.getNumChannels() - mainChannels);

    if (sidechainChannels < 1 || !isOn (scValue))
    {
        sidechainBuffer.makeCopyOf (inputCopy, true);
        return;
    }

    // A stereo main with a mono or stereo sidechain takes 1 channel and spreads it to both
    // detector channels. A mono main with a stereo sidechain takes 1 channel (mainChannels) and
    // does not spread it. With no main channels, nothing is taken.
    const int taken = sidechainChannels <= mainChannels ? 1 : mainChannels;
    const bool spread = taken == 1 && mainChannels > 1;

    // The detector is as wide as the main input when a channel is spread, and otherwise as wide as
    // the channels taken.
    sidechainBuffer.setSize (spread ? mainChannels : taken, numSamples, false, false, true);
    sidechainBuffer.clear();

    for (int j = 0; j < taken; ++j)
        sidechainBuffer.addFrom (j, 0, host, mainChannels + j, 0, numSamples, 1.0);

    if (spread)
        for (int c = 1; c < mainChannels; ++c)
            sidechainBuffer.copyFrom (c, 0, sidechainBuffer, 0, 0, numSamples);
}

// Each band is keyed by the main signal as it enters that band.
void PluginProcessor::runDynamicEqBands()
{
    // When processInSeries returns true it has handled both bands; otherwise each band gets a
    // fresh detector copy of workBuffer as the previous band left it.
    if (Z51::processInSeries (dynamicEqFirst, dynamicEqSecond, workBuffer))
        return;

    for (auto* band : {&dynamicEqFirst, &dynamicEqSecond})
    {
        bandDetector.makeCopyOf (workBuffer, true);
        band->processDetectorInPlace (workBuffer, bandDetector);
    }
}

void PluginProcessor::mixDryAndWet()
{
    // dryWetMixer's result is copied into inputCopy, keeping the storage that was prepared for it.
    inputCopy.makeCopyOf (dryWetMixer.process (workBuffer, inputCopy), true);
}

bool PluginProcessor::supportsDoublePrecisionProcessing() const
{
    return true;
}

double PluginProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool PluginProcessor::acceptsMidi() const
{
    return false;
}

bool PluginProcessor::producesMidi() const
{
    return false;
}

bool PluginProcessor::isMidiEffect() const
{
    return false;
}

// The framework's LV2 client would write the host's "enabled" port into this
// parameter on every block, overriding the user's Bypass and telling the host
// each time. Without one it runs processBlockBypassed while the host's switch
// is off, and the Bypass parameter stays the user's.
juce::AudioProcessorParameter* PluginProcessor::getBypassParameter() const
{
    if (wrapperType == wrapperType_LV2)
        return nullptr;

    return valueTreeState.getParameter (pBypassBtn);
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginEditor (*this);
}

bool PluginProcessor::hasEditor() const
{
    return true;
}

int PluginProcessor::getNumPrograms()
{
    return 1;
}

int PluginProcessor::getCurrentProgram()
{
    return 0;
}

void PluginProcessor::setCurrentProgram (int) {}

const juce::String PluginProcessor::getProgramName (int)
{
    return {};
}

void PluginProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // The main output must be mono or stereo, the sidechain mono or stereo, and the main input the
    // same as the output.
    const auto isMonoOrStereo = [] (const juce::AudioChannelSet& set)
    { return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo(); };

    const auto output = layouts.getMainOutputChannelSet();

    if (!isMonoOrStereo (output))
        return false;

    // A disabled sidechain has an empty channel set, so a layout with one is refused as well.
    if (!isMonoOrStereo (layouts.getChannelSet (true, 1)))
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The state is saved from a copy, so the pending marker can be written into it without
    // touching the live state or the undo history.
    const juce::ScopedLock lock (stateLock);
    auto copy = valueTreeState.copyState();
    // A change the timer has not marked yet still saves as modified.
    if (redDotPending.load())
        writeEntry (copy, 1, Globals::pRedDotState, Globals::pEXTRATree, nullptr);
    StateBytes::write (copy, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (const auto xml = readState (data, sizeInBytes))
        restoreState (*xml);
}

std::unique_ptr<juce::XmlElement> PluginProcessor::readState (const void* data, int sizeInBytes) const
{
    auto xml = StateBytes::read (data, sizeInBytes);

    // Bytes StateBytes cannot read, or a root tag that differs from the state's type other than in
    // letter case, are ignored.
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase (valueTreeState.state.getType().toString()))
        return nullptr;
    return xml;
}

void PluginProcessor::restoreState (const juce::XmlElement& xml)
{
    auto state = juce::ValueTree::fromXml (xml);
    // The repair works on a local tree, outside the lock.
    keepCurrentValuesOfMissingParameters (state);

    {
        const juce::ScopedLock lock (stateLock);
        // Recording the restoring thread lets parameterChanged ignore the callbacks that
        // replaceState fires on this thread. Swapping the old value back afterwards keeps a nested
        // restore correct.
        const auto outer = restoringThread.exchange (juce::Thread::getCurrentThreadId());
        // Changes not marked yet were changes of the state being replaced.
        redDotPending = false;
        valueTreeState.replaceState (state);
        restoringThread = outer;
        // The count tells updateModifiedMarker to read the marker again from the restored entry.
        ++restores;
    }

    // On any other thread, the next tick of the change-watch timer sees the new count and updates
    // the marker.
    if (juce::MessageManager::existsAndIsCurrentThread())
        updateModifiedMarker();
}

void PluginProcessor::keepCurrentValuesOfMissingParameters (juce::ValueTree& state) const
{
    // Taken out and put back in order: removing children one by one from
    // the middle would take time quadratic in their number.
    juce::Array<juce::ValueTree> children;
    children.ensureStorageAllocated (state.getNumChildren());
    for (const auto& child : state)
        children.add (child);
    state.removeAllChildren (nullptr);

    // The framework connects a parameter to every child whose id is the
    // parameter's identifier, whatever the child's type.
    std::vector<bool> hasChild (static_cast<size_t> (parameterIDs.size()), false);

    for (auto& child : children)
    {
        // A child whose id names no parameter, such as a settings entry, keeps its place
        // unchanged.
        const auto parameterIndex = parameterIDs.indexOf (child[idProperty].toString());

        if (parameterIndex >= 0 && child.hasProperty (valueProperty))
        {
            const auto value = child[valueProperty];

            // A child with an unusable value is dropped entirely. Because hasChild stays false,
            // the parameter gets a new child below that holds its current value.
            if (!isUsableNumber (value))
                continue;

            // The text is replaced by the double NumberText::leading reads, with a long exponent
            // capped.
            if (value.isString()) // the framework's own reader overflows on long exponents
                child.setProperty (valueProperty, NumberText::leading (value.toString()), nullptr);
        }

        // A matching child without a value property is still kept and counts as present.
        if (parameterIndex >= 0)
            hasChild[static_cast<size_t> (parameterIndex)] = true;

        state.appendChild (child, nullptr);
    }

    // It would give a parameter without any child its default.
    for (int index = 0; index < parameterIDs.size(); ++index)
    {
        if (hasChild[static_cast<size_t> (index)])
            continue;

        const auto& identifier = parameterIDs[index];
        juce::ValueTree child (parameterType);
        child.setProperty (idProperty, identifier, nullptr);
        // For example, a preset saved without Hammer SW restores with Hammer as it currently is,
        // not at its default.
        child.setProperty (valueProperty, valueTreeState.getRawParameterValue (identifier)->load(), nullptr);
        state.appendChild (child, nullptr);
    }
}

//==============================================================================
void PluginProcessor::setEXTRAState (const juce::var& value, const juce::String& key, const juce::String& type)
{
    const juce::ScopedLock lock (stateLock);
    // Written with the undo manager, so changing an entry can be undone.
    writeEntry (valueTreeState.state, value, key, type, &undoManager);
}

void PluginProcessor::writeEntry (juce::ValueTree& root, const juce::var& value, const juce::String& key,
                                  const juce::String& type, juce::UndoManager* undo)
{
    bool found = false;

    for (int index = 0; index < root.getNumChildren(); ++index)
    {
        auto child = root.getChild (index);

        // Type and id both match regardless of letter case, and every matching child gets the
        // value, so duplicate entries stay in step.
        if (child.getType().toString().equalsIgnoreCase (type) &&
            child.getProperty (idProperty).toString().equalsIgnoreCase (key))
        {
            child.setProperty (valueProperty, value, undo);
            found = true;
        }
    }

    // A new entry is appended only when nothing matched.
    if (found)
        return;

    juce::ValueTree entry{juce::Identifier (type)};
    entry.setProperty (idProperty, key, undo);
    entry.setProperty (valueProperty, value, undo);
    root.appendChild (entry, undo);
}

juce::var PluginProcessor::getEXTRAState (const juce::String& key, const juce::String& type) const
{
    const juce::ScopedLock lock (stateLock);
    const auto& root = valueTreeState.state;

    // getChildWithName compares the type exactly, so without a child of exactly this type the
    // result is missingEntry.
    if (!root.getChildWithName (juce::Identifier (type)).isValid())
        return missingEntry;

    for (const auto& child : root)
    {
        if (child.getProperty (idProperty).toString().equalsIgnoreCase (key) &&
            child.getType().toString().equalsIgnoreCase (type))
            return child.getProperty (valueProperty);
    }

    return missingEntry;
}

//==============================================================================
float PluginProcessor::timingFactorFor (float control)
{
    // Maps -100 to 100 linearly onto 0.05 to 2.0; for example, 0 gives 100 × 1.95 / 200 + 0.05 =
    // 1.025.
    return (control + 100.0f) * 1.95f / 200.0f + 0.05f;
}

double PluginProcessor::gainFor (float decibels)
{
    // Converts dB to a linear gain: 0 dB gives 1, -6 dB about 0.501 and +24 dB about 15.85, while
    // -100 dB or lower gives exactly 0.
    return decibels > -100.0f ? (double)std::pow (10.0f, decibels * 0.05f) : 0.0;
}

double PluginProcessor::wetProportionFor (float mix, bool mixControlEnabled)
{
    // Mix is the dry percentage: 0 gives wet 1.0, 25 gives 0.75 and 100 gives 0. With the control
    // disabled, wet is always 1.
    const float proportion = mixControlEnabled ? 1.0f - mix / 100.0f : 1.0f;
    return (double)juce::jlimit (0.0f, 1.0f, proportion);
}

float PluginProcessor::gainReductionParameterFor (double reductionDb)
{
    // Capped at 35 dB, scaled to 0 to 1 and raised to 0.43; for example, 10 dB gives (10 /
    // 35)^0.43, about 0.58, and any value of 0 or less gives 0.
    const double limited = juce::jmin (reductionDb, 35.0);
    const double normalised = juce::jlimit (0.0, 1.0, limited > 0.0 ? limited / 35.0 : 0.0);
    return std::pow ((float)normalised, 0.43f);
}

void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // The gain reduction is the plug-in's own report, not a setting.
    if (parameterID != pGRMeter && restoringThread.load() != juce::Thread::getCurrentThreadId())
        redDotPending = true;

    applyParameter (parameterID, newValue);
}

void PluginProcessor::applyParameter (const juce::String& parameterID, float newValue)
{
    using Engine = SubProcessor::SubProcessorParams;

    if (parameterID == pBypassBtn)
    {
        bypassValue = newValue;
    }
    else if (parameterID == pPhaseBtn)
    {
        phaseValue = newValue;
    }
    else if (parameterID == pOSBtn)
    {
        osValue = newValue;
        // The engine may apply the change later, at applyPendingChanges; the latency is reported
        // from the engine right away.
        engine.parameterChanged (Engine::OversamplingOn, newValue);
        reportLatency();
    }
    else if (parameterID == pOSTypeSldr)
    {
        osTypeValue = newValue;
        engine.parameterChanged (Engine::OversamplingType, newValue);
        reportLatency();
    }
    else if (parameterID == pAttackSldr)
    {
        attackValue = newValue;
        engine.parameterChanged (Engine::AttackFactor, timingFactorFor (newValue));
    }
    else if (parameterID == pRatioSldr)
    {
        ratioValue = newValue;
        engine.parameterChanged (Engine::RatioIndex, newValue);
        // The value is truncated to an index; the parameter's range is 0 to 6 in steps of 1.
        dynamicEqSecond.parameterChanged (Z51::Ratio, Globals::ratioPointsArray[(int)newValue]);
        engine.parameterChanged (Engine::RatioKnee, newValue);
        // Scales 0 to 6 onto 0 to 10; for example, ratio 3 gives 5.
        engine.parameterChanged (Engine::TauFactor, newValue * 10.0f / 6.0f);
    }
    else if (parameterID == pReleaseSldr)
    {
        releaseValue = newValue;
        engine.parameterChanged (Engine::ReleaseFactor, timingFactorFor (newValue));
    }
    else if (parameterID == pInSldr)
    {
        inValue = newValue;
        mainInputGain.setTargetGain (gainFor (newValue));
        // The sidechain gain follows the IN control as well.
        sidechainInputGain.setTargetGain (gainFor (newValue));
    }
    else if (parameterID == pOutSldr)
    {
        outValue = newValue;
        outputGain.setTargetGain (gainFor (newValue));
    }
    else if (parameterID == pMixSldr)
    {
        mixValue = newValue;
        dryWetMixer.setWetProportion (wetProportionFor (newValue, mixControlEnabled.load() != 0));
    }
    else if (parameterID == pScHpfFreq)
    {
        scHpfValue = newValue;
        engine.parameterChanged (Engine::ScHpf, newValue);
    }
    else if (parameterID == pSCBtn)
    {
        scValue = newValue;
        engine.parameterChanged (Engine::SidechainOn, newValue);
    }
    else if (parameterID == pSubBtn)
    {
        subValue = newValue;
        engine.parameterChanged (Engine::SubOn, newValue);
    }
    else if (parameterID == pHammerBtn)
    {
        hammerValue = newValue;
        engine.parameterChanged (Engine::Hammer, newValue);
    }
}

// The host hears of a latency only when it changes.
void PluginProcessor::reportLatency()
{
    // The reported latency is truncated to whole samples, and is 0 with oversampling off because
    // the bypass path then runs no delay.
    const int latency = isOn (osValue) ? (int)(0.0f + engine.getLatency()) : 0;

    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

void PluginProcessor::timerCallback (int timerID)
{
    if (timerID == changeWatchTimer)
        updateModifiedMarker();
    else if (timerID == meterTimer)
    {
        // Ticks every 50 ms once prepareToPlay has started the timer.
        levelMeters.advance (currentSampleRate.load());
    }
    else if (timerID == gainReductionTimer)
    {
        publishGainReduction();
    }
}

void PluginProcessor::updateModifiedMarker()
{
    // Under the lock, so a restore on a host's thread comes wholly before or
    // after: a change it replaced is never marked on the state it brought.
    const juce::ScopedLock lock (stateLock);

    // After a restore, the marker shown comes from the restored state's entry rather than from the
    // previous value.
    if (const int restored = restores.load(); restored != restoresMarked)
    {
        restoresMarked = restored;
        redDotVisible = markerEntrySaysModified();
    }

    // The exchange tests and clears the flag in one step, so a change that arrives afterwards is
    // marked on the next tick.
    if (redDotPending.exchange (false))
    {
        // setEXTRAState takes stateLock again, which the framework's CriticalSection allows on the
        // same thread.
        setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
        redDotVisible = true;
    }
}

void PluginProcessor::clearModifiedMarker()
{
    const juce::ScopedLock lock (stateLock);
    // Dropping the pending flag keeps an unmarked change from setting the marker again right after
    // it is cleared.
    redDotPending = false;
    setEXTRAState (0, Globals::pRedDotState, Globals::pEXTRATree);
    redDotVisible = false;
}

bool PluginProcessor::markerEntrySaysModified() const
{
    // The missingEntry text reads as 0, so a state without the entry counts as unmodified.
    return getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree).toString().getIntValue() != 0;
}

void PluginProcessor::publishGainReduction()
{
    auto* parameter = valueTreeState.getParameter (pGRMeter);
    if (parameter == nullptr)
        return;

    const float value = gainReductionParameterFor (engine.getGrMean());
    // setValue alone does not tell the host, so listeners are notified explicitly; the value is
    // already normalised, because the range is 0 to 1.
    parameter->setValue (value);
    parameter->sendValueChangedMessageToListeners (value);
}

//==============================================================================
void PluginProcessor::setGlobalOption (const juce::var& value, const juce::String& key, const juce::String& tag,
                                       const juce::var& valueIfNew)
{
    // Global options are stored through the preset utility rather than in this instance's state.
    GlobalOption::write (presetUtils, value, key, tag, valueIfNew);
}

juce::var PluginProcessor::getGlobalOption (const juce::String& key, const juce::String& tag)
{
    return GlobalOption::read (presetUtils, key, tag);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return Lv2Instance::noteCreated (new PluginProcessor());
}
