/*
 * Builds the main panel: every switch, knob, stepped selector and step area, the two meters and
 * the preset browser, each control attached to its processor parameter. Layout scales design-grid
 * coordinates to the current size through designToPixels. Construction order matters: controls are
 * named first, then attached, then the theme switch is read, then controls are added, and only
 * then is the theme resolved. One timer relays host-notification requests through the hidden
 * switch and runs the Alt+Command enable/disable of the sidechain high-pass and mix. The other
 * timer ties the oversampling-type selector's visibility to the oversampling switch, and the A/B
 * comparison swaps whole processor states between the processor's two snapshots.
 */
#include "editor/MRVNGUI.h"

#include "presets/PresetNaming.h"

#include <BinaryData.h>

namespace
{
using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

constexpr int hostAndModifierIntervalMs = 100;
constexpr int osTypeOpacityIntervalMs = 30;
constexpr float disabledOpacity = 0.5f;

// Step areas: the left edge of each as a fraction of its selector's width,
// and each one's width in design units.
constexpr float ratioAreaLeft[] = {0.08f, 0.2f, 0.33f, 0.46f, 0.58f, 0.71f, 0.835f};
// placeStepAreas reads these arrays by area index, and setupButtonArray makes one area per step
// value, so each pair needs an entry for every step value of its selector: seven here for the
// ratio.
constexpr float ratioAreaWidth[] = {20.0f, 20.0f, 20.0f, 20.0f, 20.0f, 20.0f, 20.0f};
// Ten entries, one per high-pass step area, read in the same order as the step values.
constexpr float highPassAreaLeft[] = {0.07f, 0.17f, 0.25f, 0.335f, 0.425f, 0.51f, 0.595f, 0.677f, 0.765f, 0.852f};
constexpr float highPassAreaWidth[] = {20.0f, 15.0f, 17.5f, 17.5f, 17.5f, 17.5f, 17.5f, 17.5f, 17.5f, 20.0f};

// Design units to pixels: the product in single precision, the division in
// double precision, truncated.
int scaled (float value, int size, double gridSize)
{
    // Example: x = 24.5 on a 570-pixel-wide panel with the 285 grid gives 24.5 * 570 = 13965, and
    // 13965 / 285 = 49 pixels; any fraction left over is dropped, not rounded.
    return static_cast<int> (static_cast<double> (value * static_cast<float> (size)) / gridSize);
}

bool hasName (const juce::Component& control, const juce::String& name)
{
    // Case-insensitive, so it matches the parameter IDs the constructor gives as names whatever
    // their case.
    return control.getName().equalsIgnoreCase (name);
}
} // namespace

// The meters hold callbacks into this panel's source methods rather than values, so they read
// fresh levels each time they call them.
MRVNGUI::MRVNGUI (PluginProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), presetManager (p),
      ioMeter (
          p, [this] { return inputRmsSource(); }, [this] { return inputPeakSource(); },
          [this] { return outputRmsSource(); }, [this] { return outputPeakSource(); }),
      grMeter ([this] { return reductionSource(); }, [this] { return bypassedSource(); }),
      crossMovement (inKnob, outKnob)
{
    // Names equal parameter IDs: controlFlag, setControlFlag and the editor's
    // getControlParameterIndex find controls by name, so renaming one cuts it off from its enable
    // flag and its parameter index.
    bypassToggle.setName (pBypassBtn);
    phaseToggle.setName (pPhaseBtn);
    osToggle.setName (pOSBtn);
    osTypeSelector.setName (pOSTypeSldr);
    attackKnob.setName (pAttackSldr);
    releaseKnob.setName (pReleaseSldr);
    ratioSelector.setName (pRatioSldr);
    inKnob.setName (pInSldr);
    outKnob.setName (pOutSldr);
    mixKnob.setName (pMixSldr);
    scHpfSelector.setName (pScHpfFreq);
    scToggle.setName (pSCBtn);
    // The hidden switch is never added as a child, but it toggles on click so the timer's
    // triggerClick flips its parameter value.
    infoDumpToggle.setClickingTogglesState (true);

    // Each attachment sets its control from the parameter tree when created, so controls show
    // stored values before they are added.
    createAttachments();
    // Must run before checkBackgroundImg, which reads this switch's state whenever the theme
    // option leaves the choice to it.
    setUpThemeToggle();
    addControls();
    checkBackgroundImg();
    addAndMakeVisible (presetManager); // over everything

    startTimer (hostAndModifierTimer, hostAndModifierIntervalMs);
    startTimer (osTypeOpacityTimer, osTypeOpacityIntervalMs);
    // Running both once now sets the oversampling-type opacity and sends any pending host request
    // without waiting for the first tick.
    timerCallback (osTypeOpacityTimer);
    timerCallback (hostAndModifierTimer);
}

