#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace assets_test {

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view child) const { return path_ / child; }

private:
    std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& file, std::string_view bytes);
void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file);
std::vector<std::uint8_t> Bytes(std::string_view text);
// Deterministic pseudo-random bytes.
std::vector<std::uint8_t> NoiseBytes(std::size_t size, std::uint32_t seed);

// Runs a shell command, capturing its exit code, stdout and stderr.
struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};
CommandResult RunCommand(const std::string& command);
std::string Quote(const std::filesystem::path& path);

// A zip written with libzip directly, without PackWriter's checks, so tests can build bad packs.
std::vector<std::uint8_t> RawZip(const std::vector<std::pair<std::string, std::string>>& entries,
                                 bool store);

}  // namespace assets_test
