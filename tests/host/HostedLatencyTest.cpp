/*
 * Checks, in each plug-in format, the latency the host reports once the oversampling switch and
 * type have reached a loaded instance. latencyWith loads and prepares a fresh instance for every
 * call, sets the type before the switch, and runs two blocks before it reads the latency. The
 * first two tests compare that reading with expected values keyed by type and sample rate. The
 * last test turns the switch on, off and on again in one instance.
 */
#include "host/HostedPlugin.h"

using namespace host_testing;

namespace
{
class HostedLatency : public ::testing::TestWithParam<Format>
{
protected:
    // The latency the host sees once the settings reached the plug-in.
    int latencyWith (double sampleRate, const char* oversampling, const char* type)
    {
        // A failed load returns -1. loadPlugin has already failed the test by then, and -1 matches
        // none of the expected latencies, so each comparison fails as well.
        auto plugin = loadPlugin (GetParam(), sampleRate, 512);
        if (plugin == nullptr)
            return -1;

        plugin->prepareToPlay (sampleRate, 512);
        setFromText (*findParameter (*plugin, GetParam(), "kt_morvane_ostype_sldr"), type);
        setFromText (*findParameter (*plugin, GetParam(), "kt_morvane_os_btn"), oversampling);
        // LV2 hosts read the latency after a block is run.
        deliverChanges (*plugin);
        // Two blocks are run, not one, so that a block has already run after the one that carried
        // the changes.
        deliverChanges (*plugin);
        return plugin->getLatencySamples();
    }
};

TEST_P (HostedLatency, IsZeroWithOversamplingOff)
{
    // Six combinations are checked: two rates times three types, each in a fresh instance with the
    // switch set to "0".
    for (const auto sampleRate : {44100.0, 96000.0})
        for (const auto* type : {"0", "1", "2"})
            EXPECT_EQ (latencyWith (sampleRate, "0", type), 0) << sampleRate << " Hz, type " << type;
}

TEST_P (HostedLatency, FollowsTheOversamplingTypeAndSampleRate)
{
    const std::tuple<const char*, double, int> cases[] = {
        {"0", 44100.0, 20}, {"0", 96000.0, 20}, {"1", 44100.0, 49}, {"1", 96000.0, 49},
        {"2", 44100.0, 64}, {"2", 48000.0, 64}, {"2", 88200.0, 59}, {"2", 96000.0, 59},
    };

    // Each case is a type, a sample rate and the expected latency. In this table only type 2
    // changes between 48000 Hz (64) and 88200 Hz (59).
    for (const auto& [type, sampleRate, latency] : cases)
        EXPECT_EQ (latencyWith (sampleRate, "1", type), latency) << sampleRate << " Hz, type " << type;
}

TEST_P (HostedLatency, FallsBackToZeroWhenOversamplingIsSwitchedOffAgain)
{
    auto plugin = loadPlugin (GetParam(), 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    auto& oversampling = *findParameter (*plugin, GetParam(), "kt_morvane_os_btn");
    setFromText (*findParameter (*plugin, GetParam(), "kt_morvane_ostype_sldr"), "1");

    // One instance throughout: the latency must drop to 0 and then come back to 49, not stay at
    // whichever value it had before.
    for (const auto& [on, latency] : {std::pair{"1", 49}, {"0", 0}, {"1", 49}})
    {
        setFromText (oversampling, on);
        deliverChanges (*plugin);
        deliverChanges (*plugin);
        EXPECT_EQ (plugin->getLatencySamples(), latency) << "oversampling " << on;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedLatency, bothFormats, FormatName{});
} // namespace
