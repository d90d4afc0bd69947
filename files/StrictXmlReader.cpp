#include "files/StrictXmlReader.h"

#include "files/Utf8Text.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{
bool isXmlCharacter (juce::uint32 c)
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd) ||
           (c >= 0x10000 && c <= 0x10ffff);
}

// Builds the element tree from expat's calls. Children are collected per open
// element and put in place when it closes: the framework's element appends a
// child by walking the list of its siblings.
class TreeBuilder
{
public:
    explicit TreeBuilder (const StrictXmlReader::Rules& rulesToUse) : rules (rulesToUse)
    {
        for (const auto* name : rules.ownNames)
            remember (name);
    }

    ~TreeBuilder()
    {
        if (parser != nullptr)
            XML_ParserFree (parser);
    }

    std::unique_ptr<juce::XmlElement> parse (const char* text, size_t size)
    {
        parser = XML_ParserCreate ("UTF-8");
        if (parser == nullptr)
            return {};

        XML_SetUserData (parser, this);
        XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);
        XML_SetElementHandler (parser, startElement, endElement);
        XML_SetCharacterDataHandler (parser, characters);
        XML_SetStartDoctypeDeclHandler (parser, refuseDocumentType);
        XML_SetEntityDeclHandler (parser, refuseEntity);
        XML_SetStartCdataSectionHandler (parser, refuseCdata);

        // All of it in one call: expat then never scans a token twice.
        const auto status = XML_Parse (parser, text, static_cast<int> (size), XML_TRUE);
        return status == XML_STATUS_OK && !refused ? std::move (root) : nullptr;
    }

private:
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    static TreeBuilder& of (void* data) { return *static_cast<TreeBuilder*> (data); }

    // Copied whole, as expat checked it: the framework would walk it character
    // by character first to count its bytes.
    static juce::String textOf (const XML_Char* text)
    {
        return juce::String::fromUTF8 (text, static_cast<int> (std::strlen (text)));
    }

    void refuse()
    {
        if (!refused)
            XML_StopParser (parser, XML_FALSE);
        refused = true;
    }

    // Adds a name to those met; false when it is one too many.
    bool remember (const char* name)
    {
        if (std::find (names.begin(), names.end(), name) != names.end())
            return true;
        if (static_cast<int> (names.size()) >= rules.maximumNames)
            return false;
        names.emplace_back (name);
        return true;
    }

    void open (const XML_Char* name, const XML_Char** attributes)
    {
        if (refused)
            return;
        if (static_cast<int> (stack.size()) >= rules.maximumDepth || !remember (name))
            return refuse();

        auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));
        for (auto* attribute = attributes; *attribute != nullptr; attribute += 2)
        {
            if (!remember (attribute[0]))
                return refuse();
            element->setAttribute (juce::Identifier (juce::String::fromUTF8 (attribute[0])), textOf (attribute[1]));
        }
        stack.push_back ({std::move (element), {}});
    }

    void close()
    {
        if (refused || stack.empty())
            return;

        auto closed = std::move (stack.back());
        stack.pop_back();
        for (auto child = closed.children.rbegin(); child != closed.children.rend(); ++child)
            closed.element->prependChildElement (child->release());

        if (stack.empty())
            root = std::move (closed.element);
        else
            stack.back().children.push_back (std::move (closed.element));
    }

    static void XMLCALL startElement (void* data, const XML_Char* name, const XML_Char** attributes)
    {
        of (data).open (name, attributes);
    }

    static void XMLCALL endElement (void* data, const XML_Char*) { of (data).close(); }

    // Only white space between elements.
    static void XMLCALL characters (void* data, const XML_Char* text, int length)
    {
        for (int i = 0; i < length; ++i)
            if (std::strchr (" \t\r\n", text[i]) == nullptr)
                return of (data).refuse();
    }

    static void XMLCALL refuseDocumentType (void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        of (data).refuse();
    }

    static void XMLCALL refuseEntity (void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                      const XML_Char*, const XML_Char*, const XML_Char*)
    {
        of (data).refuse();
    }

    static void XMLCALL refuseCdata (void* data) { of (data).refuse(); }

    const StrictXmlReader::Rules& rules;
    XML_Parser parser = nullptr;
    bool refused = false;
    std::vector<std::string> names;
    std::vector<OpenElement> stack;
    std::unique_ptr<juce::XmlElement> root;
};
} // namespace

std::unique_ptr<juce::XmlElement> StrictXmlReader::read (const char* utf8, size_t size, const Rules& rules)
{
    // Checked first: expat takes a UTF-16 document by its byte-order mark, or
    // by the zero bytes of its first character, whatever encoding it is told.
    if (utf8 == nullptr || size == 0 || size > static_cast<size_t> (INT_MAX) || !Utf8Text::isValid (utf8, size))
        return {};

    return TreeBuilder (rules).parse (utf8, size);
}

bool StrictXmlReader::readsBack (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    return Utf8Text::holdsOnly (bytes, std::strlen (bytes), isXmlCharacter);
}
