/*
 * Exercises a PluginEditor on a PluginProcessor without a window: its opening size from stored
 * entries and the size it stores on close, the layout of its children on the design grid, what a
 * new editor writes into or loads into the state, the parameter index of each control, what the
 * next paint does after a preset load, the About overlay and the menu actions. Most tests share
 * EditorFixture, which opens an editor in a fresh presets folder and lets a test close and reopen
 * it; the aliases only give those tests their own suite names. Overlay tests call the timer
 * callback by hand so each visibility change happens at a known step.
 */
#include "editor/EditorTesting.h"

#include "controls/Fonts.h"
#include "processor/StateBytes.h"

namespace
{
using editor_testing::EditorFixture;
using EditorSize = EditorFixture;
using EditorSetup = EditorFixture;
using EditorParameterIndex = EditorFixture;
using EditorPaint = EditorFixture;

//==============================================================================
// Window size

struct StoredSizeCase
{
    const char* name;
    juce::var width;
    juce::var height;
    int expectedWidth;
    int expectedHeight;
};

class EditorWindowSize : public EditorFixture, public ::testing::WithParamInterface<StoredSizeCase>
{
};

TEST_P (EditorWindowSize, OpensAtTheStoredWidthWithTheFixedAspect)
{
    const auto& c = GetParam();
    // The entries are changed with the editor closed, since closing writes its own size over them;
    // removeEntries then clears what that close wrote, and the new editor reads the case's values.
    closeEditor();
    removeEntries();
    // A void value means the entry is not written at all, so noEntries opens with neither width
    // nor height in the state.
    if (!c.width.isVoid())
        setEntry (Globals::pWindowWidth, c.width);
    if (!c.height.isVoid())
        setEntry (Globals::pWindowHeight, c.height);

    openEditor();

    EXPECT_EQ (editor->getWidth(), c.expectedWidth);
    EXPECT_EQ (editor->getHeight(), c.expectedHeight);
    // The main panel fills the editor at whatever size it opened.
    EXPECT_EQ (editor->mainPanel.getBounds(), editor->getLocalBounds());
}

// The stored height is ignored: 570 with 300 still opens at 570 by 1104, and a zero or unreadable
// width gives the design size even beside a height of 900.
INSTANTIATE_TEST_SUITE_P (StoredSizes, EditorWindowSize,
                          ::testing::Values (StoredSizeCase{"noEntries", {}, {}, 285, 552},
                                             StoredSizeCase{"doubleWidth", 570, {}, 570, 1104},
                                             StoredSizeCase{"truncatedHeight", 400, {}, 400, 774},
                                             StoredSizeCase{"heightDisagrees", 570, 300, 570, 1104},
                                             StoredSizeCase{"widthAsStoredText", "570.0", "1104.0", 570, 1104},
                                             StoredSizeCase{"zeroWidth", 0, 900, 285, 552},
                                             StoredSizeCase{"unreadableWidth", "wide", {}, 285, 552}),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (EditorSize, ClosingTheWindowStoresItsSize)
{
    editor->setSize (400, 774);
    // Destroying the editor writes its current size into the state, and the next editor opens at
    // that size.
    closeEditor();

    EXPECT_EQ (static_cast<int> (entry (Globals::pWindowWidth)), 400);
    EXPECT_EQ (static_cast<int> (entry (Globals::pWindowHeight)), 774);

    openEditor();
    EXPECT_EQ (editor->getBounds().getWidth(), 400);
    EXPECT_EQ (editor->getBounds().getHeight(), 774);
}

TEST_F (EditorSize, KeepsTheDesignAspectAndNeverGetsSmallerThanTheDesign)
{
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The aspect is width over height of the 285 by 552 design, about 0.516, and the minimum is
    // the design size itself.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 285.0 / 552.0);
    EXPECT_EQ (constrainer->getMinimumWidth(), 285);
    EXPECT_EQ (constrainer->getMinimumHeight(), 552);
    EXPECT_GE (constrainer->getMaximumWidth(), 285);
    EXPECT_GE (constrainer->getMaximumHeight(), 552);
}

TEST_F (EditorSize, LaysItsChildrenOutOnTheDesignGrid)
{
    // The overlay and menu button follow the design-grid scaling: at 570 by 1104 every design
    // value doubles, as the menu button's 260, 3, 23, 19 becoming 520, 6, 46, 38.
    const struct
    {
        int w, h;
        juce::Rectangle<int> overlay, menu;
    } cases[] = {{285, 552, {5, 126, 275, 300}, {260, 3, 23, 19}},
                 {570, 1104, {10, 252, 550, 600}, {520, 6, 46, 38}},
                 {400, 774, {7, 176, 385, 420}, {364, 4, 32, 26}}};

    for (const auto& c : cases)
    {
        // Resizing alone lays the children out again; no paint or timer is needed.
        editor->setSize (c.w, c.h);
        EXPECT_EQ (editor->mainPanel.getBounds(), juce::Rectangle<int> (0, 0, c.w, c.h));
        EXPECT_EQ (editor->versionWindow.getBounds(), c.overlay) << c.w;
        EXPECT_EQ (editor->menuButton.getBounds(), c.menu) << c.w;
    }
}

//==============================================================================
// What a new editor sets up

TEST_F (EditorSetup, WritesItsVersionIntoTheState)
{
    // Writing 0 first shows that the new editor overwrites whatever version the state held.
    setEntry (Globals::pVersion, 0);
    openEditor();
    EXPECT_EQ (entry (Globals::pVersion).toString(), "1.5.1");
}

TEST_F (EditorSetup, MakesTheEmbeddedFontTheDefaultTypeface)
{
    // Any font asked from the default look-and-feel must resolve to the very typeface object the
    // Fonts helper holds, not just a face with the same name.
    const auto typeface = juce::LookAndFeel::getDefaultLookAndFeel().getTypefaceForFont (juce::Font (14.0f));
    EXPECT_EQ (typeface.get(), Fonts::editorTypeface().get());
    EXPECT_EQ (typeface->getName(), Fonts::editorTypeface()->getName());
}

TEST_F (EditorSetup, StartsWithThePanelAndMenuShownAndTheOverlayHidden)
{
    // One tick settles the overlay, so the checks see the state after the timer rather than before
    // its first callback.
    editor->timerCallback (PluginEditor::overlayTimer);

    EXPECT_TRUE (editor->mainPanel.isVisible());
    EXPECT_TRUE (editor->menuButton.isVisible());
    EXPECT_FALSE (editor->versionWindow.isVisible());
    EXPECT_EQ (editor->versionWindow.shownState, 0);
}

TEST (EditorCreation, TheProcessorCreatesThisEditorAndTheHostDeletesItFirst)
{
    testing_support::FreshSharedDocuments documents;
    PluginProcessor processor;

    // Made through the processor as a host would; the test owns it, and editorBeingDeleted is
    // called before deletion so the processor drops its pointer to it.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto* ours = dynamic_cast<PluginEditor*> (editor.get());
    ASSERT_NE (ours, nullptr);
    EXPECT_EQ (processor.getActiveEditor(), editor.get());
    ours->setSize (570, 1104);

    processor.editorBeingDeleted (editor.get());
    editor.reset();

    EXPECT_EQ (processor.getActiveEditor(), nullptr);
    // The width set just before deletion reaches the state, so the editor stores its size even
    // when the host deletes it.
    EXPECT_EQ (static_cast<int> (processor.getEXTRAState (Globals::pWindowWidth, Globals::pEXTRATree)), 570);
}

TEST (EditorUnderAax, TheFirstEditorLoadsTheDefaultPresetIntoAnEmptyState)
{
    testing_support::FreshSharedDocuments documents;
    // Makes the processor report the AAX wrapper for this scope; the next test shows that outside
    // it no preset is loaded.
    testing_support::ScopedWrapperType aax (juce::AudioProcessor::wrapperType_AAX);
    PluginProcessor processor;
    // A new processor starts with no EXTRA tree, the empty state this case needs.
    ASSERT_FALSE (processor.valueTreeState.state.getChildWithName (Globals::pEXTRATree).isValid());

    {
        // The first editor writes Default.MorvanePreset into the fresh presets folder and applies
        // it, which makes Default the current preset name.
        PluginEditor editor (processor);
        EXPECT_TRUE (documents.presetsFolder().getChildFile ("Default.MorvanePreset").existsAsFile());
        EXPECT_EQ (processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), "Default");
    }

    // Once the state holds settings, a new editor loads nothing.
    testing_support::setRealValue (processor, pAttackSldr, 42.0f);
    // The EXTRA tree now exists, so this editor leaves the attack value at 42.
    PluginEditor second (processor);
    EXPECT_FLOAT_EQ (testing_support::realValue (processor, pAttackSldr), 42.0f);
}

TEST_F (EditorSetup, OutsideAaxANewEditorLoadsNoPreset)
{
    // The editor is closed first so that its stored size does not refill the EXTRA tree after
    // removeEntries empties it.
    closeEditor();
    testing_support::setRealValue (processor, pAttackSldr, 42.0f);
    removeEntries();

    openEditor();

    EXPECT_FLOAT_EQ (testing_support::realValue (processor, pAttackSldr), 42.0f);
    // Outside AAX the default preset is not loaded even into an emptied state, so the attack value
    // and preset name stay as they were.
    EXPECT_FALSE (entry (Globals::pPresetName).toString() == "Default");
}

//==============================================================================
// Parameter index of a control

TEST_F (EditorParameterIndex, NamedControlsStandForTheirParameters)
{
    // A plain component named after a parameter ID is enough: the index comes from the name alone,
    // checked for every ID the processor lists.
    for (const auto& id : processor.parameterIDs)
    {
        juce::Component control;
        control.setName (id);
        EXPECT_EQ (editor->getControlParameterIndex (control),
                   processor.valueTreeState.getParameter (id)->getParameterIndex())
            << id;
    }

    auto& panel = editor->mainPanel;
    // The real panel controls carry their parameters' IDs as names, so they give the same indices.
    EXPECT_EQ (editor->getControlParameterIndex (panel.bypassToggle),
               processor.valueTreeState.getParameter (pBypassBtn)->getParameterIndex());
    EXPECT_EQ (editor->getControlParameterIndex (panel.attackKnob),
               processor.valueTreeState.getParameter (pAttackSldr)->getParameterIndex());
}

TEST_F (EditorParameterIndex, UnnamedControlsStandForNoParameter)
{
    auto& panel = editor->mainPanel;
    juce::Component unknown;
    unknown.setName ("kt_morvane_nothing_btn");

    // The three toggles, the menu button and a component with an unknown name all give -1.
    for (auto* control : std::initializer_list<juce::Component*>{&panel.subToggle, &panel.hammerToggle,
                                                                 &panel.themeToggle, &editor->menuButton, &unknown})
        EXPECT_EQ (editor->getControlParameterIndex (*control), -1) << control->getName();
}

//==============================================================================
// A preset loaded or saved since the last paint

struct ThemeEntryCase
{
    const char* name;
    juce::var theme;
    bool toggleOn;
};

class EditorAfterPresetLoad : public EditorFixture, public ::testing::WithParamInterface<ThemeEntryCase>
{
};

TEST_P (EditorAfterPresetLoad, NextPaintKeepsTheWindowSizeAndTakesTheTheme)
{
    const auto& c = GetParam();
    // The window is set to 570 by 1104 while the stored entries disagree, so the paint has to
    // write the real size back.
    editor->setSize (570, 1104);
    setEntry (Globals::pWindowWidth, 999);
    setEntry (Globals::pWindowHeight, 5);
    // A void theme removes every child of the state whose id is the theme key, leaving the paint
    // no entry to read.
    if (c.theme.isVoid())
    {
        auto& state = processor.valueTreeState.state;
        for (int i = state.getNumChildren(); --i >= 0;)
            if (state.getChild (i).getProperty ("id").toString() == Globals::pThemeBtn)
                state.removeChild (i, nullptr);
    }
    else
    {
        setEntry (Globals::pThemeBtn, c.theme);
    }
    // The toggle starts opposite to the expected result, so the check proves the paint set it.
    editor->mainPanel.themeToggle.setToggleState (!c.toggleOn, juce::dontSendNotification);
    // Setting presetApplied to 1 marks a preset as loaded since the last paint; the paint clears
    // it to 0.
    editor->mainPanel.presetManager.presetApplied = 1;

    paintEditor();

    EXPECT_EQ (editor->mainPanel.presetManager.presetApplied, 0);
    EXPECT_EQ (static_cast<int> (entry (Globals::pWindowWidth)), 570);
    EXPECT_EQ (static_cast<int> (entry (Globals::pWindowHeight)), 1104);
    // A theme entry of 1 turns the toggle off; 2, a missing entry, unreadable text and any other
    // number turn it on, and currentTheme follows as 1 for on and 0 for off.
    EXPECT_EQ (editor->mainPanel.themeToggle.getToggleState(), c.toggleOn);
    EXPECT_EQ (processor.currentTheme, c.toggleOn ? 1 : 0); // the panel is re-skinned
    EXPECT_EQ (editor->getWidth(), 570);
}

INSTANTIATE_TEST_SUITE_P (ThemeEntries, EditorAfterPresetLoad,
                          ::testing::Values (ThemeEntryCase{"off", 1, false}, ThemeEntryCase{"on", 2, true},
                                             ThemeEntryCase{"missing", {}, true},
                                             ThemeEntryCase{"unreadable", "dark", true},
                                             ThemeEntryCase{"otherNumber", 7, true}),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (EditorPaint, APresetLoadedInTheBrowserKeepsTheWindowAndSetsTheTheme)
{
    // A preset saved by a window of another size, in the plain theme.
    setEntry (Globals::pWindowWidth, 999);
    setEntry (Globals::pWindowHeight, 1935);
    setEntry (Globals::pThemeBtn, 1);
    const auto preset = presetsFolder().getChildFile ("Small.MorvanePreset");
    // The state is saved into the preset while it holds these values, then the live theme is set
    // to 2, so only loading the preset can bring theme 1 back.
    const auto bytes = testing_support::stateOf (processor);
    ASSERT_TRUE (preset.replaceWithData (bytes.getData(), bytes.getSize()));
    setEntry (Globals::pThemeBtn, 2);

    editor->setSize (400, 774);
    editor->mainPanel.themeToggle.setToggleState (true, juce::dontSendNotification);
    editor->mainPanel.presetManager.loadPresetIntoProcessor (preset);
    paintEditor();

    // After the paint the window and the stored entries keep 400 by 774 rather than the preset's
    // size, while the toggle takes the preset's theme 1 and turns off, and redDotVisible ends
    // false.
    EXPECT_EQ (editor->getBounds().getWidth(), 400);
    EXPECT_EQ (static_cast<int> (entry (Globals::pWindowWidth)), 400);
    EXPECT_EQ (static_cast<int> (entry (Globals::pWindowHeight)), 774);
    EXPECT_FALSE (editor->mainPanel.themeToggle.getToggleState());
    EXPECT_EQ (editor->mainPanel.presetManager.presetApplied, 0);
    EXPECT_FALSE (processor.redDotVisible);
}

TEST_F (EditorPaint, WithoutAPresetChangePaintLeavesTheSettingsAlone)
{
    editor->setSize (570, 1104);
    setEntry (Globals::pWindowWidth, 999);
    setEntry (Globals::pThemeBtn, 1);
    editor->mainPanel.themeToggle.setToggleState (true, juce::dontSendNotification);

    // With presetApplied left as the fixture made it, the paint neither writes the size over 999
    // nor reads theme 1 into the toggle.
    paintEditor();

    EXPECT_EQ (static_cast<int> (entry (Globals::pWindowWidth)), 999);
    EXPECT_TRUE (editor->mainPanel.themeToggle.getToggleState());
}

TEST_F (EditorPaint, PaintsThePanelBackgroundStretchedToTheWidth)
{
    // Top half red, bottom half blue, at twice the design size.
    juce::Image background (juce::Image::RGB, 570, 1104, false);
    // The background is built at twice the design size; at 400 wide it is scaled by 400 / 570 ≈
    // 0.70, so the red-blue boundary falls near 552 × 0.70 ≈ 387.
    background.clear ({0, 0, 570, 552}, juce::Colours::red);
    background.clear ({0, 552, 570, 552}, juce::Colours::blue);
    editor->mainPanel.backgroundImage = background;
    editor->setSize (400, 774);

    const auto picture = paintEditor();

    // y 370 lies above that boundary and y 400 below it; the pixel at 390, 760 shows the image
    // reaches the bottom-right corner.
    EXPECT_EQ (picture.getPixelAt (200, 370).getARGB(), juce::Colours::red.getARGB());
    EXPECT_EQ (picture.getPixelAt (200, 400).getARGB(), juce::Colours::blue.getARGB());
    EXPECT_EQ (picture.getPixelAt (390, 760).getARGB(), juce::Colours::blue.getARGB());
}

//==============================================================================
// About overlay

class EditorAbout : public EditorFixture
{
protected:
    // Runs the overlay timer callback by hand, so each visibility change happens at a known step
    // instead of after an unknown wait.
    void tick() { editor->timerCallback (PluginEditor::overlayTimer); }

    void pressOn (juce::Component& target)
    {
        const auto now = juce::Time::getCurrentTime();
        // A one-click press at the target's origin, with the target as both event and original
        // component; it is converted into the editor's coordinates and handed straight to the
        // editor's mouseDown.
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                      0.0f, &target, &target, now, {}, now, 1, false);
        editor->mouseDown (event.getEventRelativeTo (editor.get()));
    }
};

TEST_F (EditorAbout, ShowsOverABlurredPictureOfTheWindowAndHidesOnAPress)
{
    tick();
    editor->menuItemChosen (PluginEditor::MenuItemId::about);

    // Choosing About sets showing and takes a blurred snapshot of the whole editor at once, while
    // the visible components change only on the next tick.
    EXPECT_EQ (editor->versionWindow.showing, 1);
    ASSERT_TRUE (editor->blurredSnapshot.isValid());
    EXPECT_EQ (editor->blurredSnapshot.getBounds(), editor->getLocalBounds());
    // The panel and menu stay until the timer carries the change.
    EXPECT_TRUE (editor->mainPanel.isVisible());

    tick();
    EXPECT_TRUE (editor->versionWindow.isVisible());
    EXPECT_FALSE (editor->mainPanel.isVisible());
    EXPECT_FALSE (editor->menuButton.isVisible());
    EXPECT_EQ (editor->versionWindow.shownState, 1);

    // A press on the overlay clears showing; the tick after it brings the panel and menu button
    // back.
    pressOn (editor->versionWindow);
    EXPECT_EQ (editor->versionWindow.showing, 0);
    tick();
    EXPECT_FALSE (editor->versionWindow.isVisible());
    EXPECT_TRUE (editor->mainPanel.isVisible());
    EXPECT_TRUE (editor->menuButton.isVisible());
}

TEST_F (EditorAbout, TheTimerCarriesTheChangeWithinItsPeriod)
{
    tick();
    editor->menuItemChosen (PluginEditor::MenuItemId::about);
    // Here the real timer runs during a 100 ms loop, so its period must be short enough to apply
    // the change within that time.
    editor_testing::runLoop (100);
    EXPECT_TRUE (editor->versionWindow.isVisible());
    EXPECT_FALSE (editor->mainPanel.isVisible());
}

TEST_F (EditorAbout, PaintsTheBlurredPictureUnderADarkVeil)
{
    tick();
    editor->menuItemChosen (PluginEditor::MenuItemId::about);
    auto& blurred = editor->blurredSnapshot;
    // The snapshot is painted over in white so the veil's effect can be read against one known
    // colour.
    blurred.clear (blurred.getBounds(), juce::Colours::white);

    const auto picture = paintEditor();

    // The painted pixel should sit a fifth of the way from white toward the veil colour; a
    // tolerance of 2 per channel allows for rounding in blending.
    const auto expected = juce::Colours::white.interpolatedWith (juce::Colour (0xff232323), 0.2f);
    const auto painted = picture.getPixelAt (100, 300);
    EXPECT_NEAR (painted.getRed(), expected.getRed(), 2);
    EXPECT_NEAR (painted.getGreen(), expected.getGreen(), 2);
}

TEST_F (EditorAbout, ResizingWhileShownResizesTheOverlay)
{
    tick();
    editor->menuItemChosen (PluginEditor::MenuItemId::about);
    tick();

    // Resizing while the overlay shows moves it to the doubled design rectangle, and painting
    // afterwards must not fail.
    editor->setSize (570, 1104);
    EXPECT_EQ (editor->versionWindow.getBounds(), juce::Rectangle<int> (10, 252, 550, 600));
    EXPECT_NO_FATAL_FAILURE (paintEditor());
}

TEST_F (EditorAbout, ChoosingItAgainTakesAFreshPicture)
{
    tick();
    editor->menuItemChosen (PluginEditor::MenuItemId::about);
    tick();
    pressOn (editor->versionWindow);
    tick();

    // The snapshot is retaken on each choice, so after growing to 570 by 1104 it covers the new
    // size.
    editor->setSize (570, 1104);
    editor->menuItemChosen (PluginEditor::MenuItemId::about);
    EXPECT_EQ (editor->blurredSnapshot.getBounds(), juce::Rectangle<int> (0, 0, 570, 1104));
}

//==============================================================================
// Menu actions

class EditorMenuActions : public EditorFixture
{
protected:
    // Only presets directly in the presets folder, not those in sub-folders.
    juce::Array<juce::File> topLevelPresets() const
    {
        return presetsFolder().findChildFiles (juce::File::findFiles, false, "*.MorvanePreset");
    }

