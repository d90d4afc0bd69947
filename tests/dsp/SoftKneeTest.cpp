#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include "dsp/SoftKnee.h"

// The shortcut may only answer "no change" where the full curve computes
// exactly 0 dB, right up to the edge of the knee.
TEST (SoftKnee, ShortcutNeverChangesAResult)
{
    struct Case
    {
        float threshold, knee, ratio;
    };
    const Case cases[] = {
        { -14.0f, 12.0f, 4.0f },      { -14.0f, 0.0f, 2.157377f }, { (float) (-14.0 * 1.6180339), 0.0f, 35.888f },
        { -95.0f, 12.0f, 4.0f },      // the knee would start below the -100 dB floor
        { 0.0f, 3.3f, 1.618033f },    { -60.0f, 7.0f, 51.776f },
    };

    juce::Random random (17);
    for (const auto& c : cases)
    {
        SoftKnee shortcut;
        const float slope = 1.0f / c.ratio - 1.0f;
        const double start = std::pow (10.0, ((double) c.threshold - c.knee / 2.0f) / 20.0);
        int taken = 0;

        for (int i = 0; i < 200000; ++i)
        {
            // Mostly within a few parts per billion of the knee's start.
            const double spread = i % 2 == 0 ? 1.0e-8 : 0.2;
            const double linear = start * (1.0 + spread * (random.nextDouble() * 2.0 - 1.0));
            if (shortcut.isNeutral (linear, c.threshold, c.knee, slope))
            {
                ++taken;
                ASSERT_EQ (SoftKnee::gainChange (SoftKnee::levelDb (linear), c.threshold, c.knee, slope), 0.0f)
                    << "threshold " << c.threshold << " level " << linear;
            }
        }

        EXPECT_EQ (taken > 0, c.threshold - c.knee / 2.0f > -100.0f) << c.threshold;
        EXPECT_TRUE (shortcut.isNeutral (0.0, c.threshold, c.knee, 0.0f)); // ratio 1 never changes anything
    }
}

TEST (SoftKnee, ShortcutFollowsNewSettings)
{
    SoftKnee shortcut;
    const float slope = 1.0f / 4.0f - 1.0f;
    const double level = std::pow (10.0, -30.0 / 20.0);
    EXPECT_TRUE (shortcut.isNeutral (level, -14.0f, 12.0f, slope));
    EXPECT_FALSE (shortcut.isNeutral (level, -40.0f, 12.0f, slope));
    EXPECT_FALSE (shortcut.isNeutral (level, -14.0f, 40.0f, slope));
}
