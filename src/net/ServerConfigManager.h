#pragma once
// Keeps the configuration in force. At wake it announces the copy stored with the user's data,
// then downloads the device's document in the background (only if changed, when the server's
// validators of the stored copy are known), retrying with a growing delay until one download
// succeeds; a "not modified" answer counts as the stored copy downloaded again; the downloaded copy
// replaces the active one whole, is stored, and is announced again. Tier readers subscribe to
// ConfigUpdated, which is also raised whenever the user's settings change. Main thread only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/engine/Event.h"
#include "src/app/Singleton.h"
#include "src/net/NetworkManager.h"
#include "src/storage/ServerConfig.h"

namespace Vexo::Data {

class ServerConfigManager : public Util::Singleton<ServerConfigManager> {
public:
    enum class LogLevel { None = 0, Debug = 1 };

    Event<> ConfigUpdated;

    float retryDelay = 1;  // seconds before the next attempt; grows after each failure
    float retryBackoffFactor = 1.5f;
    bool logSampleJson = false;
    LogLevel logLevel = LogLevel::None;

    const ServerConfig& ActiveConfig() const { return activeConfig; }

    // Documents above this size are failed downloads and are never parsed.
    static constexpr std::uint64_t kMaxDocumentBytes = 1024 * 1024;

    // "config_" + the lower-cased model with blanks as "_" and without parentheses + ".json"
    // for the device families that have their own document; "config.json" for every other.
    static std::string ConfigFileName(const std::string& deviceModel);
    // The base joined with the file name as one path segment (escaped, so no model text can
    // reach another path or the query).
    static std::string ConfigUrl(const std::string& serverBaseUrl, const std::string& fileName);

    // Needs the local storage service awake already: it takes the stored copy from it.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Writes "[ServerConfigManager] " and the message at Debug only.
    void Log(const std::string& message) const;

    template <class V>
    void Fields(V& v) {
        v("retryDelay", retryDelay);
        v("retryBackoffFactor", retryBackoffFactor);
        v("logSampleJson", logSampleJson);
        v("logLevel", logLevel);
    }

private:
    Routine DownloadConfig(float delay);
    std::filesystem::path ValidatorsFile() const;
    void OnConfigAnswer(const std::string& url, const std::string& stored,
                        const Networking::DocumentValidators& sent,
                        const Networking::ConditionalAnswer& answer);
    // True when the document was taken and stored.
    bool OnConfigFetched(bool success, const std::optional<std::string>& text);
    void OnSettingsUpdated();

    ServerConfig activeConfig;
    Connection settingsUpdated_;
};

}  // namespace Vexo::Data
