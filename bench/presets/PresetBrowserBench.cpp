#include <benchmark/benchmark.h>

#include "PresetLibrary.h"
#include "tests/presets/PresetListFixture.h"

#include <optional>
#include <utility>

// The preset browser driven as a user drives it, with one folder of 1,000 or
// 10,000 presets (the argument): each benchmark times one user action, with
// what sets the action up paused. The panel is not put on the desktop: mouse
// presses go to the components' handlers directly. Real time, since most of
// an action is file system work.
namespace
{
using PresetLibrary::Layout;
using PresetLibrary::Library;

// A processor and its browser over a library, with alerts counted instead of
// shown.
struct Browser
{
    explicit Browser (Library& libraryToUse) : library (libraryToUse)
    {
        library.use();
        processor.emplace();
        panel.emplace (*processor);
        panel->showAlert = [this] (const juce::String&, const juce::String&) { ++alerts; };
        previousDropAlert = std::exchange (MTreeViewItem::showDropAlert,
                                           [this] (const juce::String&, const juce::String&) { ++alerts; });
        panel->setSize (552, 285);
        open();
    }

    ~Browser()
    {
        MTreeViewItem::showDropAlert = previousDropAlert;
        panel.reset();
        processor.reset();
    }

    MListBoxModel& model() { return panel->presetListModel; }

    // Opens the browser with a click on the name box, which also hides every
    // inline box.
    void open()
    {
        if (!panel->closeButton.isVisible())
            click (panel->presetNameBox);
    }

    // What a click on the folder's tree row leads to, without the press.
    void showFolder (const juce::File& folder) { panel->onFolderSelected (folder); }

    MTreeViewItem& itemFor (const juce::File& folder)
    {
        auto* item = MPresetManager::findItemForDir (panel->treeRoot, folder);
        jassert (item != nullptr);
        return *item;
    }

    // A left press on the middle of a tree row, as the tree receives it.
    void press (MTreeViewItem& item)
    {
        panel->presetTree.updateLayoutNow();
        auto& content = *panel->presetTree.getViewport()->getViewedComponent();
        const auto area = item.getItemPosition (false);
        content.mouseDown (
            PresetListFixture::clickOn (content, {(float)area.getX() + 20.0f, (float)area.getY() + 10.0f}));
    }

    // Drags the list's selected rows onto the middle of the folder's tree row.
    void dropSelectedRowsOnto (const juce::File& folder)
    {
        panel->presetTree.updateLayoutNow();
        const auto description = model().getDragSourceDescription (panel->presetList.getSelectedRows());
        const auto area = itemFor (folder).getItemPosition (true);
        panel->presetTree.itemDropped ({description, &panel->presetList, {area.getX() + 20, area.getY() + 10}});
        runPendingMessages();
    }

    // A click on the star of a row on screen.
    void clickStar (int row)
    {
        if (auto* shown = PresetListFixture::rowComponent (panel->presetList, row))
            model().listBoxItemClicked (row, PresetListFixture::clickOn (*shown, {10.0f, 10.0f}));
    }

    void selectRowOf (const juce::File& file) { panel->presetList.selectRow (model().indexOfFile (file)); }

    void setFavourites (const juce::StringArray& paths)
    {
        model().favoritePaths = paths;
        model().saveFavoritesToSettings();
    }

    // Until what the last action posted (the tree's refresh after a drop and
    // the layouts it asks for) has run.
    static void runPendingMessages()
    {
        for (int round = 0; round < 2; ++round)
        {
            bool reached = false;
            juce::MessageManager::callAsync ([&reached] { reached = true; });
            while (!reached)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
        }
    }

    static void click (juce::Button& button)
    {
        if (button.onClick)
            button.onClick();
    }

