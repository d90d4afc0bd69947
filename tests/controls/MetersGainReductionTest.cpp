/*
 * Checks the gain-reduction meter: its reduction-to-frame mapping, bypass showing frame 0 while
 * the number keeps following, and the hold-then-fall of the displayed number. It also covers the
 * image strip loading only in theme 1, the number dimming while bypassed, empty sources reading as
 * zero, and the meter's own 40 ms poll timer. The fixture stops the poll timer and drives
 * timerCallback by hand, and the meter reads reduction and bypassed through lambdas that capture
 * the fixture.
 */
#include <gtest/gtest.h>

#include "controls/CustomMeter.h"
#include "MeterTesting.h"

namespace
{
// The meter paints over black, so unlit areas read 0 in brightest, and its paint is called
// directly.
juce::Image render (meters::CustomMeter& meter)
{
    juce::Image image (juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    meter.paint (g);
    return image;
}

// A meter over a reduction and a bypass state the test sets; polls by hand.
class GainReductionMeter : public ::testing::Test
{
protected:
    // Stopping the poll timer keeps message-loop ticks from changing values between the test's own
    // polls. Theme 1 followed by setup loads the 11-frame strip.
    GainReductionMeter()
    {
        meter.setSize (500, 57);
        meter.stopTimer (meters::CustomMeter::pollTimer);
        meter.theme = 1;
        meter.setup();
    }

    // The new value is what the source lambda returns on each of the `times` callbacks.
    void poll (float value, int times = 1)
    {
        reduction = value;
        for (int i = 0; i < times; ++i)
            meter.timerCallback (meters::CustomMeter::pollTimer);
    }

    // The frame is only recorded by painting, so the meter is rendered first and the image thrown
    // away.
    int paintedFrame()
    {
        render (meter);
        return meter.getLastDrawnFrame();
    }

    float reduction = 0.0f;
    bool bypassed = false;
    // Declared after reduction and bypassed, so those members are initialised before the meter is
    // built with lambdas that read them.
    meters::CustomMeter meter{[this] { return reduction; }, [this] { return bypassed; }};
};

// Reduction up to 20 dB over frames 0..10, exponent 0.9, nearest frame.
TEST_F (GainReductionMeter, ReductionMapsToTheNearestSkewedFrame)
{
    struct Case
    {
        float reduction;
        int frame;
    };
    // Negative reduction clamps to frame 0, and 20 dB or more clamps to 10. For 10 dB, (10 /
    // 20)^0.9 x 10 ≈ 5.36 rounds to 5; for 15 dB, ≈ 7.72 rounds to 8.
    const Case cases[] = {
        {0.0f, 0},  {-4.0f, 0}, {1.0f, 1},   {2.0f, 1},   {3.0f, 2},
        {10.0f, 5}, {15.0f, 8}, {19.0f, 10}, {20.0f, 10}, {45.0f, 10},
    };

    for (const auto& c : cases)
    {
        poll (c.reduction);
        EXPECT_EQ (paintedFrame(), c.frame) << c.reduction << " dB";
    }
}

// While bypassed the picture stays at frame 0 but the number shows 12; once bypass clears, the
// frame matches frameFor (12).
TEST_F (GainReductionMeter, BypassShowsFrameZeroWhileTheNumberFollows)
{
    bypassed = true;
    poll (12.0f);
    EXPECT_EQ (paintedFrame(), 0);
    EXPECT_FLOAT_EQ (meter.getDisplayedValue(), 12.0f);

    bypassed = false;
    poll (12.0f);
    EXPECT_EQ (paintedFrame(), meter.frameFor (12.0f));
}

TEST_F (GainReductionMeter, NoReductionReadsZero)
{
    // Twelve polls at zero must leave the number printing "0.0" at one decimal.
    poll (0.0f, 12);
    EXPECT_EQ (juce::String (meter.getDisplayedValue(), 1), "0.0");
    EXPECT_EQ (paintedFrame(), 0);
}

// After a drop the number holds 700 ms, then falls 41 of 220 steps a poll;
// the picture follows at once.
TEST_F (GainReductionMeter, DropHoldsThenFallsWhileThePictureFollows)
{
    // A reduction of 12 starts the 700 ms hold timer.
    poll (12.0f);
    EXPECT_EQ (meter.getTimerInterval (meters::CustomMeter::holdTimer), 700);

    // During the hold the number stays at 12, while the picture already shows frame 1 for 2 dB.
    poll (2.0f, 10);
    EXPECT_FLOAT_EQ (meter.getDisplayedValue(), 12.0f);
    EXPECT_EQ (paintedFrame(), 1);

    // Firing the hold timer once stops it and lets the number start falling.
    meter.timerCallback (meters::CustomMeter::holdTimer);
    EXPECT_FALSE (meter.isTimerRunning (meters::CustomMeter::holdTimer));

    poll (2.0f);
    // Each poll closes 41/220 of the 10 dB gap. One poll gives ≈ 10.14, and five polls give
    // 205/220, ≈ 2.68.
    EXPECT_NEAR (meter.getDisplayedValue(), 12.0f - 10.0f * 41.0f / 220.0f, 1.0e-4f);
    poll (2.0f, 4);
    EXPECT_NEAR (meter.getDisplayedValue(), 12.0f - 10.0f * 205.0f / 220.0f, 1.0e-4f);
    // A sixth step would pass the whole gap, so the number lands exactly on 2.
    poll (2.0f);
    EXPECT_FLOAT_EQ (meter.getDisplayedValue(), 2.0f);

    // A rise lands at once and holds again.
    poll (6.0f);
    // The rise to 6 shows at once and restarts the hold, so five polls at 1 leave it at 6.
    poll (1.0f, 5);
    EXPECT_FLOAT_EQ (meter.getDisplayedValue(), 6.0f);
}

// The strip loads only in the image theme and stays loaded afterwards.
TEST (GainReductionMeterTheme, StripLoadsInTheImageThemeAndStays)
{
    // A fresh meter loads no strip, and setup in the default theme still loads none.
    meters::CustomMeter meter ([] { return 10.0f; }, [] { return false; });
    meter.setSize (250, 28);
    EXPECT_EQ (meter.getFrameCount(), 0);

    meter.setup();
    EXPECT_EQ (meter.getFrameCount(), 0);

    meter.theme = 1;
    meter.setup();
    EXPECT_EQ (meter.getFrameCount(), 11);

    meter.theme = 0;
    meter.setup();
    EXPECT_EQ (meter.getFrameCount(), 11);
}

TEST_F (GainReductionMeter, StripPicturesShowInTheWholeArea)
{
    poll (0.0f);
    const auto none = render (meter);
    poll (20.0f);
    const auto full = render (meter);

    // The picture covers the left of the meter, which the text never reaches.
    const juce::Rectangle<int> left (0, 0, 400, 57);
    // Only the left 400 columns are compared, where the text never draws, so any difference comes
    // from the strip picture.
    bool differs = false;
    for (int y = left.getY(); y < left.getBottom() && !differs; ++y)
        for (int x = left.getX(); x < left.getRight() && !differs; ++x)
            differs = none.getPixelAt (x, y) != full.getPixelAt (x, y);
    EXPECT_TRUE (differs);
}

// White number at the right edge, dimmed to 0.4 while bypassed.
TEST (GainReductionMeterText, NumberDimsWhileBypassed)
{
    // Without theme 1 no strip is drawn, so the left area stays black and only the number shows
    // green.
    bool bypassed = false;
    meters::CustomMeter meter ([] { return 8.0f; }, [&bypassed] { return bypassed; });
    meter.setSize (500, 57);
    meter.timerCallback (meters::CustomMeter::pollTimer);
    const juce::Rectangle<int> text (420, 0, 80, 57);

    EXPECT_EQ (brightest (render (meter), juce::Rectangle<int> (0, 0, 400, 57)), 0);
    EXPECT_GT (brightest (render (meter), text), 240);

    bypassed = true;
    meter.timerCallback (meters::CustomMeter::pollTimer);
    const auto dimmed = brightest (render (meter), text);
    // These bounds bracket 0.4 of a full 255 white, ≈ 102.
    EXPECT_GT (dimmed, 80);
    EXPECT_LT (dimmed, 120);
}

TEST (GainReductionMeterSources, EmptySourcesReadAsNoReduction)
{
    // Empty sources must not fail: the meter reads no reduction, showing frame 0 and "0.0".
    meters::CustomMeter meter ({}, {});
    meter.setSize (500, 57);
    meter.timerCallback (meters::CustomMeter::pollTimer);
    render (meter);
    EXPECT_EQ (meter.getLastDrawnFrame(), 0);
    EXPECT_EQ (juce::String (meter.getDisplayedValue(), 1), "0.0");
}

TEST (GainReductionMeterSources, PollsOnItsOwnTimer)
{
    meters::CustomMeter meter ([] { return 5.0f; }, [] { return false; });
    EXPECT_EQ (meter.getTimerInterval (meters::CustomMeter::pollTimer), 40);

    // The poll timer runs at 40 ms, so about five polls happen within 200 ms, and a rise shows at
    // once.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_FLOAT_EQ (meter.getDisplayedValue(), 5.0f);
}
} // namespace
