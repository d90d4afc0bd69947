#include "editor/EditorTesting.h"

#include "support/WindowActivation.h"

#include <functional>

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

    const juce::Point<int> pointerBefore = juce::Desktop::getMousePosition();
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
} // namespace
