#include "processor/PluginProcessor.h"

#include "processor/GlobalOption.h"
#include "processor/NumberText.h"
#include "processor/StateBytes.h"
#include "processor/ValueTexts.h"

namespace
{
const juce::Identifier parameterType{"PARAM"};
const juce::Identifier idProperty{"id"};
const juce::Identifier valueProperty{"value"};
const juce::String missingEntry{"Invalid Tree!!"};

// A number the audio path can use: a finite single-precision value, given as a
// number or as text that is a number and nothing else.
bool isUsableNumber (const juce::var& value)
{
    if (value.isString())
        return NumberText::isFiniteFloat (value.toString());

    if (value.isInt() || value.isInt64() || value.isBool())
        return true;

    return value.isDouble() && std::isfinite (static_cast<float> (static_cast<double> (value)));
}
} // namespace

PluginProcessor::PluginProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withInput ("sidechain", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, &undoManager, juce::Identifier (Globals::PluginNameInPresetFile), createParameterLayout())
{
    presetUtils.presetsFolder = PMUtils::standardPresetsFolder();

    // TODO(audio-chain): construct the compressor engine, the gain and mix
    // units, the high-rate low-pass, the level meters and the two
    // dynamic-equaliser bands; set the engine's channel count from the main
    // input bus and size the meter ramps from currentSampleRate.

    for (const auto& identifier : parameterIDs)
        valueTreeState.addParameterListener (identifier, this);

    if (!runsUnderAax())
    {
        presetUtils.valueTreeState = &valueTreeState;
        presetUtils.undoManager = &undoManager;
        presetUtils.loadDefaultPreset (*this);
    }

    startTimer (4, 500);
    setProcessingPrecision (doublePrecision);
}

PluginProcessor::~PluginProcessor() = default;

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
    return isAaxWrapper (wrapperTypeName);
}

void PluginProcessor::addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                 const juce::String& identifier, const juce::String& name,
                                 juce::Atomic<float>& valueMember, float minimum, float maximum, float step, float skew,
                                 bool symmetricSkew, std::function<juce::String (float, int)> valueToText,
                                 std::function<float (const juce::String&)> textToValue)
{
    parameterIDs.add (identifier);

    auto attributes = juce::AudioParameterFloatAttributes().withLabel ({});

    if (identifier == pGRMeter)
        attributes = attributes.withCategory (juce::AudioProcessorParameter::compressorLimiterGainReductionMeter)
                         .withAutomatable (false);
    else
        attributes = attributes.withCategory (juce::AudioProcessorParameter::genericParameter)
                         .withStringFromValueFunction (std::move (valueToText))
                         .withValueFromStringFunction (std::move (textToValue));

    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{identifier, 1}, juce::translate (name),
        juce::NormalisableRange<float> (minimum, maximum, step, skew, symmetricSkew), valueMember.get(), attributes));
}

juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    addToTree (layout, pInfoDump, "InfoDump", infoDumpValue, 0.0f, 1.0f, 1.0f, 1.0f, false);

    parameterIDs.add (pBypassBtn);
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{pBypassBtn, 1},
                                                            juce::translate ("Bypass"), bypassValue.get() != 0.0f));

    addToTree (layout, pPhaseBtn, "Phase Flip", phaseValue, 0.0f, 1.0f, 1.0f, 1.0f, false, ValueTexts::plainNumber);
    addToTree (layout, pOSBtn, "OS SW", osValue, 0.0f, 1.0f, 1.0f, 1.0f, false, ValueTexts::plainNumber);
    addToTree (layout, pOSTypeSldr, "OS Type", osTypeValue, 0.0f, 2.0f, 1.0f, 1.0f, false, ValueTexts::plainNumber);
    addToTree (layout, pSCBtn, "SC SW", scValue, 0.0f, 1.0f, 1.0f, 1.0f, false, ValueTexts::plainNumber);
    addToTree (layout, pAttackSldr, "Attack", attackValue, -100.0f, 100.0f, 0.1f, 0.6f, true, ValueTexts::oneDecimal);
    addToTree (layout, pReleaseSldr, "Release", releaseValue, -100.0f, 100.0f, 0.1f, 0.6f, true,
               ValueTexts::oneDecimal);
    addToTree (layout, pRatioSldr, "Ratio", ratioValue, 0.0f, 6.0f, 1.0f, 1.0f, false, ValueTexts::ratio);
    addToTree (layout, pInSldr, "IN", inValue, -24.0f, 24.0f, 0.01f, 1.0f, false, ValueTexts::decibels);
    addToTree (layout, pOutSldr, "Out", outValue, -24.0f, 24.0f, 0.01f, 1.0f, false, ValueTexts::decibels);
    addToTree (layout, pMixSldr, "Mix", mixValue, 0.0f, 100.0f, 0.1f, 1.0f, false, ValueTexts::dryPercent);
    addToTree (layout, pScHpfFreq, "Sc/HPF", scHpfValue, 0.0f, 9.0f, 1.0f, 1.0f, false, ValueTexts::sidechainHighPass,
               ValueTexts::sidechainHighPassStep);
    addToTree (layout, pSubBtn, "Sub SW", subValue, 0.0f, 1.0f, 1.0f, 1.0f, false, ValueTexts::onOff);
    addToTree (layout, pHammerBtn, "Hammer SW", hammerValue, 0.0f, 1.0f, 1.0f, 1.0f, false, ValueTexts::onOff);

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
    mainInputChannels = getBusCount (true) > 0 ? getChannelCountOfBus (true, 0) : 0;

    // TODO(audio-chain): prepare the units, reset the meters and start their
    // timer, re-apply every parameter through parameterChanged.
}

