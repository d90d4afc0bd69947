/*
 * Checks the processor's parameters against a table in creation order: identifier, name, range,
 * skew, default and default text. Fifteen rows cover a plain build. Under the AAX wrapper a
 * sixteenth, non-automatable gain-reduction meter follows, and the constructor leaves the preset
 * state unset. Further tests pin the AAX name match, the symmetric skew of attack and release,
 * text round trips, the clamping of non-finite input, and the sizes of the step tables.
 */
#include "support/ProcessorTesting.h"

#include <limits>

using namespace testing_support;

namespace
{
// One expected parameter. minimum, maximum, step, skew and symmetricSkew are compared exactly with
// its NormalisableRange. defaultValue is in real units, not normalised.
struct ParameterRow
{
    juce::String identifier;
    const char* name;
    float minimum, maximum, step, skew;
    bool symmetricSkew;
    float defaultValue;
    // What getText gives for the default at up to 100 characters. For example, Ratio's default
    // step 2 reads "4:1".
    const char* defaultText;
};

// Creation order, as hosts address the parameters.
const std::vector<ParameterRow> parameterTable = {
    {pInfoDump, "InfoDump", 0, 1, 1, 1, false, 0, "0"},
    {pBypassBtn, "Bypass", 0, 1, 1, 1, false, 0, "Off"},
    {pPhaseBtn, "Phase Flip", 0, 1, 1, 1, false, 0, "0"},
    {pOSBtn, "OS SW", 0, 1, 1, 1, false, 0, "0"},
    {pOSTypeSldr, "OS Type", 0, 2, 1, 1, false, 0, "0"},
    {pSCBtn, "SC SW", 0, 1, 1, 1, false, 0, "0"},
    {pAttackSldr, "Attack", -100, 100, 0.1f, 0.6f, true, 0, "0.0"},
    {pReleaseSldr, "Release", -100, 100, 0.1f, 0.6f, true, 0, "0.0"},
    {pRatioSldr, "Ratio", 0, 6, 1, 1, false, 2, "4:1"},
    {pInSldr, "IN", -24, 24, 0.01f, 1, false, 0, "0.00 dB"},
    {pOutSldr, "Out", -24, 24, 0.01f, 1, false, 0, "0.00 dB"},
    {pMixSldr, "Mix", 0, 100, 0.1f, 1, false, 0, "0.0 %D"},
    {pScHpfFreq, "Sc/HPF", 0, 9, 1, 1, false, 0, "OFF"},
    {pSubBtn, "Sub SW", 0, 1, 1, 1, false, 0, "OFF"},
    {pHammerBtn, "Hammer SW", 0, 1, 1, 1, false, 0, "OFF"},
};

// Exists only under the AAX wrapper, where it follows the fifteen table rows at index 15.
const ParameterRow gainReductionRow{pGRMeter, "GR", 0, 1, 0.001f, 1, false, 0, "0.000"};

// ASSERT_NE returns from this helper only. A parameter that is not ranged fails its own row, and
// the calling loop still goes on to the next one.
void expectRow (const juce::AudioProcessorParameter* p, const ParameterRow& row)
{
    SCOPED_TRACE (row.identifier);
    const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (p);
    ASSERT_NE (ranged, nullptr);

    EXPECT_EQ (ranged->getParameterID(), row.identifier);
    EXPECT_EQ (ranged->getVersionHint(), 1);
    EXPECT_EQ (ranged->getName (100), row.name);
    EXPECT_EQ (ranged->getLabel(), "");

    const auto& range = ranged->getNormalisableRange();
    EXPECT_EQ (range.start, row.minimum);
    EXPECT_EQ (range.end, row.maximum);
    EXPECT_EQ (range.interval, row.step);
    EXPECT_EQ (range.skew, row.skew);
    EXPECT_EQ (range.symmetricSkew, row.symmetricSkew);

    // The default is held normalised, so it is converted back to real units before it is compared
    // with the table.
    EXPECT_EQ (range.convertFrom0to1 (ranged->getDefaultValue()), row.defaultValue);
    EXPECT_EQ (ranged->getText (ranged->getDefaultValue(), 100), row.defaultText);
}

TEST (ParameterLayout, FifteenParametersInTableOrder)
{
    FreshSharedDocuments documents;
    PluginProcessor processor;

    const auto& parameters = processor.getParameters();
    // Both the framework's list and parameterIDs must match the table's size so that the indexed
    // loop below stays in range.
    ASSERT_EQ (parameters.size(), static_cast<int> (parameterTable.size()));
    ASSERT_EQ (processor.parameterIDs.size(), static_cast<int> (parameterTable.size()));

    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        EXPECT_EQ (processor.parameterIDs[static_cast<int> (i)], parameterTable[i].identifier);
        expectRow (parameters[static_cast<int> (i)], parameterTable[i]);
        EXPECT_TRUE (parameters[static_cast<int> (i)]->isAutomatable());
        EXPECT_EQ (parameters[static_cast<int> (i)]->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }

    // Bypass, at index 1, must be the framework's bool parameter.
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameters[1]), nullptr);
    EXPECT_FALSE (processor.runsUnderAax());
}

