#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/l10n/Locale.h"
#include "platform/l10n/LocalizationLog.h"
#include "platform/l10n/LocalizationOperation.h"
#include "platform/l10n/MessageArgument.h"
#include "platform/l10n/StringTable.h"
#include "platform/l10n/SystemLanguageMatcher.h"

struct LocalizationOptions {
    // Holds one table per locale, named <code>.json.
    std::filesystem::path tablesFolder;
    // The available locales, in the order pickers list them.
    std::vector<std::string> localeCodes{"en", "fr", "es", "ko", "ja"};
    // Selected when initialisation completes, unless a locale was selected before.
    std::string initialLocaleCode = "en";
    // Frames from the start of initialisation until it is done.
    int initializationFrames = 3;
};

using LocalizedStringCallback = std::function<void(const std::string& text)>;

// String tables per locale, the selected locale, and asynchronous lookups by key.
//
// Threading: main thread only. The engine calls `Pump()` once per frame; initialisation advances
// and lookup callbacks run only there, never inside the call that asked.
//
// A lookup takes its text from the locale selected when it completes. A key missing from that
// table, a table that failed to load, a pattern that does not parse or arguments that do not fit
// it all give the key itself, with one warning per key.
class LocalizationService {
public:
    explicit LocalizationService(LocalizationOptions options, LocalizationLogSink log = {});
    ~LocalizationService();
    LocalizationService(const LocalizationService&) = delete;
    LocalizationService& operator=(const LocalizationService&) = delete;

    void SetLogSink(LocalizationLogSink log);

    // Starts initialisation on the first call; every call gives the same operation.
    LocalizationOperation& Initialize();
    LocalizationOperation& InitializationOperation() { return Initialize(); }
    bool IsInitialized() const { return operation_.IsDone(); }

    const std::vector<const Locale*>& AvailableLocales() const { return availableLocales_; }
    const Locale* GetLocale(std::string_view code) const;
    const Locale* GetLocaleByInstanceID(int instanceId) const;

    // None until initialisation completes, unless set before.
    const Locale* SelectedLocale() const { return selectedLocale_; }
    // Takes one of this service's locales, or none. Raises `SelectedLocaleChanged` when the
    // selection changes.
    void SetSelectedLocale(const Locale* locale);
    Event<const Locale*> SelectedLocaleChanged;

    // The available locale closest to what the OS reports ("fr_CA.UTF-8", "ko", "Japanese"),
    // or none.
    const Locale* LocaleForSystemLanguage(std::string_view systemLanguage) const;

    // Formats the text of `key` in the default table of the selected locale with `arguments`
    // and hands it to `callback` inside a later `Pump()`. Starts initialisation if needed;
    // lookups made before it is done complete on the frame it becomes done.
    void GetLocalizedStringAsync(std::string key, LocalizedStringCallback callback,
                                 MessageArguments arguments = {});

    // The per-frame entry point.
    void Pump();

private:
    struct Request {
        std::string key;
        LocalizedStringCallback callback;
        MessageArguments arguments;
    };

    void LoadTables();
    void CompleteInitialization();
    std::string Resolve(const Request& request);
    void WarnOnce(const std::string& key, const std::string& message);
    void Log(LocalizationLogLevel level, const std::string& message) const;

    LocalizationOptions options_;
    LocalizationLogSink log_;
    std::vector<std::unique_ptr<Locale>> locales_;
    std::vector<const Locale*> availableLocales_;
    std::vector<StringTable> tables_;  // parallel to locales_
    SystemLanguageMatcher matcher_;
    const Locale* selectedLocale_ = nullptr;
    LocalizationOperation operation_;
    bool started_ = false;
    int framesSinceStart_ = 0;
    std::deque<Request> pending_;
    std::unordered_set<std::string> warnedKeys_;
};
