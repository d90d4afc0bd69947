// The X declarations of the framework are needed here only.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "support/WindowActivation.h"

#if JUCE_LINUX || JUCE_BSD
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace testing_support
{
// The activation reaches the framework as an X FocusIn event, and when that
// lands the framework gives the keyboard focus to the window's top component,
// taking it from whatever child held it. Bringing the window to the front
// waits for the server's answer, and Xlib reads the FocusIn into its own queue
// on the way; the event loop waits on the connection's socket, so it sees the
// event only once some later X event arrives, at a moment nobody chooses.
// Here the framework reads the whole queue at once instead.
void showActiveOnDesktop (juce::Component& component)
{
    component.addToDesktop (0);
    component.setVisible (true);
    component.toFront (true);

#if JUCE_LINUX || JUCE_BSD
    const auto* x11 = juce::X11Symbols::getInstance();
    if (auto* display = juce::XWindowSystem::getInstance()->getDisplay())
    {
        x11->xSync (display, False);
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x11->xConnectionNumber (display));
    }
#endif

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}
} // namespace testing_support
