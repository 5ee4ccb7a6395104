/*
 * Checks which configuration record the manager picks for an environment, how its logging switch
 * takes effect, and how environment names are parsed. The engine tests add the component to an
 * inactive object, fill in its fields and, where waking matters, activate the object afterwards.
 */
#include <gtest/gtest.h>

#include "src/app/AppConfigManager.h"
#include "tests/support/EngineFixture.h"

using Vexo::Data::AppConfigManager;
using Env = AppConfigManager::Environment;

namespace {
struct ConfigCase {
    // Kept as a plain int so the table can also hold values outside the enum; 7 and -1 must fall
    // back to the dev record.
    int environment;
    const char* expectedName;
};

class ConfigPerEnvironment : public EngineFixture,
                             public ::testing::WithParamInterface<ConfigCase> {};
}  // namespace

TEST_P(ConfigPerEnvironment, PicksRecord) {
    GameObject* go = GameObject::Create("Config");
    go->SetActive(false);
    auto* m = go->AddComponent<AppConfigManager>();
    m->devConfig.name = "dev";
    m->stageConfig.name = "stage";
    m->productionNimbrelConfig.name = "nimbrel";
    m->productionConfig.name = "production";
    m->environment = static_cast<Env>(GetParam().environment);
    EXPECT_EQ(m->Config().name, GetParam().expectedName);
}

INSTANTIATE_TEST_SUITE_P(Table, ConfigPerEnvironment,
                         ::testing::Values(ConfigCase{0, "dev"}, ConfigCase{1, "stage"},
                                           ConfigCase{2, "nimbrel"}, ConfigCase{3, "production"},
                                           ConfigCase{7, "dev"}, ConfigCase{-1, "dev"}),
                         [](const auto& info) { return "env" + std::to_string(info.index); });

using AppConfig = EngineFixture;

TEST_F(AppConfig, LoggingSwitchSilencesEveryLineFromWake) {
    GameObject* go = GameObject::Create("Config");
    // The object is inactive while the field is set, so the switch is in place before activation.
    // The environment keeps its default, which must select devConfig.
    go->SetActive(false);
    auto* m = go->AddComponent<AppConfigManager>();
    m->devConfig.loggingEnabled = false;
    go->SetActive(true);
    Debug::Log("hidden");
    Debug::LogError("hidden too");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AppConfig, LoggingOnKeepsLines) {
    GameObject* go = GameObject::Create("Config");
    go->SetActive(false);
    go->AddComponent<AppConfigManager>()->devConfig.loggingEnabled = true;
    go->SetActive(true);
    Debug::Log("shown");
    EXPECT_TRUE(log.Contains("shown"));
}

TEST(AppConfigNames, EnvironmentNamesParse) {
    EXPECT_EQ(AppConfigManager::ParseEnvironment("stage"), Env::Stage);
    EXPECT_EQ(AppConfigManager::ParseEnvironment("ProductionNimbrel"), Env::ProductionNimbrel);
    EXPECT_EQ(AppConfigManager::ParseEnvironment("production-nimbrel"), Env::ProductionNimbrel);
    // Unknown names give an empty result instead of falling back to dev.
    EXPECT_FALSE(AppConfigManager::ParseEnvironment("qa"));
}
