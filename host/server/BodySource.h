#pragma once

// Where the bytes of one answer come from: a text, the generated pattern, or a file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace detail {

class BodySource {
public:
    virtual ~BodySource() = default;
    virtual std::uint64_t size() const = 0;
    // Fills out with size bytes from offset; false when the bytes could not be read.
    virtual bool Read(std::uint64_t offset, char* out, std::size_t size) = 0;
};

std::unique_ptr<BodySource> TextBody(std::string text);
std::unique_ptr<BodySource> GeneratedBody(std::uint64_t size);
// Null when the file cannot be opened.
std::unique_ptr<BodySource> FileBody(const std::filesystem::path& file);
// `length` bytes of `whole` from `from` on, as a body of its own (a 206's).
std::unique_ptr<BodySource> SliceBody(std::shared_ptr<BodySource> whole, std::uint64_t from,
                                      std::uint64_t length);

// The generated pattern: a prime period, so a shifted or repeated block never matches.
void FillGenerated(std::uint64_t offset, char* out, std::size_t size);

}  // namespace detail
