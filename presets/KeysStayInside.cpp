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
    // The desktop reports the focus some time after it moved, and once for
    // several moves: the first report after the list's grab is that grab's.
    const bool ownGrab = std::exchange (ownGrabUnreported, false) && focused == &list;

    if (!isOpen())
    {
        tookBack = false;
        return;
    }

    // Losing the window says nothing about who has the keys inside it.
    if (focused == nullptr)
        return;

    // Only a component of this window outside the browser: alert windows and
    // the host's own windows keep the focus they are given.
    const bool inside = focused == &browser || browser.isParentOf (focused);
    if (inside || focused->getTopLevelComponent() != browser.getTopLevelComponent())
    {
        if (!ownGrab)
            tookBack = false;
        return;
    }

    if (tookBack || !list.isShowing())
        return;

    list.grabKeyboardFocus();
    // A grab the window system refuses moves nothing and is never reported.
    tookBack = ownGrabUnreported = list.hasKeyboardFocus (true);
}
