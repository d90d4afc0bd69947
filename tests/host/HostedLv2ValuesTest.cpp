#include "host/BareLv2Plugin.h"

#include <gtest/gtest.h>

#include <map>

using namespace host_testing;

namespace
{
// An LV2 host knows the parameters' values only from what the plug-in tells
// it; a host that starts from zeros, or asks as jalv does, must be told all.
class HostedLv2Values : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (plugin.isReady()); }

    // The last value reported for each parameter; fails unless that covers
    // every declared parameter.
    std::map<juce::String, float> valuesOfEveryParameter (const std::vector<BareLv2Plugin::Report>& reports)
    {
        std::map<juce::String, float> values;
        for (const auto& report : reports)
            values[report.identifier] = report.value;

        juce::StringArray reported;
        for (const auto& [identifier, value] : values)
            reported.add (identifier);

        auto declared = plugin.declaredParameters();
        declared.sort (false);
        EXPECT_EQ (declared.size(), 15);
        EXPECT_EQ (reported, declared);
        return values;
    }

    BareLv2Plugin plugin;
};

TEST_F (HostedLv2Values, ANewInstanceReportsEveryValueOnceThenStaysQuiet)
{
    const auto first = plugin.runBlock();
    EXPECT_EQ (first.size(), 15u);

    auto values = valuesOfEveryParameter (first);
    EXPECT_EQ (values["kt_morvane_ratio_sldr"], 2.0f);
    EXPECT_EQ (values["kt_morvane_bypass_btn"], 0.0f);

    // Nothing changes, so nothing is said: no message per block.
    for (int block = 0; block < 50; ++block)
        ASSERT_TRUE (plugin.runBlock().empty()) << "block " << block;
}

TEST_F (HostedLv2Values, AnswersARequestWithEveryCurrentValue)
{
    plugin.runBlock();
    plugin.set ("kt_morvane_ratio_sldr", 5.0f);
    plugin.set ("kt_morvane_in_sldr", -6.5f);
    plugin.set ("kt_morvane_bypass_btn", 1.0f);
    plugin.runBlock();

    plugin.askForValues();
    auto answer = valuesOfEveryParameter (plugin.runBlock());

    EXPECT_EQ (answer["kt_morvane_ratio_sldr"], 5.0f);
    EXPECT_EQ (answer["kt_morvane_in_sldr"], -6.5f);
    EXPECT_EQ (answer["kt_morvane_bypass_btn"], 1.0f);
    EXPECT_EQ (answer["kt_morvane_out_sldr"], 0.0f);
}

TEST_F (HostedLv2Values, ARestoredStateReportsEveryValueAlsoWhenNoneChanges)
{
    plugin.runBlock();
    plugin.set ("kt_morvane_ratio_sldr", 6.0f);
    plugin.set ("kt_morvane_mix_sldr", 30.0f);
    plugin.set ("kt_morvane_hammer_btn", 1.0f);
    plugin.runBlock();
    const auto saved = plugin.save();

    BareLv2Plugin restored;
    ASSERT_TRUE (restored.isReady());
    restored.runBlock();

    // Into a fresh instance, and again into the same: a reopened session
    // restores what the instance already holds.
    for (const auto* pass : {"fresh", "again"})
    {
        SCOPED_TRACE (pass);
        restored.restore (saved);
        auto values = valuesOfEveryParameter (restored.runBlock());

        EXPECT_EQ (values["kt_morvane_ratio_sldr"], 6.0f);
        EXPECT_EQ (values["kt_morvane_mix_sldr"], 30.0f);
        EXPECT_EQ (values["kt_morvane_hammer_btn"], 1.0f);
        EXPECT_EQ (values["kt_morvane_out_sldr"], 0.0f);
    }
}
} // namespace