    // Returns the value of the first EXTRA element whose id is the labels key, "unreadable" when
    // the bytes do not parse, or "none" when no such element exists.
    juce::String labelsIn (const juce::File& file) const
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        const auto root = StateBytes::read (bytes.getData(), static_cast<int> (bytes.getSize()));
        if (root == nullptr)
            return "unreadable";
        for (auto* child : root->getChildWithTagNameIterator ("EXTRA"))
            if (child->getStringAttribute ("id") == Globals::pGlobalLabelBtn)
                return child->getStringAttribute ("value");
        return "none";
    }

    // Whether each of the panel's five look-and-feel objects shows its value text box.
    std::vector<bool> valueBoxesShown()
    {
        auto& p = editor->mainPanel;
        return {p.mixLAF.textBoxEnabled, p.attackLAF.textBoxEnabled, p.releaseLAF.textBoxEnabled,
                p.inLAF.textBoxEnabled, p.outLAF.textBoxEnabled};
    }
};

TEST_F (EditorMenuActions, TheLabelsItemAlternatesTheOptionEverywhere)
{
    // A second preset file checks that the choice is written into every top-level preset, not only
    // the default one.
    const auto other = presetsFolder().getChildFile ("Other.MorvanePreset");
    ASSERT_TRUE (presetsFolder().getChildFile ("Default.MorvanePreset").copyFileTo (other));

    // From the fresh state the first choice gives 1, the next 2 and the third 1 again.
    for (const auto& expected : {juce::String ("1"), juce::String ("2"), juce::String ("1")})
    {
        // The flag is cleared before each choice, so each choice must raise it again.
        processor.notifyHostRequest = false;
        editor->menuItemChosen (PluginEditor::MenuItemId::showLabels);

        for (const auto& file : topLevelPresets())
            EXPECT_EQ (labelsIn (file), expected) << file.getFileName();
        EXPECT_EQ (entry (Globals::pGlobalLabelBtn).toString(), expected);
        EXPECT_TRUE (processor.notifyHostRequest);

        const bool shown = expected == "2";
        // Value text boxes are enabled only when the option is 2.
        EXPECT_EQ (valueBoxesShown(), std::vector<bool> (5, shown));
    }
}