MRVNGUI::~MRVNGUI()
{
    // Both timers stop before any member is destroyed, so no tick reaches a half-destroyed panel.
    stopTimer (hostAndModifierTimer);
    stopTimer (osTypeOpacityTimer);
}

//==============================================================================
void MRVNGUI::createAttachments()
{
    auto& state = processor.valueTreeState;
    auto& buttons = parameterAttachments.buttons;
    auto& sliders = parameterAttachments.sliders;

    // Every attachment keeps its control and the parameter with that ID in step from now on; the
    // theme, A/B, copy and size-save switches get none, because their state lives outside the
    // parameters.
    buttons.add (new ButtonAttachment (state, pInfoDump, infoDumpToggle));
    buttons.add (new ButtonAttachment (state, pBypassBtn, bypassToggle));
    buttons.add (new ButtonAttachment (state, pPhaseBtn, phaseToggle));
    buttons.add (new ButtonAttachment (state, pOSBtn, osToggle));
    sliders.add (new SliderAttachment (state, pOSTypeSldr, osTypeSelector));
    buttons.add (new ButtonAttachment (state, pSCBtn, scToggle));
    sliders.add (new SliderAttachment (state, pAttackSldr, attackKnob));
    sliders.add (new SliderAttachment (state, pRatioSldr, ratioSelector));
    sliders.add (new SliderAttachment (state, pReleaseSldr, releaseKnob));
    sliders.add (new SliderAttachment (state, pInSldr, inKnob));
    sliders.add (new SliderAttachment (state, pOutSldr, outKnob));
    sliders.add (new SliderAttachment (state, pMixSldr, mixKnob));
    sliders.add (new SliderAttachment (state, pScHpfFreq, scHpfSelector));
    buttons.add (new ButtonAttachment (state, pSubBtn, subToggle));
    buttons.add (new ButtonAttachment (state, pHammerBtn, hammerToggle));
}

void MRVNGUI::setUpThemeToggle()
{
    // 1 means off; 2, anything else or no entry at all means on.
    const auto stored = static_cast<int> (processor.getEXTRAState (Globals::pThemeBtn, Globals::pEXTRATree));
    // No notification, so setting the switch at startup does not reach buttonClicked, which would
    // write the setting back and ask the host to notice.
    themeToggle.setToggleState (stored != 1, juce::dontSendNotification);
    addSwitch (themeToggle, themeLAF);
}

void MRVNGUI::addSwitch (MToggleButton& button, LAFs::ButtonLAF& laf)
{
    // Every switch, the A/B one included, flips its own state on click; switchAbSlot reads that
    // new state to choose the slot.
    button.setClickingTogglesState (true);
    button.setLookAndFeel (&laf);
    // All switch clicks, from the theme switch to the size-save button, arrive in buttonClicked.
    button.addListener (this);
    addAndMakeVisible (button);
}

