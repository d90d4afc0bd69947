#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testing_support
{
// Puts a component on the desktop as an active window, and returns only once
// the window system has reported the activation to the framework, so a test
// can move the keyboard focus without the activation moving it back later.
void showActiveOnDesktop (juce::Component& component);
} // namespace testing_support