    Library& library;
    std::optional<PluginProcessor> processor;
    std::optional<MPresetManager> panel;
    int alerts = 0;
    MTreeViewItem::AlertHandler previousDropAlert;
};

int sizeOf (const benchmark::State& state)
{
    return static_cast<int> (state.range (0));
}

void check (benchmark::State& state, bool condition, const char* what)
{
    if (!condition)
        state.SkipWithError (what);
}

// The browser built over a presets folder that holds the presets at its top,
// as the editor builds it when it opens.
void buildBrowser (benchmark::State& state)
{
    auto& library = PresetLibrary::get (sizeOf (state), Layout::topLevel);
    library.use();
    PluginProcessor processor;
    std::optional<MPresetManager> panel;

    for (auto _ : state)
    {
        panel.emplace (processor);

        state.PauseTiming();
        check (state, panel->presetListModel.getNumRows() == sizeOf (state) + 1, "the presets and the default");
        panel.reset();
        state.ResumeTiming();
    }
}

// A click on the name box, with the current preset in the large folder and
// the presets folder listed.
void openBrowser (benchmark::State& state)
{
    auto& library = PresetLibrary::get (sizeOf (state), Layout::pack);
    Browser browser (library);
    const auto current = library.preset (sizeOf (state) / 2);
    browser.processor->setEXTRAState ("Pack/" + current.getFileNameWithoutExtension(), Globals::pPresetName,
                                      Globals::pEXTRATree);

    for (auto _ : state)
    {
        state.PauseTiming();
        browser.panel->setPMVisibility (false);
        browser.panel->presetsRootItem->setSelected (true, true);
        state.ResumeTiming();

        Browser::click (browser.panel->presetNameBox);
    }

    const auto row = browser.panel->presetList.getSelectedRow (0);
    check (state, browser.panel->closeButton.isVisible() && browser.model().presetFiles[row] == current,
           "the browser opens on the current preset");
}

// The folder handler with the large folder, the presets folder listed before.
void showFolder (benchmark::State& state)
{
    auto& library = PresetLibrary::get (sizeOf (state), Layout::pack);
    Browser browser (library);

    for (auto _ : state)
    {
        state.PauseTiming();
        browser.showFolder (library.presets());
        state.ResumeTiming();

        browser.showFolder (library.folder);
    }

    check (state, browser.model().getNumRows() == sizeOf (state), "the folder is listed");
}

// A press on the large folder's tree row, the presets folder selected before.
void clickFolderInTree (benchmark::State& state)
{
    auto& library = PresetLibrary::get (sizeOf (state), Layout::pack);
    Browser browser (library);

    for (auto _ : state)
    {
        state.PauseTiming();
        browser.panel->presetsRootItem->setSelected (true, true);
        state.ResumeTiming();

        browser.press (browser.itemFor (library.folder));
    }

    check (state,
           browser.model().getNumRows() == sizeOf (state) &&
               browser.panel->presetTree.getSelectedItem (0) == &browser.itemFor (library.folder),
           "the folder is selected and listed");
}

// "Save" over a selected preset of the large folder, and its confirmation.
void savePreset (benchmark::State& state)
{
    auto& library = PresetLibrary::get (sizeOf (state), Layout::pack);
    Browser browser (library);
    browser.showFolder (library.folder);

    for (auto _ : state)
    {
        state.PauseTiming();
        browser.open();
        browser.panel->presetList.selectRow (1);
        state.ResumeTiming();

        Browser::click (browser.panel->saveButton);
        browser.panel->overwritePanel.onConfirm();
    }

    check (state, browser.alerts == 0 && browser.panel->presetList.getSelectedRow (0) == 1, "the preset is saved");
}

// "Save as" with a new name into the large folder.
void savePresetAs (benchmark::State& state)
{
    auto& library = PresetLibrary::get (sizeOf (state), Layout::pack);
    Browser browser (library);
    browser.showFolder (library.folder);
    const auto saved = library.folder.getChildFile ("Bench Save" + Globals::PresetExtention);

    for (auto _ : state)
    {
        state.PauseTiming();
        saved.deleteFile();
        browser.open();
        Browser::click (browser.panel->saveAsButton);
        state.ResumeTiming();

        browser.panel->saveAsPanel.onSave ("Bench Save");
    }

    check (state, browser.alerts == 0 && browser.model().indexOfFile (saved) >= 0, "the preset is saved");
    saved.deleteFile();
}

// "Rename" of a selected preset of the large folder; the name goes back and
// forth.
void renamePreset (benchmark::State& state)
{
    auto& library = PresetLibrary::get (sizeOf (state), Layout::pack);
    Browser browser (library);
    browser.showFolder (library.folder);
    const auto original = library.preset (7);
    const auto renamed =
        library.folder.getChildFile (original.getFileNameWithoutExtension() + " renamed" + Globals::PresetExtention);
    auto from = original;

    for (auto _ : state)
    {
        state.PauseTiming();
        const auto to = from == original ? renamed : original;
        browser.selectRowOf (from);
        Browser::click (browser.panel->renameButton);
        state.ResumeTiming();

        browser.panel->renamePanel.onSave (to.getFileNameWithoutExtension());
        from = to;
    }

    check (state, browser.alerts == 0 && from.existsAsFile() && browser.model().indexOfFile (from) >= 0,
           "the preset is renamed");
    if (renamed.existsAsFile())
        renamed.moveFileTo (original);
}

// Drags a preset from the list of one folder onto another folder's row; each
// moved preset goes back before the next move.
void timeMoves (benchmark::State& state, Browser& browser, const juce::File& original, const juce::File& target)
{
    const auto moved = target.getChildFile (original.getFileName());

    for (auto _ : state)
    {
        state.PauseTiming();
        if (moved.existsAsFile())
            moved.moveFileTo (original);
        browser.showFolder (original.getParentDirectory());
        browser.selectRowOf (original);
        state.ResumeTiming();

        browser.dropSelectedRowsOnto (target);
    }

    check (state,
           browser.alerts == 0 && browser.model().indexOfFile (moved) >= 0 &&
               browser.panel->presetTree.getSelectedItem (0) == &browser.itemFor (target),
           "the preset is moved and its new folder shown");
    moved.moveFileTo (original);
}

// A preset of the large folder moved to a small folder.
void movePresetOut (benchmark::State& state)
{
    auto& library = PresetLibrary::get (sizeOf (state), Layout::pack);
    Browser browser (library);
    timeMoves (state, browser, library.preset (3), library.other);
}

// A preset of a small folder moved into the large folder.
void movePresetIn (benchmark::State& state)
{
    auto& library = PresetLibrary::get (sizeOf (state), Layout::pack);
    Browser browser (library);
    const auto original = library.other.getChildFile ("Bench Move" + Globals::PresetExtention);
    original.replaceWithData (library.bytes.getData(), library.bytes.getSize());
    timeMoves (state, browser, original, library.folder);
    original.deleteFile();
}

// "Delete" of a selected preset of the large folder, and its confirmation;
// each deleted preset comes back before the next deletion.
void deletePreset (benchmark::State& state)
{
    auto& library = PresetLibrary::get (sizeOf (state), Layout::pack);
    Browser browser (library);
    browser.showFolder (library.folder);
    juce::File deleted;
    const auto restore = [&]
    {
        if (deleted != juce::File())
            deleted.replaceWithData (library.bytes.getData(), library.bytes.getSize());
    };

    for (auto _ : state)
    {
        state.PauseTiming();
        restore();
        browser.panel->presetList.selectRow (3);
        deleted = browser.model().presetFiles[3];
        Browser::click (browser.panel->deleteButton);
        state.ResumeTiming();

        browser.panel->deletePanel.onConfirm();
    }

    check (state, !deleted.exists() && browser.model().getNumRows() == sizeOf (state) - 1, "the preset is deleted");
    restore();
}

// A press on the Favorites row, every preset of the large folder a favourite
// and the presets folder listed before.
void showFavourites (benchmark::State& state)
{
    auto& library = PresetLibrary::get (sizeOf (state), Layout::pack);
    Browser browser (library);
    juce::StringArray favourites;
    for (int i = 0; i < sizeOf (state); ++i)
        favourites.add (library.preset (i).getFullPathName());
    browser.setFavourites (favourites);

    for (auto _ : state)
    {
        state.PauseTiming();
        browser.panel->presetsRootItem->setSelected (true, true);
        state.ResumeTiming();

        browser.press (*browser.panel->favoritesItem);
    }

    check (state, browser.model().favoritesMode && browser.model().getNumRows() == sizeOf (state),
           "the favourites are listed");
    browser.setFavourites ({});
}

// A click on the star of a preset of the large folder while eight times as
// many favourites as presets are stored (of presets deleted since).
void starAFavourite (benchmark::State& state)
{
    auto& library = PresetLibrary::get (sizeOf (state), Layout::pack);
    Browser browser (library);
    browser.showFolder (library.folder);
    const auto starred = browser.model().presetFiles[1];

    juce::StringArray favourites;
    for (int i = 0; i < 8 * sizeOf (state); ++i)
        favourites.add (
            library.other.getChildFile ("Gone " + juce::String (i) + Globals::PresetExtention).getFullPathName());

    for (auto _ : state)
    {
        state.PauseTiming();
        browser.setFavourites (favourites);
        state.ResumeTiming();

        browser.clickStar (1);
    }

    check (state,
           browser.model().favoritePaths.size() == 8 * sizeOf (state) + 1 &&
               browser.model().favoritePaths.contains (starred.getFullPathName()),
           "the preset is starred");
    browser.setFavourites ({});
}

#define PRESET_BROWSER_BENCHMARK(action)                                                                               \
    BENCHMARK (action)->Arg (1000)->Arg (10000)->Unit (benchmark::kMillisecond)->UseRealTime()

PRESET_BROWSER_BENCHMARK (buildBrowser);
PRESET_BROWSER_BENCHMARK (openBrowser);
PRESET_BROWSER_BENCHMARK (showFolder);
PRESET_BROWSER_BENCHMARK (clickFolderInTree);
PRESET_BROWSER_BENCHMARK (savePreset);
PRESET_BROWSER_BENCHMARK (savePresetAs);
PRESET_BROWSER_BENCHMARK (renamePreset);
PRESET_BROWSER_BENCHMARK (movePresetOut);
PRESET_BROWSER_BENCHMARK (movePresetIn);
PRESET_BROWSER_BENCHMARK (deletePreset);
PRESET_BROWSER_BENCHMARK (showFavourites);
PRESET_BROWSER_BENCHMARK (starAFavourite);
} // namespace
