/*
 * Holds the helpers the hosted tests share. They find the built bundle and load it through one of
 * the framework's plug-in formats, as a host would. They locate parameters by the plug-in's own
 * identifiers and hand changes over through a silent block and a turn of the message loop. They
 * also dig the plug-in's own XML out of the host's saved state. Loading scans for a description
 * named "Morvane" and then creates an instance. Parameter lookup follows each format's host
 * identifier scheme. The state readers first unwrap the format's container with pluginStateIn and
 * then read PARAM or EXTRA children.
 */
#include "host/HostedPlugin.h"

namespace host_testing
{
namespace
{
juce::File bundleOf (Format format)
{
    // The paths come from build definitions. For LV2, describe scans the parent folder of this
    // path.
    return juce::File (format == Format::vst3 ? MORVANE_VST3_BUNDLE : MORVANE_LV2_BUNDLE);
}

std::unique_ptr<juce::AudioPluginFormat> makeFormat (Format format)
{
    if (format == Format::vst3)
        return std::make_unique<juce::VST3PluginFormat>();

    return std::make_unique<juce::LV2PluginFormat>();
}

// The description of the plug-in inside its bundle.
std::unique_ptr<juce::PluginDescription> describe (juce::AudioPluginFormat& pluginFormat, Format format)
{
    const auto bundle = bundleOf (format);
    juce::OwnedArray<juce::PluginDescription> found;

    if (format == Format::lv2)
    {
        // LV2 plug-ins are known by their URI once their folder is scanned.
        const juce::FileSearchPath folder (bundle.getParentDirectory().getFullPathName());
        // Every URI in the folder is described. The name check below picks the plug-in, so other
        // bundles beside it do no harm.
        for (const auto& uri : pluginFormat.searchPathsForPlugins (folder, false, false))
            pluginFormat.findAllTypesForFile (found, uri);
    }
    else
    {
        pluginFormat.findAllTypesForFile (found, bundle.getFullPathName());
    }

    // The first description named "Morvane" wins. Null comes back when none matches, and
    // loadPlugin reports that.
    for (auto* description : found)
        if (description->name == "Morvane")
            return std::make_unique<juce::PluginDescription> (*description);

    return nullptr;
}

// The host's own parameter identifier for one of the plug-in's identifiers.
bool hostIdentifierMatches (Format format, const juce::String& hostIdentifier, const juce::String& identifier)
{
    // VST3 knows parameters by number: the framework's hash of the identifier
    // with the top bit cleared. LV2 by the plug-in's URI joined with it.
    if (format == Format::vst3)
        return hostIdentifier == juce::String (static_cast<juce::uint32> (identifier.hashCode()) & 0x7fffffffu);

    // Requiring a colon before the identifier keeps a longer host identifier that merely ends in
    // the same characters from matching.
    return hostIdentifier.endsWith (":" + identifier);
}

juce::MemoryBlock decodeBase64 (const juce::String& text)
{
    juce::MemoryBlock bytes;
    bytes.fromBase64Encoding (text);
    return bytes;
}
} // namespace

// VST3: the framework's host keeps the component's state, base64 encoded,
// in an XML element; LV2: the framework's client keeps the plug-in's bytes,
// base64 encoded, in one string property of the saved state.
juce::MemoryBlock pluginStateIn (Format format, const juce::MemoryBlock& hostState)
{
    if (format == Format::vst3)
    {
        // getXmlFromBinary accepts only the framework's own binary XML wrapper. Any other bytes
        // give null, and so an empty block.
        const auto xml =
            juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
        const auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
        return component != nullptr ? decodeBase64 (component->getAllSubText()) : juce::MemoryBlock{};
    }

    const auto text = hostState.toString();
    // If the marker is absent, fromFirstOccurrenceOf yields an empty string, and the result is an
    // empty block. Otherwise the text up to the next quote is decoded.
    const auto property = text.fromFirstOccurrenceOf ("StateString> \"", false, false);
    return decodeBase64 (property.upToFirstOccurrenceOf ("\"", false, false));
}

std::string nameOf (Format format)
{
    return format == Format::vst3 ? "VST3" : "LV2";
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (Format format, double sampleRate, int blockSize)
{
    juce::AudioPluginFormatManager manager;
    // The manager takes ownership of the released format. It is the only format added, so
    // getFormat (0) below returns it.
    manager.addFormat (makeFormat (format).release());

    const auto description = describe (*manager.getFormat (0), format);

    if (description == nullptr)
    {
        ADD_FAILURE() << "no plug-in found in " << bundleOf (format).getFullPathName();
        return nullptr;
    }

    juce::String error;
    auto plugin = manager.createPluginInstance (*description, sampleRate, blockSize, error);

    // A null instance is returned to the caller after the failure is recorded. Callers assert on
    // it or return early.
    if (plugin == nullptr)
        ADD_FAILURE() << "the host could not load " << bundleOf (format).getFullPathName() << ": " << error;

    return plugin;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, Format format,
                                              const juce::String& identifier)
{
    // Only hosted parameters carry a host identifier, so others are skipped. The first match is
    // returned.
    for (auto* parameter : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hostIdentifierMatches (format, hosted->getParameterID(), identifier))
                return parameter;

    return nullptr;
}

void setFromText (juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    // getValueForText turns the text into a normalised value, which then goes to the plug-in as a
    // host edit.
    parameter.setValueNotifyingHost (parameter.getValueForText (text));
}

void enter (juce::AudioPluginInstance& plugin, Format format, const Setting& setting)
{
    auto* parameter = findParameter (plugin, format, setting.identifier);

    if (parameter == nullptr)
    {
        ADD_FAILURE() << "the host sees no parameter " << setting.identifier;
        return;
    }

    // For Sc/HPF {"130 Hz", 7.0f}, VST3 receives "130 Hz" while LV2 receives the number 7
    // formatted as text.
    setFromText (*parameter, format == Format::vst3 ? juce::String (setting.typed) : juce::String (setting.realValue));
}

void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

void deliverChanges (juce::AudioPluginInstance& plugin)
{
    // The buffer is as wide as the larger of inputs and outputs because processBlock works in
    // place. 64 samples is no more than any block size these tests prepare; the smallest is 64.
    const auto channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> silence (channels, 64);
    silence.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (silence, midi);
    // The 20 ms turn of the message loop lets notifications posted during the block arrive before
    // the caller reads any state.
    runMessageLoop (20);
}

juce::MemoryBlock hostStateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

std::map<juce::String, double> storedParameterValues (Format format, const juce::MemoryBlock& hostState)
{
    const auto bytes = pluginStateIn (format, hostState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), static_cast<int> (bytes.getSize()));

    std::map<juce::String, double> values;

    // Each PARAM child maps its id to its value. A duplicate id keeps the last one, and missing
    // XML gives an empty map.
    if (xml != nullptr)
        for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            values[child->getStringAttribute ("id")] = child->getDoubleAttribute ("value");

    return values;
}

juce::String storedSettingsEntry (Format format, const juce::MemoryBlock& hostState, const juce::String& key)
{
    const auto bytes = pluginStateIn (format, hostState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), static_cast<int> (bytes.getSize()));

