/*
 * Drives the localization service one frame at a time and checks when work completes, which locale
 * supplies a text and what gets logged. Nothing finishes by itself: initialization and lookups
 * advance inside `Pump`, so a test makes its requests, pumps, then looks at what the callbacks
 * collected. Most tests load the real string tables and pump until ready; those about start-up
 * count the frames themselves, and one writes damaged tables of its own. The fixture keeps every
 * log line, so silence can be checked as well as warnings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/l10n/LocalizationService.h"
#include "tests/platform/l10n/TempTables.h"

namespace {

// Holds its own copy of the message, since the service passes it by reference.
struct LogLine {
    LocalizationLogLevel level;
    std::string message;
};

// Each test gets a new fixture, so no log line, selected locale or handler carries over. `service`
// is null until one of the start helpers has run.
class LocalizationServiceTest : public ::testing::Test {
protected:
    // The callback writes to the fixture's `log` and may run while the service is still being
    // constructed: refused locale codes are already logged when this returns.
    void Start(LocalizationOptions options) {
        service = std::make_unique<LocalizationService>(
            std::move(options), [this](LocalizationLogLevel level, const std::string& message) {
                log.push_back({level, message});
            });
    }
    // The macro is a string literal joined to "/strings" at compile time. These are the real
    // tables, so rewording a text there also changes what the tests below must expect.
    void StartWithContent() {
        LocalizationOptions options;
        options.tablesFolder = KESTRANI_CONTENT_DIR "/strings";
        Start(std::move(options));
    }
    // Ten frames is a ceiling above the three that are needed, so a service that never gets ready
    // fails the test instead of hanging it.
    void PumpUntilReady() {
        service->Initialize();
        for (int frame = 0; frame < 10 && !service->IsInitialized(); ++frame) service->Pump();
        ASSERT_TRUE(service->IsInitialized());
    }
    // One lookup completed by one frame.
    std::string Lookup(const std::string& key, MessageArguments arguments = {}) {
        // A list, not a single string, so that a callback that never runs or runs twice shows up
        // as a wrong size. The service must already be initialized, because only one frame is
        // pumped.
        std::vector<std::string> texts;
        service->GetLocalizedStringAsync(
            key, [&](const std::string& text) { texts.push_back(text); }, std::move(arguments));
        service->Pump();
        EXPECT_EQ(texts.size(), 1u) << key;
        return texts.empty() ? std::string() : texts.front();
    }
    int Count(LocalizationLogLevel level) const {
        int count = 0;
        for (const auto& line : log) count += line.level == level ? 1 : 0;
        return count;
    }

    // Declared before `service` so that it is destroyed after it, and the log callback never
    // writes to a dead list.
    std::vector<LogLine> log;
    std::unique_ptr<LocalizationService> service;
};

// Two frames leave everything untouched: no locale, no events. The third selects English and then
// completes, in that order, so a completion handler can already rely on a selected locale.
TEST_F(LocalizationServiceTest, InitializationCompletesOnTheThirdFrameAndOnlyOnce) {
    StartWithContent();
    std::vector<std::string> events;
    service->SelectedLocaleChanged.Add([&](const Locale* locale) {
        events.push_back("selected:" + (locale ? locale->Identifier().Code : "none"));
    });
    LocalizationOperation& operation = service->Initialize();
    operation.Completed.Add([&](const LocalizationOperation&) { events.push_back("completed"); });
    EXPECT_FALSE(operation.IsDone());

    service->Pump();
    service->Pump();
    // The addresses are compared because a restart would hand out a different operation.
    EXPECT_EQ(&service->Initialize(), &operation);  // asking again does not restart
    EXPECT_FALSE(operation.IsDone());
    EXPECT_EQ(service->SelectedLocale(), nullptr);
    EXPECT_TRUE(events.empty());

    service->Pump();
    EXPECT_TRUE(operation.IsDone());
    EXPECT_FLOAT_EQ(operation.PercentComplete(), 1.0f);
    ASSERT_NE(service->SelectedLocale(), nullptr);
    EXPECT_EQ(service->SelectedLocale()->Identifier().Code, "en");
    // One more frame shows that neither event is raised again.
    service->Pump();
    EXPECT_EQ(events, (std::vector<std::string>{"selected:en", "completed"}));
    EXPECT_TRUE(log.empty());
}

// Five frames are more than initialization takes, so progress is still 0 only because `Pump` alone
// never starts it.
TEST_F(LocalizationServiceTest, NothingHappensUntilInitializationStarts) {
    StartWithContent();
    for (int frame = 0; frame < 5; ++frame) service->Pump();
    EXPECT_FALSE(service->IsInitialized());
    EXPECT_FLOAT_EQ(service->Initialize().PercentComplete(), 0.0f);
}

// A request never calls back at once, even when the tables are loaded. A lookup made inside a
// callback waits for the following frame: the first pump delivers "tap" and "Connected!", the
// second "closer", and the third nothing.
TEST_F(LocalizationServiceTest, CallbacksRunInsideLaterPumpsInRequestOrder) {
    StartWithContent();
    PumpUntilReady();
    std::vector<std::string> calls;
    service->GetLocalizedStringAsync("experience.tap", [&](const std::string& text) {
        calls.push_back("tap:" + text);
        service->GetLocalizedStringAsync("experience.moveCloser", [&](const std::string& inner) {
            calls.push_back("closer:" + inner);
        });
    });
    service->GetLocalizedStringAsync("permissions.connected",
                                     [&](const std::string& text) { calls.push_back(text); });
    EXPECT_TRUE(calls.empty());

    service->Pump();
    EXPECT_EQ(calls, (std::vector<std::string>{"tap:Tap the glowing light", "Connected!"}));
    service->Pump();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2], "closer:Move closer");
    service->Pump();
    EXPECT_EQ(calls.size(), 3u);
}

// `Initialize` is not called here: the lookup starts it. The text arrives in the third frame, the
// same one that completes initialization, with no extra frame for the lookup.
TEST_F(LocalizationServiceTest, LookupsBeforeInitializationWaitForItAndStartIt) {
    StartWithContent();
    std::vector<std::string> texts;
    service->GetLocalizedStringAsync("permissions.incoming",
                                     [&](const std::string& text) { texts.push_back(text); });
    service->Pump();
    service->Pump();
    EXPECT_TRUE(texts.empty());
    service->Pump();
    EXPECT_EQ(texts, std::vector<std::string>{"Incoming signal..."});
}

// The request is made under English and the locale changes before the frame runs. The text is
// looked up at completion, so it comes out in French.
TEST_F(LocalizationServiceTest, TextComesFromTheLocaleSelectedWhenTheLookupCompletes) {
    StartWithContent();
    PumpUntilReady();
    std::vector<std::string> texts;
    service->GetLocalizedStringAsync("permissions.connected",
                                     [&](const std::string& text) { texts.push_back(text); });
    service->SetSelectedLocale(service->GetLocale("fr"));
    service->Pump();
    EXPECT_EQ(texts, std::vector<std::string>{"Connecté !"});
}

TEST_F(LocalizationServiceTest, SelectedLocaleChangedFollowsRealChangesAndHandlerRemoval) {
    StartWithContent();
    PumpUntilReady();
    std::vector<std::string> seen;
    Connection listening = service->SelectedLocaleChanged.Connect(
        [&](const Locale* locale) { seen.push_back(locale ? locale->Identifier().Code : "none"); });

    // Choosing Korean twice raises one event, since the second call changes nothing. Clearing the
    // selection is a real change and passes null to the handlers, which therefore have to check
    // for it.
    service->SetSelectedLocale(service->GetLocale("ko"));
    service->SetSelectedLocale(service->GetLocale("ko"));
    service->SetSelectedLocale(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"ko", "none"}));

    listening.Disconnect();
    listening.Disconnect();  // a second end is harmless
    EXPECT_FALSE(listening.connected());
    // The selection still changes after the handler has gone; only the notice stops, so `seen`
    // stays at two entries.
    service->SetSelectedLocale(service->GetLocale("ja"));
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(service->SelectedLocale()->Identifier().Code, "ja");

    // A locale of another service is not one of ours.
    Locale stranger(LocaleIdentifier{"fr"}, "French");
    // The code "fr" exists in this service too, so the refusal rests on the object and not on its
    // code. The earlier choice stays and one warning is logged.
    service->SetSelectedLocale(&stranger);
    EXPECT_EQ(service->SelectedLocale()->Identifier().Code, "ja");
    EXPECT_EQ(Count(LocalizationLogLevel::Warning), 1);
}

TEST_F(LocalizationServiceTest, HandlerRemovedDuringRaiseIsNotCalled) {
    StartWithContent();
    PumpUntilReady();
    int second = 0;
    // Declared ahead of the first handler, which captures it by reference, and filled in
    // afterwards. Handlers run in the order they were connected, so the first can end the second
    // while the event is still being raised.
    Connection secondListening;
    Connection first = service->SelectedLocaleChanged.Connect(
        [&](const Locale*) { secondListening.Disconnect(); });
    secondListening = service->SelectedLocaleChanged.Connect([&](const Locale*) { ++second; });
    service->SetSelectedLocale(service->GetLocale("es"));
    EXPECT_EQ(second, 0);
}

// No frame is pumped: the locales are known as soon as the service exists, before any table is
// loaded.
TEST_F(LocalizationServiceTest, LocalesAreListedInOrderWithNamesAndDistinctIds) {
    StartWithContent();
    std::vector<std::string> listed;
    std::vector<int> ids;
    for (const Locale* locale : service->AvailableLocales()) {
        listed.push_back(locale->Identifier().Code + "=" + locale->LocaleName());
        ids.push_back(locale->GetInstanceID());
        EXPECT_EQ(service->GetLocaleByInstanceID(locale->GetInstanceID()), locale);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"en=English", "fr=French", "es=Spanish",
                                                "ko=Korean", "ja=Japanese"}));
    // Sorting brings equal ids side by side, which is where `adjacent_find` looks. Zero is kept
    // free to mean no locale.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_NE(ids.front(), 0);
    EXPECT_EQ(service->GetLocaleByInstanceID(0), nullptr);
    EXPECT_EQ(service->GetLocale("de"), nullptr);
}

// The region and the encoding are dropped, so `fr_CA.UTF-8` finds French. The result is the very
// object `GetLocale` returns, fit to be selected; a language without a locale gives null and not a
// default.
TEST_F(LocalizationServiceTest, SystemLanguageFindsTheServicesOwnLocale) {
    StartWithContent();
    EXPECT_EQ(service->LocaleForSystemLanguage("fr_CA.UTF-8"), service->GetLocale("fr"));
    EXPECT_EQ(service->LocaleForSystemLanguage("pt-BR"), nullptr);
}

TEST_F(LocalizationServiceTest, NamedArgumentsFillPlaceholdersInEveryLocale) {
    StartWithContent();
    PumpUntilReady();
    // A single argument: a record with two named numbers. Doubles without a fraction are written
    // without a decimal point, as "2" and "3".
    const MessageArguments found{{{"secrets", 2.0}, {"secretsTotal", 3.0}}};
    struct Case {
        const char* code;
        const char* expected;
    };
    // Korean names the total before the number found, so this row passes only if placeholders are
    // filled by name and not by position.
    for (const Case& row :
         {Case{"en", "Secret found! 2 of 3"}, Case{"fr", "Secret trouvé ! 2 sur 3"},
          Case{"es", "¡Secreto encontrado! 2 de 3"}, Case{"ko", "비밀을 찾았습니다! 3개 중 2개"},
          Case{"ja", "秘密を見つけました！ 2 / 3"}}) {
        service->SetSelectedLocale(service->GetLocale(row.code));
        EXPECT_EQ(Lookup("experience.secretFound", found), row.expected) << row.code;
    }
    // Two separate named arguments read the same as one record.
    service->SetSelectedLocale(service->GetLocale("en"));
    EXPECT_EQ(Lookup("experience.secretFound", {MessageArgument::Named("secrets", 1.0),
                                                MessageArgument::Named("secretsTotal", 1.0)}),
              "Secret found! 1 of 1");
    EXPECT_TRUE(log.empty());
}

// A missing key still gives the screen something to show. The warning names the key and the
// locale, and it is logged once per key however often the lookup repeats; a second unknown key
// gets a warning of its own.
TEST_F(LocalizationServiceTest, MissingKeyShowsTheKeyAndWarnsOncePerKey) {
    StartWithContent();
    PumpUntilReady();
    EXPECT_EQ(Lookup("menu.scene.title.scene9"), "menu.scene.title.scene9");
    EXPECT_EQ(Lookup("menu.scene.title.scene9"), "menu.scene.title.scene9");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].level, LocalizationLogLevel::Warning);
    EXPECT_NE(log[0].message.find("\"menu.scene.title.scene9\""), std::string::npos);
    EXPECT_NE(log[0].message.find("\"en\""), std::string::npos);

    EXPECT_EQ(Lookup("menu.unknown"), "menu.unknown");
    EXPECT_EQ(Count(LocalizationLogLevel::Warning), 2);
}

// The tables fail in different ways: French is cut-off JSON, Spanish has a number for a text,
// Korean is a list and Japanese is absent. English causes no error at load although one pattern is
// malformed, because patterns are not checked until they are looked up.
TEST_F(LocalizationServiceTest, BrokenTablesAreReportedAndTheirLookupsShowKeys) {
    TempTables tables;
    tables.Write("en",
                 R"({"greeting": "Hello {name}", "count": "{n, plural, one {# cat} other {# cats}}",
                           "broken": "Hello {name"})");
    tables.Write("fr", R"({"greeting": "Bonjour {name}",)");  // cut short
    tables.Write("es", R"({"greeting": 3})");
    tables.Write("ko", R"(["greeting"])");
    // No ja table at all.
    LocalizationOptions options;
    options.tablesFolder = tables.Folder();
    Start(std::move(options));
    PumpUntilReady();

    std::vector<std::string> errors;
    for (const auto& line : log) {
        if (line.level == LocalizationLogLevel::Error) errors.push_back(line.message);
    }
    // The loop below indexes `codes` by error, so the count must be exactly four before it runs.
    // Errors come in the order of the locale list.
    ASSERT_EQ(errors.size(), 4u);
    const char* codes[] = {"\"fr\"", "\"es\"", "\"ko\"", "\"ja\""};
    for (std::size_t i = 0; i < errors.size(); ++i) {
        EXPECT_NE(errors[i].find(codes[i]), std::string::npos) << errors[i];
    }
    EXPECT_NE(errors[1].find("\"greeting\" is not a text"), std::string::npos) << errors[1];

    // One bad pattern does not spoil its table. For n = 1 the plural picks its `one` branch and #
    // becomes the number, giving "1 cat".
    EXPECT_EQ(Lookup("greeting", {MessageArgument::Named("name", "Ada")}), "Hello Ada");
    EXPECT_EQ(Lookup("count", {MessageArgument::Named("n", 1)}), "1 cat");
    // Drops the load errors so that the two lookup failures can be found at index 0 and 1.
    log.clear();

    // A pattern that does not parse, and arguments that do not fit a plural.
    EXPECT_EQ(Lookup("broken"), "broken");
    // A plural needs a number to choose its branch. Given the text "many" the lookup falls back to
    // the key, as it does for a pattern that cannot be parsed.
    EXPECT_EQ(Lookup("count", {MessageArgument::Named("n", "many")}), "count");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].message.find("not a valid message pattern"), std::string::npos);
    EXPECT_NE(log[1].message.find("do not fit"), std::string::npos);

    service->SetSelectedLocale(service->GetLocale("fr"));
    // The French greeting was complete before the cut, but a table that fails to parse is dropped
    // whole. The key is shown, and the lookup does not fall back to the English text.
    EXPECT_EQ(Lookup("greeting", {MessageArgument::Named("name", "Ada")}), "greeting");
    service->SetSelectedLocale(service->GetLocale("ja"));
    EXPECT_EQ(Lookup("other"), "other");
}

TEST_F(LocalizationServiceTest, LocaleCodesThatAreNotLanguageCodesAreRefused) {
    LocalizationOptions options;
    options.tablesFolder = KESTRANI_CONTENT_DIR "/strings";
    // `../en` would lead out of the tables folder and is refused with an error. The repeated "en"
    // is dropped without one, which leaves two locales and a single error.
    options.localeCodes = {"en", "../en", "en", "fr"};
    Start(std::move(options));
    // Stops the test unless there are exactly two, since the next line reads the second.
    ASSERT_EQ(service->AvailableLocales().size(), 2u);
    EXPECT_EQ(service->AvailableLocales()[1]->Identifier().Code, "fr");
    EXPECT_EQ(Count(LocalizationLogLevel::Error), 1);
}

}  // namespace
