#pragma once

#include <juce_core/juce_core.h>

// Parses XML made of elements and attributes only, such as a properties file,
// in time linear in the text. The framework's parser copies an attribute's
// whole value again at each entity in it, so a value of thousands of lines
// (one "&#10;" each) takes time quadratic in its length.
//
// Takes an optional XML declaration, then one element tree; white space
// between elements is ignored. Anything else (text content, comments, CDATA,
// a document type, malformed markup or entities, nesting deeper than
// maximumDepth) gives nullptr.
class PlainXmlParser
{
public:
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    static constexpr int maximumDepth = 32;

private:
    explicit PlainXmlParser (const juce::String& text);

    std::unique_ptr<juce::XmlElement> document();
    std::unique_ptr<juce::XmlElement> element (int depth);
    bool attributes (juce::XmlElement& element, bool& empty);
    bool children (juce::XmlElement& parent, const std::string& name, int depth);
    bool quotedValue (std::string& value);
    bool entity (std::string& value);

    std::string name();
    void skipSpace();
    bool skip (const char* literal);
    bool atEnd() const { return position >= text.size(); }
    char peek() const { return atEnd() ? '\0' : text[position]; }

    std::string text;
    size_t position = 0;
};
