#include "src/ui/StringUtil.h"

#include <regex>

std::vector<std::string> StringUtil::ReverseStringFormat(const std::string& templ, const std::string& str) {
    // Regex metacharacters except brackets are taken literally; {n} placeholders capture lazily.
    static const std::regex special(R"([\\\^\$\.\|\?\*\+\(\)])");
    static const std::regex placeholder(R"(\{[0-9]+\})");
    std::string pattern = std::regex_replace(templ, special, "\\$&");
    pattern = "^" + std::regex_replace(pattern, placeholder, "(.*?)") + "$";
    std::vector<std::string> values;
    try {
        std::smatch m;
        std::regex re(pattern);
        if (!std::regex_match(str, m, re)) return values;
        for (size_t i = 1; i < m.size(); ++i) values.push_back(m[i].str());
    } catch (const std::regex_error&) {
        // Unbalanced brackets in the template make no valid pattern: nothing matches.
        values.clear();
    }
    return values;
}
