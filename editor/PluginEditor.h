#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

#include "controls/ButtonLAF.h"
#include "controls/ScaledFrames.h"
#include "editor/EditorMenu.h"
#include "editor/MRVNGUI.h"
#include "editor/VersionWindowGui.h"
#include "processor/PluginProcessor.h"

// The window content the host shows for one instance: the main panel over the
// whole window, the menu button in the top right corner and the about
// overlay. It decides the window's size and limits, keeps the size in the
// settings entries, paints the panel's background, applies a just-loaded
// preset's settings at its next paint and closes the preset browser and the
// about overlay on presses outside them. Message thread only.
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::Button::Listener,
                     public juce::Slider::Listener,
                     public juce::MultiTimer
{
public:
    using MenuItemId = EditorMenu::MenuItemId;

    static constexpr int baseWidth = 285;
    static constexpr int overlayTimer = 4; // every 30 ms

    explicit PluginEditor (PluginProcessor& processor);
    ~PluginEditor() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    int getControlParameterIndex (juce::Component& control) override;
    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider*) override {}

    // Sizes the window from the stored width (the argument is not used).
    void setInitialSize (int unused);
    // Makes the five knobs' value boxes follow the labels option.
    void checkLabels();
    // Stores the size in the Default preset file.
    void setDefaultPresetWidthAndHeight (float width, float height);
    // The missing-guide dialog; nothing waits for it.
    void displayNoFileFoundMessage();

    // What the popup menu's result does (0 and unknown items: nothing).
    void menuItemChosen (int itemId);
    // Takes the blurred picture of the window and asks for the about overlay.
    void showAbout();

    //==========================================================================
    PluginProcessor& processor;
    MRVNGUI mainPanel;
    juce::PopupMenu popupMenu;
    LAFs::ButtonLAF menuButtonLAF{LAFs::ButtonLAF::menuBtn, true};
    juce::ToggleButton menuButton;
    juce::Image blurredSnapshot;
    juce::Colour overlayColour{0xff232323};
    VersionWindowGui versionWindow;
    juce::StringArray userGuidePaths; // in menu order, see UserGuides

    // How an existing guide reaches the system's viewer.
    std::function<bool (const juce::File&)> openGuide;

private:
    void applyResizeLimits();
    void storeWindowSize();
    void applyLoadedPresetSettings();
    void closePresetBrowserOnOutsidePress();
    void toggleLabels();
    void openUserGuide (int index);
    juce::var labelsOption();

    // The panel's background at the window's size, scaled once per size.
    ScaledFrames scaledBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
