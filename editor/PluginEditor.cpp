/*
 * Hosts the main panel over its whole area, the version window and the menu button, and owns
 * sizing, painting and the menu. Sizing sets processor.baseHeight, takes the first size from the
 * stored width, fixes the aspect ratio and limits the size to the displays. paint draws the
 * panel's background, or, while the version window is up, a blurred snapshot under a tinted
 * overlay. paint also finishes applying a loaded preset when the preset manager flags one. A 30 ms
 * timer turns versionWindow.showing into component visibility, and the menu results go through
 * menuItemChosen.
 */
#include "editor/PluginEditor.h"

#include "controls/Fonts.h"
#include "editor/DefaultPresetSize.h"
#include "editor/EditorSizing.h"
#include "editor/UserGuides.h"

namespace
{
// Design-grid areas, converted to pixels on every resize.
const juce::Rectangle<float> versionWindowArea{5.0f, 126.0f, 275.0f, 300.0f};
const juce::Rectangle<float> menuButtonArea{260.0f, 3.0f, 23.0f, 19.0f};
const juce::String editorVersion{"1.5.1"};
} // namespace

PluginEditor::PluginEditor (PluginProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), mainPanel (p), versionWindow (p),
      openGuide (UserGuides::openWithSystem)
{
    // Under AAX the processor leaves the Default preset to the first editor.
    if (processor.runsUnderAax() &&
        !processor.valueTreeState.copyState().getChildWithName (Globals::pEXTRATree).isValid())
    {
        // The preset utilities get the tree and undo manager before loading; the
        // missing-settings-child test means this only happens while no state has created that
        // child.
        processor.presetUtils.valueTreeState = &processor.valueTreeState;
        processor.presetUtils.undoManager = &processor.undoManager;
        processor.presetUtils.loadDefaultPreset (processor);
        mainPanel.presetManager.updatePresetNameBox();
    }

    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (Fonts::editorTypeface());
    getLookAndFeel().setDefaultSansSerifTypeface (Fonts::editorTypeface());

    userGuidePaths = UserGuides::paths();

    // Must precede the aspect ratio and limits: it sets baseHeight to the design height, which
    // both of them read.
    setInitialSize (0);
    getConstrainer()->setFixedAspectRatio (baseWidth / processor.baseHeight);
    setResizable (true, true);
    applyResizeLimits();
    addAndMakeVisible (mainPanel);

    // One pixel larger and back, so every child is laid out from the final size.
    setBounds (getX(), getY(), getWidth() + 1, getHeight() + 1);
    setInitialSize (0);

    menuButton.setClickingTogglesState (true);
    menuButton.setLookAndFeel (&menuButtonLAF);
    menuButton.addListener (this);
    addAndMakeVisible (menuButton);

    // Hidden until the timer sees showing set.
    addChildComponent (versionWindow);
    startTimer (overlayTimer, 30);

    processor.setEXTRAState (editorVersion, Globals::pVersion, Globals::pEXTRATree);
    // Mouse events from every child reach mouseDown, so a press anywhere can close the version
    // window or the preset browser.
    addMouseListener (this, true);
    checkLabels();
}

PluginEditor::~PluginEditor()
{
    popupMenu.clear();
    juce::PopupMenu::dismissAllActiveMenus();
    // The size is stored while the editor's bounds are still its own.
    storeWindowSize();

    removeMouseListener (this);
    menuButton.removeListener (this);
    menuButton.setLookAndFeel (nullptr);
}

void PluginEditor::setInitialSize (int)
{
    // The previous base height is captured before being overwritten; it is the fallback when no
    // width is stored.
    const auto fallbackHeight = processor.baseHeight;
    const auto storedWidth = processor.getEXTRAState (Globals::pWindowWidth, Globals::pEXTRATree);
    processor.baseHeight = EditorSizing::designHeight;

    const auto size = EditorSizing::initialSize (storedWidth, fallbackHeight);
    setBounds (getX(), getY(), size.x, size.y);
    repaint();
}

