#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

#include "dsp/MSIIR.h"
#include "dsp/MasterGain.h"
#include "dsp/MixUtil.h"
#include "dsp/SubProcessor.h"
#include "dsp/Z51.h"
#include "processor/Globals.h"
#include "processor/LevelMeters.h"
#include "processor/PMUtils.h"

// The plug-in's audio processor, one per instance.
//
// Threads: the parameter value members are atomics, written by
// parameterChanged on whichever thread changes a parameter and read by the
// audio thread once per block. Members marked "message thread" are read and
// written directly by the editor side without a lock. The units take their
// settings through atomics of their own (gain targets, the mixer's wet
// proportion, filter settings, the engine's slots); an oversampling change is
// applied by the engine at the start of the next block. Every buffer the chain
// uses is sized at prepare, so a block no longer than the prepared one
// allocates nothing.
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
    // The Bypass parameter; none under LV2, whose host bypasses through its own
    // "enabled" port and processBlockBypassed.
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    // State bytes: the state tree as XML in the framework's binary wrapper.
    // A change the change watch has not written yet is in the marker entry.
    void getStateInformation (juce::MemoryBlock& destData) override;
    // Bytes that are not this plug-in's state leave the state as it was.
    void setStateInformation (const void* data, int sizeInBytes) override;
    // The two halves of a restore, for callers that must know whether the
    // bytes are taken before anything changes: the state the bytes hold when
    // they are this plug-in's (nullptr otherwise), and its restore.
    std::unique_ptr<juce::XmlElement> readState (const void* data, int sizeInBytes) const;
    // The parameter changes a restore makes are not changes of the sound its
    // state names: the marker then shows the restored marker entry.
    void restoreState (const juce::XmlElement& xml);
    // How many restores there have been: whoever shows what the state names
    // looks again when it changes. Any thread.
    int restoresSoFar() const noexcept { return restores.load(); }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Stores the value and hands what it derives to the units; any thread.
    // Every change but a restore's own raises the modified marker.
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    // The same without counting as a change: a prepare, and a control that
    // is disabled for a moment, apply values the state already holds.
    void applyParameter (const juce::String& parameterID, float newValue);
    // 0: change watch (from construction, editor or not); 5: meter ramps;
    // 10: gain reduction into its parameter (AAX only). Message thread.
    void timerCallback (int timerID) override;

    // The modified marker brought up to date: after a restore it shows the
    // restored marker entry, and a change since raises it (and the entry).
    // The change watch runs it; an open browser runs it more often. Message thread.
    void updateModifiedMarker();
    // The sound is the named preset's again (a load, a save): the marker and
    // its entry are off and no change is pending. Message thread.
    void clearModifiedMarker();
    // Whether the state's marker entry says the preset was modified. Message thread.
    bool markerEntrySaysModified() const;

    // The chain on a double-precision block holding the main input's channels
    // and then the sidechain's; the main output replaces the main channels and
    // the sidechain channels come back silent. Audio thread.
    void processBlockInDouble (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi);

    // Before the first prepare there is nothing to run a block through: blocks
    // come back silent, bypassed ones untouched, and nothing is allocated.
    bool isPrepared() const noexcept { return prepared.load (std::memory_order_acquire); }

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

    // What the listener derives from a control value, in single precision.
    static float timingFactorFor (float control); // attack/release -100..100 -> 0.05..2.0
    static double gainFor (float decibels);       // 0 at -100 dB or below
    static double wetProportionFor (float mix, bool mixControlEnabled);
    static float gainReductionParameterFor (double reductionDb); // 0..35 dB -> 0..1, curved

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

    SubProcessor engine;
    MasterGain mainInputGain;
    MasterGain sidechainInputGain; // the input gain on the detector signal
    MasterGain outputGain;
    DSPMixer dryWetMixer;
    MSIIR highRateLowPass{MSIIR::LowPass}; // above 48 kHz only
    LevelMeters levelMeters{currentSampleRate.load()};
    Z51 dynamicEqSecond; // run after dynamicEqFirst
    Z51 dynamicEqFirst;

    juce::AudioBuffer<double> sidechainBuffer; // audio thread

    int scHpfControlEnabled = 1;           // message thread
    int inControlEnabled = 1;              // message thread
    int outControlEnabled = 1;             // message thread
    std::atomic<int> mixControlEnabled{1}; // read by the listener on any thread

    int currentTheme = 0; // message thread; the main panel sets it before reading it

    static constexpr int changeWatchTimer = 0;
    static constexpr int idleTimer = 4;
    static constexpr int meterTimer = 5;
    static constexpr int gainReductionTimer = 10;
    static constexpr double highRateLowPassAbove = 48000.0; // Hz
    static constexpr float highRateLowPassFrequency = 31100.0f;

private:
    int mainBusChannels() const;
    int sidechainBusChannels() const;
    void reportLatency();
    void prepareBuffers (int blockSize);
    void prepareDynamicEqBands (const juce::dsp::ProcessSpec& spec);
    void selectDetector (const juce::AudioBuffer<double>& host, int mainChannels);
    void runDynamicEqBands();
    void mixDryAndWet();
    void publishGainReduction();

    std::atomic<bool> prepared{false}; // set by the first prepare

    // The state tree is replaced by a host's restore on the host's thread
    // while the message thread reads and writes its settings entries.
    juce::CriticalSection stateLock;
    // The thread inside a restore: the changes it makes there are the restore's.
    std::atomic<juce::Thread::ThreadID> restoringThread{nullptr};
    std::atomic<int> restores{0};
    int restoresMarked = 0; // message thread: the last restore the marker shows

    // Sets the settings entry in a state tree (see setEXTRAState).
    static void writeEntry (juce::ValueTree& root, const juce::var& value, const juce::String& key,
                            const juce::String& type, juce::UndoManager* undo);

    // Preallocated per-block buffers (audio thread): the double copy of a
    // single-precision host block and its way back, the untouched main input
    // (later the output), and the dynamic bands' detector copy.
    juce::AudioBuffer<double> hostBlock;
    juce::AudioBuffer<float> hostBlockFloat;
    juce::AudioBuffer<double> inputCopy;
    juce::AudioBuffer<double> bandDetector;

    static std::function<juce::String (float, int)> defaultValueToText();
    static std::function<float (const juce::String&)> defaultTextToValue();

    // Gives a restored state a parameter child with the current value for
    // every parameter it lacks, and for every one whose value is not a finite
    // number, so such parameters keep their values (never nan or garbage).
    void keepCurrentValuesOfMissingParameters (juce::ValueTree& state) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
