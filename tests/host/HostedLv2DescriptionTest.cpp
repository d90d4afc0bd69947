#include "host/BareLv2Plugin.h"

#include <gtest/gtest.h>

using namespace host_testing;

namespace
{
// LV2 hosts show the maker's mailbox from the plug-in's description; an empty
// one reads as the location of the description file itself.
TEST (HostedLv2Description, TheMakersMailboxIsAnAddressOnThePluginsDomain)
{
    BareLv2Plugin plugin;
    ASSERT_TRUE (plugin.isReady());

    const auto mailbox = plugin.makersMailbox();
    EXPECT_TRUE (mailbox.startsWith ("mailto:")) << mailbox;
    EXPECT_TRUE (mailbox.endsWith ("@" + juce::URL (plugin.uri()).getDomain())) << mailbox;
}
} // namespace
