#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class PluginProcessor;

// The about overlay: a translucent panel with the logo, the product's name,
// version and build date, the plug-in format and the system, and a link to
// the maker's web site. The editor shows it as a plain child over a blurred
// picture of itself and drives showing / shownState from its timer.
class VersionWindowGui : public juce::AudioProcessorEditor
{
public:
    explicit VersionWindowGui (PluginProcessor& processor);
    ~VersionWindowGui() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The lines drawn under the logo.
    juce::String aboutText() const;

    // The picture shown under the overlay: a 7 x 7 Gaussian blur (radius 3)
    // of the snapshot, the same size.
    static juce::Image blurred (const juce::Image& snapshot);

    static const juce::String websiteAddress;
    static const juce::String websiteName;

    //==========================================================================
    juce::HyperlinkButton websiteLink;
    juce::String versionText{"1.5.1"};
    juce::String buildDate;
    juce::String buildYear;
    int showing = 0;     // the overlay is wanted while this is not 0
    int shownState = -1; // the value of showing the editor last carried to its children
    int designWidth = 500;
    int designHeight = 250;
    PluginProcessor& processor;
    juce::Image logo;

    // The logo's square, centred at (0.5 w, 0.2 h) and 0.3 w wide.
    juce::Rectangle<float> logoArea() const;
    // Where the text goes: the bottom 70 % of the overlay.
    juce::Rectangle<float> textArea() const;
    float textHeight() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VersionWindowGui)
};
