#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours every picture shares, so the controls look like one panel.
namespace Palette
{
inline const juce::Colour panel {0xff23262b};
inline const juce::Colour panelEdge {0xff3a3f46};
inline const juce::Colour metal {0xffb9bec6};
inline const juce::Colour metalDark {0xff6d737c};
inline const juce::Colour ink {0xffe8e6e1};
inline const juce::Colour inkDim {0xff8a8d92};
inline const juce::Colour lampOff {0xff4a3a22};
inline const juce::Colour lampOn {0xffffb13b};
inline const juce::Colour needle {0xffe0402c};
} // namespace Palette