TEST (ParameterLayout, SixteenUnderTheAaxWrapperWithoutLoadingTheDefaultPreset)
{
    FreshSharedDocuments documents;
    // The wrapper type is set before the processor is constructed, so the constructor already sees
    // AAX when it builds the layout.
    ScopedWrapperType aax (juce::AudioProcessor::wrapperType_AAX);
    PluginProcessor processor;

    EXPECT_EQ (processor.wrapperTypeName, "AAX");
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 16);
    ASSERT_EQ (processor.parameterIDs.size(), 16);

    for (size_t i = 0; i < parameterTable.size(); ++i)
        expectRow (parameters[static_cast<int> (i)], parameterTable[i]);

    auto* gainReduction = parameters[15];
    expectRow (gainReduction, gainReductionRow);
    EXPECT_FALSE (gainReduction->isAutomatable());
    EXPECT_EQ (gainReduction->getCategory(), juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);
    // A value between the ends prints with three decimals, like the default text "0.000".
    EXPECT_EQ (gainReduction->getText (0.5f, 100), "0.500");

    // Under AAX the editor loads the default preset, not the constructor.
    EXPECT_FALSE (documents.presetsFolder().exists());
    // The constructor has set no preset name, so reading it back gives the text "Invalid Tree!!".
    EXPECT_EQ (processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), "Invalid Tree!!");
}

TEST (ParameterLayout, AaxWrapperIsRecognisedInAnyLetterCase)
{
    // Only "AAX" in some letter case matches. A trailing space, a longer name or another wrapper's
    // name does not.
    const std::pair<const char*, bool> cases[] = {
        {"AAX", true}, {"aax", true},   {"Aax", true},   {"aAx", true},        {"AU", false},
        {"", false},   {"AAX ", false}, {"VST3", false}, {"Undefined", false}, {"AAXX", false},
    };

    for (const auto& [name, expected] : cases)
        EXPECT_EQ (PluginProcessor::isAaxWrapper (name), expected) << '"' << name << '"';
}

TEST (ParameterLayout, AttackAndReleaseSkewSymmetricallyAroundZero)
{
    FreshSharedDocuments documents;
    PluginProcessor processor;

    for (const auto& identifier : {pAttackSldr, pReleaseSldr})
    {
        const auto& range = parameter (processor, identifier).getNormalisableRange();
        // Midway on the slider is zero. Equal travel on either side of it gives values of equal
        // size and opposite sign.
        EXPECT_EQ (range.convertFrom0to1 (0.5f), 0.0f) << identifier;
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.25f), -range.convertFrom0to1 (0.75f)) << identifier;
        // Skew 0.6 spreads the values near the centre over more travel.
        EXPECT_LT (range.convertFrom0to1 (0.75f), 50.0f) << identifier;
    }
}

