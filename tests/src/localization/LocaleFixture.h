#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/l10n/LocalizationService.h"
#include "src/app/AppConfigManager.h"
#include "src/localization/LocalizationServiceHolder.h"
#include "src/localization/NotchDetection.h"
#include "src/main/AppTypes.h"
#include "src/storage/LocalStorageManager.h"
#include "tests/support/EngineFixture.h"

// A world with the app's localization service, a configuration of a given edition and the
// stored record, woken in the order a test asks for.
class LocaleFixture : public EngineFixture {
protected:
    LocaleFixture() {
        Vexo::Localization::NotchDetection::update = [this] { ++notchUpdates; };
        AttachLanguageHooks();
    }
    ~LocaleFixture() override { Vexo::Localization::NotchDetection::update = nullptr; }

    LocalizationService& Service() {
        return Vexo::Localization::LocalizationServiceHolder::Service();
    }
    const Locale* LocaleOf(const char* code) { return code ? Service().GetLocale(code) : nullptr; }
    std::string SelectedCode() {
        const Locale* selected = Service().SelectedLocale();
        return selected ? selected->Identifier().Code : "none";
    }

    // Wakes an AppConfigManager whose running record is of `version`; its first frame starts
    // the locale routine.
    void MakeConfig(Vexo::Data::AppVersion version) {
        GameObject* go = GameObject::Create("AppConfigManager");
        go->SetActive(false);
        auto* config = go->AddComponent<Vexo::Data::AppConfigManager>();
        config->devConfig.version = version;
        config->devConfig.loggingEnabled = true;
        go->SetActive(true);
    }

    Vexo::Storage::LocalStorageManager* Storage() {
        return Vexo::Storage::LocalStorageManager::Instance();
    }

    std::filesystem::path DataFile() const { return dataDir() / "data.json"; }
    void WriteStoredLanguage(int instanceId) const {
        std::ofstream(DataFile()) << R"({"language":{"instanceID":)" << instanceId
                                  << R"(},"UserId":"u"})";
    }
    // The instance id the data file holds, -1 without a file.
    int StoredInstanceId() const {
        std::ifstream in(DataFile());
        if (!in) return -1;
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        Json json = ParseJson(text.str(), error);
        return json.is_object() ? json["language"]["instanceID"].get<int>() : -1;
    }

    int notchUpdates = 0;
};
