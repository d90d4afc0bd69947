#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Reads XML text that comes from outside (host state, preset files, the
// favourites' settings file) into an element tree, through expat, a parser
// made for untrusted input. Takes what our own writers make: an optional XML
// declaration and one tree of elements with attributes, white space between
// them; comments and processing instructions, which people and other programs
// add, are skipped unread. Refuses text that is not UTF-8, a document type (so
// no entity is ever declared and nothing external is ever read), text
// content, CDATA, nesting deeper than the rules allow and more different names
// than they allow. Time and memory are linear in the text.
class StrictXmlReader
{
public:
    struct Rules
    {
        int maximumDepth = 16;

        // Different element and attribute names in one document. The
        // framework pools every such name for the whole process, each new one
        // costing time in proportion to all before it, and its XML writer
        // takes time quadratic in an element's attributes.
        int maximumNames = 64;

        // Names counted whether the text uses them or not, so that whatever
        // the caller adds of its own before writing the tree again stays
        // within the limit when it is read back.
        std::vector<const char*> ownNames;
    };

    // The root element, or nullptr for anything the rules refuse.
    static std::unique_ptr<juce::XmlElement> read (const char* utf8, size_t size, const Rules& rules);

    // Whether an attribute holding this text reads back as the same text:
    // valid UTF-8 made only of characters an XML document can carry.
    static bool readsBack (const juce::String& text);
};