TEST (ParameterLayout, TextsAndParsesGoThroughTheParameters)
{
    FreshSharedDocuments documents;
    PluginProcessor processor;

    auto& ratio = parameter (processor, pRatioSldr);
    EXPECT_EQ (ratio.convertFrom0to1 (ratio.getValueForText ("4:1")), 4.0f);
    EXPECT_EQ (ratio.getText (ratio.convertTo0to1 (4.0f), 100), "10:1");

    auto& highPass = parameter (processor, pScHpfFreq);
    EXPECT_EQ (highPass.convertFrom0to1 (highPass.getValueForText ("25 Hz")), 2.0f);
    // The second argument of getText is a maximum length, yet two characters still yield the whole
    // "130 Hz", and three yield "-3.46 dB" below.
    EXPECT_EQ (highPass.getText (highPass.convertTo0to1 (7.0f), 2), "130 Hz");

    auto& sub = parameter (processor, pSubBtn);
    EXPECT_EQ (sub.convertFrom0to1 (sub.getValueForText ("ON")), 0.0f);

    auto& input = parameter (processor, pInSldr);
    EXPECT_EQ (input.getText (input.convertTo0to1 (-3.46f), 3), "-3.46 dB");
    // A float comparison is used because the parsed value passes through the normalised 0.01-step
    // range, where exact equality is not asserted.
    EXPECT_FLOAT_EQ (input.convertFrom0to1 (input.getValueForText ("-3.00 dB")), -3.0f);
}

// Neither a typed text nor a host's normalised value that is no finite
// number makes a parameter non-finite: nan leaves it where it was, an
// infinity takes it to the nearer limit.
TEST (ParameterLayout, NoTextOrHostValueMakesAParameterNonFinite)
{
    FreshSharedDocuments documents;
    PluginProcessor processor;
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();

    for (const auto& row : parameterTable)
    {
        if (row.identifier == pBypassBtn)
            continue; // the framework's switch, which parses no numbers
        SCOPED_TRACE (row.identifier);
        auto& p = parameter (processor, row.identifier);
        // 0.75 is a normalised position. start is the real value there and is the reference each
        // case must keep or return to.
        const auto start = p.convertFrom0to1 (0.75f);
        // Every case begins from the same position, so a case that left the value alone is told
        // apart from one that moved it.
        const auto setToStart = [&] { p.setValueNotifyingHost (0.75f); };

        for (const auto* text : {"nan", "-nan", "NaN dB"})
        {
            setToStart();
            p.setValueNotifyingHost (p.getValueForText (text));
            EXPECT_EQ (realValue (processor, row.identifier), start) << text;
        }

        setToStart();
        p.setValueNotifyingHost (nan);
        EXPECT_EQ (realValue (processor, row.identifier), start) << "a host's nan";
        EXPECT_EQ (processor.valueTreeState.getRawParameterValue (row.identifier)->load(), start) << "a host's nan";

        // 1e39 overflows a float just as inf does, so it too must land on the row's maximum or
        // minimum, chosen by its sign.
        for (const auto& [text, limit] : {std::pair ("inf", row.maximum), std::pair ("-inf", row.minimum),
                                          std::pair ("1e39", row.maximum), std::pair ("-1e39", row.minimum)})
        {
            setToStart();
            p.setValueNotifyingHost (p.getValueForText (text));
            EXPECT_EQ (realValue (processor, row.identifier), limit) << text;
        }
    }

    // The state saved after all rows may hold no "nan" in any letter case, so every value left
    // behind is finite.
    EXPECT_FALSE (xmlTextOf (stateOf (processor)).containsIgnoreCase ("nan"));
}

TEST (ParameterLayout, StepTablesMatchTheSteppedRanges)
{
    FreshSharedDocuments documents;
    PluginProcessor processor;

    // The last step equals the range end, so end + 1 counts the steps. Ratio's 0..6 gives 7, and
    // the high pass's 0..9 gives 10.
    const auto ratioSteps = static_cast<int> (parameter (processor, pRatioSldr).getNormalisableRange().end) + 1;
    EXPECT_EQ (Globals::ratioLabelPointsArray.size(), ratioSteps);
    EXPECT_EQ (Globals::ratioStepValues.size(), ratioSteps);

    const auto highPassSteps = static_cast<int> (parameter (processor, pScHpfFreq).getNormalisableRange().end) + 1;
    EXPECT_EQ (Globals::sideChainHpfLabelPointsArray.size(), highPassSteps);
    EXPECT_EQ (Globals::schpStepValues.size(), highPassSteps);
}
} // namespace