void MRVNGUI::addKnob (MSlider& slider, LAFs::SliderLAF& laf, juce::Slider::SliderStyle style)
{
    slider.setSliderStyle (style);
    slider.setLookAndFeel (&laf);
    slider.addListener (this);
    addAndMakeVisible (slider);
}

// The lower part of a stepped selector belongs to its step areas.
void MRVNGUI::addStepSelector (MSlider& selector, LAFs::SliderLAF& laf, float hitHeight,
                               juce::OwnedArray<juce::ToggleButton>& areas, const juce::String& prefix,
                               const juce::Array<float>& values)
{
    // Selectors never show a text box; the editor's labels option only switches the five knob text
    // boxes.
    laf.enableTextBox (false);
    selector.hitMode = 1;
    // hitHeight is also the fraction at which placeStepAreas puts the top of the areas (0.6 for
    // ratio, 0.55 for high-pass), so the knob's hit region and the step areas meet without
    // overlap.
    selector.hitArea = {0.0f, 0.0f, 1.0f, hitHeight};
    addKnob (selector, laf, juce::Slider::RotaryHorizontalDrag);
    // Added after the selector, so the areas sit above it and take the clicks in their region.
    setupButtonArray (areas, prefix, values);
}

// In drawing order, bottom to top.
void MRVNGUI::addControls()
{
    constexpr auto anyDrag = juce::Slider::RotaryHorizontalVerticalDrag;

    addSwitch (bypassToggle, bypassLAF);
    addSwitch (phaseToggle, phaseLAF);
    addSwitch (osToggle, osLAF);
    addKnob (osTypeSelector, osTypeLAF, anyDrag);

    // The A/B switch and the copy image come from processor.abSlot, so a reopened editor shows the
    // slot in use; without a notification, switchAbSlot does not run and no state is swapped.
    abToggle.setToggleState (processor.abSlot != 0, juce::dontSendNotification);
    abCopyLAF.changeImageOfLAF (LAFs::ButtonLAF::abCopyBtn, processor.abSlot);
    addSwitch (abToggle, abLAF);
    addSwitch (abCopyButton, abCopyLAF);
    addSwitch (scToggle, scLAF);
    addKnob (attackKnob, attackLAF, anyDrag);
    addKnob (releaseKnob, releaseLAF, anyDrag);

    addStepSelector (ratioSelector, ratioLAF, 0.6f, ratioStepButtons, "ratio", Globals::ratioStepValues);

    addKnob (mixKnob, mixLAF, anyDrag);

    addStepSelector (scHpfSelector, scHpfLAF, 0.55f, schpStepButtons, "schp", Globals::schpStepValues);

    addKnob (inKnob, inLAF, anyDrag);
    addKnob (outKnob, outLAF, anyDrag);
    addSwitch (sizeSaveButton, sizeSaveLAF);
    addAndMakeVisible (ioMeter);
    addSwitch (subToggle, subLAF);
    addSwitch (hammerToggle, hammerLAF);
    addAndMakeVisible (grMeter);
}

void MRVNGUI::setupButtonArray (juce::OwnedArray<juce::ToggleButton>& areas, const juce::String& prefix,
                                const juce::Array<float>& values)
{
    for (auto value : values)
    {
        // Example: prefix "ratio" and value 4.0 give "ratio4btn"; values are truncated, so 1.5
        // would give "ratio1btn" as well.
        const auto name = prefix + juce::String (static_cast<int> (value)) + "btn";
        auto* area = new juce::ToggleButton (name);
        // Half transparent over the selector; each click goes to buttonClicked and then
        // setStepFromArea.
        area->setAlpha (0.5f);
        area->addListener (this);
        area->setLookAndFeel (&stepAreaLAF);
        addAndMakeVisible (area);
        areas.add (area);
    }
}

