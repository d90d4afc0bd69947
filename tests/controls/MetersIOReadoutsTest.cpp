#include <gtest/gtest.h>

#include "controls/IOMeter.h"
#include "processor/PluginProcessor.h"

namespace
{
// One meter over four levels the test sets; polls are driven by hand.
class IOMeterReadouts : public ::testing::Test
{
protected:
    IOMeterReadouts()
    {
        meter.setSize (482, 256);
        meter.stopTimer (IOMeter::pollTimer);
    }

    void tick (int times = 1)
    {
        for (int i = 0; i < times; ++i)
            meter.timerCallback (IOMeter::pollTimer);
    }

    void setAll (float level) { inRms = inPeak = outRms = outPeak = level; }

    // Settles every read-out at a level with the holds over (a poll that
    // does not fall counts as a rise and holds again).
    void settleAt (float level)
    {
        setAll (level);
        tick();
        endHolds();
        tick (12);
        endHolds();
    }

    void endHolds()
    {
        for (auto id :
             {IOMeter::rmsInHoldTimer, IOMeter::rmsOutHoldTimer, IOMeter::peakInHoldTimer, IOMeter::peakOutHoldTimer})
            if (meter.isTimerRunning (id))
                meter.timerCallback (id);
    }

    float inRms = -63.0f, inPeak = -63.0f, outRms = -63.0f, outPeak = -63.0f;
    PluginProcessor processor;
    IOMeter meter{processor, [this] { return inRms; }, [this] { return inPeak; }, [this] { return outRms; },
                  [this] { return outPeak; }};
};

void expectReadouts (const IOMeter::Readouts& r, float rmsIn, float peakIn, float rmsOut, float peakOut)
{
    EXPECT_FLOAT_EQ (r.rmsIn, rmsIn);
    EXPECT_FLOAT_EQ (r.peakIn, peakIn);
    EXPECT_FLOAT_EQ (r.rmsOut, rmsOut);
    EXPECT_FLOAT_EQ (r.peakOut, peakOut);
}

TEST_F (IOMeterReadouts, StartAtZeroAndFallToSilenceInElevenPolls)
{
    expectReadouts (meter.getReadouts(), 0.0f, 0.0f, 0.0f, 0.0f);

    tick();
    const float oneStep = -60.0f * 20.0f / 220.0f;
    expectReadouts (meter.getReadouts(), oneStep, oneStep, oneStep, oneStep);

    tick (9);
    EXPECT_GT (meter.getReadouts().rmsIn, -60.0f);
    tick();
    expectReadouts (meter.getReadouts(), -60.0f, -60.0f, -60.0f, -60.0f);
}

// A rise shows at once: RMS 3 dB up, everything within -60..+12.
TEST_F (IOMeterReadouts, RiseShowsAtOnceWithinRange)
{
    struct Case
    {
        float rms, peak, shownRms, shownPeak;
    };
    const Case cases[] = {
        {-20.0f, -14.5f, -17.0f, -14.5f},
        {-63.0f, -59.0f, -60.0f, -59.0f},
        {9.0f, 12.0f, 12.0f, 12.0f},
        {30.0f, 40.0f, 12.0f, 12.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rms);
        settleAt (-100.0f);
        inRms = outRms = c.rms;
        inPeak = outPeak = c.peak;
        tick();
        expectReadouts (meter.getReadouts(), c.shownRms, c.shownPeak, c.shownRms, c.shownPeak);
    }
}

TEST_F (IOMeterReadouts, RiseHoldsOneSecondAtTheInputAndEightHundredMillisecondsAtTheOutput)
{
    settleAt (-60.0f);
    setAll (-10.0f);
    tick();

    EXPECT_EQ (meter.getTimerInterval (IOMeter::rmsInHoldTimer), 1000);
    EXPECT_EQ (meter.getTimerInterval (IOMeter::peakInHoldTimer), 1000);
    EXPECT_EQ (meter.getTimerInterval (IOMeter::rmsOutHoldTimer), 800);
    EXPECT_EQ (meter.getTimerInterval (IOMeter::peakOutHoldTimer), 800);

    // While the holds run, lower values change nothing.
    setAll (-40.0f);
    tick (20);
    expectReadouts (meter.getReadouts(), -7.0f, -10.0f, -7.0f, -10.0f);

    // Each hold releases only its own read-out.
    meter.timerCallback (IOMeter::rmsOutHoldTimer);
    EXPECT_FALSE (meter.isTimerRunning (IOMeter::rmsOutHoldTimer));
    tick();
    const auto r = meter.getReadouts();
    EXPECT_FLOAT_EQ (r.rmsOut, -7.0f + (-37.0f + 7.0f) * 20.0f / 220.0f);
    EXPECT_FLOAT_EQ (r.rmsIn, -7.0f);
    EXPECT_FLOAT_EQ (r.peakIn, -10.0f);
    EXPECT_FLOAT_EQ (r.peakOut, -10.0f);
}

// Once the hold is over each poll moves 20 of 220 steps towards the newest
// value; a steady value is reached after 11 polls, a rise cuts the fall short.
TEST_F (IOMeterReadouts, FallAfterTheHold)
{
    struct Case
    {
        const char* name;
        std::vector<float> peaks; // polled after the hold, from 0 dB
        float shown;
    };
    const float step = 20.0f / 220.0f;
    const float afterOne = -30.0f * step;
    const Case cases[] = {
        {"one poll", {-30.0f}, afterOne},
        {"target changes", {-30.0f, -60.0f}, afterOne + (-60.0f - afterOne) * step},
        {"steady, ten polls", std::vector<float> (10, -33.0f), -33.0f * 10.0f * step},
        {"steady, eleven polls", std::vector<float> (11, -33.0f), -33.0f},
        {"rise during the fall", {-40.0f, -40.0f, -40.0f, -40.0f, -40.0f, -10.0f}, -10.0f},
        {"after a rise the hold starts again",
         {-40.0f, -40.0f, -40.0f, -40.0f, -40.0f, -10.0f, -50.0f, -50.0f},
         -10.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        settleAt (0.0f);
        for (auto peak : c.peaks)
        {
            inPeak = peak;
            tick();
        }
        EXPECT_NEAR (meter.getReadouts().peakIn, c.shown, 1.0e-4f);
    }
}

// An empty source reads as silence rather than failing each poll.
TEST_F (IOMeterReadouts, EmptySourceReadsAsSilence)
{
    PluginProcessor p;
    IOMeter lonely (p, {}, [] { return -20.0f; }, {}, {});
    for (int i = 0; i < 11; ++i)
        lonely.timerCallback (IOMeter::pollTimer);

    expectReadouts (lonely.getReadouts(), -60.0f, -20.0f, -60.0f, -60.0f);
}

// Nothing falls below the floor, so silence needs no hold: an idle meter
// leaves its hold timers stopped instead of restarting them at every poll.
// Above the floor a steady level keeps its hold running.
TEST_F (IOMeterReadouts, SilenceRunsNoHoldTimers)
{
    const IOMeter::TimerIds holds[] = {IOMeter::rmsInHoldTimer, IOMeter::rmsOutHoldTimer, IOMeter::peakInHoldTimer,
                                       IOMeter::peakOutHoldTimer};
    settleAt (-100.0f);
    tick (5);
    for (auto id : holds)
        EXPECT_FALSE (meter.isTimerRunning (id)) << id;

    settleAt (-30.0f);
    tick();
    for (auto id : holds)
        EXPECT_TRUE (meter.isTimerRunning (id)) << id;
}

TEST_F (IOMeterReadouts, PollsOnItsOwnTimer)
{
    PluginProcessor p;
    IOMeter running (
        p, [] { return -63.0f; }, [] { return -63.0f; }, [] { return -63.0f; }, [] { return -63.0f; });
    EXPECT_EQ (running.getTimerInterval (IOMeter::pollTimer), 30);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_LT (running.getReadouts().rmsIn, 0.0f);
}
} // namespace
