/*
 * Checks what the plug-in processor tells a host: its name and its MIDI, precision and editor
 * flags, the bypass parameter, a single fixed program, its buses and the layouts it accepts. It
 * also checks that each parameter change reaches the atomic value member that follows it. Each
 * test uses the ProcessorHost fixture, which builds a fresh shared documents folder before the
 * processor.
 */
#include "support/ProcessorTesting.h"

using namespace testing_support;

namespace
{
class ProcessorHost : public ::testing::Test
{
protected:
    // Declared before the processor, so the documents folder is in place when the processor is
    // built.
    FreshSharedDocuments documents;
    PluginProcessor processor;
};

TEST_F (ProcessorHost, AnswersTheHostsQuestions)
{
    EXPECT_EQ (processor.getName(), "Morvane");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.supportsDoublePrecisionProcessing());
    EXPECT_TRUE (processor.isUsingDoublePrecision());
    EXPECT_TRUE (processor.hasEditor());

    auto* bypass = dynamic_cast<juce::AudioParameterBool*> (processor.getBypassParameter());
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getParameterID(), pBypassBtn);
}

TEST_F (ProcessorHost, HasOneProgramThatCannotBeChanged)
{
    EXPECT_EQ (processor.getNumPrograms(), 1);
    // Any index, even one past the single program, gives an empty name.
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getProgramName (7), "");

    // Neither switching programs nor renaming one has any effect.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
}

TEST_F (ProcessorHost, DeclaresStereoInputSidechainAndOutput)
{
    ASSERT_EQ (processor.getBusCount (true), 2);
    ASSERT_EQ (processor.getBusCount (false), 1);

    // Each bus as its direction, its index within that direction, and its expected name.
    const std::tuple<bool, int, const char*> buses[] = {
        {true, 0, "Input"}, {true, 1, "sidechain"}, {false, 0, "Output"}};

    for (const auto& [isInput, index, name] : buses)
    {
        const auto* bus = processor.getBus (isInput, index);
        EXPECT_EQ (bus->getName(), name);
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo()) << name;
        EXPECT_TRUE (bus->isEnabledByDefault()) << name;
    }
}

// Builds a layout from the input sets in order (main input, then sidechain) and one output.
juce::AudioProcessor::BusesLayout layoutOf (std::vector<juce::AudioChannelSet> inputs, juce::AudioChannelSet output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.addArray (inputs.data(), static_cast<int> (inputs.size()));
    layout.outputBuses.add (output);
    return layout;
}

TEST_F (ProcessorHost, AcceptsOnlyMatchingMainBusesWithAMonoOrStereoSidechain)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto off = juce::AudioChannelSet::disabled();
    const auto surround = juce::AudioChannelSet::create5point1();

    struct Case
    {
        const char* description;
        juce::AudioProcessor::BusesLayout layout;
        bool accepted;
    };

    // Accepted rows have a main input equal to the output, either mono or stereo, and a sidechain
    // that is present, enabled, and mono or stereo; each rejected row breaks one of these.
    const Case cases[] = {
        {"stereo, stereo sidechain", layoutOf ({stereo, stereo}, stereo), true},
        {"stereo, mono sidechain", layoutOf ({stereo, mono}, stereo), true},
        {"mono, stereo sidechain", layoutOf ({mono, stereo}, mono), true},
        {"mono, mono sidechain", layoutOf ({mono, mono}, mono), true},
        {"mono in, stereo out", layoutOf ({mono, stereo}, stereo), false},
        {"stereo in, mono out", layoutOf ({stereo, stereo}, mono), false},
        {"sidechain disabled", layoutOf ({stereo, off}, stereo), false},
        {"no sidechain bus", layoutOf ({stereo}, stereo), false},
        {"surround sidechain", layoutOf ({stereo, surround}, stereo), false},
        {"surround main buses", layoutOf ({surround, stereo}, surround), false},
        {"main input disabled", layoutOf ({off, stereo}, stereo), false},
        {"no buses at all", layoutOf ({}, off), false},
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (c.layout), c.accepted) << c.description;
}

TEST_F (ProcessorHost, ParameterChangesReachTheValueMembers)
{
    const std::tuple<juce::String, juce::Atomic<float>*, float> cases[] = {
        {pBypassBtn, &processor.bypassValue, 1.0f},
        {pPhaseBtn, &processor.phaseValue, 1.0f},
        {pOSBtn, &processor.osValue, 1.0f},
        {pOSTypeSldr, &processor.osTypeValue, 2.0f},
        {pAttackSldr, &processor.attackValue, -37.5f},
        {pRatioSldr, &processor.ratioValue, 5.0f},
        {pReleaseSldr, &processor.releaseValue, 64.2f},
        {pInSldr, &processor.inValue, -3.46f},
        {pOutSldr, &processor.outValue, 12.5f},
        {pMixSldr, &processor.mixValue, 40.0f},
        {pScHpfFreq, &processor.scHpfValue, 7.0f},
        {pSCBtn, &processor.scValue, 1.0f},
        {pSubBtn, &processor.subValue, 1.0f},
        {pHammerBtn, &processor.hammerValue, 1.0f},
    };

    for (const auto& [identifier, member, value] : cases)
    {
        setRealValue (processor, identifier, value);
        // The member must equal the parameter's real value exactly, and the requested value within
        // 1e-4, since going through the parameter's normalised range can shift the last digits.
        EXPECT_FLOAT_EQ (member->get(), realValue (processor, identifier)) << identifier;
        EXPECT_NEAR (member->get(), value, 1.0e-4f) << identifier;
    }

    // The info-dump switch has no value member that follows it.
    setRealValue (processor, pInfoDump, 1.0f);
    EXPECT_EQ (processor.infoDumpValue.get(), 0.0f);
}

} // namespace