//==============================================================================
juce::Rectangle<int> MRVNGUI::designToPixels (float x, float y, float w, float h) const
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto grid = static_cast<double> (gridWidth);
    // x and width scale against the 285 grid width, y and height against processor.baseHeight. On
    // a 570 x 1104 panel with base height 552, (1, 529, 24.5, 21) becomes (2, 1058, 49, 42).
    return {scaled (x, width, grid), scaled (y, height, processor.baseHeight), scaled (w, width, grid),
            scaled (h, height, processor.baseHeight)};
}

void MRVNGUI::placeSwitch (MToggleButton& button, LAFs::ButtonLAF& laf, float x, float y, float w, float h)
{
    button.setBounds (designToPixels (x, y, w, h));
    laf.setImageArea (button);
}

void MRVNGUI::setSliderPos (float x, float y, float w, float h, MSlider& slider, LAFs::SliderLAF& laf, float, float,
                            float, float)
{
    // Coordinates are halved onto the 285-wide grid. Example: the attack knob's (47, 594, 124,
    // 150) becomes (23.5, 297, 62, 75), which is (47, 594, 124, 150) pixels on a 570 x 1104 panel.
    slider.setBounds (designToPixels (0.5f * x, 0.5f * y, 0.5f * w, 0.5f * h));
    laf.setImageArea (slider);

    const auto width = static_cast<float> (slider.getWidth());
    // Full-range drag distance follows the control's width. At design size a knob is 62 pixels
    // wide, so it needs 217 pixels of drag; a 211-pixel selector needs 189. The oversampling-type
    // selector keeps its default.
    if (&slider == &attackKnob || &slider == &releaseKnob || &slider == &inKnob || &slider == &outKnob ||
        &slider == &mixKnob)
        slider.setMouseDragSensitivity (static_cast<int> (width * 3.5f));
    else if (&slider == &ratioSelector || &slider == &scHpfSelector)
        slider.setMouseDragSensitivity (static_cast<int> (width * 0.9f));
}

// g is the areas' top as a fraction of the selector's height, b their height in design units, f
// each left edge as a fraction of the selector's width, and a each width in design units.
void MRVNGUI::placeStepAreas (juce::OwnedArray<juce::ToggleButton>& areas, juce::Rectangle<int> selector, float g,
                              float b, const float* f, const float* a)
{
    const auto s = selector.toFloat();
    for (int i = 0; i < areas.size(); ++i)
    {
        // Only the size comes from the grid; the position is taken from the selector's actual
        // bounds, so areas follow the selector's rounding. Example at design size: ratio selector
        // (53, 226, 211, 43) puts area 0 at x 53 + 0.08 * 211 = 69, y 226 + 0.6 * 43 = 251, size
        // 20 x 15.
        const auto size = designToPixels (0.0f, 0.0f, a[i], b);
        areas[i]->setBounds (static_cast<int> (s.getX() + f[i] * s.getWidth()),
                             static_cast<int> (s.getY() + g * s.getHeight()), size.getWidth(), size.getHeight());
    }
}

