/*
 * Draws the about overlay and builds the blurred picture the editor shows under it. The
 * constructor fixes the design size of 500 x 250, loads the logo from the embedded data and adds
 * the link; resized places the link, and paint draws a rounded black panel at 80 % opacity with
 * the logo and the about text. Every position and the font size are fractions of the current size,
 * so the overlay scales as a whole. blurred is static and needs no instance.
 */
#include "editor/VersionWindowGui.h"

#include <BinaryData.h>

#include "controls/Fonts.h"
#include "processor/PluginProcessor.h"

const juce::String VersionWindowGui::websiteAddress{"https://kestrune.example"};
const juce::String VersionWindowGui::websiteName{"kestrune.example"};

namespace
{
// "Mmm dd yyyy", the day padded with a blank: the compiler's own form.
juce::String buildDateText()
{
    return __DATE__;
}
} // namespace

// buildYear reads buildDate, so it relies on buildDate being declared before it in the class, as
// it is; the year is the last four characters of the "Mmm dd yyyy" text.
VersionWindowGui::VersionWindowGui (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      // Given at construction: the framework's setURL copies an empty block
      // through a null pointer (harmless, but the sanitizers stop on it).
      websiteLink (websiteName, juce::URL (websiteAddress)), buildDate (buildDateText()),
      buildYear (buildDate.getLastCharacters (4)), processor (p)
{
    setSize (designWidth, designHeight);
    logo = juce::ImageCache::getFromMemory (BinaryData::aboutlogo_png, BinaryData::aboutlogo_pngSize);

    addAndMakeVisible (websiteLink);
}

VersionWindowGui::~VersionWindowGui() = default;

void VersionWindowGui::resized()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // At 500 x 250 the link is 300 x 17 (0.07 x 250 = 17.5, truncated), centred at (250, 237),
    // which gives bounds starting at (100, 229).
    const auto linkWidth = static_cast<int> (0.6f * w);
    const auto linkHeight = static_cast<int> (0.07f * h);
    const auto centreX = static_cast<int> (0.5f * w);
    const auto centreY = static_cast<int> (0.95f * h);

    websiteLink.setBounds (centreX - linkWidth / 2, centreY - linkHeight / 2, linkWidth, linkHeight);
}

juce::Rectangle<float> VersionWindowGui::logoArea() const
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto side = 0.3f * w;
    // The top is 0.2 h less half the side, so the square's centre sits at 0.2 h; at 500 x 250 this
    // gives a 150 x 150 square at (175, -25).
    return {0.35f * w, 0.2f * h - 0.15f * w, side, side};
}

juce::Rectangle<float> VersionWindowGui::textArea() const
{
    const auto h = getHeight();
    // At 250 high, t is 175, so the text fills y 75 to 250.
    const auto t = juce::jmin (h, static_cast<int> (0.7f * static_cast<float> (h)));
    return {0.0f, static_cast<float> (h - t), static_cast<float> (getWidth()), static_cast<float> (t)};
}

float VersionWindowGui::textHeight() const
{
    // Keeps 15 px at the design height; at 500 high the font is 30 px.
    return static_cast<float> (getHeight()) * 15.0f / static_cast<float> (designHeight);
}

juce::String VersionWindowGui::aboutText() const
{
    // Only the first seven characters of the system's name are shown.
    return Globals::ProjectName + " v" + versionText + "\n" + "Build date: " + buildDate + "\n" + "\n" +
           processor.wrapperTypeName + " plug-in for " + juce::SystemStats::getOperatingSystemName().substring (0, 7);
}

void VersionWindowGui::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    g.setColour (juce::Colours::black);
    g.setOpacity (0.8f);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 0.02f * w);
    g.setOpacity (1.0f);

    g.setFont (Fonts::plain (textHeight()));
    g.setColour (juce::Colours::white);

    if (logo.isValid())
        g.drawImage (logo, logoArea());

    // Up to 10 lines, and a minimum horizontal scale of 1.0 means lines are never squeezed to fit.
    g.drawFittedText (aboutText(), textArea().toNearestInt(), juce::Justification::centred, 10, 1.0f);
}

juce::Image VersionWindowGui::blurred (const juce::Image& snapshot)
{
    // The kernel reads the untouched snapshot and writes into the copy, so the result has the
    // snapshot's size and no pixel is blurred twice.
    auto result = snapshot.createCopy();
    juce::ImageConvolutionKernel kernel (7);
    kernel.createGaussianBlur (3.0f);
    kernel.applyToImage (result, snapshot, snapshot.getBounds());
    return result;
}