TEST_F (EditorMenuActions, ANewEditorFollowsTheStoredLabelsOption)
{
    editor->menuItemChosen (PluginEditor::MenuItemId::showLabels); // hidden
    // The new editor reads the stored option when built, so every text box starts disabled.
    openEditor();
    EXPECT_EQ (valueBoxesShown(), std::vector<bool> (5, false));
}

TEST_F (EditorMenuActions, SetDefaultSizeStoresTheWindowSizeInTheDefaultPresetAndTheState)
{
    const auto other = presetsFolder().getChildFile ("Other.MorvanePreset");
    ASSERT_TRUE (presetsFolder().getChildFile ("Default.MorvanePreset").copyFileTo (other));
    const auto otherBefore = other.loadFileAsString();
    // The size to store is taken from the editor itself when Set Default Size is chosen.
    editor->setSize (570, 1104);
    processor.notifyHostRequest = false;

    editor->menuItemChosen (PluginEditor::MenuItemId::setDefaultSize);

    juce::MemoryBlock bytes;
    presetsFolder().getChildFile ("Default.MorvanePreset").loadFileAsData (bytes);
    const auto root = StateBytes::read (bytes.getData(), static_cast<int> (bytes.getSize()));
    ASSERT_NE (root, nullptr);
    juce::StringArray widths, heights;
    for (auto* child : root->getChildWithTagNameIterator ("EXTRA"))
    {
        if (child->getStringAttribute ("id") == Globals::pWindowWidth)
            widths.add (child->getStringAttribute ("value"));
        if (child->getStringAttribute ("id") == Globals::pWindowHeight)
            heights.add (child->getStringAttribute ("value"));
    }
    // Each size is written exactly once, as text with one decimal, into the default preset, while
    // the other preset is left as it was.
    EXPECT_EQ (widths, juce::StringArray ("570.0"));
    EXPECT_EQ (heights, juce::StringArray ("1104.0"));
    EXPECT_EQ (other.loadFileAsString(), otherBefore);

    EXPECT_EQ (static_cast<int> (entry (Globals::pWindowWidth)), 570);
    EXPECT_EQ (static_cast<int> (entry (Globals::pWindowHeight)), 1104);
    EXPECT_TRUE (processor.notifyHostRequest);
}

