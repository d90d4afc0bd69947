/*
 * Checks how the panel reads and writes its settings entries: the theme switch's stored state, the
 * theme option that can force a theme and hide the switch, and the saved window size. It also
 * checks the hidden info-dump parameter, through which a changed setting reaches the host.
 * checkBackgroundImg applies the current option and switch to the processor's theme, both meters
 * and the background image. The fixture stops the panel's two timers after every open, so each
 * test drives the host-request tick itself and no tick changes state between its steps.
 */
#include "tests/editor/PanelTesting.h"

#include <optional>

namespace
{
using panel_testing::PanelFixture;

// Timers stopped: the tests drive the host request themselves.
class MainPanelSettings : public ::testing::Test
{
protected:
    MainPanelSettings() { stopPanelTimers(); }

    void reopen (int width = panel_testing::designWidth, int height = panel_testing::designHeight)
    {
        // openPanel builds a new panel whose timers run again, so they must be stopped a second
        // time.
        fixture.openPanel (width, height);
        stopPanelTimers();
    }

    void stopPanelTimers()
    {
        panel().stopTimer (MRVNGUI::hostAndModifierTimer);
        panel().stopTimer (MRVNGUI::osTypeOpacityTimer);
    }

    MRVNGUI& panel() { return fixture.panel(); }
    PluginProcessor& processor() { return fixture.processor(); }

    // Pixels a control draws, in a picture of it alone.
    static int drawnPixels (juce::Component& control)
    {
        // The image starts cleared, so every pixel with alpha above 0 was drawn by the control or
        // its children.
        juce::Image image (juce::Image::ARGB, control.getWidth(), control.getHeight(), true);
        juce::Graphics g (image);
        control.paintEntireComponent (g, true);

        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return count;
    }

