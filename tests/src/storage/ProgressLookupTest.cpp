/*
 * Checks how the record finds scenes and actions, and what happens when there is no match. Scene
 * lookups return a pointer, or null with a warning; action lookups return a reference into the
 * scene's list, or throw std::invalid_argument. Most records are used as made, with no file or
 * manager behind them.
 */
#include "tests/src/storage/StorageFixture.h"

using namespace Vexo::Storage;

namespace {

using ProgressLookup = StorageFixture;

TEST_F(ProgressLookup, ScenesAreFoundByIdAndByExactPackName) {
    ExperienceData data;
    const ExperienceId ids[] = {ExperienceId::Experience1, ExperienceId::Experience2,
                                ExperienceId::Experience3, ExperienceId::Experience4,
                                ExperienceId::Experience5};
    for (int i = 0; i < 5; ++i) {
        const std::string pack = "scene" + std::to_string(i + 1);
        ExperienceBase* byId = data.GetExperience(ids[i]);
        ASSERT_NE(byId, nullptr) << pack;
        EXPECT_EQ(byId->BundleId(), pack);
        // Both lookups must return the same object, so a change made through one is seen through
        // the other.
        EXPECT_EQ(data.GetByBundleId(pack), byId);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ProgressLookup, NoMatchWarnsWithTheNameAndGivesNone) {
    ExperienceData data;
    // Pack names are matched with their case, so a capital S is enough to miss.
    EXPECT_EQ(data.GetByBundleId("Scene1"), nullptr);
    EXPECT_EQ(data.GetExperience(ExperienceId::None), nullptr);
    // A value without a name in the enum is reported by its number, here 9.
    EXPECT_EQ(data.GetExperience(static_cast<ExperienceId>(9)), nullptr);
    // One warning per failed lookup. The count is asserted first because the lines are then read
    // by index.
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0].type, LogType::Warning);
    EXPECT_EQ(log.lines()[0].text, "No experience found for:Scene1");
    EXPECT_EQ(log.lines()[1].text, "No experience found for:None");
    EXPECT_EQ(log.lines()[2].text, "No experience found for:9");
}

TEST_F(ProgressLookup, ActionsAreFoundByMemberNameAndChangedInPlace) {
    ExperienceData data;
    ExperienceAction& done = data.experience4.SetActionComplete(Experience4Actions::Action6, true);
    EXPECT_EQ(done.Id, "Action6");
    // The returned reference is the list element itself, not a copy; Action6 sits at index 5.
    EXPECT_EQ(&done, &data.experience4.experienceActions[5]);
    EXPECT_TRUE(data.experience4.GetAction(Experience4Actions::Action6).HasCompleted);
    data.experience4.SetActionComplete(Experience4Actions::Action6, false);
    EXPECT_FALSE(data.experience4.experienceActions[5].HasCompleted);
}

// The lookups' argument errors, with their exact messages.
TEST_F(ProgressLookup, ArgumentErrors) {
    ExperienceData data;
    data.experience2.experienceActions = {ExperienceAction("Action1", false),
                                          ExperienceAction("Action2", false)};
    // Turns a call into its error text. A call that does not throw gives "no error", which then
    // shows up in the comparison; other exception types pass through and fail the test.
    auto message = [](auto&& call) {
        try {
            call();
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // The list was cut to two entries above, so even valid enum members can be missing from it.
    EXPECT_EQ(message([&] { data.experience2.GetAction(Experience2Actions::Action5); }),
              "No action found in this class forAction5");
    EXPECT_EQ(
        message([&] { data.experience2.SetActionComplete(Experience2Actions::Action3, true); }),
        "No action found in this class forAction3");
    EXPECT_EQ(message([&] { data.experience2.GetAction(static_cast<Experience2Actions>(12)); }),
              "No action found in this class for12");
    EXPECT_EQ(message([&] { data.experience2.GetAction(1); }), "actionId must be enum type");

    // Fills the shortened list again from the enum, which brings back all seven actions.
    data.experience2.InitAction<Experience2Actions>();
    EXPECT_EQ(data.experience2.experienceActions.size(), 7u);
    EXPECT_EQ(data.experience2.GetAction(Experience2Actions::Action5).Id, "Action5");
}

}  // namespace
