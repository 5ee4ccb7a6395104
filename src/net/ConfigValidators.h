#pragma once
// The validators the server gave with the stored configuration, in a file of their own beside
// the data file (whose format they stay out of). They name the address they were given for
// and a hash of the stored copy they belong to, so a copy changed or lost since (a fresh data
// file, another device family) is never taken for the server's current version.
#include <filesystem>
#include <string>

#include "src/net/NetworkManager.h"

namespace Vexo::Data {

struct ConfigValidators {
    std::string url;
    std::string etag;
    std::string lastModified;
    std::string document;  // hash of the stored copy's JSON

    template <class V>
    void Fields(V& v) {
        v("url", url);
        v("etag", etag);
        v("lastModified", lastModified);
        v("document", document);
    }

    static constexpr const char* kFileName = "config-validators.json";

    // The file beside `dataFile`.
    static std::filesystem::path PathBeside(const std::filesystem::path& dataFile);
    static std::string DocumentHash(const std::string& storedJson);

    // Those stored for `url` and the stored copy `storedJson`; none otherwise. A file that
    // cannot be read is reported in `warning` and ignored.
    static Networking::DocumentValidators Load(const std::filesystem::path& file,
                                               const std::string& url,
                                               const std::string& storedJson, std::string& warning);
    // Replaces the file (or removes it when the answer had no validators). Returns an error
    // text, empty on success.
    static std::string Save(const std::filesystem::path& file, const std::string& url,
                            const Networking::DocumentValidators& validators,
                            const std::string& storedJson);
};

}  // namespace Vexo::Data
