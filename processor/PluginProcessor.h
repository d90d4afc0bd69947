#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

#include "processor/Globals.h"
#include "processor/PMUtils.h"

// The plug-in's audio processor, one per instance.
//
// Threads: the parameter value members are atomics, written by
// parameterChanged on whichever thread changes a parameter and read by the
// audio thread once per block. Members marked "message thread" are read and
// written directly by the editor side without a lock.
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public juce::MultiTimer
{
public:
    PluginProcessor();
    ~PluginProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;

    bool supportsDoublePrecisionProcessing() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    // State bytes: the state tree as XML in the framework's binary wrapper.
    void getStateInformation (juce::MemoryBlock& destData) override;
    // Bytes that are not this plug-in's state leave the state as it was.
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback (int timerID) override;

    // The global option: a settings entry kept in every preset file at the top
    // of the presets folder. Writing sets it in every file whose state holds an
    // entry of the given tag (adding it where missing); files that cannot be
    // read or parsed are left alone, and every file is replaced whole. Reading
    // takes it from the first preset file: its value as text, "InvalidTree"
    // when that file holds no such entry or no state of ours, -1 when it is
    // empty or unreadable. Message thread.
    void setGlobalOption (const juce::var& value, const juce::String& key, const juce::String& tag,
                          const juce::var& valueIfNew);
    juce::var getGlobalOption (const juce::String& key, const juce::String& tag);

    // Settings entries (children of the given type under the state's root).
    // Writes the value into every entry whose key matches ignoring case, or
    // appends a new entry when none does. Message thread.
    void setEXTRAState (const juce::var& value, const juce::String& key, const juce::String& type);
    // The first matching entry's value, or the text "Invalid Tree!!". Message thread.
    juce::var getEXTRAState (const juce::String& key, const juce::String& type) const;

    // Whether a wrapper description names the AAX client (any letter case).
    static bool isAaxWrapper (const juce::String& wrapperDescription);
    bool runsUnderAax() const;

    // Builds one continuous or stepped parameter and records its identifier.
    void addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& identifier,
                    const juce::String& name, juce::Atomic<float>& valueMember, float minimum, float maximum,
                    float step, float skew, bool symmetricSkew,
                    std::function<juce::String (float, int)> valueToText = defaultValueToText(),
                    std::function<float (const juce::String&)> textToValue = defaultTextToValue());

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==========================================================================
    juce::StringArray parameterIDs; // creation order

    juce::Atomic<float> infoDumpValue{0.0f};
    juce::Atomic<float> bypassValue{0.0f};
    juce::Atomic<float> phaseValue{0.0f};
    juce::Atomic<float> osValue{0.0f};
    juce::Atomic<float> osTypeValue{0.0f};
    juce::Atomic<float> scValue{0.0f};
    float dynamicEqThreshold = -14.0f; // dB
    juce::Atomic<float> ratioValue{2.0f};
    juce::Atomic<float> attackValue{0.0f};
    juce::Atomic<float> releaseValue{0.0f};
    juce::Atomic<float> inValue{0.0f};
    juce::Atomic<float> outValue{0.0f};
    juce::Atomic<float> mixValue{0.0f};
    juce::Atomic<float> scHpfValue{0.0f};
    juce::Atomic<float> grValue{0.0f};
    juce::Atomic<float> subValue{0.0f};
    juce::Atomic<float> hammerValue{0.0f};

    double baseHeight = 552.0; // design height of the editor layout
    juce::String wrapperTypeName;

    PMUtils presetUtils;

    bool redDotVisible = false;             // message thread
    std::atomic<bool> redDotPending{false}; // raised by the listener on any thread

    juce::MemoryBlock snapshotB; // message thread
    juce::MemoryBlock snapshotA; // message thread
    int abSlot = 0;              // 0 = A, 1 = B; message thread

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState valueTreeState;

    bool notifyHostRequest = false; // message thread

    juce::AudioBuffer<double> dryBuffer; // audio thread
    std::atomic<double> currentSampleRate{44100.0};
    std::atomic<int> currentBlockSize{512};
    std::atomic<int> mainInputChannels{2}; // read by the editor's meter sources
    juce::AudioBuffer<double> workBuffer;  // audio thread

    // TODO(audio-chain): the signal-processing units, in this order: engine,
    // main and sidechain input gains, output gain, dry/wet mixer, high-rate
    // low-pass, level meter state, dynamicEqSecond, dynamicEqFirst.

    juce::AudioBuffer<double> sidechainBuffer; // audio thread

    int scHpfControlEnabled = 1;           // message thread
    int inControlEnabled = 1;              // message thread
    int outControlEnabled = 1;             // message thread
    std::atomic<int> mixControlEnabled{1}; // read by the listener on any thread

    int currentTheme = 0; // message thread; the main panel sets it before reading it

private:
    static std::function<juce::String (float, int)> defaultValueToText();
    static std::function<float (const juce::String&)> defaultTextToValue();

    // Gives a restored state a parameter child with the current value for
    // every parameter it lacks, and for every one whose value is not a finite
    // number, so such parameters keep their values (never nan or garbage).
    void keepCurrentValuesOfMissingParameters (juce::ValueTree& state) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