    PanelFixture fixture;
};

TEST_F (MainPanelSettings, ThemeSwitchStartsFromItsSettingsEntry)
{
    struct Case
    {
        std::optional<int> entry;
        bool on;
    };

    // Only entry 1 starts the switch off; 2, 0, a missing entry and the unknown 5 all start it on.
    const Case cases[] = {{1, false}, {2, true}, {0, true}, {std::nullopt, true}, {5, true}};

    for (const auto& c : cases)
    {
        // The panel is closed first so that the next open reads the changed entry. -99 in the
        // message marks the missing-entry case.
        fixture.closePanel();
        fixture.removeEntry (Globals::pThemeBtn);
        if (c.entry.has_value())
            fixture.setEntry (Globals::pThemeBtn, *c.entry);

        reopen();

        EXPECT_EQ (panel().themeToggle.getToggleState(), c.on) << (c.entry ? *c.entry : -99);
    }
}

// The option forces a theme (1 plain, 2 image) or leaves it to the switch;
// the switch shows only for no option, 0 or 3.
TEST_F (MainPanelSettings, ThemeOptionAndSwitchDecideTheThemeAndTheSwitchesVisibility)
{
    struct Case
    {
        std::optional<int> option;
        bool switchOn;
        int theme;
        bool switchShown;
    };

    // Options 1 and 2 force themes 0 and 1 and hide the switch. No option, 0 and 3 follow the
    // switch and show it. 4, 17 and -1 follow the switch but hide it.
    const Case cases[] = {
        {std::nullopt, true, 1, true},
        {std::nullopt, false, 0, true},
        {0, false, 0, true},
        {0, true, 1, true},
        {1, true, 0, false},
        {1, false, 0, false},
        {2, false, 1, false},
        {2, true, 1, false},
        {3, true, 1, true},
        {3, false, 0, true},
        {4, false, 0, false},
        {4, true, 1, false},
        {17, true, 1, false},
        {-1, true, 1, false},
        {-1, false, 0, false},
    };

    for (const auto& c : cases)
    {
        if (c.option.has_value())
            fixture.setEntry (Globals::pThemeOpt, *c.option);
        else
            fixture.removeEntry (Globals::pThemeOpt);

        // The state is set without notification, so nothing reacts until checkBackgroundImg runs.
        panel().themeToggle.setToggleState (c.switchOn, juce::dontSendNotification);
        panel().checkBackgroundImg();

        const auto label =
            "option " + (c.option ? juce::String (*c.option) : "none") + ", switch " + (c.switchOn ? "on" : "off");
        EXPECT_EQ (processor().currentTheme, c.theme) << label;
        EXPECT_EQ (panel().themeToggle.isVisible(), c.switchShown) << label;
        EXPECT_EQ (panel().ioMeter.theme, c.theme) << label;
        EXPECT_EQ (panel().grMeter.theme, c.theme) << label;
    }
}

TEST_F (MainPanelSettings, PlainThemeKeepsTheBackgroundTheImageThemeLoaded)
{
    panel().themeToggle.setToggleState (true, juce::dontSendNotification);
    panel().checkBackgroundImg();
    ASSERT_TRUE (panel().backgroundImage.isValid());
    // The loaded background is 570 x 1104, twice the panel's design size.
    EXPECT_EQ (panel().backgroundImage.getBounds(), juce::Rectangle<int> (0, 0, 570, 1104));

    panel().themeToggle.setToggleState (false, juce::dontSendNotification);
    panel().checkBackgroundImg();

    EXPECT_EQ (processor().currentTheme, 0);
    // Going plain keeps the image that the image theme already loaded.
    EXPECT_TRUE (panel().backgroundImage.isValid());
}

TEST_F (MainPanelSettings, PanelOpenedInThePlainThemeHasNoBackground)
{
    fixture.setEntry (Globals::pThemeBtn, 1);
    reopen();

    EXPECT_EQ (processor().currentTheme, 0);
    // Opening in the plain theme loads no background at all.
    EXPECT_FALSE (panel().backgroundImage.isValid());
}

// Knobs and selectors draw nothing in the plain theme; the oversampling-type
// selector and the switches keep their pictures.
TEST_F (MainPanelSettings, ThemeChangeReskinsTheThemedControls)
{
    // Turning oversampling on and running one opacity tick makes the oversampling-type selector
    // opaque, so the later check can find its drawn pixels.
    fixture.setParameter (pOSBtn, 1.0f);
    panel().timerCallback (MRVNGUI::osTypeOpacityTimer);
    const std::initializer_list<MSlider*> themed = {&panel().attackKnob, &panel().mixKnob, &panel().ratioSelector,
                                                    &panel().scHpfSelector, &panel().inKnob};
    for (auto* control : themed)
        EXPECT_GT (drawnPixels (*control), 0) << control->getName();

    // Option 1 forces the plain theme.
    fixture.setEntry (Globals::pThemeOpt, 1);
    panel().checkBackgroundImg();

    for (auto* control : themed)
        EXPECT_EQ (drawnPixels (*control), 0) << control->getName();
    EXPECT_GT (drawnPixels (panel().osTypeSelector), 0);
    EXPECT_GT (drawnPixels (panel().scToggle), 0);

    // Option 2 brings back the image theme, and with it the knob pictures.
    fixture.setEntry (Globals::pThemeOpt, 2);
    panel().checkBackgroundImg();
    EXPECT_GT (drawnPixels (panel().attackKnob), 0);
}

TEST_F (MainPanelSettings, ThemeSwitchClickStoresItsStateAndAsksTheHostWithoutReskinning)
{
    // The test starts with the switch on and theme 1.
    ASSERT_TRUE (panel().themeToggle.getToggleState());
    ASSERT_EQ (processor().currentTheme, 1);

    PanelFixture::click (panel().themeToggle);

    // The first click turns the switch off and stores 1 as an int; the second click turns it on
    // and stores 2. The theme stays 1, because a click only records its state and requests a host
    // update.
    EXPECT_TRUE (fixture.entry (Globals::pThemeBtn).isInt());
    EXPECT_EQ (static_cast<int> (fixture.entry (Globals::pThemeBtn)), 1);
    EXPECT_TRUE (processor().notifyHostRequest);
    EXPECT_EQ (processor().currentTheme, 1);

    PanelFixture::click (panel().themeToggle);
    EXPECT_EQ (static_cast<int> (fixture.entry (Globals::pThemeBtn)), 2);
}

TEST_F (MainPanelSettings, SizeSaveStoresThePanelsSizeAndRaisesTheModifiedMarker)
{
    reopen (400, 775);
    // Cleared so that only the click can raise the marker.
    processor().redDotPending = false;

    PanelFixture::click (panel().sizeSaveButton);

    // The stored size is the panel's current size, 400 x 775, not the design size.
    EXPECT_EQ (static_cast<int> (fixture.entry (Globals::pWindowWidth)), 400);
    EXPECT_EQ (static_cast<int> (fixture.entry (Globals::pWindowHeight)), 775);
    EXPECT_TRUE (fixture.entry (Globals::pWindowWidth).isInt());
    EXPECT_TRUE (processor().redDotPending);
    EXPECT_TRUE (processor().notifyHostRequest);
}

// The host learns of a changed setting through the hidden switch: one flip
// of its parameter per tick with a request, however many requests came.
TEST_F (MainPanelSettings, HostRequestsFlipTheHiddenSwitchOncePerTick)
{
    ASSERT_FLOAT_EQ (fixture.parameter (pInfoDump), 0.0f);

    processor().notifyHostRequest = true;
    // Two requests arrive within one tick, yet the tick flips the parameter only once.
    panel().saveCurrentPluginWindowSize(); // a second request in the same tick
    panel().timerCallback (MRVNGUI::hostAndModifierTimer);
    panel_testing::runLoop (30);

    EXPECT_FALSE (processor().notifyHostRequest);
    EXPECT_FLOAT_EQ (fixture.parameter (pInfoDump), 1.0f);

    // A tick with no pending request leaves the parameter at 1.
    panel().timerCallback (MRVNGUI::hostAndModifierTimer);
    panel_testing::runLoop (30);
    EXPECT_FLOAT_EQ (fixture.parameter (pInfoDump), 1.0f);

    // A fresh request flips the parameter back to 0.
    processor().notifyHostRequest = true;
    panel().timerCallback (MRVNGUI::hostAndModifierTimer);
    panel_testing::runLoop (30);
    EXPECT_FLOAT_EQ (fixture.parameter (pInfoDump), 0.0f);
}

TEST_F (MainPanelSettings, HiddenSwitchChangeReachesTheHost)
{
    // Records the index of every parameter change the processor reports to its listeners.
    struct Listener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { indices.add (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        juce::Array<int> indices;
    } host;
    processor().addListener (&host);

    processor().notifyHostRequest = true;
    panel().timerCallback (MRVNGUI::hostAndModifierTimer);
    panel_testing::runLoop (30);
    // Removed while host, a local, is still alive.
    processor().removeListener (&host);

    const auto infoDumpIndex = testing_support::parameter (processor(), pInfoDump).getParameterIndex();
    EXPECT_TRUE (host.indices.contains (infoDumpIndex));
}
} // namespace
