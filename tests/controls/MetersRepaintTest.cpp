/*
 * Checks that each meter's poll names exactly the area whose pixels changed: a window image is
 * kept current only by repainting the areas getAreaRepaintedByLastPoll returns, and after every
 * poll it must match a fresh whole paint byte for byte. The input/output meter is tested at three
 * widths and the gain-reduction meter at one size, both in the image theme with polls and hold
 * timers driven by hand. Further tests check that a settled meter asks for nothing and that a
 * small change asks for a small area.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "controls/CustomMeter.h"
#include "controls/IOMeter.h"
#include "processor/PluginProcessor.h"

namespace
{
template <typename Meter> juce::Image renderWhole (Meter& meter)
{
    juce::Image image (juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);
    juce::Graphics g (image);
    meter.paint (g);
    return image;
}

// What a window does with a repaint: clears the areas and paints the meter
// with only those areas in its clip.
template <typename Meter> void repaintInto (juce::Image& window, Meter& meter, const juce::RectangleList<int>& areas)
{
    // An empty list means nothing to repaint, so the window is left as it was.
    if (areas.isEmpty())
        return;

    for (const auto& area : areas)
        window.clear (area);

    juce::Graphics g (window);
    g.reduceClipRegion (areas);
    meter.paint (g);
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Different or empty bounds never count as equal, so an empty render cannot pass.
    if (a.getBounds() != b.getBounds() || a.getBounds().isEmpty())
        return false;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    // Compares raw line memory, four bytes per ARGB pixel, so any difference in any channel fails.
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), static_cast<size_t> (a.getWidth() * 4)) != 0)
            return false;
    return true;
}

int areaOf (const juce::RectangleList<int>& areas)
{
    int total = 0;
    for (const auto& area : areas)
        total += area.getWidth() * area.getHeight();
    return total;
}

//==============================================================================
// One input/output meter at a width of the window's range, in the image
// theme, polled by hand.
class IOMeterRepaints : public ::testing::TestWithParam<int>
{
protected:
    IOMeterRepaints()
    {
        // Keeps the 482 by 256 proportion with integer division: 942 wide gives 942 * 256 / 482 =
        // 500 high.
        meter.setSize (GetParam(), GetParam() * 256 / 482);
        meter.stopTimer (IOMeter::pollTimer);
        meter.theme = 1;
        meter.checkTheme();
        // The window starts as a whole paint, so later polls only have to bring the changed areas
        // up to date.
        window = renderWhole (meter);
    }

    void setAll (float level) { inRms = inPeak = outRms = outPeak = level; }

    void endHolds()
    {
        for (auto id :
             {IOMeter::rmsInHoldTimer, IOMeter::rmsOutHoldTimer, IOMeter::peakInHoldTimer, IOMeter::peakOutHoldTimer})
            if (meter.isTimerRunning (id))
                meter.timerCallback (id);
    }

    // Polls, repaints what the poll asked for and checks the window against a
    // meter painted whole.
    void pollAndCheck (int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            meter.timerCallback (IOMeter::pollTimer);
            repaintInto (window, meter, meter.getAreaRepaintedByLastPoll());
            // A failed ASSERT returns from this helper, so the remaining polls of this call are
            // skipped after the first mismatch.
            ASSERT_TRUE (samePixels (window, renderWhole (meter)));
        }
    }

    float inRms = -63.0f, inPeak = -63.0f, outRms = -63.0f, outPeak = -63.0f;
    PluginProcessor processor;
    IOMeter meter{processor, [this] { return inRms; }, [this] { return inPeak; }, [this] { return outRms; },
                  [this] { return outPeak; }};
    juce::Image window;
};

// Whatever changes, repainting only what the poll names leaves the window
// as a paint of the whole meter would.
TEST_P (IOMeterRepaints, RepaintingWhatChangedShowsTheWholeMeter)
{
    SCOPED_TRACE ("silence, then the read-outs fall from 0.0");
    // Read-outs start at 0 and reach the floor after 11 polls; 12 covers the whole fall.
    pollAndCheck (12);

    SCOPED_TRACE ("a rise");
    inRms = outRms = -18.0f;
    inPeak = outPeak = -12.0f;
    pollAndCheck (15);

    SCOPED_TRACE ("loud: red read-outs, needles and bars near the top");
    inRms = -4.0f;
    outRms = -6.0f;
    inPeak = outPeak = -1.0f;
    pollAndCheck (10);

    SCOPED_TRACE ("input gain moves the arc alone");
    processor.inValue = -12.0f;
    pollAndCheck (3);

    SCOPED_TRACE ("bypassed and back");
    processor.bypassValue = 1.0f;
    pollAndCheck (2);
    processor.bypassValue = 0.0f;
    pollAndCheck (2);

    SCOPED_TRACE ("a fall after the holds");
    setAll (-45.0f);
    // Ends the holds left by the loud polls so the read-outs can fall; 14 polls cover their
    // 11-poll fall.
    endHolds();
    pollAndCheck (14);
}

// A meter with nothing new to show paints nothing: at silence and at a steady
// level, once the needles and read-outs have settled.
TEST_P (IOMeterRepaints, SettledMeterRepaintsNothing)
{
    for (const float level : {-80.0f, -20.0f})
    {
        SCOPED_TRACE (level);
        setAll (level);
        // 60 polls settle the needles, then with the holds ended 20 more let the read-outs finish
        // falling before the 10 checked polls.
        for (int i = 0; i < 60; ++i)
            meter.timerCallback (IOMeter::pollTimer);
        endHolds();
        for (int i = 0; i < 20; ++i)
            meter.timerCallback (IOMeter::pollTimer);

        for (int i = 0; i < 10; ++i)
        {
            meter.timerCallback (IOMeter::pollTimer);
            EXPECT_TRUE (meter.getAreaRepaintedByLastPoll().isEmpty());
        }
    }
}

// A small move repaints the needles, the arc and the read-outs, far less than
// the meter.
TEST_P (IOMeterRepaints, SmallMoveRepaintsOnlyWhatMoved)
{
    setAll (-30.0f);
    for (int i = 0; i < 60; ++i)
        meter.timerCallback (IOMeter::pollTimer);

    inRms = outRms = -27.0f;
    meter.timerCallback (IOMeter::pollTimer);

    const auto& repainted = meter.getAreaRepaintedByLastPoll();
    EXPECT_FALSE (repainted.isEmpty());
    // A 3 dB RMS move must ask for under a third of the meter's pixels.
    EXPECT_LT (areaOf (repainted), meter.getWidth() * meter.getHeight() / 3);
}

// 241 is the design width, 482 twice it and 942 the largest.
INSTANTIATE_TEST_SUITE_P (DesignTwiceAndLargest, IOMeterRepaints, ::testing::Values (241, 482, 942));

//==============================================================================
class GainReductionRepaints : public ::testing::Test
{
protected:
    GainReductionRepaints()
    {
        meter.setSize (250, 28);
        meter.stopTimer (meters::CustomMeter::pollTimer);
        meter.theme = 1;
        // setup runs after theme is set to 1, so the pictures are loaded before the first whole
        // paint.
        meter.setup();
        window = renderWhole (meter);
    }

    void pollAndCheck (int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            meter.timerCallback (meters::CustomMeter::pollTimer);
            repaintInto (window, meter, meter.getAreaRepaintedByLastPoll());
            ASSERT_TRUE (samePixels (window, renderWhole (meter)));
        }
    }

    float reduction = 0.0f;
    bool bypassed = false;
    meters::CustomMeter meter{[this] { return reduction; }, [this] { return bypassed; }};
    juce::Image window;
};

TEST_F (GainReductionRepaints, RepaintingWhatChangedShowsTheWholeMeter)
{
    for (const auto value : {6.0f, 14.0f, 13.0f, 2.0f, 0.0f})
    {
        reduction = value;
        pollAndCheck (3);
        // Running the hold timer's callback ends the hold, so the eight polls after it include
        // falls such as 14 to 13 as well as rises.
        meter.timerCallback (meters::CustomMeter::holdTimer);
        pollAndCheck (8);
    }

    bypassed = true;
    reduction = 9.0f;
    // Bypass is read through the second source at each poll, so two polls each way cover the
    // switch and the return.
    pollAndCheck (2);
    bypassed = false;
    pollAndCheck (2);
}

TEST_F (GainReductionRepaints, SettledMeterRepaintsNothing)
{
    reduction = 7.0f;
    pollAndCheck (5);

    for (int i = 0; i < 10; ++i)
    {
        meter.timerCallback (meters::CustomMeter::pollTimer);
        EXPECT_TRUE (meter.getAreaRepaintedByLastPoll().isEmpty());
    }
}

// A falling number over an unchanged picture repaints the number alone.
TEST_F (GainReductionRepaints, FallingNumberRepaintsOnlyTheNumber)
{
    reduction = 12.0f;
    pollAndCheck();
    reduction = 11.0f; // the same picture
    meter.timerCallback (meters::CustomMeter::holdTimer);
    pollAndCheck();

    const auto repainted = meter.getAreaRepaintedByLastPoll().getBounds();
    EXPECT_FALSE (repainted.isEmpty());
    // The repainted area must start at x ≥ 0.84 * 250 - 2 = 208, near the right edge, allowing two
    // pixels of slack.
    EXPECT_GE (repainted.getX(), static_cast<int> (0.84f * 250.0f) - 2);
}
} // namespace
