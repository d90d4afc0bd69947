#include "editor/EditorTesting.h"

#include "support/WindowActivation.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using editor_testing::runLoop;

// The editor as an active window: the pointer and the keys travel the
// framework's own dispatch to whichever component holds the keyboard focus,
// and the menu opens in a window of its own, as on a desktop.
class BrowserKeysOnScreen : public editor_testing::EditorFixture
{
protected:
    BrowserKeysOnScreen()
    {
        const auto bytes = stateBytes();
        juce::File (presetsFolder().getFullPathName() + "/Bass" + Globals::PresetExtention)
            .replaceWithData (bytes.getData(), bytes.getSize());
        testing_support::showActiveOnDesktop (*editor);
    }

    ~BrowserKeysOnScreen() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        juce::Desktop::setMousePosition (pointerBefore);
        if (editor != nullptr)
            editor->removeFromDesktop();
        runLoop (50);
    }

    juce::MemoryBlock stateBytes()
    {
        juce::MemoryBlock bytes;
        processor.getStateInformation (bytes);
        return bytes;
    }

    void click (juce::Component& target)
    {
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = editor->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        juce::Desktop::setMousePosition (editor->localPointToGlobal (at.roundToInt()));
        for (auto modifiers :
             {juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys()})
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, modifiers,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
        runLoop (100);
    }

    // The key as the window system hands it to the window that has the focus.
    static void press (juce::ComponentPeer& peer, int keyCode)
    {
        peer.handleKeyPress (juce::KeyPress (keyCode));
        runLoop (100);
    }

    static juce::ComponentPeer* menuWindow (const juce::Component& editorWindow)
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer (i); &peer->getComponent() != &editorWindow)
                return peer;
        return nullptr;
    }

    // Opens the editor's menu with the mouse and chooses the item the Down
    // key reaches after the given number of steps.
    void chooseFromMenu (int steps)
    {
        click (editor->menuButton);
        auto* menu = menuWindow (*editor);
        ASSERT_NE (menu, nullptr) << "no menu window";
        for (int i = 0; i < steps; ++i)
            press (*menu, juce::KeyPress::downKey);
        press (*menu, juce::KeyPress::returnKey);
        runLoop (100);
    }

    // The window the window system sends the keys to.
    static juce::ComponentPeer* windowWithTheKeys()
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer (i); peer->isFocused())
                return peer;
        return nullptr;
    }

    void openTheBrowserOnDefault()
    {
        auto& browser = editor->mainPanel.presetManager;
        ASSERT_TRUE (browser.loadPresetIntoProcessor (
            juce::File (presetsFolder().getFullPathName() + "/Default" + Globals::PresetExtention)));
        if (browser.closeButton.isVisible())
            click (browser.presetNameBox);
        click (browser.presetNameBox);
        ASSERT_TRUE (browser.closeButton.isVisible());
        ASSERT_TRUE (browser.presetList.hasKeyboardFocus (true));
    }

    // Down reaches the list only where it has the keys: it loads the next
    // preset, after Default.
    void expectTheListHasTheKeys()
    {
        EXPECT_TRUE (editor->mainPanel.presetManager.presetList.hasKeyboardFocus (true));
        auto* peer = windowWithTheKeys();
        ASSERT_EQ (peer, editor->getPeer());
        press (*peer, juce::KeyPress::downKey);
        EXPECT_EQ (entry (Globals::pPresetName).toString(), "Bass");
    }

    const juce::Point<int> pointerBefore = juce::Desktop::getMousePosition();
};

// A component of the editor's window outside the browser, as a host or the
// editor could add.
struct OutsideTheBrowser : juce::TextButton
{
    explicit OutsideTheBrowser (juce::Component& editorWindow)
    {
        setWantsKeyboardFocus (true);
        editorWindow.addAndMakeVisible (*this);
        setBounds (editorWindow.getLocalBounds().removeFromBottom (20).removeFromLeft (20));
    }
};

// Another focus listener, as a host's could be, that sends the focus to its
// targets in turn whenever the focus is on none of them. It gives up after
// many reports: two listeners swapping the focus keep the message queue busy
// for ever, and the loop that empties it would never return.
struct FocusPuller : juce::FocusChangeListener
{
    explicit FocusPuller (bool looksAtTheFocusItself) : readsTheFocus (looksAtTheFocusItself)
    {
        juce::Desktop::getInstance().addFocusChangeListener (this);
    }

    ~FocusPuller() override { stop(); }

