/*
 * Gives the asset tests their shared tools: temporary folders, whole-file reading and writing,
 * repeatable noise, shell commands with captured output, and zip archives built directly with
 * libzip. Commands capture their output through the same temporary folders and file reading that
 * the tests use. Failures to write a file or build an archive throw, which fails the running test.
 */
#include "tests/platform/assets/TestFiles.h"

#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace assets_test {

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    // The process id separates test programs running in parallel, the counter separates folders
    // within one. Ids are reused, so leftovers of an earlier process are removed first.
    path_ = fs::temp_directory_path() /
            ("kestrani-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempFolder::~TempFolder() {
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void WriteFile(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

void WriteFile(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    WriteFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// A file that cannot be opened gives an empty vector, just like an empty file.
std::vector<std::uint8_t> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::uint8_t> NoiseBytes(std::size_t size, std::uint32_t seed) {
    // The standard fixes the output of mt19937, so a seed gives the same bytes everywhere and
    // tests can regenerate expected content instead of keeping it. Each number supplies its lowest
    // 8 bits.
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

// Single quotes stop the shell from interpreting spaces and special characters; the path itself
// must not contain one.
std::string Quote(const fs::path& path) {
    return "'" + path.string() + "'";
}

CommandResult RunCommand(const std::string& command) {
    TempFolder capture;
    const fs::path out = capture / "out.txt";
    const fs::path err = capture / "err.txt";
    const int status = std::system((command + " >" + Quote(out) + " 2>" + Quote(err)).c_str());
    CommandResult result;
    // The raw status packs several facts together. The code is extracted only after a normal exit;
    // otherwise the result is -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const auto outBytes = ReadFile(out);
    const auto errBytes = ReadFile(err);
    result.out.assign(outBytes.begin(), outBytes.end());
    result.err.assign(errBytes.begin(), errBytes.end());
    return result;
}

std::vector<std::uint8_t> RawZip(const std::vector<std::pair<std::string, std::string>>& entries,
                                 bool store) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Closing the archive drops one reference to the source. This extra one keeps the written
    // bytes readable until the free at the end.
    zip_source_keep(out);
    zip_t* zip = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    if (!zip) throw std::runtime_error("libzip cannot start an archive");
    for (const auto& [name, data] : entries) {
        // libzip does not copy the data and reads it only when the archive is closed. The loop
        // therefore binds references to the caller's entries; copies would be gone by then.
        zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
        // Without the overwrite flag a name that is there already is refused, so duplicates end in
        // the exception below.
        const zip_int64_t index = zip_file_add(zip, name.c_str(), source, 0);
        if (index < 0) throw std::runtime_error("libzip refuses entry " + name);
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index),
                                 store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // Compression and writing happen here, not when the entries are added.
    if (zip_close(zip) != 0) throw std::runtime_error("libzip cannot write the archive");
    // The source has to be opened again for reading. Seeking to its end gives the size for the
    // buffer, then reading starts from the beginning.
    zip_source_open(out);
    zip_source_seek(out, 0, SEEK_END);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(zip_source_tell(out)));
    zip_source_seek(out, 0, SEEK_SET);
    zip_source_read(out, bytes.data(), bytes.size());
    zip_source_close(out);
    zip_source_free(out);
    zip_error_fini(&error);
    return bytes;
}

}  // namespace assets_test
