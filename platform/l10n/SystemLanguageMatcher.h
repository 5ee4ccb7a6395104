#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Matches what the OS reports as its language to one of the supported locale codes with ICU's
// locale matcher, so "fr_CA.UTF-8" finds "fr" and a related language may find its neighbour.
// Accepts POSIX names ("fr_CA.UTF-8", "sr_RS@latin"), BCP 47 tags ("pt-BR") and English language
// names ("Japanese"). No close enough supported locale gives none; the caller picks a fallback.
class SystemLanguageMatcher {
public:
    explicit SystemLanguageMatcher(std::vector<std::string> supportedCodes);
    ~SystemLanguageMatcher();
    SystemLanguageMatcher(const SystemLanguageMatcher&) = delete;
    SystemLanguageMatcher& operator=(const SystemLanguageMatcher&) = delete;

    // Index into the supported codes.
    std::optional<std::size_t> Match(std::string_view systemLanguage) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
