/*
 * Builds the editor's popup menu and turns the stored labels option and chosen item ids into
 * values the editor acts on.
 */
#include "editor/EditorMenu.h"

juce::PopupMenu EditorMenu::build (const juce::var& labelsOption)
{
    juce::PopupMenu menu;
    menu.addItem (about, "About");

    juce::PopupMenu printMode;
    printMode.addItem (printEnglish, "English");
    printMode.addItem (printGerman, "German");
    printMode.addItem (printJapanese, "Japanese");

    juce::PopupMenu darkMode;
    darkMode.addItem (darkEnglish, "English");
    darkMode.addItem (darkGerman, "German");
    darkMode.addItem (darkJapanese, "Japanese");

    juce::PopupMenu userGuide;
    userGuide.addSubMenu ("Print Mode", printMode);
    userGuide.addSubMenu ("Dark Mode", darkMode);
    menu.addSubMenu ("User Guide", userGuide);

    // The fourth argument ticks the item in both states, so only its text tells on from off.
    menu.addItem (showLabels, labelsShown (labelsOption) ? "Show Labels: ON" : "Show Labels: OFF", true, true);
    menu.addItem (setDefaultSize, "Set Default Size");
    return menu;
}

int EditorMenu::labelsOffset (const juce::var& labelsOption)
{
    // Text converts to 0 and gives offset -1, which counts as shown; value 1 gives 0 (hidden), and
    // value 2 gives 1 (shown).
    const auto value = static_cast<int> (labelsOption);
    return static_cast<int> (static_cast<float> (value) - 1.0f);
}

bool EditorMenu::labelsShown (const juce::var& labelsOption)
{
    return labelsOffset (labelsOption) != 0;
}

int EditorMenu::toggledLabelsValue (const juce::var& labelsOption)
{
    return labelsShown (labelsOption) ? 1 : 2;
}

// Print items map to 0 to 2 and dark items to 3 to 5, each in English, German, Japanese order;
// about, showLabels and setDefaultSize give -1.
int EditorMenu::guideIndexFor (int itemId)
{
    switch (itemId)
    {
    case printEnglish:
        return 0;
    case printGerman:
        return 1;
    case printJapanese:
        return 2;
    case darkEnglish:
        return 3;
    case darkGerman:
        return 4;
    case darkJapanese:
        return 5;
    default:
        return -1;
    }
}