void PluginEditor::applyResizeLimits()
{
    // The user areas of all displays together bound the largest size.
    const auto area = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    const auto maximum = EditorSizing::maximumSize (static_cast<float> (area.getWidth()),
                                                    static_cast<float> (area.getHeight()), processor.baseHeight);
    const auto minimumHeight = static_cast<int> (processor.baseHeight);

    // Without any display the area is empty: the limits then pin the design size.
    setResizeLimits (baseWidth, minimumHeight, juce::jmax (baseWidth, maximum.x),
                     juce::jmax (minimumHeight, maximum.y));
}

void PluginEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    mainPanel.setBounds (0, 0, w, h);
    versionWindow.setBounds (EditorSizing::fromDesignGrid (versionWindowArea, w, h, processor.baseHeight));
    menuButton.setBounds (EditorSizing::fromDesignGrid (menuButtonArea, w, h, processor.baseHeight));
    menuButtonLAF.setImageArea (menuButton);
}

void PluginEditor::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto& background = mainPanel.backgroundImage;
    // Without a background (never in the image theme) the snapshot, a picture
    // of the whole window, covers the whole window.
    const auto scaledHeight = background.isValid() ? background.getHeight() * w / background.getWidth() : getHeight();
    const juce::Rectangle<float> area (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (scaledHeight));

    if (versionWindow.showing != 0)
    {
        if (blurredSnapshot.isValid())
            g.drawImage (blurredSnapshot, area);

        // Tints the whole editor, snapshot included, at 20% opacity.
        g.setColour (overlayColour);
        g.setOpacity (0.2f);
        g.fillAll();
    }
    else if (background.isValid())
    {
        scaledBackground.draw (g, background, area);
    }

    // Checked on every paint; the flag is cleared inside, so a preset's settings are applied once.
    if (mainPanel.presetManager.presetApplied != 0)
        applyLoadedPresetSettings();
}

void PluginEditor::applyLoadedPresetSettings()
{
    // Only the release and attack knobs refresh their text here.
    mainPanel.releaseKnob.updateText();
    mainPanel.releaseKnob.repaint();
    mainPanel.attackKnob.updateText();
    mainPanel.attackKnob.repaint();

    mainPanel.presetManager.presetApplied = 0;

    // A loaded preset never changes the window: the stored size stays its own.
    storeWindowSize();

    // The preset's stored theme is read back; no notification, so buttonClicked does not write it
    // again before checkBackgroundImg applies it.
    const auto theme = static_cast<int> (processor.getEXTRAState (Globals::pThemeBtn, Globals::pEXTRATree));
    mainPanel.themeToggle.setToggleState (theme != 1, juce::dontSendNotification);
    mainPanel.checkBackgroundImg();
}

void PluginEditor::storeWindowSize()
{
    processor.setEXTRAState (getWidth(), Globals::pWindowWidth, Globals::pEXTRATree);
    processor.setEXTRAState (getHeight(), Globals::pWindowHeight, Globals::pEXTRATree);
}

void PluginEditor::mouseDown (const juce::MouseEvent&)
{
    if (versionWindow.showing != 0 && !versionWindow.websiteLink.isMouseOver (false))
        versionWindow.showing = 0;

    closePresetBrowserOnOutsidePress();
}

void PluginEditor::closePresetBrowserOnOutsidePress()
{
    auto& browser = mainPanel.presetManager;
    // Only an open browser, one whose close button is visible, can be closed here.
    if (!browser.closeButton.isVisible())
        return;

    // Where the mouse is now, not where the event says (JUCE 7 keeps the
    // desktop's float accessor private; it reads the same main source).
    const auto mouse = getLocalPoint (nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition());
    if (!EditorSizing::strictlyInside (browser.getBounds(), EditorSizing::nearestEven (mouse)))
        browser.setPMVisibility (false);
}

void PluginEditor::timerCallback (int timerID)
{
    // It acts only when showing differs from shownState. Example: showAbout sets showing to 1, so
    // the next tick shows the version window, hides the panel and menu button, and records 1.
    if (timerID != overlayTimer || versionWindow.showing == versionWindow.shownState)
        return;

    const bool show = versionWindow.showing != 0;
    versionWindow.setVisible (show);
    menuButton.setVisible (!show);
    mainPanel.setVisible (!show);
    versionWindow.shownState = versionWindow.showing;
    repaint();
}