    void stop()
    {
        juce::Desktop::getInstance().removeFocusChangeListener (this);
        targets.clear();
    }

    void globalFocusChanged (juce::Component* focused) override
    {
        if (targets.empty() || calls == giveUpAfter)
            return;
        ++calls;
        auto* now = readsTheFocus ? juce::Component::getCurrentlyFocusedComponent() : focused;
        if (std::find (targets.begin(), targets.end(), now) == targets.end())
            targets[next++ % targets.size()]->grabKeyboardFocus();
    }

    bool holdsTheFocus() const
    {
        return std::any_of (targets.begin(), targets.end(), [] (auto* c) { return c->hasKeyboardFocus (false); });
    }

    static constexpr int giveUpAfter = 200;
    const bool readsTheFocus;
    std::vector<juce::Component*> targets; // the first is where the test puts the focus
    size_t next = 1;
    int calls = 0;
};

// The menu opens in a window of its own, which takes the keyboard focus, and
// window managers hand it back to the editor's window some time after the
// click that needs it: the framework then gives it to the component that held
// it when the window lost it (the menu button), whatever has taken it since.
TEST_F (BrowserKeysOnScreen, TheListHasTheKeysOnceTheBrowserOpensAlsoAfterTheMenuWasUsed)
{
    auto& browser = editor->mainPanel.presetManager;
    const auto defaultPreset = juce::File (presetsFolder().getFullPathName() + "/Default" + Globals::PresetExtention);
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);

    const std::pair<const char*, std::function<void()>> cases[] = {
        {"without the menu (control)", [] {}},
        {"after Show Labels", [this] { chooseFromMenu (3); }},
        {"after About",
         [this]
         {
             chooseFromMenu (1);
             click (editor->versionWindow);
         }},
    };

    for (const auto& [name, useTheMenu] : cases)
    {
        SCOPED_TRACE (name);
        ASSERT_TRUE (browser.loadPresetIntoProcessor (defaultPreset));
        const bool menuUsed = juce::String (name).startsWith ("after");
        useTheMenu();
        if (menuUsed)
            peer->handleFocusLoss();

        click (browser.presetNameBox);
        ASSERT_TRUE (browser.closeButton.isVisible());
        if (menuUsed)
            peer->handleFocusGain();
        runLoop (100);

        EXPECT_TRUE (browser.presetList.hasKeyboardFocus (true));
        press (*peer, juce::KeyPress::downKey);
        EXPECT_EQ (entry (Globals::pPresetName).toString(), "Bass");
        press (*peer, juce::KeyPress::returnKey);
        EXPECT_FALSE (browser.closeButton.isVisible());
        EXPECT_EQ (menuWindow (*editor), nullptr) << "Return opened the menu";
        juce::PopupMenu::dismissAllActiveMenus();
        runLoop (50);
    }
}

// Code, or the framework restoring a window's focus, that puts the keys on a
// component of the editor's window outside the open browser loses them to
// the list, in every opening of the browser.
TEST_F (BrowserKeysOnScreen, AComponentOfTheEditorsWindowOutsideTheBrowserLosesTheKeysToTheList)
{
    OutsideTheBrowser added (*editor);
    const std::pair<const char*, juce::Component*> cases[] = {
        {"the menu button", &editor->menuButton},
        {"a component added to the editor", &added},
        {"the menu button again", &editor->menuButton},
    };

    for (const auto& [name, outside] : cases)
    {
        SCOPED_TRACE (name);
        openTheBrowserOnDefault();
        outside->grabKeyboardFocus();
        runLoop (100);
        expectTheListHasTheKeys();
    }
}

// A window over the open browser, and where it takes the keys.
struct OtherWindow
{
    std::unique_ptr<juce::Component> window;
    juce::Component* focusTarget = nullptr;
    juce::TextEditor* textBox = nullptr;
    bool answered = false;
};

OtherWindow alertWindow (bool withTextBox)
{
    OtherWindow other;
    auto alert = std::make_unique<juce::AlertWindow> ("Presets", "The folder cannot be read.",
                                                      juce::MessageBoxIconType::WarningIcon);
    alert->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    if (withTextBox)
        alert->addTextEditor ("name", {});
    other.textBox = alert->getTextEditor ("name");
    other.focusTarget = other.textBox != nullptr ? static_cast<juce::Component*> (other.textBox) : alert.get();
    other.window = std::move (alert);
    return other;
}

