#pragma once

#include "presets/MListBox.h"
#include "presets/MListBoxModel.h"
#include "processor/Globals.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>

// A scratch folder of preset files and a list laid out over a model, as the
// browser builds them.
namespace PresetListFixture
{
inline juce::File presetIn (const juce::File& folder, const juce::String& name)
{
    return folder.getChildFile (name + Globals::PresetExtention);
}

inline juce::File makePreset (const juce::File& folder, const juce::String& name)
{
    auto file = presetIn (folder, name);
    file.replaceWithText ("<MRVN/>");
    return file;
}

inline juce::StringArray rowNames (const MListBoxModel& model)
{
    juce::StringArray names;
    for (const auto& file : model.presetFiles)
        names.add (file.getFileNameWithoutExtension());
    return names;
}

struct ScratchFolder
{
    juce::TemporaryFile holder;
    juce::File folder = holder.getFile();

    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File add (const juce::String& name) const { return makePreset (folder, name); }
};

// A list of the given size with rows 22 pixels high, showing the folder.
struct ListedFolder
{
    ScratchFolder scratch;
    MListBoxModel model;
    MListBox list{"File List"};

    explicit ListedFolder (std::initializer_list<const char*> names, int height = 200)
    {
        for (const auto* name : names)
            scratch.add (name);

        list.setModel (&model);
        model.listBox = &list;
        list.setRowHeight (22);
        list.setBounds (0, 0, 200, height);
        model.setDirectory (scratch.folder);
        list.updateContent();
    }

    ~ListedFolder() { list.setModel (nullptr); }

    juce::File row (int index) const { return model.presetFiles[index]; }
};

// The component the list box shows a row in (its row components are not the
// list's custom components, so getComponentForRowNumber does not give them).
inline juce::Component* rowComponent (juce::ListBox& list, int row)
{
    auto* content = list.getViewport()->getViewedComponent();
    const auto y = row * list.getRowHeight() + 1;
    for (auto* child : content->getChildren())
        if (child->isVisible() && child->getY() <= y && y < child->getBottom())
            return child;
    return nullptr;
}

// A left click on a component at a position of its own.
inline juce::MouseEvent clickOn (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &component,
                             &component, now, position, now, 1, false);
}
} // namespace PresetListFixture