void MRVNGUI::resized()
{
    placeSwitch (bypassToggle, bypassLAF, 1.0f, 529.0f, 24.5f, 21.0f);
    placeSwitch (phaseToggle, phaseLAF, 25.5f, 530.0f, 22.5f, 19.0f);
    placeSwitch (scToggle, scLAF, 49.5f, 530.0f, 24.0f, 19.0f);
    placeSwitch (subToggle, subLAF, 75.0f, 530.0f, 32.5f, 19.0f);
    placeSwitch (osToggle, osLAF, 109.0f, 530.0f, 22.5f, 19.0f);
    // This selector uses the doubled grid like every setSliderPos call.
    setSliderPos (266.0f, 1060.0f, 56.0f, 38.0f, osTypeSelector, osTypeLAF);
    placeSwitch (hammerToggle, hammerLAF, 162.5f, 530.0f, 22.5f, 19.0f);
    placeSwitch (abToggle, abLAF, 186.5f, 530.0f, 38.5f, 19.0f);
    placeSwitch (abCopyButton, abCopyLAF, 226.0f, 530.0f, 26.5f, 19.0f);
    presetManager.setBounds (designToPixels (1.425f, 3.0f, 282.15f, 276.0f));

    setSliderPos (47.0f, 594.0f, 124.0f, 150.0f, attackKnob, attackLAF);
    setSliderPos (399.0f, 594.0f, 124.0f, 150.0f, releaseKnob, releaseLAF);
    setSliderPos (399.0f, 787.0f, 124.0f, 150.0f, outKnob, outLAF);
    setSliderPos (47.0f, 787.0f, 124.0f, 150.0f, inKnob, inLAF);

    setSliderPos (106.0f, 453.0f, 423.0f, 87.0f, ratioSelector, ratioLAF);
    // Must follow the ratio selector's setSliderPos, because the areas are placed from the bounds
    // it just set.
    placeStepAreas (ratioStepButtons, ratioSelector.getBounds(), 0.6f, 15.0f, ratioAreaLeft, ratioAreaWidth);
    setSliderPos (106.0f, 959.0f, 423.0f, 87.0f, scHpfSelector, scHpfLAF);
    placeStepAreas (schpStepButtons, scHpfSelector.getBounds(), 0.55f, 17.5f, highPassAreaLeft, highPassAreaWidth);

    setSliderPos (223.0f, 697.0f, 124.0f, 150.0f, mixKnob, mixLAF);
    ioMeter.setBounds (designToPixels (22.5f, 72.5f, 241.0f, 128.0f));
    grMeter.setBounds (designToPixels (13.0f, 38.0f, 250.0f, 28.5f));
}

//==============================================================================
void MRVNGUI::buttonClicked (juce::Button* button)
{
    // The A/B switch has already flipped its state by the time this runs.
    if (button == &abToggle)
    {
        switchAbSlot();
    }
    else if (button == &abCopyButton)
    {
        // The active slot's state overwrites the other slot. With the switch on (B active),
        // snapshot A receives the current state, and with it off, snapshot B does.
        processor.getStateInformation (abToggle.getToggleState() ? processor.snapshotA : processor.snapshotB);
    }
    else if (button == &sizeSaveButton)
    {
        saveCurrentPluginWindowSize();
        processor.redDotPending = true;
    }
    else if (button == &themeToggle)
    {
        // Stores 2 for on and 1 for off, the encoding that setUpThemeToggle and the editor's
        // applyLoadedPresetSettings read back; the timer sends the host request on its next tick.
        processor.setEXTRAState (themeToggle.getToggleState() ? 2 : 1, Globals::pThemeBtn, Globals::pEXTRATree);
        processor.notifyHostRequest = true;
        repaint();
    }

    // Runs for every click; any button that is not a step area matches nothing there.
    setStepFromArea (button);
}

// The state being left is always saved before the other one is restored, so
// a slot never filled keeps the current parameters.
void MRVNGUI::switchAbSlot()
{
    const auto toB = abToggle.getToggleState();
    // Example: switching on gives toB; abSlot becomes 1, the current state is saved into snapshot
    // A, and snapshot B is restored.
    abCopyLAF.changeImageOfLAF (LAFs::ButtonLAF::abCopyBtn, toB ? 1 : 0);

    processor.abSlot = toB ? 1 : 0;
    auto& leaving = toB ? processor.snapshotA : processor.snapshotB;
    const auto& entering = toB ? processor.snapshotB : processor.snapshotA;
    processor.getStateInformation (leaving);
    processor.setStateInformation (entering.getData(), static_cast<int> (entering.getSize()));

    abCopyButton.repaint();
    // The restored state can name a different preset, so the browser is brought in line with it.
    showRestoredPresetInBrowser();
}

// A stored name comes from state bytes, which may be foreign: it is read with
// the browser's own rule, which never leads outside the presets folder.
juce::File MRVNGUI::presetFileNamedInState() const
{
    const auto name = processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString();
    return PresetNaming::fileForStoredName (name, PMUtils::standardPresetsFolder());
}

