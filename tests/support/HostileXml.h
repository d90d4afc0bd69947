#pragma once

#include <string>

// Pieces of hostile XML texts the readers' tests share.
namespace testing_support
{
inline std::string repeated (const std::string& text, int times)
{
    std::string result;
    result.reserve (text.size() * static_cast<size_t> (times));
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// The entity declarations of a billion laughs: "a" is "ha", and every later
// letter up to the last holds ten of the one before it.
inline std::string billionLaughsEntities (char last)
{
    std::string entities = "<!ENTITY a \"ha\">";
    for (char level = 'b'; level <= last; ++level)
        entities += std::string ("<!ENTITY ") + level + " \"" +
                    repeated (std::string ("&") + static_cast<char> (level - 1) + ";", 10) + "\">";
    return entities;
}
} // namespace testing_support
