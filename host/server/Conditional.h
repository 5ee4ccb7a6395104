#pragma once

// The validators of an answer body and the conditional answers a static web server gives with
// them: 304 Not Modified, 206 Partial Content and 416 Range Not Satisfiable.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace detail {

struct Validators {
    std::string etag;          // quoted, e.g. "\"65a1b2c3-2aa60\""; empty: none
    std::string lastModified;  // an HTTP date; empty: none
};

// As nginx makes them: the ETag from the file's modification time and size, both in hex.
Validators ValidatorsOfFile(const std::filesystem::path& file);
Validators ValidatorsOfText(std::string_view text);
Validators ValidatorsOfGenerated(std::uint64_t size);

std::string HttpDate(std::int64_t secondsSinceEpoch);

struct Conditional {
    int status = 200;  // 200, 206, 304 or 416
    std::uint64_t from = 0;
    std::uint64_t length = 0;  // of a 206
    std::string contentRange;  // for 206 and 416
};

// Empty header texts stand for headers that were not sent. Only a single range is served; a
// list of ranges, or one that does not parse, is answered whole.
Conditional AnswerConditionally(const Validators& validators, std::uint64_t size,
                                std::string_view ifNoneMatch, std::string_view ifModifiedSince,
                                std::string_view range, std::string_view ifRange);

}  // namespace detail