// The browser lists the restored preset's folder with its row selected, and
// records the preset again; the marker shows what the restored state says. A
// preset that no longer exists leaves no row selected but is still recorded.
void MRVNGUI::showRestoredPresetInBrowser()
{
    const auto presetFile = presetFileNamedInState();
    const auto folder = presetFile.getParentDirectory();
    auto& model = presetManager.presetListModel;
    auto& list = presetManager.presetList;

    // The browser is first pointed at the restored preset's folder, so its file list holds that
    // preset and the row index can be found.
    presetManager.rebuildTree (folder);
    model.setDirectory (folder);

    for (int row = 0; row < model.presetFiles.size(); ++row)
    {
        // Full paths are compared, and only the first match is selected.
        if (model.presetFiles.getReference (row).getFullPathName() == presetFile.getFullPathName())
        {
            list.selectRow (row);
            break;
        }
    }

    // The model then goes back to its own current folder before the list refreshes.
    model.setDirectory (model.currentFolder);
    list.updateContent();
    presetManager.showRestoredPreset (presetFile);
    presetManager.repaint();
}

void MRVNGUI::setStepFromArea (juce::Button* button)
{
    // Area i was made from step value i, so its index maps back to the same value. The
    // asynchronous notification lets listeners, the attachment among them, hear of the change
    // after this click handler returns.
    for (auto* area : ratioStepButtons)
        if (area == button)
            ratioSelector.setValue (Globals::ratioStepValues[ratioStepButtons.indexOf (area)],
                                    juce::sendNotificationAsync);

    for (auto* area : schpStepButtons)
        if (area == button)
            scHpfSelector.setValue (Globals::schpStepValues[schpStepButtons.indexOf (area)],
                                    juce::sendNotificationAsync);
}

//==============================================================================
void MRVNGUI::checkBackgroundImg()
{
    // The option: 1 forces the plain theme, 2 the image theme; 0, 3 or no
    // entry leave the choice to the switch and show it; anything else leaves
    // the choice to the switch but hides it.
    const auto option = static_cast<int> (processor.getEXTRAState (Globals::pThemeOpt, Globals::pEXTRATree));
    // Example: option 2 gives 2 - 1 = 1, so choice and theme are 1 and the background image loads.
    // Option 0 or a missing entry gives -1, mapped to 2, so the switch decides and stays visible.
    // Option 5 gives 4: the switch decides but is hidden.
    const auto forced = static_cast<int> (static_cast<float> (option) - 1.0f);
    const auto choice = forced == -1 ? 2 : forced;
    processor.currentTheme = (choice == 0 || choice == 1) ? choice : (themeToggle.getToggleState() ? 1 : 0);

    // The plain theme keeps whatever background the image theme left.
    if (processor.currentTheme == 1)
        backgroundImage =
            juce::ImageCache::getFromMemory (BinaryData::panel_background_png, BinaryData::panel_background_pngSize);

    // designToPixels and the editor's sizing both read this height.
    processor.baseHeight = 552.0;

    // Visibility only changes when it differs from what the choice needs.
    if (themeToggle.isVisible() != (choice == 2))
        themeToggle.setVisible (choice == 2);

    const auto theme = processor.currentTheme;
    // Each LAF gets the theme before its setupLAF call below, so it is set up for the new theme.
    // Only these two button LAFs and seven slider LAFs are re-themed.
    for (auto* laf : {&scLAF, &sizeSaveLAF})
        laf->theme = theme;
    scLAF.setupLAF (LAFs::ButtonLAF::scBtn);
    for (auto* laf : {&attackLAF, &releaseLAF, &ratioLAF, &mixLAF, &scHpfLAF, &inLAF, &outLAF})
        laf->theme = theme;
    attackLAF.setupLAF (LAFs::SliderLAF::attackSldr);
    releaseLAF.setupLAF (LAFs::SliderLAF::releaseSldr);
    ratioLAF.setupLAF (LAFs::SliderLAF::ratioSldr);
    mixLAF.setupLAF (LAFs::SliderLAF::mixSldr);
    scHpfLAF.setupLAF (LAFs::SliderLAF::schpfSldr);
    inLAF.setupLAF (LAFs::SliderLAF::inSldr);
    outLAF.setupLAF (LAFs::SliderLAF::outSldr);
    sizeSaveLAF.setupLAF (LAFs::ButtonLAF::sizeSaveBtn);

    // Each meter is given the theme and then set up again with it.
    ioMeter.theme = theme;
    ioMeter.checkTheme();
    grMeter.theme = theme;
    grMeter.setup();

    repaint();
}

