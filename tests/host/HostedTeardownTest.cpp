#include "HostedPlugin.h"

using namespace host_testing;

namespace
{
class HostedTeardown : public ::testing::TestWithParam<Format>
{
};

// Hosts destroy an instance on a thread of their own, at any moment of the
// plug-in's timers; the framework's LV2 client runs those on a message thread
// of the plug-in's own.
TEST_P (HostedTeardown, AnInstanceGoesAtAnyMomentOfItsTimers)
{
    juce::Random random (20261213);

    for (int round = 0; round < 60; ++round)
    {
        auto plugin = loadPlugin (GetParam());
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (44100.0, 512);
        for (auto* parameter : plugin->getParameters())
            parameter->setValueNotifyingHost (random.nextFloat());
        deliverChanges (*plugin);

        juce::Thread::sleep (random.nextInt (60));
        plugin.reset();
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedTeardown, bothFormats, FormatName());
} // namespace
