/*
 * Turns text keys into formatted strings for the selected locale, with start-up spread over
 * several frames. The constructor fixes the set of locales, a lookup only queues a request, and
 * Pump first advances initialisation, then answers the queue once that is done. The locales, the
 * pointers handed out, the tables and the matcher share one index order, so a match or a pointer's
 * position leads straight to its entry. A lookup that fails ends in the key itself as the text.
 */
#include "platform/l10n/LocalizationService.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <utility>

namespace {

// Codes become file names, so only plain language-tag characters are allowed.
bool IsValidCode(const std::string& code) {
    // The first character must be a letter or digit, so "-fr" fails while "fr-CA" passes. The cast
    // is needed because std::isalnum is undefined for negative char values, which non-ASCII bytes
    // can be.
    if (code.empty() || code.size() > 16 || !std::isalnum(static_cast<unsigned char>(code[0])))
        return false;
    return std::all_of(code.begin(), code.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '-' || c == '_';
    });
}

// Keeps the given order and the first of any duplicates: {"en", "fr", "en", "../x"} becomes {"en",
// "fr"}. The comparison is exact, so "en" and "EN" both stay.
std::vector<std::string> AcceptedCodes(const std::vector<std::string>& codes) {
    std::vector<std::string> accepted;
    for (const auto& code : codes) {
        if (IsValidCode(code) &&
            std::find(accepted.begin(), accepted.end(), code) == accepted.end())
            accepted.push_back(code);
    }
    return accepted;
}

std::string EnglishDisplayName(const std::string& code) {
    icu::UnicodeString display;
    icu::Locale(code.c_str()).getDisplayName(icu::Locale::getEnglish(), display);
    std::string name;
    display.toUTF8String(name);
    return name.empty() ? code : name;
}

void LogToStderr(LocalizationLogLevel level, const std::string& message) {
    std::cerr << (level == LocalizationLogLevel::Error ? "error: " : "warning: ") << message
              << '\n';
}

}  // namespace

// Members initialise in the order the class declares them, so options_ is filled before matcher_
// reads it. The parameter itself has been moved from by then.
LocalizationService::LocalizationService(LocalizationOptions options, LocalizationLogSink log)
    : options_(std::move(options)),
      log_(log ? std::move(log) : LocalizationLogSink(LogToStderr)),
      matcher_(AcceptedCodes(options_.localeCodes)) {
    // The same filter that fed matcher_, so an index from the matcher fits availableLocales_ and
    // tables_ too.
    const std::vector<std::string> accepted = AcceptedCodes(options_.localeCodes);
    // Walks the unfiltered list so that rejected codes get reported; duplicates are dropped
    // without a message.
    for (const auto& code : options_.localeCodes) {
        if (!IsValidCode(code))
            Log(LocalizationLogLevel::Error,
                "[Localization] Ignoring locale code \"" + code + "\": not a language code.");
    }
    for (const auto& code : accepted) {
        locales_.push_back(
            std::make_unique<Locale>(LocaleIdentifier{code}, EnglishDisplayName(code)));
        // Each Locale has its own heap allocation, so these pointers stay valid while locales_
        // grows.
        availableLocales_.push_back(locales_.back().get());
    }
    // LoadTables assigns by index, so the slots must exist beforehand.
    tables_.resize(locales_.size());
}

LocalizationService::~LocalizationService() = default;

void LocalizationService::SetLogSink(LocalizationLogSink log) {
    log_ = log ? std::move(log) : LocalizationLogSink(LogToStderr);
}

LocalizationOperation& LocalizationService::Initialize() {
    // Only sets a flag; Pump does the work. Repeated calls neither restart the frame count nor
    // reload tables.
    started_ = true;
    return operation_;
}

const Locale* LocalizationService::GetLocale(std::string_view code) const {
    for (const Locale* locale : availableLocales_) {
        if (locale->Identifier().Code == code) return locale;
    }
    return nullptr;
}

const Locale* LocalizationService::GetLocaleByInstanceID(int instanceId) const {
    for (const Locale* locale : availableLocales_) {
        if (locale->GetInstanceID() == instanceId) return locale;
    }
    return nullptr;
}

void LocalizationService::SetSelectedLocale(const Locale* locale) {
    // Compares addresses, not codes: a Locale from another service is refused even if its code
    // matches. Resolve relies on this to find the table of the selected locale.
    if (locale != nullptr && std::find(availableLocales_.begin(), availableLocales_.end(),
                                       locale) == availableLocales_.end()) {
        Log(LocalizationLogLevel::Warning, "[Localization] Ignoring a locale (\"" +
                                               locale->Identifier().Code +
                                               "\") that this service does not own.");
        return;
    }
    if (locale == selectedLocale_) return;
    // Stored before the event is raised, so a handler that asks for SelectedLocale sees the new
    // one.
    selectedLocale_ = locale;
    SelectedLocaleChanged.Invoke(locale);
}

const Locale* LocalizationService::LocaleForSystemLanguage(std::string_view systemLanguage) const {
    const std::optional<std::size_t> index = matcher_.Match(systemLanguage);
    if (!index || *index >= availableLocales_.size()) return nullptr;
    return availableLocales_[*index];
}

