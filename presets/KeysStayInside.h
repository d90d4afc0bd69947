#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// While the browser is open the keys are its own. A window that gets the
// keyboard focus back has the framework restore the component that held it
// when the window lost it (the menu button, after the editor's menu), even
// where the browser has given the list the focus since: the list takes it
// back. Message thread only.
class KeysStayInside : public juce::FocusChangeListener
{
public:
    // The browser, the list inside it that takes the keys, and whether the
    // browser is open now.
    KeysStayInside (juce::Component& browser, juce::Component& list, std::function<bool()> browserIsOpen);
    ~KeysStayInside() override;

    void globalFocusChanged (juce::Component* focused) override;

private:
    juce::Component& browser;
    juce::Component& list;
    std::function<bool()> isOpen;

    // Another listener that sends the focus out of the browser whenever it
    // moves would swap it with this one for ever: the list takes it back once,
    // then leaves it until the focus has been somewhere else (in the browser
    // other than by that grab, in another window) or the browser has closed.
    bool tookBack = false;
    bool ownGrabUnreported = false;

    JUCE_DECLARE_NON_COPYABLE (KeysStayInside)
};
