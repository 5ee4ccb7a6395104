#include "src/net/ServerConfigManager.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Device.h"
#include "platform/engine/Json.h"
#include "src/app/AppConfigManager.h"
#include "src/net/ConfigValidators.h"
#include "src/net/NetworkManager.h"
#include "src/storage/LocalStorageManager.h"
#include "src/storage/NumberText.h"

namespace Vexo::Data {

namespace {

// Taking an unsigned char matters: std::isalnum is undefined for negative values, which bytes from
// 0x80 up could become as plain char.
bool IsUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

std::string EscapePathSegment(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            // The high four bits give the first digit and the low four the second: a slash, 0x2F,
            // becomes %2F. UTF-8 characters of several bytes are escaped byte by byte.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

}  // namespace

std::string ServerConfigManager::ConfigFileName(const std::string& deviceModel) {
    std::string lower = deviceModel;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The family test runs on the text before blanks and parentheses are changed.
    if (lower.find("pellix") == std::string::npos && lower.find("quarn") == std::string::npos)
        return "config.json";
    // For example, "Pellix 7 (Pro)" arrives here as "pellix 7 (pro)" and yields
    // config_pellix_7_pro.json.
    std::string sanitized;
    for (const char c : lower) {
        if (c == '(' || c == ')') continue;
        sanitized += c == ' ' ? '_' : c;
    }
    return "config_" + sanitized + ".json";
}

std::string ServerConfigManager::ConfigUrl(const std::string& serverBaseUrl,
                                           const std::string& fileName) {
    // Avoids a doubled slash when the base already ends in one; an empty base gives
    // "/config.json".
    const bool endsWithSlash = !serverBaseUrl.empty() && serverBaseUrl.back() == '/';
    return serverBaseUrl + (endsWithSlash ? "" : "/") + EscapePathSegment(fileName);
}

void ServerConfigManager::Awake() {
    RegisterInstance();
    // A later duplicate is on its way out and must not download.
    if (Instance() != this) return;
    activeConfig = Storage::LocalStorageManager::Instance()->ExperienceData().serverConfig;
    // A copy stored by an earlier version may hold what a download is no longer allowed to.
    for (const std::string& warning : activeConfig.KeepFrameratesInRange(ServerConfig()))
        Debug::LogWarning("[ServerConfigManager] Stored config: " + warning);
    Log("Loaded ServerConfig from LocalStorage: " + activeConfig.Description());
    // Raised before any download starts, so subscribers can work with the stored copy while
    // offline.
    ConfigUpdated.Invoke();
    StartCoroutine(DownloadConfig(0));
    if (logSampleJson) Log("SAMPLE JSON: " + ToJsonText(ServerConfig()));
}

void ServerConfigManager::OnEnable() {
    settingsUpdated_ = Storage::LocalStorageManager::Instance()->SettingsUpdated.Connect(
        {this, &ServerConfigManager::OnSettingsUpdated});
}

void ServerConfigManager::OnDisable() {
    settingsUpdated_.Disconnect();
}

void ServerConfigManager::OnSettingsUpdated() {
    // The configuration itself is unchanged here; readers are told because the tier they pick
    // depends on the user's quality choice.
    ConfigUpdated.Invoke();
}

Routine ServerConfigManager::DownloadConfig(float delay) {
    // A timed wait even for 0, so the request leaves on a later frame than the one it was planned
    // in.
    co_await Seconds(delay);
    const std::string url = ConfigUrl(AppConfigManager::Instance()->Config().serverBaseUrl,
                                      ConfigFileName(SystemInfo::deviceModel()));
    // Asked for only if changed when the server's validators for the stored copy are known.
    std::string stored =
        ToJsonText(Storage::LocalStorageManager::Instance()->ExperienceData().serverConfig);
    std::string warning;
    Networking::DocumentValidators validators =
        ConfigValidators::Load(ValidatorsFile(), url, stored, warning);
    if (!warning.empty()) Debug::LogWarning("[ServerConfigManager] " + warning);
    // The answer may come after this service is gone.
    Ref<ServerConfigManager> self = this;
    Networking::NetworkManager::Instance()->FetchIfChanged(
        url, validators,
        [self, url, stored = std::move(stored),
         validators](const Networking::ConditionalAnswer& answer) {
            if (ServerConfigManager* live = self.get())
                live->OnConfigAnswer(url, stored, validators, answer);
        },
        kMaxDocumentBytes);
}

std::filesystem::path ServerConfigManager::ValidatorsFile() const {
    return ConfigValidators::PathBeside(Storage::LocalStorageManager::Instance()->FilePath());
}

void ServerConfigManager::OnConfigAnswer(const std::string& url, const std::string& stored,
                                         const Networking::DocumentValidators& sent,
                                         const Networking::ConditionalAnswer& answer) {
    if (!answer.success) {
        OnConfigFetched(false, std::nullopt);
        return;
    }
    // "Not modified" is the stored document answered again: from here on it goes exactly as
    // that body would have.
    Networking::DocumentValidators validators = answer.validators;
    if (answer.notModified) {
        if (validators.etag.empty()) validators.etag = sent.etag;
        if (validators.lastModified.empty()) validators.lastModified = sent.lastModified;
    }
    if (!OnConfigFetched(true, answer.notModified ? std::optional(stored) : answer.text)) return;
    const std::string error = ConfigValidators::Save(
        ValidatorsFile(), url, validators,
        ToJsonText(Storage::LocalStorageManager::Instance()->ExperienceData().serverConfig));
    // Without them the next start asks for the whole document; nothing else is lost.
    if (!error.empty()) Debug::LogWarning("[ServerConfigManager] " + error);
}

bool ServerConfigManager::OnConfigFetched(bool success, const std::optional<std::string>& text) {
    if (!success || !text) {
        Log("Failed to download config. Retrying in " + detail::NumberText(retryDelay) +
            " seconds.");
        StartCoroutine(DownloadConfig(retryDelay));
        retryDelay *= retryBackoffFactor;
        return false;
    }
    // Parsed into a fresh record, so a document that fails half way changes nothing.
    ServerConfig downloaded;
    if (std::string error = FromJsonText(*text, downloaded); !error.empty()) {
        Debug::LogWarning(
            "[ServerConfigManager] The downloaded config is not a valid ServerConfig (" + error +
            "); keeping the active one and not asking again.");
        return false;
    }
    for (const std::string& warning : downloaded.KeepFrameratesInRange(activeConfig))
        Debug::LogWarning("[ServerConfigManager] Downloaded config: " + warning);
    activeConfig = std::move(downloaded);
    auto* storage = Storage::LocalStorageManager::Instance();
    storage->ExperienceData().serverConfig = activeConfig;
    storage->Save();
    Log("Downloaded ServerConfig: " + activeConfig.Description());
    ConfigUpdated.Invoke();
    return true;
}

void ServerConfigManager::Log(const std::string& message) const {
    if (logLevel == LogLevel::Debug) Debug::Log("[ServerConfigManager] " + message);
}

}  // namespace Vexo::Data