void LocalizationService::GetLocalizedStringAsync(std::string key, LocalizedStringCallback callback,
                                                  MessageArguments arguments) {
    // Pump leaves the queue alone until initialisation is done, so without this a lookup made
    // before anyone called Initialize would wait forever.
    Initialize();
    pending_.push_back(Request{std::move(key), std::move(callback), std::move(arguments)});
}

void LocalizationService::Pump() {
    if (started_ && !operation_.isDone_) {
        ++framesSinceStart_;
        if (framesSinceStart_ == 1) LoadTables();
        // At least 1, which keeps the division below valid. With 3 frames the progress goes 1/3,
        // 2/3, 1; with 1 or less, loading and completion happen in the same Pump.
        const int frames = std::max(1, options_.initializationFrames);
        operation_.percentComplete_ =
            std::min(1.0f, static_cast<float>(framesSinceStart_) / static_cast<float>(frames));
        // Control goes on to the queue afterwards, so waiting lookups are answered in this same
        // Pump, after the Completed handlers have run.
        if (framesSinceStart_ >= frames) CompleteInitialization();
    }
    if (!operation_.isDone_) return;

    // Lookups asked for by these callbacks wait for the next frame.
    std::deque<Request> batch;
    // Emptying pending_ first also protects the loop: a callback that asks for another text
    // appends to pending_, not to the deque being walked.
    batch.swap(pending_);
    for (const Request& request : batch) {
        // Resolved just before its own callback, so a callback that switches the locale affects
        // the rest of the batch.
        const std::string text = Resolve(request);
        if (request.callback) request.callback(text);
    }
}

void LocalizationService::LoadTables() {
    for (std::size_t i = 0; i < locales_.size(); ++i) {
        const std::string& code = locales_[i]->Identifier().Code;
        const std::filesystem::path file = options_.tablesFolder / (code + ".json");
        tables_[i] = StringTable::Load(code, file);
        // A failed table keeps its slot and the loop goes on, so the other locales still load.
        if (!tables_[i].IsLoaded()) {
            Log(LocalizationLogLevel::Error, "[Localization] Could not load the \"" + code +
                                                 "\" string table: " + tables_[i].Error() +
                                                 ". Its texts fall back to their keys.");
        }
    }
}

void LocalizationService::CompleteInitialization() {
    // Set before any handler runs, so handlers of both events below see the service as
    // initialised. SelectedLocaleChanged comes first, then Completed.
    operation_.isDone_ = true;
    operation_.percentComplete_ = 1.0f;
    // A locale chosen during start-up is kept, and the initial code is then not even looked up.
    if (selectedLocale_ == nullptr) {
        const Locale* initial = GetLocale(options_.initialLocaleCode);
        if (initial == nullptr && !availableLocales_.empty()) {
            Log(LocalizationLogLevel::Error,
                "[Localization] The initial locale \"" + options_.initialLocaleCode +
                    "\" is not available; starting with \"" +
                    availableLocales_.front()->Identifier().Code + "\".");
            initial = availableLocales_.front();
        }
        // With no locales at all this passes null, which equals the current selection, so no event
        // is raised.
        SetSelectedLocale(initial);
    }
    operation_.Completed.Invoke(operation_);
}

std::string LocalizationService::Resolve(const Request& request) {
    const std::string& key = request.key;
    const Locale* locale = selectedLocale_;
    if (locale == nullptr) {
        WarnOnce(key, "[Localization] No locale is selected; showing the key \"" + key + "\".");
        return key;
    }
    // Always found, since SetSelectedLocale admits only pointers from this list.
    const auto position = std::find(availableLocales_.begin(), availableLocales_.end(), locale);
    const StringTable& table =
        tables_[static_cast<std::size_t>(position - availableLocales_.begin())];
    const std::string& code = locale->Identifier().Code;

    Result<const MessageFormatter*> formatter = table.Formatter(key);
    // Two different failures: an error means the pattern did not compile, a null formatter means
    // the table has no such key. The null case is split again by whether the table loaded.
    if (!formatter || *formatter == nullptr) {
        if (!formatter) {
            WarnOnce(key, "[Localization] The \"" + code + "\" text of \"" + key +
                              "\" is not a valid message pattern (" + formatter.error() +
                              "); showing the key.");
        } else if (!table.IsLoaded()) {
            WarnOnce(key, "[Localization] No \"" + code + "\" table is loaded for \"" + key +
                              "\"; showing the key.");
        } else {
            WarnOnce(key, "[Localization] Missing key \"" + key + "\" in the \"" + code +
                              "\" table; showing the key.");
        }
        return key;
    }
    Result<std::string> text = (*formatter)->Format(request.arguments);
    if (!text) {
        WarnOnce(key, "[Localization] The arguments do not fit the \"" + code + "\" text of \"" +
                          key + "\" (" + text.error() + "); showing the key.");
        return key;
    }
    return std::move(*text);
}

void LocalizationService::WarnOnce(const std::string& key, const std::string& message) {
    // The set remembers the key alone, not the locale or the cause. After a warning for a key in
    // "en", a failure of the same key in "fr" is not logged.
    if (!warnedKeys_.insert(key).second) return;
    Log(LocalizationLogLevel::Warning, message);
}

void LocalizationService::Log(LocalizationLogLevel level, const std::string& message) const {
    if (log_) log_(level, message);
}
