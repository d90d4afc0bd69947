/*
 * Drives a real on-screen editor window with mouse events sent through its native peer, checking
 * behaviour that depends on hit-testing and the message loop: the size limits taken from the
 * displays, how presses dismiss the About overlay and the preset browser, the warning for a
 * missing guide, and closing the window while its menu is open. The fixture puts the editor on the
 * desktop, moves the system pointer with each event and restores the pointer and modifier keys
 * afterwards. Helpers split a click into press and release so a test can look at the state between
 * them, and loop pauses let timers and posted callbacks run.
 */
#include "editor/EditorTesting.h"

#include "editor/EditorSizing.h"

namespace
{
using editor_testing::runLoop;

// The editor in a real window, pressed through its peer as the system does.
class EditorOnScreen : public editor_testing::EditorFixture
{
protected:
    // Putting the editor on the desktop gives it the peer that mouse() sends through; the pause
    // lets the window appear before a test starts.
    EditorOnScreen()
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
        runLoop (100);
    }

    // Clears the modifier state left by the last simulated press and puts the system pointer back
    // where it was before the fixture moved it.
    ~EditorOnScreen() override
    {
        juce::ModifierKeys::currentModifiers = {};
        juce::Desktop::setMousePosition (pointerBefore);
        // A test may already have closed the editor, so only a live one is taken off the desktop;
        // the base destructor then resets the pointer.
        if (editor != nullptr)
            editor->removeFromDesktop();
    }

    void mouse (juce::Point<int> at, bool down)
    {
        auto* peer = editor->getPeer();
        // An ASSERT in a void helper only returns from the helper, so the test goes on with the
        // failure recorded and no event sent.
        ASSERT_NE (peer, nullptr);
        // The editor asks where the pointer really is, as on a desktop.
        juce::Desktop::setMousePosition (editor->localPointToGlobal (at));
        const auto modifiers =
            down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        // The position stays in the editor's own coordinates, which are the peer's, since the
        // editor is the component the peer was made for.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), modifiers,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    void press (juce::Point<int> at)
    {
        // Press and release at one point make a click; the pause lets any timer or posted reaction
        // run before the test looks.
        mouse (at, true);
        mouse (at, false);
        runLoop (60);
    }

    // A press whose release comes after dragging off to a point where it
    // clicks nothing, so only the press itself has an effect.
    void pressOnly (juce::Point<int> at) { mouse (at, true); }

    void dragOffAndRelease()
    {
        // The first event, with the button still down, drags there from wherever pressOnly
        // pressed, and the release then lands at the same point.
        const juce::Point<int> nowhere (editor->getWidth() - 2, editor->getHeight() / 2);
        mouse (nowhere, true);
        mouse (nowhere, false);
        runLoop (60);
    }

    juce::Point<int> inEditor (juce::Component& child, juce::Point<int> local)
    {
        return editor->getLocalPoint (&child, local);
    }

    // Read while the fixture is built, before the constructor body puts the editor on the desktop,
    // so the destructor can restore it.
    const juce::Point<int> pointerBefore = juce::Desktop::getMousePosition();

    // Searches every top-level window for a dialog with this title and returns the first; a caller
    // that wants it gone must delete it.
    static juce::DialogWindow* findDialog (const juce::String& title)
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* dialog = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                if (dialog->getName() == title)
                    return dialog;
        return nullptr;
    }
};

TEST_F (EditorOnScreen, GrowsUpToWhatTheDisplaysAllow)
{
    // The bounds join the user areas of all displays, so the limit follows the whole desktop
    // rather than a single screen.
    const auto area = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    const auto maximum =
        EditorSizing::maximumSize (static_cast<float> (area.getWidth()), static_cast<float> (area.getHeight()), 552.0);
    auto* constrainer = editor->getConstrainer();

    EXPECT_EQ (constrainer->getMaximumWidth(), maximum.x);
    EXPECT_EQ (constrainer->getMaximumHeight(), maximum.y);
    // The window is resizable only when the displays allow more than the design size.
    EXPECT_EQ (editor->isResizable(), maximum != juce::Point<int> (285, 552));
}

