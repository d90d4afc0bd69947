/*
 * Writes a window width and height into the Default preset files while holding an advisory lock on
 * the presets folder. write() collects the top-level files named Default and parses the last one
 * with StateBytes. setIn() then updates or appends the width and height entries. The result is
 * serialised once, and those bytes go to each Default file whose contents differ.
 */
#include "editor/DefaultPresetSize.h"

#include "files/AdvisoryLock.h"
#include "processor/Globals.h"
#include "processor/StateBytes.h"

namespace
{
// Name and extension are compared together in any letter case, so "default" with an upper-case
// extension still matches.
bool isDefaultPresetFile (const juce::File& file)
{
    return file.getFileName().equalsIgnoreCase ("Default" + Globals::PresetExtention);
}
} // namespace

void DefaultPresetSize::setIn (juce::XmlElement& root, float width, float height)
{
    if (!root.getTagName().equalsIgnoreCase (Globals::PluginNameInPresetFile))
        return;

    bool widthSet = false;
    bool heightSet = false;

    // Every matching entry gets the new value, so duplicate width entries are all updated; an
    // entry is appended only when none matched.
    for (auto* entry : root.getChildIterator())
    {
        if (!entry->getTagName().equalsIgnoreCase (Globals::pEXTRATree) || entry->getNumAttributes() == 0)
            continue;

        // The key is attribute 0 whatever that attribute is called; appended entries set "id"
        // first, so the next run finds them here.
        const auto key = entry->getAttributeValue (0);
        if (key == Globals::pWindowWidth)
        {
            entry->setAttribute ("value", static_cast<double> (width));
            widthSet = true;
        }
        else if (key == Globals::pWindowHeight)
        {
            entry->setAttribute ("value", static_cast<double> (height));
            heightSet = true;
        }
    }

    const auto append = [&root] (const juce::String& key, float value)
    {
        auto* entry = root.createNewChildElement (Globals::pEXTRATree);
        entry->setAttribute ("id", key);
        entry->setAttribute ("value", static_cast<double> (value));
    };

    if (!widthSet)
        append (Globals::pWindowWidth, width);
    if (!heightSet)
        append (Globals::pWindowHeight, height);
}

void DefaultPresetSize::write (const PMUtils& presets, float width, float height)
{
    // Read and written back under the lock, so no other process's save of
    // the Default falls in between.
    const AdvisoryLock lock (presets.presetsFolder);
    if (!lock.isHeld())
        return;

    juce::Array<juce::File> defaults;
    for (const auto& file : presets.fillTheFileArray ({}))
        if (isDefaultPresetFile (file))
            defaults.add (file);

    juce::MemoryBlock bytes;
    if (defaults.isEmpty() || !PMUtils::readPreset (defaults.getLast(), bytes))
        return;

    auto root = StateBytes::read (bytes.getData(), static_cast<int> (bytes.getSize()));
    if (root == nullptr)
        return;

    setIn (*root, width, height);

    juce::MemoryBlock rewritten;
    StateBytes::write (*root, rewritten);

    // A file that already holds exactly the rewritten bytes is left alone; one that cannot be read
    // is overwritten.
    for (const auto& file : defaults)
    {
        juce::MemoryBlock current;
        if (!PMUtils::readPreset (file, current) || current != rewritten)
            PMUtils::writeWholeFile (file, rewritten);
    }
}
