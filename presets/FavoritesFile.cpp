#include "presets/FavoritesFile.h"

#include "files/AdvisoryLock.h"
#include "files/RegularFileInputStream.h"
#include "files/StrictXmlReader.h"
#include "processor/PMUtils.h"
#include "processor/StateBytes.h"

namespace
{
const juce::String fileTag{"PROPERTIES"};
const juce::String valueTag{"VALUE"};
const juce::Identifier nameAttribute{"name"};
const juce::Identifier valueAttribute{"val"};
} // namespace

std::unique_ptr<juce::XmlElement> FavoritesFile::load (const juce::File& file)
{
    if (!file.exists() && !file.isSymbolicLink())
        return std::make_unique<juce::XmlElement> (fileTag);

    juce::MemoryBlock bytes;
    if (!RegularFileInputStream::readWhole (file, bytes, StateBytes::maximumSize))
        return {};

    // Our own names are counted from the start, so the file written after a
    // change, which may add an entry, uses no more than was read.
    static const StrictXmlReader::Rules rules{
        StateBytes::maximumDepth, StateBytes::maximumNames, {"PROPERTIES", "VALUE", "name", "val"}};
    auto xml = StrictXmlReader::read (static_cast<const char*> (bytes.getData()), bytes.getSize(), rules);
    if (xml == nullptr || !xml->hasTagName (fileTag))
        return {};
    return xml;
}

juce::XmlElement* FavoritesFile::entryOf (juce::XmlElement& properties, const juce::String& key)
{
    for (auto* entry : properties.getChildWithTagNameIterator (valueTag))
        if (entry->getStringAttribute (nameAttribute) == key)
            return entry;
    return nullptr;
}

juce::String FavoritesFile::valueOf (const juce::XmlElement& entry)
{
    // The framework keeps a value that is itself XML as a child element.
    if (const auto* inner = entry.getFirstChildElement())
        return inner->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    return entry.getStringAttribute (valueAttribute);
}

std::optional<juce::String> FavoritesFile::read (const juce::File& file, const juce::String& key)
{
    const auto properties = load (file);
    if (properties == nullptr)
        return std::nullopt;

    const auto* entry = entryOf (*properties, key);
    return entry != nullptr ? valueOf (*entry) : juce::String();
}

bool FavoritesFile::change (const juce::File& file, const juce::String& key,
                            const std::function<juce::String (const juce::String&)>& change)
{
    file.getParentDirectory().createDirectory();

    const AdvisoryLock lock (file.getParentDirectory());
    const auto properties = lock.isHeld() ? load (file) : nullptr;
    if (properties == nullptr)
        return false;

    auto* entry = entryOf (*properties, key);
    const auto stored = entry != nullptr ? valueOf (*entry) : juce::String();
    const auto changed = change (stored);
    if (entry != nullptr && changed == stored)
        return true;

    if (entry == nullptr)
    {
        entry = properties->createNewChildElement (valueTag);
        entry->setAttribute (nameAttribute, key);
    }
    entry->deleteAllChildElements();
    entry->setAttribute (valueAttribute, changed);

    // On one line, as the state is written: the framework's layout over
    // several lines puts each long attribute on a line of its own, indented by
    // its element's name, so another program's long entry would grow many
    // times over at every star.
    const auto text = properties->toString (juce::XmlElement::TextFormat().singleLine());
    return PMUtils::writeWholeFile (file, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}
