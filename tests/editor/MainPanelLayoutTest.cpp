/*
 * Checks where the main panel places its children and step areas, and how its sliders set their
 * drag range and hit area, at the design size of 285 x 552 and after a resize to 570 x 1104. Each
 * table row pairs a label, used only in the failure message, with an accessor into the panel and
 * the expected values at both sizes. The first check in each test runs right after the fixture
 * builds the panel, so the tests depend on it opening at the design size. Each test then calls
 * setSize to show that the layout follows the new size.
 */
#include "tests/editor/PanelTesting.h"

#include <functional>

namespace
{
using panel_testing::PanelFixture;
using Child = std::function<juce::Component&(MRVNGUI&)>;

// One expected child position. get returns the child of whichever panel it is given, so one table
// serves both sizes.
struct Placement
{
    const char* child;
    Child get;
    juce::Rectangle<int> atDesignSize; // 285 x 552
    juce::Rectangle<int> atDoubleSize; // 570 x 1104
};

// Every design-size rectangle is the double-size one halved with the fraction dropped. For
// example, bypass 49 x 42 becomes 24 x 21 (24.5 truncated to 24), and phase x 51 becomes 25.
const Placement placements[] = {
    {"bypass", [] (MRVNGUI& p) -> juce::Component& { return p.bypassToggle; }, {1, 529, 24, 21}, {2, 1058, 49, 42}},
    {"phase", [] (MRVNGUI& p) -> juce::Component& { return p.phaseToggle; }, {25, 530, 22, 19}, {51, 1060, 45, 38}},
    {"sidechain", [] (MRVNGUI& p) -> juce::Component& { return p.scToggle; }, {49, 530, 24, 19}, {99, 1060, 48, 38}},
    {"sub", [] (MRVNGUI& p) -> juce::Component& { return p.subToggle; }, {75, 530, 32, 19}, {150, 1060, 65, 38}},
    {"oversampling",
     [] (MRVNGUI& p) -> juce::Component& { return p.osToggle; },
     {109, 530, 22, 19},
     {218, 1060, 45, 38}},
    {"oversampling type",
     [] (MRVNGUI& p) -> juce::Component& { return p.osTypeSelector; },
     {133, 530, 28, 19},
     {266, 1060, 56, 38}},
    {"hammer", [] (MRVNGUI& p) -> juce::Component& { return p.hammerToggle; }, {162, 530, 22, 19}, {325, 1060, 45, 38}},
    {"A/B", [] (MRVNGUI& p) -> juce::Component& { return p.abToggle; }, {186, 530, 38, 19}, {373, 1060, 77, 38}},
    {"A/B copy",
     [] (MRVNGUI& p) -> juce::Component& { return p.abCopyButton; },
     {226, 530, 26, 19},
     {452, 1060, 53, 38}},
    {"attack", [] (MRVNGUI& p) -> juce::Component& { return p.attackKnob; }, {23, 297, 62, 75}, {47, 594, 124, 150}},
    {"release",
     [] (MRVNGUI& p) -> juce::Component& { return p.releaseKnob; },
     {199, 297, 62, 75},
     {399, 594, 124, 150}},
    {"output", [] (MRVNGUI& p) -> juce::Component& { return p.outKnob; }, {199, 393, 62, 75}, {399, 787, 124, 150}},
    {"input", [] (MRVNGUI& p) -> juce::Component& { return p.inKnob; }, {23, 393, 62, 75}, {47, 787, 124, 150}},
    {"ratio", [] (MRVNGUI& p) -> juce::Component& { return p.ratioSelector; }, {53, 226, 211, 43}, {106, 453, 423, 87}},
    {"sidechain high-pass",
     [] (MRVNGUI& p) -> juce::Component& { return p.scHpfSelector; },
     {53, 479, 211, 43},
     {106, 959, 423, 87}},
    {"mix", [] (MRVNGUI& p) -> juce::Component& { return p.mixKnob; }, {111, 348, 62, 75}, {223, 697, 124, 150}},
    {"input/output meter",
     [] (MRVNGUI& p) -> juce::Component& { return p.ioMeter; },
     {22, 72, 241, 128},
     {45, 145, 482, 256}},
    {"gain-reduction meter",
     [] (MRVNGUI& p) -> juce::Component& { return p.grMeter; },
     {13, 38, 250, 28},
     {26, 76, 500, 57}},
};

TEST (MainPanelLayout, DesignRectanglesAreTruncatedAtDesignSizeAndExactAtTwiceIt)
{
    PanelFixture fixture;

    for (const auto& placement : placements)
        EXPECT_EQ (placement.get (fixture.panel()).getBounds(), placement.atDesignSize) << placement.child;

    // Twice the design size, where the layout's rectangles come out without rounding.
    fixture.panel().setSize (570, 1104);
    for (const auto& placement : placements)
        EXPECT_EQ (placement.get (fixture.panel()).getBounds(), placement.atDoubleSize) << placement.child;
}

TEST (MainPanelLayout, StepAreasLieBelowTheSelectorsAnsweringPart)
{
    // When ratio is true the row's area is looked up in the ratio step array; otherwise it is
    // looked up in the sidechain high-pass array.
    struct Area
    {
        bool ratio;
        const char* name;
        juce::Rectangle<int> atDesignSize;
        juce::Rectangle<int> atDoubleSize;
    };

    // At design size the ratio areas start at y 251, 25 below the ratio selector's top at 226. The
    // high-pass areas start at 502, 23 below their selector's top at 479. At double size the gaps
    // are 52 and 47.
    const Area areas[] = {
        {true, "ratio0btn", {69, 251, 20, 15}, {139, 505, 40, 30}},
        {true, "ratio3btn", {150, 251, 20, 15}, {300, 505, 40, 30}},
        {true, "ratio6btn", {229, 251, 20, 15}, {459, 505, 40, 30}},
        {false, "schp0btn", {67, 502, 20, 17}, {135, 1006, 40, 35}},
        {false, "schp1btn", {88, 502, 15, 17}, {177, 1006, 30, 35}},
        {false, "schp2btn", {105, 502, 17, 17}, {211, 1006, 35, 35}},
        {false, "schp9btn", {232, 502, 20, 17}, {466, 1006, 40, 35}},
    };

    PanelFixture fixture;
    auto& panel = fixture.panel();
    // Looks an area up by name in the array its row chooses; the result may be null.
    const auto find = [&panel] (const Area& area)
    { return panel_testing::stepArea (area.ratio ? panel.ratioStepButtons : panel.schpStepButtons, area.name); };

    for (const auto& area : areas)
    {
        auto* button = find (area);
        // ASSERT ends the test on a missing area, so the second loop can dereference every lookup
        // without checking again.
        ASSERT_NE (button, nullptr) << area.name;
        EXPECT_EQ (button->getBounds(), area.atDesignSize) << area.name;
    }

    panel.setSize (570, 1104);
    for (const auto& area : areas)
        EXPECT_EQ (find (area)->getBounds(), area.atDoubleSize) << area.name;
}

TEST (MainPanelLayout, StepAreasAreNamedByStepAndDrawnHalfTransparent)
{
    PanelFixture fixture;
    auto& panel = fixture.panel();

    // There is one area per step, indexed from 0: 7 for the ratio selector and 10 for the
    // high-pass selector.
    ASSERT_EQ (panel.ratioStepButtons.size(), 7);
    ASSERT_EQ (panel.schpStepButtons.size(), 10);

    for (int i = 0; i < panel.ratioStepButtons.size(); ++i)
        EXPECT_EQ (panel.ratioStepButtons[i]->getName(), "ratio" + juce::String (i) + "btn");
    for (int i = 0; i < panel.schpStepButtons.size(); ++i)
        EXPECT_EQ (panel.schpStepButtons[i]->getName(), "schp" + juce::String (i) + "btn");

    // Only the ratio areas are checked for alpha and parent.
    for (auto* area : panel.ratioStepButtons)
    {
        EXPECT_NEAR (area->getAlpha(), 0.5f, 0.01f); // stored in 8 bits
        EXPECT_EQ (area->getParentComponent(), &panel);
    }
}

TEST (MainPanelLayout, EmptyValueListMakesNoStepAreas)
{
    PanelFixture fixture;
    juce::OwnedArray<juce::ToggleButton> areas;
    const auto childrenBefore = fixture.panel().getNumChildComponents();

    // An empty value list must add no buttons to the array and no children to the panel.
    fixture.panel().setupButtonArray (areas, "none", {});

    EXPECT_TRUE (areas.isEmpty());
    EXPECT_EQ (fixture.panel().getNumChildComponents(), childrenBefore);
}

// Full-range drag distance: long for the knobs, short for the two selectors,
// the framework's default for the oversampling-type selector.
TEST (MainPanelLayout, DragSensitivityFollowsTheSlidersWidth)
{
    struct Case
    {
        const char* slider;
        std::function<juce::Slider&(MRVNGUI&)> get;
        int atDesignSize;
        int atDoubleSize;
    };

    // The drag range is the slider's width times a factor, with the fraction dropped. Knobs: 62 ×
    // 3.5 = 217 and 124 × 3.5 = 434. Selectors: 211 × 0.9 = 189.9 → 189 and 423 × 0.9 = 380.7 →
    // 380.
    const Case cases[] = {
        {"attack", [] (MRVNGUI& p) -> juce::Slider& { return p.attackKnob; }, 217, 434},
        {"mix", [] (MRVNGUI& p) -> juce::Slider& { return p.mixKnob; }, 217, 434},
        {"output", [] (MRVNGUI& p) -> juce::Slider& { return p.outKnob; }, 217, 434},
        {"ratio", [] (MRVNGUI& p) -> juce::Slider& { return p.ratioSelector; }, 189, 380},
        {"sidechain high-pass", [] (MRVNGUI& p) -> juce::Slider& { return p.scHpfSelector; }, 189, 380},
        {"oversampling type", [] (MRVNGUI& p) -> juce::Slider& { return p.osTypeSelector; }, 250, 250},
    };

    PanelFixture fixture;
    for (const auto& c : cases)
        EXPECT_EQ (c.get (fixture.panel()).getMouseDragSensitivity(), c.atDesignSize) << c.slider;

    fixture.panel().setSize (570, 1104);
    for (const auto& c : cases)
        EXPECT_EQ (c.get (fixture.panel()).getMouseDragSensitivity(), c.atDoubleSize) << c.slider;
}

TEST (MainPanelLayout, SteppedSelectorsAnswerOnlyInTheirUpperPart)
{
    PanelFixture fixture;
    auto& ratio = fixture.panel().ratioSelector;    // 211 x 43: upper 60 %
    auto& highPass = fixture.panel().scHpfSelector; // 211 x 43: upper 55 %

    // The ratio selector answers while y < 0.60 × 43 = 25.8, so row 25 answers and row 26 does
    // not. The high-pass selector answers while y < 0.55 × 43 = 23.65, so row 23 answers and row
    // 24 does not.
    EXPECT_TRUE (ratio.hitTest (100, 5));
    EXPECT_TRUE (ratio.hitTest (100, 25));
    EXPECT_FALSE (ratio.hitTest (100, 26));
    EXPECT_TRUE (highPass.hitTest (100, 23));
    EXPECT_FALSE (highPass.hitTest (100, 24));
    // The attack knob still answers at y 70, near its bottom, so the cut applies only to the
    // selectors.
    EXPECT_TRUE (fixture.panel().attackKnob.hitTest (30, 70));
}

// The children drawn last lie on top: the meters above the knobs, and the
// step areas above their selector.
TEST (MainPanelLayout, ChildrenAreStackedInTheirDrawingOrder)
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    // A lower child index means the child is drawn earlier and lies beneath children with higher
    // indices.
    const auto indexOf = [&panel] (juce::Component& child) { return panel.getIndexOfChildComponent (&child); };

    EXPECT_LT (indexOf (panel.bypassToggle), indexOf (panel.osTypeSelector));
    EXPECT_LT (indexOf (panel.ratioSelector), indexOf (*panel.ratioStepButtons.getFirst()));
    EXPECT_LT (indexOf (*panel.ratioStepButtons.getLast()), indexOf (panel.mixKnob));
    EXPECT_LT (indexOf (panel.scHpfSelector), indexOf (*panel.schpStepButtons.getFirst()));
    EXPECT_LT (indexOf (panel.outKnob), indexOf (panel.ioMeter));
    EXPECT_LT (indexOf (panel.hammerToggle), indexOf (panel.grMeter));
    // -1 shows that the info-dump toggle is not a child of the panel at all.
    EXPECT_EQ (indexOf (panel.infoDumpToggle), -1);
}
} // namespace