    // The first EXTRA child whose id matches wins.
    if (xml != nullptr)
        for (auto* child : xml->getChildWithTagNameIterator ("EXTRA"))
            if (child->getStringAttribute ("id") == key)
                return child->getStringAttribute ("value");

    return {};
}

juce::AudioBuffer<float> processInBlocks (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                          int largestBlock, const std::function<int()>& nextBlockSize,
                                          const std::function<void (int, int)>& beforeBlock)
{
    // Inputs count every input channel, sidechain included, but the returned output keeps only the
    // main bus's channels.
    const auto inputs = plugin.getTotalNumInputChannels();
    const auto outputs = plugin.getMainBusNumOutputChannels();
    const auto total = input.getNumSamples();

    juce::AudioBuffer<float> output (outputs, total);
    // Allocated once at largestBlock, so the later setSize calls never need more memory.
    juce::AudioBuffer<float> block (juce::jmax (inputs, plugin.getTotalNumOutputChannels()), largestBlock);
    juce::MidiBuffer midi;

    for (int start = 0; start < total;)
    {
        // The length is nextBlockSize clamped to between 1 and the smaller of largestBlock and
        // what remains. For 1000 samples, largestBlock 512 and nextBlockSize 600, the blocks are
        // 512 and then 488. The lower bound of 1 keeps the loop moving even if nextBlockSize
        // returns 0.
        const auto length = juce::jlimit (1, juce::jmin (largestBlock, total - start), nextBlockSize());

        if (beforeBlock)
            beforeBlock (start, length);

        // The arguments are: no kept content, no cleared extra space, and no reallocation, since
        // length never exceeds largestBlock.
        block.setSize (block.getNumChannels(), length, false, false, true);
        // Cleared every block because the plug-in writes in place. Channels the input does not
        // fill must start silent.
        block.clear();
        // Only channels that both sides have are copied, so a narrower input leaves the remaining
        // plug-in inputs silent.
        for (int channel = 0; channel < juce::jmin (inputs, input.getNumChannels()); ++channel)
            block.copyFrom (channel, 0, input, channel, start, length);

        plugin.processBlock (block, midi);

        // The first outputs channels of the in-place block hold the main output.
        for (int channel = 0; channel < outputs; ++channel)
            output.copyFrom (channel, start, block, channel, 0, length);

        start += length;
    }

    return output;
}
} // namespace host_testing
