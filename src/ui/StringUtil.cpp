#include "src/ui/StringUtil.h"

#include <regex>

std::vector<std::string> StringUtil::ReverseStringFormat(const std::string& templ,
                                                         const std::string& str) {
    // Regex metacharacters except square brackets are taken literally; {n} placeholders capture
    // lazily; any other brace ("{name}", a lone "}") is text like the rest.
    static const std::regex placeholder(R"(\{[0-9]+\})");
    static const std::string special = "\\^$.|?*+(){}";
    std::string pattern = "^";
    for (auto at = templ.begin(); at != templ.end();) {
        std::smatch m;
        if (*at == '{' && std::regex_search(at, templ.end(), m, placeholder,
                                            std::regex_constants::match_continuous)) {
            pattern += "(.*?)";
            at += m.length(0);
            continue;
        }
        if (special.find(*at) != std::string::npos) pattern += '\\';
        pattern += *at++;
    }
    pattern += "$";
    std::vector<std::string> values;
    try {
        std::smatch m;
        std::regex re(pattern);
        if (!std::regex_match(str, m, re)) return values;
        for (size_t i = 1; i < m.size(); ++i) values.push_back(m[i].str());
    } catch (const std::regex_error&) {
        // Unbalanced square brackets in the template make no valid pattern: nothing matches.
        values.clear();
    }
    return values;
}
