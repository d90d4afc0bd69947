#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "editor/PluginEditor.h"
#include "support/ProcessorTesting.h"

// Helpers shared by the editor window's tests.
namespace editor_testing
{
inline void runLoop (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// A processor in a fresh presets folder and an editor on it that can be
// closed and opened again, as a host does.
class EditorFixture : public ::testing::Test
{
protected:
    EditorFixture() { openEditor(); }
    ~EditorFixture() override { closeEditor(); }

    void openEditor()
    {
        closeEditor();
        editor = std::make_unique<PluginEditor> (processor);
    }

    void closeEditor() { editor.reset(); }

    void setEntry (const juce::String& key, const juce::var& value)
    {
        processor.setEXTRAState (value, key, Globals::pEXTRATree);
    }

    juce::var entry (const juce::String& key) { return processor.getEXTRAState (key, Globals::pEXTRATree); }

    void removeEntries()
    {
        auto& state = processor.valueTreeState.state;
        for (int i = state.getNumChildren(); --i >= 0;)
            if (state.getChild (i).hasType (Globals::pEXTRATree))
                state.removeChild (i, nullptr);
    }

    juce::Image paintEditor()
    {
        juce::Image picture (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (picture);
        editor->paint (g);
        return picture;
    }

    juce::File presetsFolder() const { return documents.presetsFolder(); }

    testing_support::FreshSharedDocuments documents;
    PluginProcessor processor;
    std::unique_ptr<PluginEditor> editor;
};
} // namespace editor_testing
