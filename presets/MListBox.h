#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The preset list: a list box with its own background and frame that hands
// every key to its owner and consumes it.
class MListBox : public juce::ListBox
{
public:
    explicit MListBox (const juce::String& componentName = {});
    ~MListBox() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    // Always true: the browser's panel must never see a key meant for the list.
    bool keyPressed (const juce::KeyPress& key) override;

    std::function<bool (const juce::KeyPress&)> onKeyPress;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MListBox)
};
