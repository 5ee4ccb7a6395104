#include "src/net/ServerConfigManager.h"

#include <gtest/gtest.h>

using Vexo::Data::ServerConfigManager;

TEST(ServerConfigFileName, OnlyTheKnownFamiliesHaveTheirOwnDocument) {
    // A family name counts anywhere in the model and in any case. The file name is then
    // lower-cased, loses its parentheses and gets one underscore per space: "Quarn 4a (5G)"
    // becomes quarn_4a_5g, and the two spaces in "(Pellix)  Z" give two underscores.
    const std::pair<const char*, const char*> cases[] = {
        {"Quarn 4a (5G)", "config_quarn_4a_5g.json"},
        {"Phone X2", "config.json"},
        {"PELLIX NOVA 8", "config_pellix_nova_8.json"},
        {"SuperQuarn", "config_superquarn.json"},
        {"Desktop", "config.json"},
        {"", "config.json"},
        // The family test runs before the parentheses go, so this is no Pellix.
        {"Pel(lix) 3", "config.json"},
        {"(Pellix)  Z", "config_pellix__z.json"},
    };
    for (const auto& [model, file] : cases)
        EXPECT_EQ(ServerConfigManager::ConfigFileName(model), file) << model;
}

TEST(ServerConfigFileName, AddressJoinsWithOneSlashAndKeepsTheNameOneSegment) {
    // The base address may or may not end in a slash; one is added only where it is lacking.
    EXPECT_EQ(ServerConfigManager::ConfigUrl("http://h:1/", "config.json"),
              "http://h:1/config.json");
    EXPECT_EQ(ServerConfigManager::ConfigUrl("http://h:1/base", "config.json"),
              "http://h:1/base/config.json");
    // A model text cannot climb out of the folder or start a query.
    const std::string odd = ServerConfigManager::ConfigFileName("quarn/../../x?y#z");
    // In the finished address each slash is %2F, the question mark %3F and the hash %23. The dots
    // may stay, because without real slashes around them they do not mean a parent folder.
    EXPECT_EQ(ServerConfigManager::ConfigUrl("http://h:1/", odd),
              "http://h:1/config_quarn%2F..%2F..%2Fx%3Fy%23z.json");
}
