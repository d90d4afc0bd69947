#pragma once

#include <gtest/gtest.h>

#include "presets/MPresetManager.h"
#include "processor/Globals.h"
#include "support/ProcessorTesting.h"

#include <memory>
#include <vector>

// A processor and its preset browser over fresh shared documents, settings
// and home folders, with alerts recorded instead of shown.
class PresetPanelTest : public ::testing::Test
{
protected:
    struct Alert
    {
        juce::String title;
        juce::String message;
    };

    void SetUp() override
    {
        processor = std::make_unique<PluginProcessor>();
        makePanel();
    }

    void TearDown() override
    {
        panel.reset();
        processor.reset();
    }

    void makePanel()
    {
        panel.reset();
        panel = std::make_unique<MPresetManager> (*processor);
        panel->showAlert = [this] (const juce::String& title, const juce::String& message) {
            alerts.push_back ({title, message});
        };
        panel->setSize (552, 285);
    }

    juce::File presets() const { return documents.presetsFolder(); }

    // Joined as text: the framework's child look-up takes a name beginning
    // with "~" as a path from the home folder.
    static juce::File presetIn (const juce::File& folder, const juce::String& name)
    {
        return juce::File (folder.getFullPathName() + "/" + name + Globals::PresetExtention);
    }

    // A preset file of the live state with the attack control at the value.
    juce::File writePreset (const juce::File& folder, const juce::String& name, float attack)
    {
        const float before = attackNow();
        testing_support::setRealValue (*processor, pAttackSldr, attack);
        folder.createDirectory();
        const auto file = presetIn (folder, name);
        EXPECT_TRUE (file.replaceWithData (testing_support::stateOf (*processor).getData(),
                                           testing_support::stateOf (*processor).getSize()));
        testing_support::setRealValue (*processor, pAttackSldr, before);
        return file;
    }

    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    float attackNow() { return testing_support::realValue (*processor, pAttackSldr); }

    juce::String storedName() const
    {
        return processor->getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString();
    }

    // Lists a folder as a click on its tree item does.
    void listFolder (const juce::File& folder) { panel->onFolderSelected (folder); }

    void selectRow (int row) { panel->presetList.selectRow (row); }
    int selectedRow() const { return panel->presetList.getSelectedRow (0); }

    juce::StringArray rowNames() const
    {
        juce::StringArray names;
        for (const auto& file : panel->presetListModel.presetFiles)
            names.add (file.getFileNameWithoutExtension());
        return names;
    }

    juce::File selectedFolderInTree() const
    {
        auto* item = panel->presetTree.getSelectedItem (0);
        return item != nullptr ? item->folder : juce::File();
    }

    bool isOpen() const { return panel->closeButton.isVisible(); }

    // Opens the browser as the user does, which also hides every inline box.
    void openBrowser()
    {
        if (!isOpen())
            click (panel->presetNameBox);
    }

    static void click (juce::Button& button)
    {
        if (button.onClick)
            button.onClick();
    }

    testing_support::FreshSharedDocuments documents;
    testing_support::TemporaryFolder configFolder;
    testing_support::ScopedEnvironment config{"XDG_CONFIG_HOME", configFolder.get().getFullPathName()};
    testing_support::TemporaryFolder homeFolder;
    testing_support::ScopedEnvironment home{"HOME", homeFolder.get().getFullPathName()};

    std::unique_ptr<PluginProcessor> processor;
    std::unique_ptr<MPresetManager> panel;
    std::vector<Alert> alerts;
};
