#include "support/ChainTesting.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace chain_testing;

// The modified marker is the user's only sign of unsaved work: it is on
// whenever the parameters differ from the state the preset name stands for.
// The processor keeps it whether or not an editor exists.
namespace
{
// Longer than the change watch's period: what it would mark is marked by then.
constexpr int oneWatchTick = 1300;

juce::String markerEntryOf (PluginProcessor& processor)
{
    return processor.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree).toString();
}

bool isMarked (PluginProcessor& processor)
{
    return processor.redDotVisible && markerEntryOf (processor) == "1";
}

// State bytes another instance saved: attack at the value, the marker entry as given.
juce::MemoryBlock savedState (float attack, int markerEntry)
{
    Host other;
    other.set (pAttackSldr, attack);
    other.get().clearModifiedMarker();
    other.get().setEXTRAState (markerEntry, Globals::pRedDotState, Globals::pEXTRATree);
    return testing_support::stateOf (other.get());
}

void restore (PluginProcessor& processor, const juce::MemoryBlock& bytes)
{
    processor.setStateInformation (bytes.getData(), (int)bytes.getSize());
}

void onAnotherThread (const std::function<void()>& action)
{
    std::thread thread (action);
    thread.join();
}

TEST (ModifiedMarker, EveryChangeIsMarkedHoweverSoonAndWhateverThread)
{
    const std::pair<const char*, std::function<void (Host&)>> changes[] = {
        {"a change", [] (Host& host) { host.set (pAttackSldr, 30.0f); }},
        {"automation on another thread",
         [] (Host& host) { onAnotherThread ([&] { host.set (pReleaseSldr, -40.0f); }); }},
        {"a change at once after a restore",
         [] (Host& host)
         {
             restore (host.get(), savedState (20.0f, 0));
             host.set (pRatioSldr, 5.0f);
         }},
        {"a change at once after the marker was cleared",
         [] (Host& host)
         {
             host.get().clearModifiedMarker();
             host.set (pMixSldr, 25.0f);
         }},
        {"a change after a prepare",
         [] (Host& host)
         {
             host.prepare (48000.0, 512);
             host.set (pOutSldr, -3.0f);
         }},
        {"the settings nudge (info dump)", [] (Host& host) { host.set (pInfoDump, 1.0f); }},
    };

    std::vector<std::unique_ptr<Host>> hosts; // no editor
    for (const auto& change : changes)
    {
        hosts.push_back (std::make_unique<Host>());
        change.second (*hosts.back());
    }

    testing_support::runLoopUntil (
        [&] { return std::all_of (hosts.begin(), hosts.end(), [] (auto& host) { return isMarked (host->get()); }); });

    for (size_t i = 0; i < hosts.size(); ++i)
    {
        SCOPED_TRACE (changes[i].first);
        EXPECT_TRUE (isMarked (hosts[i]->get()));
        EXPECT_FALSE (hosts[i]->get().redDotPending);
    }
}