void PluginProcessor::releaseResources() {}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // TODO(audio-chain): run the chain. For now the main signal passes
    // unchanged and the sidechain channels come back silent.
    const auto mainChannels = getBusCount (true) > 0 ? getChannelCountOfBus (true, 0) : 0;

    for (int channel = mainChannels; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

void PluginProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    // TODO(audio-chain): run the chain on the host's buffer.
    const auto mainChannels = getBusCount (true) > 0 ? getChannelCountOfBus (true, 0) : 0;

    for (int channel = mainChannels; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    // TODO(audio-chain): with oversampling on, delay the main channels by its latency.
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&)
{
    // TODO(audio-chain): with oversampling on, delay the main channels by its latency.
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

juce::AudioProcessorParameter* PluginProcessor::getBypassParameter() const
{
    return valueTreeState.getParameter (pBypassBtn);
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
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
    const auto isMonoOrStereo = [] (const juce::AudioChannelSet& set)
    { return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo(); };

    const auto output = layouts.getMainOutputChannelSet();

    if (!isMonoOrStereo (output))
        return false;

    if (!isMonoOrStereo (layouts.getChannelSet (true, 1)))
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    StateBytes::write (valueTreeState, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = StateBytes::read (data, sizeInBytes);

    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase (valueTreeState.state.getType().toString()))
        return;

    auto state = juce::ValueTree::fromXml (*xml);
    keepCurrentValuesOfMissingParameters (state);
    valueTreeState.replaceState (state);
}

void PluginProcessor::keepCurrentValuesOfMissingParameters (juce::ValueTree& state) const
{
    // The framework connects a parameter to every child whose id is the
    // parameter's identifier, whatever the child's type.
    const auto identifierOf = [] (const juce::ValueTree& child) { return child[idProperty].toString(); };

    for (int index = state.getNumChildren(); --index >= 0;)
    {
        const auto child = state.getChild (index);

        if (parameterIDs.contains (identifierOf (child)) && child.hasProperty (valueProperty) &&
            !isUsableNumber (child[valueProperty]))
            state.removeChild (index, nullptr);
    }

    // It would give a parameter without any child its default.
    for (const auto& identifier : parameterIDs)
    {
        const auto hasChild =
            std::any_of (state.begin(), state.end(),
                         [&] (const juce::ValueTree& child) { return identifierOf (child) == identifier; });
        if (hasChild)
            continue;

        juce::ValueTree child (parameterType);
        child.setProperty (idProperty, identifier, nullptr);
        child.setProperty (valueProperty, valueTreeState.getRawParameterValue (identifier)->load(), nullptr);
        state.appendChild (child, nullptr);
    }
}

//==============================================================================
void PluginProcessor::setEXTRAState (const juce::var& value, const juce::String& key, const juce::String& type)
{
    auto& root = valueTreeState.state;
    bool found = false;

    for (int index = 0; index < root.getNumChildren(); ++index)
    {
        auto child = root.getChild (index);

        if (child.getType().toString().equalsIgnoreCase (type) &&
            child.getProperty (idProperty).toString().equalsIgnoreCase (key))
        {
            child.setProperty (valueProperty, value, &undoManager);
            found = true;
        }
    }

    if (found)
        return;

    juce::ValueTree entry{juce::Identifier (type)};
    entry.setProperty (idProperty, key, &undoManager);
    entry.setProperty (valueProperty, value, &undoManager);
    root.appendChild (entry, &undoManager);
}

juce::var PluginProcessor::getEXTRAState (const juce::String& key, const juce::String& type) const
{
    const auto& root = valueTreeState.state;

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
void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // TODO(audio-chain): raise redDotPending while timer 0 runs; after each
    // store below, hand the derived value to the units as noted.

    if (parameterID == pBypassBtn)
        bypassValue = newValue;
    else if (parameterID == pPhaseBtn)
        phaseValue = newValue;
    else if (parameterID == pOSBtn)
        osValue = newValue; // then: engine oversampling switch, latency report
    else if (parameterID == pOSTypeSldr)
        osTypeValue = newValue; // then: engine oversampling type, latency report
    else if (parameterID == pAttackSldr)
        attackValue = newValue; // then: engine attack factor
    else if (parameterID == pRatioSldr)
        ratioValue = newValue; // then: engine ratio, knee and tau; second band's ratio
    else if (parameterID == pReleaseSldr)
        releaseValue = newValue; // then: engine release factor
    else if (parameterID == pInSldr)
        inValue = newValue; // then: input gain targets
    else if (parameterID == pOutSldr)
        outValue = newValue; // then: output gain target
    else if (parameterID == pMixSldr)
        mixValue = newValue; // then: mixer proportion
    else if (parameterID == pScHpfFreq)
        scHpfValue = newValue; // then: engine sidechain high-pass
    else if (parameterID == pSCBtn)
        scValue = newValue; // then: engine sidechain switch
    else if (parameterID == pSubBtn)
        subValue = newValue; // then: engine sub switch
    else if (parameterID == pHammerBtn)
        hammerValue = newValue; // then: engine hammer switch
}

void PluginProcessor::timerCallback (int)
{
    // Timer 4 has no action.
    // TODO(audio-chain): timers 0 (change watch), 5 (meter ramps) and 10
    // (gain-reduction parameter under AAX).
}

//==============================================================================
void PluginProcessor::setGlobalOption (const juce::var& value, const juce::String& key, const juce::String& tag,
                                       const juce::var& valueIfNew)
{
    GlobalOption::write (presetUtils, value, key, tag, valueIfNew);
}

juce::var PluginProcessor::getGlobalOption (const juce::String& key, const juce::String& tag)
{
    return GlobalOption::read (presetUtils, key, tag);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
