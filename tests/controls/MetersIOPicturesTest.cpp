/*
 * Checks the input/output meter's pictures: how levels map to strip frames, how the needle
 * smoother moves, how strips are cut into frames, and, by painting the meter into off-screen
 * images, which frames each paint draws, how theme and bypass change the background, and when
 * read-outs turn red. The poll timer is stopped and timerCallback is called by hand, so each test
 * controls exactly how many smoothing and hold steps run before a render. Level sources are
 * lambdas over fixture fields or locals, so a test changes a level by assigning a value before the
 * next poll.
 */
#include <BinaryData.h>
#include <gtest/gtest.h>

#include "controls/IOMeter.h"
#include "MeterTesting.h"
#include "processor/PluginProcessor.h"

namespace
{
// Paints the whole meter, with no clip, into a transparent image of its own size; tests use it
// both to inspect pixels and to make the meter record the frames it last drew.
juce::Image render (IOMeter& meter)
{
    juce::Image image (juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);
    juce::Graphics g (image);
    meter.paint (g);
    return image;
}

juce::Image backgroundAlone (const char* data, int size)
{
    // Stretches the background picture to 482 by 256, the size the tests give the meter, so its
    // rows line up pixel for pixel with a render.
    juce::Image image (juce::Image::ARGB, 482, 256, true);
    juce::Graphics g (image);
    g.drawImage (juce::ImageCache::getFromMemory (data, size), juce::Rectangle<float> (0.0f, 0.0f, 482.0f, 256.0f));
    return image;
}

// Covers rows firstRow to lastRow inclusive across every column of a; a single differing pixel
// fails.
bool sameRows (const juce::Image& a, const juce::Image& b, int firstRow, int lastRow)
{
    for (int y = firstRow; y <= lastRow; ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

bool anyRed (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // A pixel counts only when red is strong and both other channels are weak, so white
            // text does not pass.
            if (c.getRed() > 180 && c.getGreen() < 90 && c.getBlue() < 90)
                return true;
        }
    return false;
}

// Exponent 3.1 over -60..0 dB, nearest frame; out-of-range levels stay at the ends.
TEST (IOMeterFrames, LevelMapsToTheNearestSkewedFrame)
{
    struct Case
    {
        float level;
        int frames, expected;
    };
    // The cases fit frames - 1 as the top frame: -30 dB gives (-30 + 60) / 60 = 0.5, 0.5^3.1 ≈
    // 0.117, times 139 ≈ 16.2, so frame 16; with 35 frames the same 0.117 times 34 ≈ 3.96 gives
    // frame 4.
    const Case cases[] = {
        {-30.0f, 140, 16}, {-10.0f, 140, 79}, {-3.0f, 140, 119}, {-45.0f, 140, 2}, {-60.0f, 140, 0}, {-100.0f, 140, 0},
        {0.0f, 140, 139},  {12.0f, 140, 139}, {-30.0f, 35, 4},   {-20.0f, 35, 10}, {-45.0f, 35, 0},  {0.0f, 35, 34},
    };

    for (const auto& c : cases)
        EXPECT_EQ (IOMeter::frameFor (c.level, c.frames), c.expected) << c.level << " dB, " << c.frames << " frames";
}

// Squared-level smoothing: rise coefficient 0.490476, fall 0.815840.
TEST (IOMeterNeedles, SmootherRisesFastFallsSlowly)
{
    struct Case
    {
        const char* name;
        std::vector<float> levels;
        float expectedDb;
    };
    // -20 dB is 0.01 in power; from rest one step keeps (1 - 0.4905) of it, about 0.0051, which is
    // about -22.9 dB.
    const Case cases[] = {
        {"silence stays silent", {-100.0f, -120.0f}, -100.0f},
        {"one step up from rest", {-20.0f}, 10.0f * std::log10 (0.01f * (1.0f - 0.49047583f))},
        {"one step down from full scale", std::vector<float> (200, 0.0f), 0.0f},
        {"steady level", std::vector<float> (200, -30.0f), -30.0f},
    };

    for (const auto& c : cases)
    {
        // A fresh smoother per case, so no case starts where the previous one ended.
        IOMeter::NeedleSmoother smoother;
        float result = 0.0f;
        for (auto level : c.levels)
            result = smoother.step (level);
        EXPECT_NEAR (result, c.expectedDb, 1.0e-3f) << c.name;
    }

    IOMeter::NeedleSmoother falling;
    for (int i = 0; i < 200; ++i)
        falling.step (0.0f);
    // After 200 steps at 0 dB the stored power is 1, so one step towards -100 dB still leaves
    // 0.8158, about -0.89 dB.
    EXPECT_NEAR (falling.step (-100.0f), 10.0f * std::log10 (0.81584007f), 1.0e-4f);
}

// Frame i of a strip starts at row i * (height / count), integer division.
TEST (IOMeterFrames, SetupCutsEqualVerticalFramesAndReplacesThem)
{
    // Each row's red channel holds its row index, so a frame's top-left pixel tells which row it
    // was cut from: 103 rows over 5 frames gives 103 / 5 = 20 rows each, frame i starting at row
    // 20 i, with the last 3 rows unused.
    juce::Image strip (juce::Image::ARGB, 3, 103, false);
    for (int y = 0; y < strip.getHeight(); ++y)
        for (int x = 0; x < strip.getWidth(); ++x)
            strip.setPixelAt (x, y, juce::Colour (static_cast<juce::uint8> (y), 0, 0));

    juce::Array<juce::Image> frames;
    IOMeter::setup (strip, frames, 7);
    // Cutting with 7 and then 5 frames checks that setup replaces the array instead of appending:
    // 5 frames remain, not 12.
    IOMeter::setup (strip, frames, 5);

    ASSERT_EQ (frames.size(), 5);
    for (int i = 0; i < frames.size(); ++i)
    {
        EXPECT_EQ (frames[i].getHeight(), 20);
        EXPECT_EQ (frames[i].getWidth(), 3);
        EXPECT_EQ (frames[i].getPixelAt (0, 0).getRed(), i * 20);
    }

    // An invalid image leaves no frames at all.
    IOMeter::setup (juce::Image(), frames, 5);
    EXPECT_TRUE (frames.isEmpty());
}

class IOMeterPictures : public ::testing::Test
{
protected:
    // Theme 1 with checkTheme loads the picture strips whose frames these tests inspect.
    IOMeterPictures()
    {
        meter.setSize (482, 256);
        meter.stopTimer (IOMeter::pollTimer);
        meter.theme = 1;
        meter.checkTheme();
    }

    void setAll (float level) { inRms = inPeak = outRms = outPeak = level; }

    void pollTimes (int times)
    {
        for (int i = 0; i < times; ++i)
            meter.timerCallback (IOMeter::pollTimer);
    }

    // The sources start at -63 dB, below the -60 dB floor the read-outs show.
    float inRms = -63.0f, inPeak = -63.0f, outRms = -63.0f, outPeak = -63.0f;
    PluginProcessor processor;
    IOMeter meter{processor, [this] { return inRms; }, [this] { return inPeak; }, [this] { return outRms; },
                  [this] { return outPeak; }};
};

TEST_F (IOMeterPictures, SilenceRestsEveryPictureAtFrameZero)
{
    setAll (-80.0f);
    pollTimes (3);
    render (meter);

    // The frames come from the last paint, so the render above must run before reading them.
    const auto f = meter.getLastDrawnFrames();
    EXPECT_EQ (f.inArc, 0);
    EXPECT_EQ (f.inNeedle, 0);
    EXPECT_EQ (f.outNeedle, 0);
    EXPECT_EQ (f.inBar, 0);
    EXPECT_EQ (f.outBar, 0);
}

// The arc shows the input level plus the input gain; the needle does not.
TEST_F (IOMeterPictures, ArcAddsTheInputGain)
{
    struct Case
    {
        float inputRms, gainDb;
        int arcFrame, needleFrame;
    };
    // The expected frames put the needle 3 dB above the polled RMS and the arc the gain above
    // that: -23 dB with +6 dB gives needle -20 and arc -14; -33 dB with -12 dB gives -30 and -42;
    // -6 dB with +6 dB gives needle -3 (frame 119) and arc +3, held at the top frame 139.
    const Case cases[] = {
        {-23.0f, 6.0f, IOMeter::frameFor (-14.0f, 140), IOMeter::frameFor (-20.0f, 140)},
        {-33.0f, -12.0f, IOMeter::frameFor (-42.0f, 140), IOMeter::frameFor (-30.0f, 140)},
        {-6.0f, 6.0f, 139, 119},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.inputRms);
        processor.inValue = c.gainDb;
        inRms = c.inputRms;
        // 300 polls let the smoothers settle; the cases share one meter, each starting where the
        // previous one settled.
        pollTimes (300);
        render (meter);

        EXPECT_EQ (meter.getLastDrawnFrames().inArc, c.arcFrame);
        EXPECT_EQ (meter.getLastDrawnFrames().inNeedle, c.needleFrame);
    }
}

// Each poll steps the output smoother once and the input smoother twice
// (once for the arc, once for the needle); paints step nothing, however
// often the window asks for them.
TEST_F (IOMeterPictures, InputNeedleStepsTwicePerPollAndPaintsStepNothing)
{
    // -13 dB polled shows as -10 dB after the 3 dB lift, which is why the reference smoothers
    // below step -10.
    inRms = outRms = -13.0f;
    meter.timerCallback (IOMeter::pollTimer);
    // If painting stepped the smoothers, these five renders between polls would move the needles
    // past the reference values.
    for (int i = 0; i < 5; ++i)
        render (meter);

    IOMeter::NeedleSmoother once, twice;
    const auto afterOne = once.step (-10.0f);
    twice.step (-10.0f);
    const auto afterTwo = twice.step (-10.0f);

    EXPECT_EQ (meter.getLastDrawnFrames().outNeedle, IOMeter::frameFor (afterOne, 140));
    EXPECT_EQ (meter.getLastDrawnFrames().inNeedle, IOMeter::frameFor (afterTwo, 140));
    // Two steps from rest climb further than one, so the input needle sits above the output
    // needle.
    EXPECT_GT (meter.getLastDrawnFrames().inNeedle, meter.getLastDrawnFrames().outNeedle);
}

// The bars follow the raw polled peak even while the read-out holds.
TEST_F (IOMeterPictures, BarsFollowThePolledPeak)
{
    inPeak = outPeak = 5.0f;
    meter.timerCallback (IOMeter::pollTimer);
    // The second poll is lower, so the 5 dB read-out holds while the bars drop to -30 dB, frame 4
    // of 35 as in the frame table.
    inPeak = outPeak = -30.0f;
    meter.timerCallback (IOMeter::pollTimer);
    render (meter);

    EXPECT_FLOAT_EQ (meter.getReadouts().peakIn, 5.0f);
    EXPECT_EQ (meter.getLastDrawnFrames().inBar, 4);
    EXPECT_EQ (meter.getLastDrawnFrames().outBar, 4);
}

TEST_F (IOMeterPictures, AreasFollowTheGrid)
{
    meter.setSize (241, 128);
    // At half the design size the areas keep half-pixel edges, so they are not rounded to whole
    // pixels.
    EXPECT_EQ (meter.getNeedleArea(), juce::Rectangle<float> (36.5f, 28.5f, 164.5f, 84.0f));
    EXPECT_EQ (meter.getArcArea(), juce::Rectangle<float> (44.5f, 40.0f, 149.0f, 40.0f));
}

// In the plain theme nothing but the background shows between the read-outs;
// strips loaded in the image theme stay when the theme changes back.
TEST (IOMeterTheme, PlainThemeShowsOnlyTheBackgroundUntilStripsAreLoaded)
{
    PluginProcessor processor;
    const auto loud = [] { return -3.0f; };
    // Never switched to theme 1; polled once at -3 dB, so needles and arc would be far from rest
    // if they were drawn.
    IOMeter meter (processor, loud, loud, loud, loud);
    meter.setSize (482, 256);
    meter.timerCallback (IOMeter::pollTimer);

    const auto plain = backgroundAlone (BinaryData::io_meter_background_png, BinaryData::io_meter_background_pngSize);
    // Rows 50 to 185 lie between the top and bottom read-outs, where only meter pictures could
    // differ from the background.
    EXPECT_TRUE (sameRows (render (meter), plain, 50, 185));

    meter.theme = 1;
    meter.checkTheme();
    EXPECT_FALSE (sameRows (render (meter), plain, 50, 185));

    meter.theme = 0;
    meter.checkTheme();
    // Back in theme 0 the strips loaded for theme 1 are still drawn, so the rows still differ.
    EXPECT_FALSE (sameRows (render (meter), plain, 50, 185));
}

TEST (IOMeterBypass, BypassedBackgroundAndDimmedReadouts)
{
    PluginProcessor processor;
    const auto level = [] { return -20.0f; };
    IOMeter meter (processor, level, level, level, level);
    meter.setSize (482, 256);
    meter.timerCallback (IOMeter::pollTimer);
    // The input peak read-out's box, the same as the input peak area in the colour test below.
    const juce::Rectangle<int> peakReadout (30, 25, 44, 22);

    const auto normal = render (meter);
    EXPECT_TRUE (sameRows (
        normal, backgroundAlone (BinaryData::io_meter_background_png, BinaryData::io_meter_background_pngSize), 60,
        180));
    EXPECT_GT (brightest (normal, peakReadout), 200);

    processor.bypassValue = 1.0f;
    // The meter sees bypassValue at a poll, so this poll is needed before the render shows the
    // bypassed background.
    meter.timerCallback (IOMeter::pollTimer);
    const auto bypassed = render (meter);
    EXPECT_TRUE (sameRows (bypassed,
                           backgroundAlone (BinaryData::io_meter_background_bypassed_png,
                                            BinaryData::io_meter_background_bypassed_pngSize),
                           60, 180));
    // Dimmed rather than hidden: the value from brightest must fall between 90 and 140, against
    // above 200 when not bypassed.
    EXPECT_LT (brightest (bypassed, peakReadout), 140);
    EXPECT_GT (brightest (bypassed, peakReadout), 90);
}

// Red from -3 dB up: the RMS read-outs judge their shown value, the peak
// read-outs the raw polled peak.
TEST (IOMeterReadoutColours, RedFromMinusThreeDecibels)
{
    struct Case
    {
        const char* name;
        std::vector<float> rmsPolls, peakPolls; // sources, polled in turn after silence
        bool rmsRed, peakRed;
    };
    // With the 3 dB lift an RMS poll of -6 dB shows -3 dB and is red, while -6.1 dB shows -3.1 and
    // is not. In the last case the RMS read-out holds -3 and stays red, while the peak read-out
    // holds -1 but is judged by the latest polled -20 dB, so it is not red.
    const Case cases[] = {
        {"quiet", {-30.0f}, {-30.0f}, false, false},
        {"at the threshold", {-6.0f}, {-3.0f}, true, true},
        {"just below", {-6.1f}, {-3.1f}, false, false},
        {"peak held but gone", {-6.0f, -20.0f}, {-1.0f, -20.0f}, true, false},
    };

    for (const auto& c : cases)
    {
        for (const bool output : {false, true})
        {
            SCOPED_TRACE (juce::String (c.name) + (output ? " (output)" : " (input)"));
            PluginProcessor processor;
            float rms = -63.0f, peak = -63.0f;
            const auto quiet = [] { return -63.0f; };
            const auto rmsSource = [&rms] { return rms; };
            const auto peakSource = [&peak] { return peak; };
            // Only one side gets the varying sources while the other reads -63 dB throughout, so
            // red in the checked area can only come from that side.
            IOMeter meter (processor, output ? IOMeter::LevelSource (quiet) : rmsSource,
                           output ? IOMeter::LevelSource (quiet) : peakSource,
                           output ? IOMeter::LevelSource (rmsSource) : quiet,
                           output ? IOMeter::LevelSource (peakSource) : quiet);
            meter.setSize (482, 256);
            meter.stopTimer (IOMeter::pollTimer);
            // Read-outs start at 0 dB and take 11 polls to fall to the floor, so these polls clear
            // that start before the case's own levels.
            for (int i = 0; i < 11; ++i)
                meter.timerCallback (IOMeter::pollTimer);
            for (size_t i = 0; i < c.rmsPolls.size(); ++i)
            {
                rms = c.rmsPolls[i];
                peak = c.peakPolls[i];
                meter.timerCallback (IOMeter::pollTimer);
            }

            const auto image = render (meter);
            // Read-out boxes at 482 by 256: RMS along the bottom, peak at the top, input on the
            // left, output on the right.
            const juce::Rectangle<int> rmsArea =
                output ? juce::Rectangle<int> (361, 191, 55, 20) : juce::Rectangle<int> (67, 191, 55, 20);
            const juce::Rectangle<int> peakArea =
                output ? juce::Rectangle<int> (411, 25, 44, 22) : juce::Rectangle<int> (30, 25, 44, 22);
            EXPECT_EQ (anyRed (image, rmsArea), c.rmsRed);
            EXPECT_EQ (anyRed (image, peakArea), c.peakRed);
        }
    }
}
} // namespace
