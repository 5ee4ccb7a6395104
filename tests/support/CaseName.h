#pragma once
// A readable GoogleTest case name from a table row's own text: letters and digits kept, every
// other run of characters one "_" ("--seconds -1" -> "seconds_1").
#include <string>
#include <string_view>

inline std::string CaseName(std::string_view text) {
    std::string name;
    for (char c : text) {
        const bool word =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (word)
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "empty" : name;
}
