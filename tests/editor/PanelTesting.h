#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "editor/MRVNGUI.h"
#include "support/ChainTesting.h"

// Helpers shared by the main panel's tests.
namespace panel_testing
{
constexpr int designWidth = 285;
constexpr int designHeight = 552;

inline void runLoop (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// A processor in a fresh presets folder, set to its buses as a host would,
// and a main panel on it at the design size. The panel can be rebuilt, as an
// editor closed and opened again.
class PanelFixture
{
public:
    explicit PanelFixture (const chain_testing::Layout& layout = chain_testing::stereoWithStereoSidechain())
        : host (layout)
    {
        openPanel();
    }

    PluginProcessor& processor() { return host.get(); }
    MRVNGUI& panel() { return *mainPanel; }

    void openPanel (int width = designWidth, int height = designHeight)
    {
        mainPanel.reset();
        mainPanel = std::make_unique<MRVNGUI> (processor());
        mainPanel->setSize (width, height);
    }

    void closePanel() { mainPanel.reset(); }

    void setParameter (const juce::String& identifier, float value) { host.set (identifier, value); }
    float parameter (const juce::String& identifier) { return testing_support::realValue (processor(), identifier); }

    void setEntry (const juce::String& key, const juce::var& value)
    {
        processor().setEXTRAState (value, key, Globals::pEXTRATree);
    }
    void removeEntry (const juce::String& key)
    {
        auto& state = processor().valueTreeState.state;
        for (int i = state.getNumChildren(); --i >= 0;)
            if (state.getChild (i).hasType (Globals::pEXTRATree) &&
                state.getChild (i).getProperty ("id").toString().equalsIgnoreCase (key))
                state.removeChild (i, nullptr);
    }
    juce::var entry (const juce::String& key) { return processor().getEXTRAState (key, Globals::pEXTRATree); }

    // A click through the button's own click path, delivered by the message loop.
    static void click (juce::Button& button)
    {
        button.triggerClick();
        runLoop (30);
    }

    chain_testing::Host host;

private:
    std::unique_ptr<MRVNGUI> mainPanel;
};

inline juce::ToggleButton* stepArea (juce::OwnedArray<juce::ToggleButton>& areas, const juce::String& name)
{
    for (auto* area : areas)
        if (area->getName() == name)
            return area;
    return nullptr;
}
} // namespace panel_testing
