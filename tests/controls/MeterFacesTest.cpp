#include <BinaryData.h>
#include <gtest/gtest.h>

#include "controls/CustomMeter.h"
#include "controls/IOMeter.h"
#include "controls/MeterScales.h"

namespace
{
juce::Image picture (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

juce::Image frameOf (const juce::Image& sheet, int frames, int frame)
{
    juce::Array<juce::Image> cut;
    IOMeter::setup (sheet, cut, frames);
    return cut[frame];
}

float brightness (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getPerceivedBrightness();
}

//==============================================================================
// The input/output meter's size in a window of the given width, as the main
// panel lays it out (241 x 128 of the 285 x 552 design grid, truncated).
juce::Point<int> meterSizeInWindow (int windowWidth)
{
    const auto windowHeight = static_cast<int> (windowWidth / 285.0 * 552.0);
    return {static_cast<int> (241.0f * static_cast<float> (windowWidth) / 285.0),
            static_cast<int> (128.0f * static_cast<float> (windowHeight) / 552.0)};
}

// The RMS read-outs print black on the dial face: each, at every window
// size, lies wholly on the face the background draws.
TEST (MeterFaces, RmsReadoutsLieOnTheDialFaceAtEverySize)
{
    for (const auto* background : {BinaryData::io_meter_background_png, BinaryData::io_meter_background_bypassed_png})
    {
        const auto image = picture (background, background == BinaryData::io_meter_background_png
                                                    ? BinaryData::io_meter_background_pngSize
                                                    : BinaryData::io_meter_background_bypassed_pngSize);

        for (const auto windowWidth : {285, 300, 400, 570, 800, 1115})
        {
            const auto size = meterSizeInWindow (windowWidth);
            juce::Image meter (juce::Image::ARGB, size.x, size.y, true);
            {
                juce::Graphics g (meter);
                g.drawImage (image, meter.getBounds().toFloat());
            }

            const auto sx = static_cast<float> (size.x) / IOMeter::gridWidth;
            const auto sy = static_cast<float> (size.y) / IOMeter::gridHeight;
            // The face below the dial's pivot, where no mark is drawn.
            const auto face = brightness (meter, static_cast<int> (240.0f * sx), static_cast<int> (222.0f * sy));
            const auto panel = brightness (meter, static_cast<int> (5.0f * sx), static_cast<int> (128.0f * sy));

            for (const int readout : {0, 2})
            {
                const auto grid = IOMeter::readoutGridArea (readout);
                const juce::Rectangle<int> area (
                    static_cast<int> (grid.getX() * sx), static_cast<int> (grid.getY() * sy),
                    static_cast<int> (grid.getWidth() * sx), static_cast<int> (grid.getHeight() * sy));

                for (int y = area.getY(); y < area.getBottom(); ++y)
                    for (int x = area.getX(); x < area.getRight(); ++x)
                        ASSERT_LT (std::abs (brightness (meter, x, y) - face), std::abs (face - panel) / 3.0f)
                            << "window " << windowWidth << ", read-out " << readout << " at " << x << ", " << y;
            }
        }
    }
}

// Each figure on the dial stands where the needles point at that level: the
// needle frame the meter shows for it crosses the figure's tick, and the
// figure is printed beyond it.
TEST (MeterFaces, DialFiguresStandWhereTheNeedlesShowThem)
{
    const auto background = picture (BinaryData::io_meter_background_png, BinaryData::io_meter_background_pngSize);
    const auto needles = picture (BinaryData::io_needle_in_png, BinaryData::io_needle_in_pngSize);
    const auto bx = static_cast<float> (background.getWidth()) / IOMeter::gridWidth;
    const auto by = static_cast<float> (background.getHeight()) / IOMeter::gridHeight;
    const juce::Point<float> pivot (MeterScales::pivotX, MeterScales::pivotY);
    const auto face = brightness (background, static_cast<int> (240.0f * bx), static_cast<int> (222.0f * by));

    // Whether any pixel within a small distance of a grid point is marked.
    const auto markedNear = [&] (juce::Point<float> point, float reach)
    {
        for (float dy = -reach; dy <= reach; dy += 0.5f)
            for (float dx = -reach; dx <= reach; dx += 0.5f)
                if (face - brightness (background, static_cast<int> ((point.x + dx) * bx),
                                       static_cast<int> ((point.y + dy) * by)) >
                    0.25f)
                    return true;
        return false;
    };

    for (const auto levelDb : MeterScales::dialFiguresDb)
    {
        SCOPED_TRACE (levelDb);
        const auto angle = MeterScales::needleAngle (MeterScales::levelPosition (levelDb));
        const auto tick =
            pivot.getPointOnCircumference ((MeterScales::tickInnerRadius + MeterScales::tickOuterRadius) / 2.0f, angle);

        EXPECT_TRUE (markedNear (tick, 1.5f)) << "no tick";
        EXPECT_TRUE (markedNear (pivot.getPointOnCircumference (MeterScales::figureRadius, angle), 3.0f))
            << "no figure";

        // The needle frame covers the needle area (73, 57) of the grid pixel
        // for grid unit.
        const auto needle =
            frameOf (needles, IOMeter::needleFrameCount, IOMeter::frameFor (levelDb, IOMeter::needleFrameCount));
        bool crosses = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                crosses = crosses || needle.getPixelAt (juce::roundToInt (tick.x - 73.0f) + dx,
                                                        juce::roundToInt (tick.y - 57.0f) + dy)
                                             .getAlpha() > 128;
        EXPECT_TRUE (crosses) << "the needle misses the tick";
    }
}

//==============================================================================
// The gain-reduction meter's figures stand where its lamps show them: each
// figure's tick lies within half a lamp of the end of the lamps lit for that
// reduction.
TEST (MeterFaces, ReductionFiguresStandWhereTheLampsShowThem)
{
    const auto sheet = picture (BinaryData::gr_meter_png, BinaryData::gr_meter_pngSize);
    constexpr int frames = 11;
    const auto full = frameOf (sheet, frames, frames - 1);
    const auto panel = brightness (full, full.getWidth() - 1, 0);
    const auto isLamp = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 120 && c.getBlue() < 120; };

    // The lamp row: the pixel row most lamps cross when all are lit.
    int lampRow = 0, mostLit = 0;
    for (int y = 0; y < full.getHeight(); ++y)
    {
        int lit = 0;
        for (int x = 0; x < full.getWidth(); ++x)
            lit += isLamp (full.getPixelAt (x, y)) ? 1 : 0;
        if (lit > mostLit)
            std::tie (lampRow, mostLit) = std::tuple (y, lit);
    }
    int lampsBottom = lampRow;
    while (lampsBottom + 1 < full.getHeight() && isLamp (full.getPixelAt (full.getWidth() / 4, lampsBottom + 1)))
        ++lampsBottom;

    const auto litEnd = [&] (const juce::Image& frame)
    {
        int end = -1;
        for (int x = 0; x < frame.getWidth(); ++x)
            if (isLamp (frame.getPixelAt (x, lampRow)))
                end = x;
        return end;
    };
    int firstLit = 0;
    while (!isLamp (full.getPixelAt (firstLit, lampRow)))
        ++firstLit;
    const auto lampWidth = static_cast<float> (litEnd (full) - firstLit) / 10.0f;

    // The ticks: the first pixel row below the lamps with one mark per figure.
    std::vector<float> ticks;
    for (int y = lampsBottom + 1; y < full.getHeight() && ticks.empty(); ++y)
    {
        std::vector<float> found;
        for (int x = 0; x < full.getWidth();)
        {
            if (brightness (full, x, y) - panel < 0.15f)
            {
                ++x;
                continue;
            }
            const auto start = x;
            while (x < full.getWidth() && brightness (full, x, y) - panel >= 0.15f)
                ++x;
            found.push_back (static_cast<float> (start + x - 1) / 2.0f);
        }
        if (found.size() == std::size (MeterScales::reductionFiguresDb))
            ticks = found;
    }
    ASSERT_FALSE (ticks.empty()) << "no scale under the lamps";

    meters::CustomMeter meter ([] { return 0.0f; }, [] { return false; });
    for (size_t i = 0; i < ticks.size(); ++i)
    {
        const auto reduction = MeterScales::reductionFiguresDb[i];
        const auto lit = litEnd (frameOf (sheet, frames, meter.frameFor (reduction)));
        EXPECT_LE (std::abs (ticks[i] - static_cast<float> (lit)), lampWidth / 2.0f + 2.0f) << reduction << " dB";
    }
}
} // namespace