int PluginEditor::getControlParameterIndex (juce::Component& control)
{
    if (auto* parameter = processor.valueTreeState.getParameter (control.getName()))
        return parameter->getParameterIndex();

    // For a control with no parameter of its name, such as the theme switch.
    return -1;
}

void PluginEditor::buttonClicked (juce::Button* button)
{
    if (button != &menuButton)
        return;

    popupMenu.clear();
    // Rebuilt on every click, so the labels item matches the current option.
    popupMenu = EditorMenu::build (labelsOption());

    // A result that arrives after the editor is gone reaches nothing.
    popupMenu.showMenuAsync (juce::PopupMenu::Options(),
                             [safeThis = juce::Component::SafePointer<PluginEditor> (this)] (int result)
                             {
                                 if (safeThis != nullptr)
                                     safeThis->menuItemChosen (result);
                             });
}

void PluginEditor::menuItemChosen (int itemId)
{
    switch (itemId)
    {
    case MenuItemId::about:
        showAbout();
        return;
    case MenuItemId::showLabels:
        toggleLabels();
        return;
    case MenuItemId::setDefaultSize:
        // The default preset size is set from the window, and the window size is also stored, with
        // a request for the host to notice.
        setDefaultPresetWidthAndHeight (static_cast<float> (getWidth()), static_cast<float> (getHeight()));
        mainPanel.saveCurrentPluginWindowSize();
        return;
    default:
        break;
    }

    // Any other id is looked up as a user guide; -1 opens nothing.
    const auto guide = EditorMenu::guideIndexFor (itemId);
    if (guide >= 0)
        openUserGuide (guide);
}

void PluginEditor::showAbout()
{
    // The snapshot is taken before showing is set, and the version window is still hidden then, so
    // the picture holds only the panel and the menu button.
    const auto snapshot = createComponentSnapshot (getLocalBounds(), true, 1.0f);
    versionWindow.showing = 1;
    blurredSnapshot = VersionWindowGui::blurred (snapshot);
}

void PluginEditor::openUserGuide (int index)
{
    const juce::File guide (userGuidePaths[index]);

    if (guide.existsAsFile())
        openGuide (guide);
    else
        displayNoFileFoundMessage();
}

juce::var PluginEditor::labelsOption()
{
    return processor.getGlobalOption (Globals::pGlobalLabelBtn, Globals::pEXTRATree);
}

void PluginEditor::toggleLabels()
{
    const auto newValue = EditorMenu::toggledLabelsValue (labelsOption());

    // The new value is written both as a global option and into the state's settings, and the host
    // is asked to notice.
    processor.setGlobalOption (newValue, Globals::pGlobalLabelBtn, Globals::pEXTRATree, 1);
    processor.setEXTRAState (newValue, Globals::pGlobalLabelBtn, Globals::pEXTRATree);
    processor.notifyHostRequest = true;
    checkLabels();
    repaint();
}

void PluginEditor::checkLabels()
{
    // The mix text box stands for all five; nothing changes when it already matches.
    const bool shown = mainPanel.mixLAF.textBoxEnabled;
    const bool wanted = EditorMenu::labelsShown (labelsOption());

    if (shown == wanted)
        return;

    for (auto* laf :
         {&mainPanel.mixLAF, &mainPanel.attackLAF, &mainPanel.releaseLAF, &mainPanel.inLAF, &mainPanel.outLAF})
        laf->enableTextBox (wanted);
}

void PluginEditor::setDefaultPresetWidthAndHeight (float width, float height)
{
    DefaultPresetSize::write (processor.presetUtils, width, height);
}

void PluginEditor::displayNoFileFoundMessage()
{
    auto message = std::make_unique<juce::Label>();
    message->setText ("File does not exist!", juce::dontSendNotification);
    message->setJustificationType (juce::Justification::centred);
    message->setColour (juce::Label::textColourId, juce::Colours::whitesmoke);
    message->setSize (300, 200);

    juce::DialogWindow::LaunchOptions options;
    // The dialog takes ownership of the label.
    options.content.setOwned (message.release());
    options.dialogTitle = "WARNING";
    options.dialogBackgroundColour = juce::Colours::darkgrey;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.launchAsync();
}