void MRVNGUI::saveCurrentPluginWindowSize()
{
    // The panel always covers the whole editor, so its size is the window's size.
    processor.setEXTRAState (getWidth(), Globals::pWindowWidth, Globals::pEXTRATree);
    processor.setEXTRAState (getHeight(), Globals::pWindowHeight, Globals::pEXTRATree);
    processor.notifyHostRequest = true;
}

//==============================================================================
float MRVNGUI::inputRmsSource()
{
    return rmsSource (LevelMeters::Point::input);
}

float MRVNGUI::inputPeakSource()
{
    return peakSource (LevelMeters::Point::input);
}

float MRVNGUI::outputRmsSource()
{
    return rmsSource (LevelMeters::Point::output);
}

float MRVNGUI::outputPeakSource()
{
    return peakSource (LevelMeters::Point::output);
}

float MRVNGUI::reductionSource() const
{
    const auto left = static_cast<float> (processor.engine.getGrLeft());
    // On a stereo first input bus, only the left value is returned; with a mono bus or no bus,
    // left and right are summed.
    return firstInputBusIsStereo() ? left : left + static_cast<float> (processor.engine.getGrRight());
}

bool MRVNGUI::bypassedSource() const
{
    return bypassToggle.getToggleState();
}

// Both channels' maxima are taken, so a mono input leaves no stale flag behind.
float MRVNGUI::rmsSource (LevelMeters::Point point)
{
    // While bypassed, neither maximum is taken, so the collected maxima stay until the first poll
    // after bypass ends.
    if (processor.bypassValue.get() != 0.0f)
        return LevelMeters::holdFloorDb;

    const auto first = static_cast<float> (processor.levelMeters.takeMaximum (point, 0));
    const auto second = static_cast<float> (processor.levelMeters.takeMaximum (point, 1));
    // The channel count comes from the processor's atomic, not from the bus layout. Example:
    // stereo maxima of -12 and -6 give -9.
    return processor.mainInputChannels.load() == 1 ? first : (first + second) / 2.0f;
}

float MRVNGUI::peakSource (LevelMeters::Point point)
{
    // While bypassed, the peak sources return the meter floor; the RMS sources above return the
    // hold floor instead.
    if (processor.bypassValue.get() != 0.0f)
        return LevelMeters::meterFloorDb;

    const auto first = static_cast<float> (processor.levelMeters.getLevel (point, 0));
    if (!firstInputBusIsStereo())
        return first;

    return (first + static_cast<float> (processor.levelMeters.getLevel (point, 1))) / 2.0f;
}

bool MRVNGUI::firstInputBusIsStereo() const
{
    const auto* bus = processor.getBus (true, 0);
    // A missing first input bus counts as not stereo.
    return bus != nullptr && bus->getNumberOfChannels() >= 2;
}

