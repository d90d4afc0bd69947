#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// DSP units own timers, which need a message manager to exist; no GUI here.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::MessageManager::getInstance();
    const int result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return result;
}
