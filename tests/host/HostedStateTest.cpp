/*
 * Checks, in both formats, three things about saved state. A host's saved session must survive a
 * round trip into a fresh instance. A new instance must pick up a Default preset file written
 * under XDG_DATA_HOME. The session must carry the plug-in's modified marker correctly. Each test
 * loads instances through loadPrepared, sets values with enter, and runs deliverChanges before
 * reading any state. It then compares raw bytes, the plug-in's stored values or the host's
 * normalised parameter values.
 */
#include "host/HostedPlugin.h"

using namespace host_testing;

namespace
{
class HostedState : public ::testing::TestWithParam<Format>
{
protected:
    // Returns null on a failed load, which callers assert against. The instance is prepared at
    // 44100 Hz with 512-sample blocks, so deliverChanges can run a block.
    std::unique_ptr<juce::AudioPluginInstance> loadPrepared()
    {
        auto plugin = loadPlugin (GetParam());
        if (plugin != nullptr)
            plugin->prepareToPlay (44100.0, 512);
        return plugin;
    }
};

TEST_P (HostedState, RestoresIntoAFreshInstanceWhichSavesTheSameBytes)
{
    const Setting settings[] = {
        {"kt_morvane_ratio_sldr", "5", 5.0f},   {"kt_morvane_attack_sldr", "-37.5", -37.5f},
        {"kt_morvane_in_sldr", "6.5 dB", 6.5f}, {"kt_morvane_mix_sldr", "25", 25.0f},
        {"kt_morvane_sc_btn", "1", 1.0f},       {"kt_morvane_schpf_freq_sldr", "220 Hz", 8.0f},
        {"kt_morvane_hammer_btn", "1", 1.0f},   {"kt_morvane_ostype_sldr", "2", 2.0f},
    };

    auto original = loadPrepared();
    ASSERT_NE (original, nullptr);
    for (const auto& setting : settings)
        enter (*original, GetParam(), setting);
    deliverChanges (*original);
    const auto saved = hostStateOf (*original);

    auto restored = loadPrepared();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    deliverChanges (*restored);
    const auto resaved = hostStateOf (*restored);

    // Compares the whole host state byte for byte: restoring and saving again must change nothing
    // at all.
    EXPECT_TRUE (resaved == saved) << "saved:\n" << saved.toString() << "\nre-saved:\n" << resaved.toString();

    const auto stored = storedParameterValues (GetParam(), resaved);
    for (const auto& [identifier, typed, value] : settings)
    {
        ASSERT_EQ (stored.count (identifier), 1u) << identifier;
        EXPECT_NEAR (stored.at (identifier), value, 1.0e-4) << identifier;

        // The host's own view follows the restored plug-in too.
        EXPECT_FLOAT_EQ (findParameter (*restored, GetParam(), identifier)->getValue(),
                         findParameter (*original, GetParam(), identifier)->getValue())
            << identifier;
    }
}

// Every new instance loads the user's Default preset; the host shows its
// values from the start, not the defaults the plug-in declares.
TEST_P (HostedState, AFreshInstanceShowsTheValuesOfTheUsersDefaultPreset)
{
    const Setting settings[] = {
        {"kt_morvane_ratio_sldr", "5", 5.0f},
        {"kt_morvane_in_sldr", "3 dB", 3.0f},
        {"kt_morvane_mix_sldr", "40", 40.0f},
        {"kt_morvane_hammer_btn", "1", 1.0f},
    };

    auto shaped = loadPrepared();
    ASSERT_NE (shaped, nullptr);
    for (const auto& setting : settings)
        enter (*shaped, GetParam(), setting);
    deliverChanges (*shaped);

    const auto defaultPreset = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}))
                                   .getChildFile ("Kestrune/Morvane/Presets/Default.MorvanePreset");
    // The preset file gets the plug-in's own bytes unwrapped from the host state, not the host's
    // wrapper around them.
    const auto bytes = pluginStateIn (GetParam(), hostStateOf (*shaped));
    ASSERT_FALSE (bytes.isEmpty());
    ASSERT_TRUE (defaultPreset.getParentDirectory().createDirectory());
    ASSERT_TRUE (defaultPreset.replaceWithData (bytes.getData(), bytes.getSize()));

    // Loaded only after the file exists, so the values it starts with come from the preset.
    auto fresh = loadPrepared();
    ASSERT_NE (fresh, nullptr);
    deliverChanges (*fresh);

    for (const auto& setting : settings)
        EXPECT_FLOAT_EQ (findParameter (*fresh, GetParam(), setting.identifier)->getValue(),
                         findParameter (*shaped, GetParam(), setting.identifier)->getValue())
            << setting.identifier;
}

// The session a host saves says whether the sound is still the named
// preset's: a change through the host marks it with no editor open, and a
// restore or a prepare is no change.
TEST_P (HostedState, TheSavedSessionCarriesTheModifiedMarker)
{
    const juce::String marker{"kt_morvane_reddotstate"};

    auto untouched = loadPrepared();
    ASSERT_NE (untouched, nullptr);
    deliverChanges (*untouched);
    const auto clean = hostStateOf (*untouched);
    // Only "1" counts as marked, so a missing entry, read as empty text, also passes.
    ASSERT_NE (storedSettingsEntry (GetParam(), clean, marker), "1");

    auto plugin = loadPrepared();
    ASSERT_NE (plugin, nullptr);
    enter (*plugin, GetParam(), {"kt_morvane_attack_sldr", "-20", -20.0f});
    deliverChanges (*plugin);
    EXPECT_EQ (storedSettingsEntry (GetParam(), hostStateOf (*plugin), marker), "1");

    // The clean state is restored and then the instance is prepared again at another rate and
    // block size. Neither step may set the marker.
    plugin->setStateInformation (clean.getData(), static_cast<int> (clean.getSize()));
    deliverChanges (*plugin);
    plugin->releaseResources();
    plugin->prepareToPlay (96000.0, 64);
    deliverChanges (*plugin);
    runMessageLoop (1300); // the plug-in's change watch looks once a second
    EXPECT_NE (storedSettingsEntry (GetParam(), hostStateOf (*plugin), marker), "1");
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedState, bothFormats, FormatName{});
} // namespace
