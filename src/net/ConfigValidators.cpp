/*
 * Keeps the server's validators in a JSON record tied to one address and to a hash of the stored
 * copy's text, and hands them back while both still match. Save and Load hash through the same
 * function, so callers must pass the copy serialized the same way to both.
 */
#include "src/net/ConfigValidators.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/assets/Hash128.h"
#include "platform/engine/Json.h"
#include "src/storage/DurableFile.h"

namespace Vexo::Data {

std::filesystem::path ConfigValidators::PathBeside(const std::filesystem::path& dataFile) {
    return dataFile.parent_path() / kFileName;
}

std::string ConfigValidators::DocumentHash(const std::string& storedJson) {
    return Hash128::Compute(std::string_view(storedJson)).ToString();
}

Networking::DocumentValidators ConfigValidators::Load(const std::filesystem::path& file,
                                                      const std::string& url,
                                                      const std::string& storedJson,
                                                      std::string& warning) {
    std::error_code ec;
    // No file yet, or a failed check, gives empty validators without a warning.
    if (!std::filesystem::exists(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ConfigValidators stored;
    if (std::string error = FromJsonText(text.str(), stored); !error.empty() || !in) {
        warning = "cannot read " + file.string() + " (" + (error.empty() ? "unreadable" : error) +
                  "); asking for the whole document";
        return {};
    }
    // A copy edited since the save hashes differently, so nothing is returned and the request goes
    // out unconditional.
    if (stored.url != url || stored.document != DocumentHash(storedJson)) return {};
    return {stored.etag, stored.lastModified};
}

std::string ConfigValidators::Save(const std::filesystem::path& file, const std::string& url,
                                   const Networking::DocumentValidators& validators,
                                   const std::string& storedJson) {
    // An older record must not outlive an answer without validators. Removing an absent file is no
    // error.
    if (validators.empty()) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return ec ? "cannot remove " + file.string() + ": " + ec.message() : std::string();
    }
    // Positional: all four fields are strings, so a swapped order would still compile.
    ConfigValidators record{url, validators.etag, validators.lastModified,
                            DocumentHash(storedJson)};
    return Storage::WriteFileDurably(file, ToJsonText(record));
}

}  // namespace Vexo::Data