// Other windows are the alert's or the host's: the keys stay wherever they
// put them, so they answer there, and the browser under them is left as it was.
TEST_F (BrowserKeysOnScreen, AWindowOfItsOwnOverTheOpenBrowserKeepsTheKeys)
{
    auto& browser = editor->mainPanel.presetManager;
    const std::pair<const char*, std::function<OtherWindow()>> cases[] = {
        {"a modal alert", [] { return alertWindow (false); }},
        {"a modal alert's text box", [] { return alertWindow (true); }},
        // Not modal: nothing would give it the keys back if the list took them.
        {"a window of the host's",
         []
         {
             OtherWindow other;
             auto box = std::make_unique<juce::TextEditor>();
             box->setSize (200, 24);
             other.focusTarget = other.textBox = box.get();
             other.window = std::move (box);
             return other;
         }},
    };

    for (const auto& [name, makeWindow] : cases)
    {
        SCOPED_TRACE (name);
        openTheBrowserOnDefault();
        auto other = makeWindow();
        testing_support::showActiveOnDesktop (*other.window);
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (other.window.get()))
            alert->enterModalState (
                true, juce::ModalCallbackFunction::create ([&other] (int chosen) { other.answered = chosen == 1; }));
        else
            other.textBox->onReturnKey = [&other] { other.answered = true; };
        runLoop (200);
        EXPECT_TRUE (other.window->hasKeyboardFocus (true)) << "as the window opened";

        other.focusTarget->grabKeyboardFocus();
        runLoop (200);
        EXPECT_TRUE (other.window->hasKeyboardFocus (true));
        EXPECT_FALSE (browser.presetList.hasKeyboardFocus (true));
        auto* keys = windowWithTheKeys();
        ASSERT_NE (keys, nullptr);
        EXPECT_EQ (keys, other.window->getPeer());

        if (other.textBox != nullptr)
        {
            keys->handleKeyPress (juce::KeyPress ('x', {}, 'x'));
            runLoop (50);
            EXPECT_EQ (other.textBox->getText(), "x");
        }
        press (*keys, juce::KeyPress::downKey);
        press (*keys, juce::KeyPress::returnKey);
        EXPECT_TRUE (other.answered) << "Return did not answer the window";
        EXPECT_TRUE (browser.closeButton.isVisible());
        EXPECT_EQ (entry (Globals::pPresetName).toString(), "Default");

        if (other.window->isCurrentlyModal())
            other.window->exitModalState (0);
        other.window.reset();
        runLoop (50);
        testing_support::showActiveOnDesktop (*editor);
    }
}

// A listener that sends the focus out of the browser whenever it moves would
// swap it with the list's endlessly: the list takes it back once, then leaves
// it until the focus has been somewhere else or the browser opens again.
TEST_F (BrowserKeysOnScreen, AnotherListenerThatKeepsTakingTheFocusOutGetsItAfterOneTakeBack)
{
    struct Case
    {
        const char* name;
        bool hearsAfterTheList;
        bool looksAtTheFocusItself;
        bool twoTargets;
    };
    const Case cases[] = {
        {"told of the focus before the list's listener", false, false, false},
        // Its move and the list's then reach the listeners as one report.
        {"after the list's listener, looking at the focus itself", true, true, false},
        {"moving the focus to two components in turn", false, false, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FocusPuller other (c.looksAtTheFocusItself);
        if (c.hearsAfterTheList)
        {
            // Listeners hear in the reverse of the order they were added in.
            openEditor();
            testing_support::showActiveOnDesktop (*editor);
        }
        auto& browser = editor->mainPanel.presetManager;
        OutsideTheBrowser added (*editor);
        openTheBrowserOnDefault();

        other.targets = {&editor->menuButton};
        if (c.twoTargets)
            other.targets.push_back (&added);
        other.targets.front()->grabKeyboardFocus();
        runLoop (500);
        const int calls = other.calls;
        runLoop (200);
        EXPECT_EQ (other.calls, calls) << "the focus still moves";
        EXPECT_LE (calls, 10) << "the listeners swapped the focus";
        EXPECT_TRUE (other.holdsTheFocus());

        // The browser still keeps its keys once the other listener has gone:
        // after the focus has been inside it, and in its next opening.
        other.stop();
        browser.presetTree.grabKeyboardFocus();
        runLoop (100);
        editor->menuButton.grabKeyboardFocus();
        runLoop (100);
        EXPECT_TRUE (browser.presetList.hasKeyboardFocus (true)) << "after the focus was in the tree";

        openTheBrowserOnDefault();
        editor->menuButton.grabKeyboardFocus();
        runLoop (100);
        expectTheListHasTheKeys();
    }
}
} // namespace