TEST (ModifiedMarker, RestoresAndPreparesAreNoChanges)
{
    struct Case
    {
        const char* name;
        std::function<void (Host&)> action;
        bool marked;
    };

    const Case cases[] = {
        {"nothing (control)", [] (Host&) {}, false},
        {"a prepare", [] (Host& host) { host.prepare (48000.0, 512); }, false},
        {"a new sample rate and block size", [] (Host& host) { host.prepare (96000.0, 64); }, false},
        {"a clean state with other values", [] (Host& host) { restore (host.get(), savedState (60.0f, 0)); }, false},
        {"a clean state from a host's thread",
         [] (Host& host)
         {
             const auto bytes = savedState (60.0f, 0);
             onAnotherThread ([&] { restore (host.get(), bytes); });
         },
         false},
        {"a change replaced by a clean state",
         [] (Host& host)
         {
             host.set (pAttackSldr, 10.0f);
             restore (host.get(), savedState (60.0f, 0));
         },
         false},
        {"a modified state", [] (Host& host) { restore (host.get(), savedState (60.0f, 1)); }, true},
        {"a modified state from a host's thread",
         [] (Host& host)
         {
             const auto bytes = savedState (60.0f, 1);
             onAnotherThread ([&] { restore (host.get(), bytes); });
         },
         true},
    };

    // All at once, then one look after the watch has had its tick.
    std::vector<std::unique_ptr<Host>> hosts;
    for (const auto& c : cases)
    {
        hosts.push_back (std::make_unique<Host>());
        hosts.back()->prepare (44100.0, 256);
        c.action (*hosts.back());
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (oneWatchTick);

    for (size_t i = 0; i < hosts.size(); ++i)
    {
        SCOPED_TRACE (cases[i].name);
        auto& processor = hosts[i]->get();
        EXPECT_EQ (processor.redDotVisible, cases[i].marked);
        EXPECT_EQ (markerEntryOf (processor) == "1", cases[i].marked) << markerEntryOf (processor);
        EXPECT_FALSE (processor.redDotPending);
    }
}

// A host may save the session between a change and the watch's next look.
TEST (ModifiedMarker, TheSavedStateCarriesAChangeTheWatchHasNotMarkedYet)
{
    for (const bool changed : {false, true})
    {
        SCOPED_TRACE (changed ? "changed" : "unchanged (control)");
        Host host;
        host.get().clearModifiedMarker();
        if (changed)
            host.set (pAttackSldr, 45.0f);

        const auto bytes = testing_support::stateOf (host.get());

        Host reopened;
        restore (reopened.get(), bytes);
        EXPECT_EQ (markerEntryOf (reopened.get()), changed ? "1" : "0");
        EXPECT_TRUE (reopened.get().redDotVisible == changed);
    }
}

TEST (ModifiedMarker, OnlyTakenRestoresCount)
{
    Host host;
    const int before = host.get().restoresSoFar();

    const auto foreign = testing_support::stateBytes ("<OTHER/>");
    restore (host.get(), foreign);
    EXPECT_EQ (host.get().restoresSoFar(), before);

    restore (host.get(), savedState (5.0f, 0));
    EXPECT_EQ (host.get().restoresSoFar(), before + 1);
}

// A control disabled for a moment applies the value the state holds.
TEST (ModifiedMarker, ApplyingAValueAgainIsNoChange)
{
    Host host;
    host.get().clearModifiedMarker();
    host.get().applyParameter (pMixSldr, host.get().mixValue.get());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (oneWatchTick);
    EXPECT_FALSE (isMarked (host.get()));
}
} // namespace

namespace
{
// A host restores and saves on a thread of its own, automation runs on
// another, while the message thread keeps the marker and writes settings.
// Under the thread sanitizer this shows the hand-overs are race-free; in any
// build the marker ends as the last restore left it.
TEST (ModifiedMarker, HostThreadsAndTheMessageThreadAtOnce)
{
    Host host;
    host.prepare (48000.0, 256);
    auto& processor = host.get();
    const juce::MemoryBlock states[] = {savedState (20.0f, 0), savedState (-20.0f, 1)};
    std::atomic<bool> restoring{true};
    std::atomic<bool> automating{true};

    std::thread hostThread (
        [&]
        {
            for (int k = 0; k < 200; ++k)
            {
                restore (processor, states[k % 2]);
                juce::MemoryBlock saved;
                processor.getStateInformation (saved);
            }
            restoring = false;
        });
    std::thread automation (
        [&]
        {
            for (int k = 0; automating; ++k)
                host.set (pReleaseSldr, (float)(k % 50));
        });

    while (restoring)
    {
        processor.updateModifiedMarker();
        processor.setEXTRAState (400, Globals::pWindowWidth, Globals::pEXTRATree);
        processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    automating = false;
    hostThread.join();
    automation.join();

    restore (processor, states[0]);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (oneWatchTick);
    EXPECT_FALSE (isMarked (processor));
}
} // namespace
