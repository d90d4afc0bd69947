#include "presets/KeysStayInside.h"

#include <utility>

KeysStayInside::KeysStayInside (juce::Component& browserToGuard, juce::Component& listToFocus,
                                std::function<bool()> browserIsOpen)
    : browser (browserToGuard), list (listToFocus), isOpen (std::move (browserIsOpen))
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

KeysStayInside::~KeysStayInside()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void KeysStayInside::globalFocusChanged (juce::Component* focused)
{
    // Only a component of this window outside the browser: alert windows and
    // the host's own windows keep the focus they are given.
    if (focused == nullptr || !isOpen() || !list.isShowing() || focused == &browser || browser.isParentOf (focused) ||
        focused->getTopLevelComponent() != browser.getTopLevelComponent())
        return;

    list.grabKeyboardFocus();
}
