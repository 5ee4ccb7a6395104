#pragma once
#include <optional>
#include <string>
#include <vector>

// Recovers the values substituted into a format template: "Level {0} of {1}" against
// "Level 3 of 7" gives {"3", "7"}; no match gives an empty list.
class StringUtil {
public:
    static std::vector<std::string> ReverseStringFormat(const std::string& templ,
                                                        const std::string& str);
};

class StringExtensions {
public:
    static bool IsNullOrEmpty(const std::string* s) { return !s || s->empty(); }
    static bool IsNullOrEmpty(const std::optional<std::string>& s) { return !s || s->empty(); }
    static bool IsNullOrEmpty(const std::string& s) { return s.empty(); }
};
