/*
 * Checks the about overlay that VersionWindowGui draws for a PluginProcessor: its starting state,
 * a layout that scales with its size, the link, the text built from the wrapper name and the
 * system, the build date, the logo, the painted pixels and the static blur helper on its own. The
 * fixture builds fresh shared documents, then a processor, then the overlay over that processor,
 * so each test starts from the same state.
 */
#include <gtest/gtest.h>

#include <regex>

#include "editor/VersionWindowGui.h"
#include "processor/PluginProcessor.h"
#include "support/ProcessorTesting.h"

namespace
{
class AboutOverlayFixture : public ::testing::Test
{
protected:
    testing_support::FreshSharedDocuments documents;
    PluginProcessor processor;
    // Members are built in declaration order, so the overlay is made only once the documents and
    // the processor above it exist.
    VersionWindowGui overlay{processor};
};

TEST_F (AboutOverlayFixture, StartsHiddenWithNothingCarriedYet)
{
    EXPECT_EQ (overlay.showing, 0);
    EXPECT_EQ (overlay.shownState, -1);
    EXPECT_EQ (overlay.getWidth(), 500);
    EXPECT_EQ (overlay.getHeight(), 250);
}

TEST_F (AboutOverlayFixture, AtTheDesignSizeMatchesItsLayout)
{
    overlay.setSize (275, 300);

    // At 275 by 300 the link starts a fifth of the way in (55), spans three fifths of the width
    // (165) and is 21 high. The next test doubles the size, and these three values double with it.
    EXPECT_EQ (overlay.websiteLink.getBounds(), juce::Rectangle<int> (55, 275, 165, 21));
    EXPECT_FLOAT_EQ (overlay.textHeight(), 18.0f);

    const auto logo = overlay.logoArea();
    EXPECT_FLOAT_EQ (logo.getWidth(), 82.5f);
    EXPECT_FLOAT_EQ (logo.getHeight(), 82.5f);
    EXPECT_FLOAT_EQ (logo.getCentreX(), 137.5f);
    EXPECT_FLOAT_EQ (logo.getCentreY(), 60.0f);

    // The text area begins at y 90, below the logo, and fills the rest of the height: 300 - 90 =
    // 210.
    EXPECT_EQ (overlay.textArea(), juce::Rectangle<float> (0.0f, 90.0f, 275.0f, 210.0f));
}

TEST_F (AboutOverlayFixture, FollowsTheEditorWhenResized)
{
    overlay.setSize (550, 600);

    EXPECT_EQ (overlay.websiteLink.getBounds(), juce::Rectangle<int> (110, 549, 330, 42));
    EXPECT_FLOAT_EQ (overlay.textHeight(), 36.0f);
    EXPECT_FLOAT_EQ (overlay.logoArea().getWidth(), 165.0f);
}

TEST_F (AboutOverlayFixture, TheLinkLeadsToTheMakersSite)
{
    EXPECT_EQ (overlay.websiteLink.getURL().toString (false), VersionWindowGui::websiteAddress);
    EXPECT_EQ (overlay.websiteLink.getButtonText(), VersionWindowGui::websiteName);
    EXPECT_TRUE (overlay.websiteLink.isVisible());
    EXPECT_TRUE (VersionWindowGui::websiteAddress.startsWith ("https://"));
}

TEST_F (AboutOverlayFixture, TextNamesProductBuildFormatAndSystem)
{
    processor.wrapperTypeName = "AU";
    const auto lines = juce::StringArray::fromLines (overlay.aboutText());

    ASSERT_EQ (lines.size(), 4);
    EXPECT_EQ (lines[0], "Morvane v1.5.1");
    EXPECT_EQ (lines[1], "Build date: " + overlay.buildDate);
    EXPECT_EQ (lines[2], "");
    // After the format name, only the first seven characters of the system name are expected.
    EXPECT_EQ (lines[3], "AU plug-in for " + juce::SystemStats::getOperatingSystemName().substring (0, 7));
}

TEST_F (AboutOverlayFixture, WithoutAFormatNameThatPartStaysEmpty)
{
    processor.wrapperTypeName = {};
    EXPECT_TRUE (juce::StringArray::fromLines (overlay.aboutText())[3].startsWith (" plug-in for "));
}

TEST_F (AboutOverlayFixture, BuildDateIsMonthDayAndYear)
{
    // The day is two characters and space-padded below 10, as in the layout of the standard
    // __DATE__ macro.
    const std::regex form ("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] [0-9]{4}");
    EXPECT_TRUE (std::regex_match (overlay.buildDate.toStdString(), form)) << overlay.buildDate;
    EXPECT_EQ (overlay.buildYear, overlay.buildDate.getLastCharacters (4));
}

TEST_F (AboutOverlayFixture, LogoIsTheEmbeddedSquarePicture)
{
    ASSERT_TRUE (overlay.logo.isValid());
    EXPECT_EQ (overlay.logo.getWidth(), 512);
    EXPECT_EQ (overlay.logo.getHeight(), 512);
}

TEST_F (AboutOverlayFixture, PaintsATranslucentBlackPanelWithWhiteText)
{
    overlay.setSize (275, 300);
    juce::Image picture (juce::Image::ARGB, 275, 300, true);
    {
        juce::Graphics g (picture);
        // Passing false keeps the component's own alpha applied while it paints into the image.
        overlay.paintEntireComponent (g, false);
    }

    // Away from the logo, the text and the rounded corners: the veil alone.
    const auto veil = picture.getPixelAt (20, 100);
    EXPECT_NEAR (veil.getFloatAlpha(), 0.8f, 0.01f);
    EXPECT_EQ (veil.getRed(), 0);

    // Something white is written in the text area.
    bool sawText = false;
    // Scans rows from 90, the top of the text area, up to 270, which stays above the link at 275.
    // The first bright pixel ends both loops.
    for (int y = 90; y < 270 && !sawText; ++y)
        for (int x = 0; x < 275 && !sawText; ++x)
            sawText = picture.getPixelAt (x, y).getBrightness() > 0.9f;
    EXPECT_TRUE (sawText);
}

TEST (AboutOverlayBlur, SpreadsAPointOverItsNeighboursAndKeepsTheSize)
{
    juce::Image snapshot (juce::Image::ARGB, 40, 30, true);
    snapshot.setPixelAt (20, 15, juce::Colours::white);

    // The input is one white pixel at (20, 15) in a clear 40 by 30 image. After the blur, that
    // pixel has lost opacity, pixels two steps away have gained some, and a pixel ten steps away
    // has none.
    const auto blurred = VersionWindowGui::blurred (snapshot);

    ASSERT_EQ (blurred.getBounds(), snapshot.getBounds());
    EXPECT_LT (blurred.getPixelAt (20, 15).getAlpha(), 255);
    EXPECT_GT (blurred.getPixelAt (22, 15).getAlpha(), 0);
    EXPECT_GT (blurred.getPixelAt (20, 17).getAlpha(), 0);
    EXPECT_EQ (blurred.getPixelAt (30, 15).getAlpha(), 0);
    // The snapshot itself is untouched.
    EXPECT_EQ (snapshot.getPixelAt (20, 15).getAlpha(), 255);
}

TEST (AboutOverlayBlur, LeavesAnEvenPictureEven)
{
    juce::Image snapshot (juce::Image::RGB, 32, 32, false);
    snapshot.clear (snapshot.getBounds(), juce::Colour (0xff336699));

    // Each point lies at least four pixels from every edge. For example, (27, 10) is four from the
    // right edge of 32, so the flat colour must come back exact there.
    const auto blurred = VersionWindowGui::blurred (snapshot);

    // Away from the borders, where the framework's kernel sees black.
    for (const auto& p : {juce::Point<int> (16, 16), juce::Point<int> (4, 4), juce::Point<int> (27, 10)})
        EXPECT_EQ (blurred.getPixelAt (p.x, p.y).getARGB(), 0xff336699u) << p.toString();
}
} // namespace
