/*
 * Reads and writes a machine-wide option stored as a settings entry in each top-level preset file.
 * write() takes the presets folder's lock, then for each listed file reads, parses and lets
 * setIn() add or update the entry, rewriting only the files setIn() changed. read() consults only
 * the first file, after the default preset has been made sure of, and valueIn() pulls the value
 * from its parsed state.
 */
#include "processor/GlobalOption.h"

#include "files/AdvisoryLock.h"
#include "processor/Globals.h"
#include "processor/StateBytes.h"

const juce::String GlobalOption::invalidTree{"InvalidTree"};

namespace
{
const juce::Identifier keyAttribute{"id"};
const juce::Identifier valueAttribute{"value"};

std::unique_ptr<juce::XmlElement> parse (const juce::MemoryBlock& bytes)
{
    return StateBytes::read (bytes.getData(), (int)bytes.getSize());
}

bool isOurState (const juce::XmlElement& root)
{
    return root.getTagName().equalsIgnoreCase (Globals::PluginNameInPresetFile);
}

bool hasKey (const juce::XmlElement& child, const juce::String& key)
{
    // Keys match by the first attribute's position, whatever its name, and exactly; entries made
    // here put "id" first, so they match.
    return child.getNumAttributes() > 0 && child.getAttributeValue (0) == key;
}

bool hasTag (const juce::XmlElement& child, const juce::String& tag)
{
    return child.getTagName().equalsIgnoreCase (tag);
}

bool anyChild (const juce::XmlElement& root, const std::function<bool (const juce::XmlElement&)>& test)
{
    for (const auto* child : root.getChildIterator())
        if (test (*child))
            return true;
    return false;
}
} // namespace

bool GlobalOption::setIn (juce::XmlElement& root, const juce::var& value, const juce::String& key,
                          const juce::String& tag, const juce::var& valueIfNew)
{
    // A state with no entry of the tag at all is left untouched, so only files that already carry
    // settings gain the option.
    if (!isOurState (root) || !anyChild (root, [&] (const auto& child) { return hasTag (child, tag); }))
        return false;

    bool changed = false;
    // The new entry starts at valueIfNew and the loop below sets value: with valueIfNew "0" and
    // value "1" the file gains an entry holding "1", and changed is true.
    if (!anyChild (root, [&] (const auto& child) { return hasKey (child, key); }))
    {
        auto* entry = root.createNewChildElement (tag);
        entry->setAttribute (keyAttribute, key);
        entry->setAttribute (valueAttribute, valueIfNew.toString());
        changed = true;
    }

    const auto text = value.toString();
    // Every matching entry is updated, duplicates included; values compare as text, so an int 1
    // and the string "1" count as equal and leave the file unwritten.
    for (auto* child : root.getChildIterator())
        if (hasTag (*child, tag) && hasKey (*child, key) &&
            !(child->hasAttribute (valueAttribute) && child->getStringAttribute (valueAttribute) == text))
        {
            child->setAttribute (valueAttribute, text);
            changed = true;
        }

    return changed;
}

juce::var GlobalOption::valueIn (const juce::XmlElement& root, const juce::String& key, const juce::String& tag)
{
    if (!isOurState (root))
        return invalidTree;

    for (const auto* child : root.getChildIterator())
        if (hasTag (*child, tag) && hasKey (*child, key))
            return child->getNumAttributes() > 1 ? child->getAttributeValue (1) : juce::String();

    return invalidTree;
}

void GlobalOption::write (const PMUtils& presets, const juce::var& value, const juce::String& key,
                          const juce::String& tag, const juce::var& valueIfNew)
{
    // Read and written back under the lock, so no other process's save or
    // delete falls in between; a file that would not change is not written.
    const AdvisoryLock lock (presets.presetsFolder);
    // Without the lock no file is written at all.
    if (!lock.isHeld())
        return;

    for (const auto& file : presets.fillTheFileArray ({}))
    {
        juce::MemoryBlock bytes;
        if (!PMUtils::readPreset (file, bytes))
            continue;

        const auto root = parse (bytes);
        if (root == nullptr || !setIn (*root, value, key, tag, valueIfNew))
            continue; // nothing we understand, or nothing to change

        juce::MemoryBlock rewritten;
        StateBytes::write (*root, rewritten);
        PMUtils::writeWholeFile (file, rewritten);
    }
}

juce::var GlobalOption::read (const PMUtils& presets, const juce::String& key, const juce::String& tag)
{
    const auto files = presets.checkDefaultPreset (presets.fillTheFileArray ({}));
    const juce::var unreadable (-1);

    if (files.isEmpty())
        return unreadable;

    juce::MemoryBlock bytes;
    if (!PMUtils::readPreset (files.getFirst(), bytes) || bytes.isEmpty())
        return unreadable;

    const auto root = parse (bytes);
    return root != nullptr ? valueIn (*root, key, tag) : juce::var (invalidTree);
}