//==============================================================================
void MRVNGUI::timerCallback (int timerID)
{
    if (timerID == osTypeOpacityTimer)
    {
        updateOsTypeOpacity();
        return;
    }

    if (timerID != hostAndModifierTimer)
        return;

    // The posted click flips the hidden switch, and its attachment tells the
    // host; requests within one tick make one flip.
    if (processor.notifyHostRequest)
    {
        processor.notifyHostRequest = false;
        infoDumpToggle.triggerClick();
    }

    // Disable needs Alt and Command held, and enable needs both released, so at most one of them
    // acts in a tick. With only one key held, neither acts and the flags stay as they are.
    disableParam (scHpfSelector, scHpfSelector);
    disableParam (mixKnob, mixKnob);
    enableParam (scHpfSelector, scHpfSelector);
    enableParam (mixKnob, mixKnob);
}

// The selector stays a child with its attachment; hidden, it still answers
// the mouse.
void MRVNGUI::updateOsTypeOpacity()
{
    const auto on = osToggle.getToggleState();
    const auto opacity = osTypeSelector.getAlpha();

    // The 0.5 threshold makes each change happen once, so the selector repaints only when the
    // switch has changed.
    if (on && opacity < 0.5f)
        osTypeSelector.setAlpha (1.0f);
    else if (!on && opacity > 0.5f)
        osTypeSelector.setAlpha (0.0f);
    else
        return;

    osTypeSelector.repaint();
}

void MRVNGUI::disableParam (juce::Component& first, juce::Component& second)
{
    // Where Command is Control (Linux, Windows) the two bits coincide.
    const auto watched =
        juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier | juce::ModifierKeys::commandModifier;
    const auto wanted = juce::ModifierKeys::altModifier | juce::ModifierKeys::commandModifier;
    // Ctrl must be up as well. On macOS, Ctrl+Alt+Cmd masks to all three bits, which is not the
    // wanted value, so nothing happens.
    if ((juce::ModifierKeys::currentModifiers.getRawFlags() & watched) != wanted)
        return;

    if (!first.isMouseOverOrDragging() && !second.isMouseOverOrDragging())
        return;

    // Once both flags are 0, the tick returns here, so holding the keys does not touch the engine
    // or repaint every 100 ms.
    if (controlFlag (first) == 0 && controlFlag (second) == 0)
        return;

    setControlFlag (first, 0);
    setControlFlag (second, 0);
    showControlEnabled (first, false);
    showControlEnabled (second, false);
}

void MRVNGUI::enableParam (juce::Component& first, juce::Component& second)
{
    const auto& modifiers = juce::ModifierKeys::currentModifiers;
    // Either key still held keeps the controls disabled.
    if (modifiers.isAltDown() || modifiers.isCommandDown())
        return;

    // Once both flags are 1, the common case, the tick stops here.
    if (controlFlag (first) == 1 && controlFlag (second) == 1)
        return;

    setControlFlag (first, 1);
    setControlFlag (second, 1);
    showControlEnabled (first, true);
    showControlEnabled (second, true);
}

int MRVNGUI::controlFlag (const juce::Component& control) const
{
    if (hasName (control, pScHpfFreq))
        return processor.scHpfControlEnabled;

    if (hasName (control, pMixSldr))
        return processor.mixControlEnabled.load();

    return -1;
}

// The mix is applied again so the mixer picks up the flag: while it is 0 the
// processed signal passes alone.
void MRVNGUI::setControlFlag (juce::Component& control, int enabled)
{
    if (hasName (control, pScHpfFreq))
    {
        processor.scHpfControlEnabled = enabled;
        // The engine gets the flag directly, besides the processor field.
        processor.engine.setScHpfEnabled (enabled);
    }
    else if (hasName (control, pMixSldr))
    {
        processor.mixControlEnabled = enabled;
        processor.applyParameter (pMixSldr, processor.mixValue.get());
    }
}

void MRVNGUI::showControlEnabled (juce::Component& control, bool enabled)
{
    control.setAlpha (enabled ? 1.0f : disabledOpacity);
    // A disabled control takes no mouse input, so it cannot be moved while switched off.
    control.setEnabled (enabled);
    control.repaint();
}