TEST_F (EditorOnScreen, APressOnTheLinkKeepsTheAboutOverlayAndAnyOtherHidesIt)
{
    // Calling the menu handler directly shows the overlay without opening the popup menu.
    editor->menuItemChosen (PluginEditor::MenuItemId::about);
    runLoop (100);
    ASSERT_TRUE (editor->versionWindow.isShowing());

    // Released away from the link, so no browser is started.
    auto& link = editor->versionWindow.websiteLink;
    // Pressing the link keeps the overlay wanted: showing stays 1 both before and after the
    // release.
    pressOnly (inEditor (link, link.getLocalBounds().getCentre()));
    EXPECT_EQ (editor->versionWindow.showing, 1);
    dragOffAndRelease();
    EXPECT_EQ (editor->versionWindow.showing, 1);
    runLoop (100);
    EXPECT_TRUE (editor->versionWindow.isShowing());

    // A point inside the overlay but off its link; this press clears showing, and the pause lets
    // the timer hide the overlay and bring back the panel and the menu button.
    press (inEditor (editor->versionWindow, {40, 150}));
    EXPECT_EQ (editor->versionWindow.showing, 0);
    runLoop (100);
    EXPECT_FALSE (editor->versionWindow.isShowing());
    EXPECT_TRUE (editor->mainPanel.isShowing());
    EXPECT_TRUE (editor->menuButton.isShowing());
}

TEST_F (EditorOnScreen, APressOutsideThePresetBrowserClosesItAndOneInsideKeepsIt)
{
    auto& browser = editor->mainPanel.presetManager;
    const auto area = browser.getBounds();
    ASSERT_FALSE (area.isEmpty());

    // Points on the browser's own left or top edge count as outside here, so a press there closes
    // it like a press below it.
    const struct
    {
        const char* where;
        juce::Point<int> at;
        bool staysOpen;
    } cases[] = {
        {"inside", {area.getX() + 3, area.getBottom() - 3}, true},
        {"on the left edge", {area.getX(), area.getCentreY()}, false},
        {"on the top edge", {area.getCentreX(), area.getY()}, false},
        {"below it", {area.getX() + 3, area.getBottom() + 2}, false},
    };

    for (const auto& c : cases)
    {
        // A point beyond the editor cannot be pressed, as below the browser can be when it reaches
        // the bottom, so that case is skipped.
        if (!editor->getLocalBounds().contains (c.at))
            continue;

        // The browser is reopened for each case, since the case before may have closed it.
        browser.setPMVisibility (true);
        runLoop (20);
        ASSERT_TRUE (browser.closeButton.isVisible()) << c.where;

        // Only the press is sent before the check; the drag-off release afterwards ends the
        // gesture without clicking whatever lies under the point.
        pressOnly (c.at);
        EXPECT_EQ (browser.closeButton.isVisible(), c.staysOpen) << c.where;
        dragOffAndRelease();
    }
}

TEST_F (EditorOnScreen, AMissingGuideShowsTheWarningAndAnExistingOneDoesNot)
{
    bool opened = false;
    // Replaces the system viewer so the test records whether a guide would be opened without
    // starting another program.
    editor->openGuide = [&opened] (const juce::File&)
    {
        opened = true;
        return true;
    };

    editor->menuItemChosen (PluginEditor::MenuItemId::darkGerman);
    runLoop (100);
    // The unique_ptr deletes the dialog at the reset below, so it does not stay open for the later
    // steps.
    std::unique_ptr<juce::DialogWindow> dialog (findDialog ("WARNING"));
    ASSERT_NE (dialog, nullptr);
    EXPECT_FALSE (opened);
    auto* message = dynamic_cast<juce::Label*> (dialog->getContentComponent());
    ASSERT_NE (message, nullptr);
    EXPECT_EQ (message->getText(), "File does not exist!");
    EXPECT_EQ (message->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (message->findColour (juce::Label::textColourId), juce::Colours::whitesmoke);
    EXPECT_EQ (dialog->getBackgroundColour(), juce::Colours::darkgrey);
    dialog.reset();

    // Creating the file at index 4, the path this item looks for, turns the same choice into a
    // call to openGuide with no warning.
    ASSERT_TRUE (juce::File (editor->userGuidePaths[4]).create());
    editor->menuItemChosen (PluginEditor::MenuItemId::darkGerman);
    runLoop (100);
    EXPECT_TRUE (opened);
    EXPECT_EQ (findDialog ("WARNING"), nullptr);
}

TEST_F (EditorOnScreen, TheMenuButtonOpensTheMenuAndClosingTheWindowDismissesIt)
{
    auto& desktop = juce::Desktop::getInstance();
    // Counted before the press, so the popup menu's window shows up as one extra desktop
    // component.
    const auto windowsBefore = desktop.getNumComponents();
    auto& button = editor->menuButton;
    press (inEditor (button, button.getLocalBounds().getCentre()));
    runLoop (100);
    EXPECT_GT (desktop.getNumComponents(), windowsBefore) << "no menu window";

    // Closing with the menu still open must dismiss it as well as remove the editor's own window,
    // which brings the count to one below the start.
    closeEditor();
    runLoop (100);
    EXPECT_EQ (desktop.getNumComponents(), windowsBefore - 1);

    // Nothing is left open, and the late result reached no editor.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}
} // namespace