TEST_F (EditorMenuActions, DismissingTheMenuChangesNothing)
{
    const auto stateBefore = testing_support::stateOf (processor);
    const auto defaultBefore = presetsFolder().getChildFile ("Default.MorvanePreset").loadFileAsString();

    // Each result, including 0 for a dismissed popup menu, must leave the state, the default
    // preset, the overlay and the host flag untouched.
    for (int result : {0, 2, 19 + 100, -1})
        editor->menuItemChosen (result);

    EXPECT_EQ (testing_support::stateOf (processor), stateBefore);
    EXPECT_EQ (presetsFolder().getChildFile ("Default.MorvanePreset").loadFileAsString(), defaultBefore);
    EXPECT_EQ (editor->versionWindow.showing, 0);
    EXPECT_FALSE (processor.notifyHostRequest);
}

TEST_F (EditorMenuActions, AnExistingGuideGoesToTheSystemViewer)
{
    juce::StringArray opened;
    // Records each path instead of opening it.
    editor->openGuide = [&opened] (const juce::File& file)
    {
        opened.add (file.getFullPathName());
        return true;
    };

    // Guide ids in menu order; each pass creates the file for path i before choosing item i, so
    // every choice finds an existing file.
    const int items[] = {4, 6, 8, 11, 13, 15};
    for (int i = 0; i < 6; ++i)
    {
        const juce::File guide (editor->userGuidePaths[i]);
        ASSERT_TRUE (guide.create());
        editor->menuItemChosen (items[i]);
    }

    // Paths come out in the order of userGuidePaths, so item 4 opens path 0 and item 15 opens path
    // 5.
    EXPECT_EQ (opened, editor->userGuidePaths);
}
} // namespace
