/*
 * Checks the editor's A/B comparison by clicking the real toggle and copy button through a
 * PanelFixture and reading the processor's abSlot, snapshotA and snapshotB. A switch stores the
 * state of the slot being left and then restores the other slot's snapshot. If that snapshot is
 * empty or unreadable, the parameters are left as they are. Copy writes the current state into the
 * inactive slot without switching. Later tests compare rendered pictures of the copy button for
 * each slot, and check that clicking a ratio or sidechain high-pass step area sets only its own
 * selector.
 */
#include "tests/editor/PanelTesting.h"

namespace
{
using panel_testing::PanelFixture;

// Each test gets a fresh PanelFixture, so the slot, snapshots and parameters start from the
// fixture's defaults. The helpers click real panel buttons so that the panel's own handlers run.
class MainPanelAB : public ::testing::Test
{
protected:
    MRVNGUI& panel() { return fixture.panel(); }
    PluginProcessor& processor() { return fixture.processor(); }
    void switchAB() { PanelFixture::click (panel().abToggle); }
    void copy() { PanelFixture::click (panel().abCopyButton); }

    PanelFixture fixture;
};

TEST_F (MainPanelAB, SwitchingToANeverFilledSlotKeepsTheParameters)
{
    fixture.setParameter (pAttackSldr, 30.0f);
    fixture.setParameter (pRatioSldr, 5.0f);

    switchAB();

    EXPECT_TRUE (panel().abToggle.getToggleState());
    EXPECT_EQ (processor().abSlot, 1);
    // Leaving A stores its state in snapshotA. B has never been filled, so nothing is restored and
    // the 30 and 5 set above stay in force.
    EXPECT_GT (processor().snapshotA.getSize(), 0u);
    EXPECT_TRUE (processor().snapshotB.isEmpty());
    EXPECT_FLOAT_EQ (fixture.parameter (pAttackSldr), 30.0f);
    EXPECT_FLOAT_EQ (fixture.parameter (pRatioSldr), 5.0f);

    // This change is made on B and then dropped: returning to A restores snapshotA, so attack goes
    // back to 30 on both the parameter and the knob.
    fixture.setParameter (pAttackSldr, -10.0f);
    switchAB();

    EXPECT_EQ (processor().abSlot, 0);
    EXPECT_FLOAT_EQ (fixture.parameter (pAttackSldr), 30.0f);
    EXPECT_NEAR (panel().attackKnob.getValue(), 30.0, 1.0e-3);
}

// The state left is always stored before the other is restored.
TEST_F (MainPanelAB, EachSlotKeepsItsOwnChanges)
{
    fixture.setParameter (pMixSldr, 20.0f);
    switchAB(); // to B
    fixture.setParameter (pMixSldr, 80.0f);
    fixture.setParameter (pHammerBtn, 1.0f);

    switchAB(); // to A
    EXPECT_FLOAT_EQ (fixture.parameter (pMixSldr), 20.0f);
    // Hammer was still off when A was stored, so setting it to 1 on B does not reach A.
    EXPECT_FLOAT_EQ (fixture.parameter (pHammerBtn), 0.0f);

    switchAB(); // to B
    EXPECT_FLOAT_EQ (fixture.parameter (pMixSldr), 80.0f);
    EXPECT_FLOAT_EQ (fixture.parameter (pHammerBtn), 1.0f);
    EXPECT_TRUE (panel().hammerToggle.getToggleState());
}

TEST_F (MainPanelAB, CopyOnAThenSwitchingToBStartsBAsACopy)
{
    fixture.setParameter (pReleaseSldr, 45.0f);
    fixture.setParameter (pScHpfFreq, 6.0f);
    copy();
    // Taken right after the copy, so snapshotB can be compared byte for byte with the state it
    // received.
    const auto copied = testing_support::stateOf (processor());

    switchAB();

    EXPECT_FLOAT_EQ (fixture.parameter (pReleaseSldr), 45.0f);
    EXPECT_FLOAT_EQ (fixture.parameter (pScHpfFreq), 6.0f);
    EXPECT_EQ (processor().snapshotB, copied);
}

TEST_F (MainPanelAB, CopyOnBFillsSlotA)
{
    switchAB(); // to B
    fixture.setParameter (pOutSldr, -7.0f);
    copy();
    // Changed after the copy so the check below can tell the copied -7 apart from the live value.
    fixture.setParameter (pOutSldr, 3.0f);

    switchAB(); // to A: the copy, not the state before

    EXPECT_FLOAT_EQ (fixture.parameter (pOutSldr), -7.0f);
}

TEST_F (MainPanelAB, CopyChangesNeitherTheSlotNorTheParameters)
{
    fixture.setParameter (pInSldr, 4.0f);
    copy();

    EXPECT_EQ (processor().abSlot, 0);
    // Copying on A fills B, the inactive slot, so snapshotA stays empty until A is left.
    EXPECT_TRUE (processor().snapshotA.isEmpty());
    EXPECT_FLOAT_EQ (fixture.parameter (pInSldr), 4.0f);
    EXPECT_FALSE (panel().abToggle.getToggleState());
}

// The slot and snapshots belong to the processor; a new panel shows them.
TEST_F (MainPanelAB, ReopenedPanelShowsTheActiveSlot)
{
    switchAB();
    // abSlot lives in the processor, so a panel built after the close must read it to set its
    // toggle.
    fixture.closePanel();
    fixture.openPanel();

    EXPECT_TRUE (panel().abToggle.getToggleState());

    switchAB();
    EXPECT_EQ (processor().abSlot, 0);
}

TEST_F (MainPanelAB, UnreadableSnapshotRestoresNothing)
{
    fixture.setParameter (pAttackSldr, 12.0f);
    // These eleven bytes are not a stored state. The switch must still move to slot 1 but restore
    // nothing, leaving attack at 12.
    processor().snapshotB.replaceAll ("not a state", 11);

    switchAB();

    EXPECT_FLOAT_EQ (fixture.parameter (pAttackSldr), 12.0f);
    EXPECT_EQ (processor().abSlot, 1);
}

// Renders the control and its children into a cleared ARGB image of the control's size, ignoring
// the control's alpha level, so that two renders can be compared pixel by pixel.
juce::Image pictureOf (juce::Component& control)
{
    juce::Image image (juce::Image::ARGB, control.getWidth(), control.getHeight(), true);
    juce::Graphics g (image);
    control.paintEntireComponent (g, true);
    return image;
}

// Walks only a's dimensions. The callers always pass two pictures of the same button, so both
// pictures share one size.
bool samePicture (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// The copy button shows which slot it would copy from, also in a new panel.
TEST_F (MainPanelAB, CopyButtonShowsTheActiveSlot)
{
    const auto onA = pictureOf (panel().abCopyButton);

    switchAB();
    const auto onB = pictureOf (panel().abCopyButton);
    EXPECT_FALSE (samePicture (onA, onB));

    fixture.closePanel();
    fixture.openPanel();
    // Rendered from the new panel, the button must match the B picture, so its look comes from the
    // processor's slot rather than from state kept in the old panel.
    EXPECT_TRUE (samePicture (pictureOf (panel().abCopyButton), onB));

    switchAB();
    EXPECT_TRUE (samePicture (pictureOf (panel().abCopyButton), onA));
}

//==============================================================================
TEST (MainPanelStepAreas, ClickingAnAreaSetsItsSelectorToThatStep)
{
    struct Case
    {
        const char* area;
        const juce::String& parameter;
        float before;
        float expected;
    };

    // In each case the before value differs from the expected value, so a click that did nothing
    // fails. The steps tried include both ends and a middle step of each selector.
    const Case cases[] = {
        {"ratio0btn", pRatioSldr, 4.0f, 0.0f}, {"ratio3btn", pRatioSldr, 0.0f, 3.0f},
        {"ratio6btn", pRatioSldr, 2.0f, 6.0f}, {"schp0btn", pScHpfFreq, 5.0f, 0.0f},
        {"schp4btn", pScHpfFreq, 0.0f, 4.0f},  {"schp9btn", pScHpfFreq, 1.0f, 9.0f},
    };

    PanelFixture fixture;
    auto& panel = fixture.panel();

    for (const auto& c : cases)
    {
        fixture.setParameter (c.parameter, c.before);
        // Ratio areas are looked up among the ratio step buttons and all others among the
        // sidechain high-pass ones. ASSERT ends the test when the named area is missing, because
        // the click below would dereference it.
        auto* area = panel_testing::stepArea (
            c.parameter == pRatioSldr ? panel.ratioStepButtons : panel.schpStepButtons, c.area);
        ASSERT_NE (area, nullptr) << c.area;

        PanelFixture::click (*area);

        EXPECT_FLOAT_EQ (fixture.parameter (c.parameter), c.expected) << c.area;
    }
}

TEST (MainPanelStepAreas, RatioAreasLeaveTheHighPassAlone)
{
    PanelFixture fixture;
    fixture.setParameter (pScHpfFreq, 3.0f);

    // The high-pass selector is set to 3 beforehand, so a stray write by the ratio area would
    // show.
    PanelFixture::click (*panel_testing::stepArea (fixture.panel().ratioStepButtons, "ratio5btn"));

    EXPECT_FLOAT_EQ (fixture.parameter (pScHpfFreq), 3.0f);
    EXPECT_FLOAT_EQ (fixture.parameter (pRatioSldr), 5.0f);
}
} // namespace
