/*
 * Tests small interface parts one by one: picture cropping, the progress bar, the row of action
 * icons, date and delay removers, and the menu carousel. Most tests build their objects in code
 * and run a few frames, without loading a scene. The icon tests are the most connected: the icons
 * are bound to actions inside the stored record, so marking an icon changes the record, and a
 * reset or reload of the storage must leave those bindings usable. The removers read a replaceable
 * clock, which the tests fix to a chosen date.
 */
#include <gtest/gtest.h>
#include <fstream>

#include <glm/gtc/quaternion.hpp>

#include "platform/gfx/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "src/storage/LocalStorageManager.h"
#include "src/ui/DestroyAfterDate.h"
#include "src/ui/LocalClock.h"
#include "src/ui/MenuRotation.h"
#include "src/ui/ProgressBar.h"
#include "src/ui/RawImageFit.h"
#include "src/ui/SceneProgress.h"
#include "tests/support/EngineFixture.h"

using namespace Vexo;
using Storage::Experience1Actions;

namespace {
// Sizes and fractions are compared with this tolerance because values such as 16/9 have no exact
// float form.
constexpr float kEps = 1e-5f;

void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, kEps);
    EXPECT_NEAR(got.y, want.y, kEps);
    EXPECT_NEAR(got.width, want.width, kEps);
    EXPECT_NEAR(got.height, want.height, kEps);
}
}  // namespace

TEST(RawImageFill, CoversTheAreaAndCropsEvenly) {
    struct Row {
        glm::vec2 area;
        float aspect;
        Rect uv;
    };
    // The shown share along the cropped axis is the ratio of the two aspects, and the rest is
    // split between both sides. A 16:9 picture in a square shows 1 / (16/9) = 9/16 of its width,
    // so each side loses (1 - 9/16) / 2 = 7/32. A square picture in a 2:1 area shows half its
    // height, starting at 0.25. An area without width gives the full picture.
    const Row rows[] = {
        {{300, 300}, 16.0f / 9, {7.0f / 32, 0, 9.0f / 16, 1}},  // wide picture in a square
        {{300, 300}, 9.0f / 16, {0, 7.0f / 32, 1, 9.0f / 16}},  // tall picture in a square
        {{200, 100}, 1, {0, 0.25f, 1, 0.5f}},                   // square picture in a wide area
        {{160, 90}, 16.0f / 9, {0, 0, 1, 1}},                   // same shape
        {{0, 100}, 1, {0, 0, 1, 1}},                            // no area yet
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.area.x << "x" << row.area.y << " aspect " << row.aspect);
        ExpectRect(UI::RawImageAspect::FillUvRect(row.area, row.aspect), row.uv);
    }
}

using BuildingBlocks = EngineFixture;

TEST_F(BuildingBlocks, RawImageAspectFitsTheTextureItIsGiven) {
    RectTransform* area = CreateUiObject("Photo");
    area->SetSizeDelta({300, 300});
    auto* image = area->gameObject()->AddComponent<RawImage>();
    auto* aspect = area->gameObject()->AddComponent<UI::RawImageAspect>();
    // 1600 by 900 is 16:9, so the expected crop is that of the first row in the table above.
    // SetTexture must update the rectangle itself, as no frame is run before the check.
    aspect->SetTexture(std::make_shared<Texture2D>(1600, 900));
    ExpectRect(image->uvRect, {7.0f / 32, 0, 9.0f / 16, 1});
    // Without a texture there is no aspect to fit, and the crop must go back to the full picture
    // rather than keep the old one.
    aspect->SetTexture(nullptr);
    ExpectRect(image->uvRect, {0, 0, 1, 1});
}

TEST_F(BuildingBlocks, ProgressBarClampsAndFillsItsShareOfTheBar) {
    RectTransform* bar = CreateUiObject("Bar");
    bar->SetSizeDelta({400, 20});
    RectTransform* fill = CreateUiObject("Fill", bar);
    // Both anchors sit on the left edge, so the fill's width is its own size and not a stretch of
    // the parent. With the pivot on the left too, it grows to the right.
    fill->SetAnchors({0, 0}, {0, 1});
    fill->SetPivot({0, 0.5f});
    auto* progress = bar->gameObject()->AddComponent<UI::ProgressBar>();
    progress->barTransform = bar;
    progress->fillTransform = fill;
    progress->progress = 0.5f;
    RunFrames(1);  // the stored value is applied on the first frame
    EXPECT_NEAR(fill->rect().width, 200, kEps);

    // Pairs of the value set and the value kept. 1.5 is held at 1 and fills 400, -0.25 is held at
    // 0 and fills nothing, and 0.25 fills 100.
    const std::pair<float, float> rows[] = {{1.5f, 1}, {-0.25f, 0}, {0.25f, 0.25f}, {1, 1}};
    for (auto [set, stored] : rows) {
        // Unlike the value stored in the field above, a value given through SetValue reaches the
        // fill without waiting for a frame.
        progress->SetValue(set);
        EXPECT_FLOAT_EQ(progress->Value(), stored) << set;
        EXPECT_NEAR(fill->rect().width, 400 * stored, 1e-3) << set;
    }
}

namespace {
// The stored record (in the test's own data folder) and a row of action icons.
class Progress : public EngineFixture {
protected:
    Progress() {
        // The storage comes first because experience() reads the record through it.
        storage =
            GameObject::Create("LocalStorageManager")->AddComponent<Storage::LocalStorageManager>();
        GameObject* row = GameObject::Create("SceneProgress");
        row->SetActive(false);  // filled in before it wakes, as a scene would
        scene = row->AddComponent<UI::SceneProgress>();
        text = GameObject::Create("Completed")->AddComponent<Text>();
        text->transform()->SetParent(row->transform());
        scene->completedText = text;
    }
    // Switches the row on only after the last icon is in the list, so the row wakes with its full
    // set. Call it once per test, before using the scene.
    void AddIcons(int count) {
        for (int i = 0; i < count; ++i) {
            GameObject* go = GameObject::Create("Item" + std::to_string(i));
            go->transform()->SetParent(scene->transform());
            auto* item = go->AddComponent<UI::ProgressItem>();
            // Both pictures share one object here, so which of them shows can be told only by
            // their enabled flags. The test with separate children covers the other layout.
            item->EmptyIcon = go->AddComponent<Image>();
            item->FilledIcon = go->AddComponent<Image>();
            scene->progressItems.emplace_back(item);
        }
        scene->gameObject()->SetActive(true);
    }
    int Shown() const {
        int n = 0;
        // activeSelf adds 1 or 0. It looks at the icon's own switch, so the count does not depend
        // on whether the row is active.
        for (auto& item : scene->progressItems) n += item->gameObject()->activeSelf();
        return n;
    }
    // Looks the record up anew at each call, so tests see the current data after a Load or Reset.
    Storage::ExperienceBase& experience() { return storage->ExperienceData().experience1; }

    Storage::LocalStorageManager* storage = nullptr;
    UI::SceneProgress* scene = nullptr;
    Text* text = nullptr;
};
}  // namespace

TEST_F(Progress, WakingHidesEverything) {
    AddIcons(3);
    EXPECT_EQ(Shown(), 0);
    EXPECT_FALSE(text->gameObject()->activeSelf());
}

TEST_F(Progress, FewerIconsThanActionsShowsWhatFitsAndSaysSo) {
    AddIcons(3);
    // Index 1 is the second action. Completing just that one shows that state goes to the matching
    // icon and not to its neighbours.
    experience().experienceActions[1].HasCompleted = true;
    scene->SetExperience(&experience());
    EXPECT_EQ(Shown(), 3);
    EXPECT_EQ(log.Count("Not enough progress icons"), 1) << "scene 1 reports four actions";
    auto* second = scene->progressItems[1].get();
    EXPECT_TRUE(second->FilledIcon->enabled());
    EXPECT_FALSE(second->EmptyIcon->enabled());
    EXPECT_FALSE(scene->progressItems[0]->FilledIcon->enabled());
    EXPECT_TRUE(scene->progressItems[0]->EmptyIcon->enabled());
}

// A card has the seven icons the record can hold; each scene shows those its story and
// secrets can mark, so a scene played through fills its row.
TEST_F(Progress, EachSceneShowsTheActionsItCanReport) {
    // Seven icons are more than the largest scene needs, so the warning about too few must stay
    // away. The extra icons are hidden, and moving from one record to the next has to bring hidden
    // ones back: the count goes from 4 to 6 between the third and fourth scene.
    AddIcons(7);
    Storage::ExperienceData& data = storage->ExperienceData();
    const std::pair<Storage::ExperienceBase*, int> scenes[] = {{&data.experience1, 4},
                                                               {&data.experience2, 4},
                                                               {&data.experience3, 4},
                                                               {&data.experience4, 6},
                                                               {&data.experience5, 6}};
    for (auto [record, shown] : scenes) {
        SCOPED_TRACE(static_cast<int>(record->ExperienceId()));
        scene->SetExperience(record);
        EXPECT_EQ(Shown(), shown);
    }
    EXPECT_FALSE(log.Contains("Not enough progress icons"));
}

TEST_F(Progress, LastOpenActionShowsTheCompletedTextAndIsSaved) {
    AddIcons(7);
    // Scene 1 played through: the story's three and the puck's and steps' Action4.
    for (int i = 0; i < 3; ++i) experience().experienceActions[i].HasCompleted = true;
    scene->SetExperience(&experience());
    scene->ToggleCompletedAll();
    EXPECT_FALSE(text->gameObject()->activeSelf());

    // The last argument asks for the check whether everything is done. Without it the action is
    // stored, but the text is left as it was.
    scene->SetAction(Experience1Actions::Action4, true, false);
    EXPECT_FALSE(text->gameObject()->activeSelf());  // not asked to check
    scene->SetAction(Experience1Actions::Action4, true, true);
    EXPECT_TRUE(text->gameObject()->activeSelf());
    EXPECT_TRUE(scene->progressItems[3]->FilledIcon->enabled());

    // What was written is what a fresh start reads back, in the record's seven entries.
    storage->Load();
    // The list keeps its seven entries although this scene reports four; the unused ones are saved
    // as well.
    EXPECT_EQ(storage->ExperienceData().experience1.experienceActions.size(), 7u);
    EXPECT_TRUE(storage->ExperienceData().experience1.experienceActions[3].HasCompleted);

    // Sets the reloaded record again and repeats the check, so the text now rests on what was read
    // from the file.
    scene->SetExperience(&storage->ExperienceData().experience1);
    scene->ToggleCompletedAll();
    EXPECT_TRUE(text->gameObject()->activeSelf())
        << "the unused Action5 to Action7 count for nothing";
    // Setting an action back to open hides the text even though the last argument is false,
    // because a row with an open action can no longer count as complete.
    scene->SetAction(Experience1Actions::Action3, false, false);  // reopening always re-checks
    EXPECT_FALSE(text->gameObject()->activeSelf());
    EXPECT_FALSE(storage->ExperienceData().experience1.experienceActions[2].HasCompleted);
}

// A card template keeps each icon on its own child, the filled one switched off; a scene
// played since the card was made shows once the progress is set again.
TEST_F(Progress, IconsOnSwitchedOffChildrenShowTheProgressSetAgain) {
    std::vector<GameObject*> filled;
    for (int i = 0; i < 7; ++i) {
        GameObject* go = GameObject::Create("Item" + std::to_string(i));
        go->transform()->SetParent(scene->transform());
        auto* item = go->AddComponent<UI::ProgressItem>();
        GameObject* empty = GameObject::Create("Empty");
        empty->transform()->SetParent(go->transform());
        item->EmptyIcon = empty->AddComponent<Image>();
        filled.push_back(GameObject::Create("Filled"));
        filled.back()->transform()->SetParent(go->transform());
        // With its object switched off, enabling the Image alone would show nothing. Setting the
        // progress must also switch on the object that holds the picture.
        filled.back()->SetActive(false);
        item->FilledIcon = filled.back()->AddComponent<Image>();
        scene->progressItems.emplace_back(item);
    }
    scene->gameObject()->SetActive(true);
    scene->SetExperience(&experience());
    experience().experienceActions[0].HasCompleted = true;
    experience().experienceActions[3].HasCompleted = true;
    // The flags were written straight into the record, past the icons, so the experience is set
    // again to bring the pictures up to date.
    scene->SetExperience(&experience());
    for (int i = 0; i < 4; ++i) {
        const bool done = i == 0 || i == 3;
        // A picture is visible only if its object is active up through its parents and the Image
        // itself is enabled, so both are checked.
        EXPECT_EQ(filled[i]->activeInHierarchy() && scene->progressItems[i]->FilledIcon->enabled(),
                  done)
            << i;
        EXPECT_EQ(scene->progressItems[i]->EmptyIcon->enabled(), !done) << i;
    }
}

namespace {
// Gives the remover tests a fixed date and a stored record, and a way to ask whether an object
// outlives its first frame. The clock hook is static, so the destructor clears it; otherwise the
// chosen date would carry over into later tests.
class Removal : public EngineFixture {
protected:
    Removal() {
        storage =
            GameObject::Create("LocalStorageManager")->AddComponent<Storage::LocalStorageManager>();
    }
    ~Removal() override { Util::LocalClock::now = nullptr; }
    static void SetNow(int year, int month, int day, int hour = 12) {
        Util::PrettyDate d{year, month, day, hour, 0, 0};
        // The date is captured by value because the hook is called long after SetNow has returned.
        Util::LocalClock::now = [d] { return d.Date(); };
    }
    // A new object whose remover is set up before it wakes; alive after one frame?
    template <class T, class Setup>
    bool SurvivesWaking(Setup setup) {
        GameObject* go = GameObject::Create("Banner");
        // Created inactive, so that the component does not wake before setup has filled in its
        // fields. Waking happens at the SetActive(true) below.
        go->SetActive(false);
        setup(go->AddComponent<T>());
        go->SetActive(true);
        // The reference turns false once the object is destroyed, which a raw pointer could not
        // tell.
        Ref<GameObject> ref(go);
        RunFrames(1);
        return static_cast<bool>(ref);
    }
    Storage::LocalStorageManager* storage = nullptr;
};
}  // namespace

TEST_F(Removal, DateCutOffs) {
    struct Row {
        const char* name;
        bool active;
        Util::PrettyDate cutoff;
        bool survives;
    };
    SetNow(2024, 6, 15);
    // The clock stands at noon on 15 June 2024. A cut-off equal to now already removes the object,
    // and one a single second later keeps it. The last row has a date long past but is switched
    // off, so it stays.
    const Row rows[] = {{"Past", true, {2024, 6, 14, 12, 0, 0}, false},
                        {"Exactly now", true, {2024, 6, 15, 12, 0, 0}, false},
                        {"Future", true, {2024, 6, 15, 12, 0, 1}, true},
                        {"Switched off", false, {2020, 1, 1, 0, 0, 0}, true}};
    for (const Row& row : rows) {
        EXPECT_EQ(SurvivesWaking<Util::DestroyAfterDate>([&](Util::DestroyAfterDate* d) {
                      d->active = row.active;
                      d->cutoffDate = row.cutoff;
                  }),
                  row.survives)
            << row.name;
    }
}

TEST_F(Removal, StayTunedUsesTheStoredCutOff) {
    // The stored cut-off is 2020-12-20 23:59:59 unless the record says otherwise.
    SetNow(2020, 12, 20);
    EXPECT_TRUE(SurvivesWaking<Util::DestroyAfterStayTunedDate>([](auto*) {}));
    // SetNow means noon by default: noon on the 20th is still before 23:59:59 that day, and noon
    // on the 21st is past it.
    SetNow(2020, 12, 21);
    EXPECT_FALSE(SurvivesWaking<Util::DestroyAfterStayTunedDate>([](auto*) {}));
    // The clock still says 2020-12-21. Moving the stored date to 2030 is enough to save the next
    // object, so the cut-off must be read from the record when an object wakes.
    storage->ExperienceData().stayTunedCutoffDate = {2030, 1, 1, 0, 0, 0};
    EXPECT_TRUE(SurvivesWaking<Util::DestroyAfterStayTunedDate>([](auto*) {}));
}

// The delay is 2 s. After one frame of 0.05 s and 1.85 s hidden, about 1.9 s have passed and the
// object is still there; 0.2 s more makes 2.1 s and it is gone. It stays hidden throughout, so the
// countdown cannot depend on the object being active.
TEST_F(Removal, DelayCountsFromTheFirstFrameAndSurvivesHiding) {
    GameObject* go = GameObject::Create("Hint");
    go->AddComponent<Util::DestroyAfterDelay>()->delay = 2;
    Ref<GameObject> ref(go);
    RunFrames(1, 0.05);
    go->SetActive(false);
    RunFor(1.85, 0.05);
    EXPECT_TRUE(ref);
    RunFor(0.2, 0.05);
    EXPECT_FALSE(ref);
}

TEST_F(BuildingBlocks, CarouselTurnsInEighthTurns) {
    GameObject* carousel = GameObject::Create("Carousel");
    auto* rotation = GameObject::Create("Menu")->AddComponent<MenuRotation>();
    rotation->Carousel = carousel;
    Transform* t = carousel->transform();
    // The heading is taken from the forward direction rather than from Euler angles, so a tilt
    // does not disturb it.
    auto yawOf = [&] { return glm::degrees(std::atan2(t->forward().x, t->forward().z)); };

    t->SetEulerAngles({20, 30, 0});
    // A turn is 45 degrees: from 30, left gives -15 and right gives 75. A level forward direction
    // has y = 0, which shows that the tilt of 20 is gone.
    rotation->RotateLeft();  // drops the tilt
    EXPECT_NEAR(yawOf(), -15, 1e-3);
    EXPECT_NEAR(t->forward().y, 0, 1e-5);

    // The left turn changed both heading and tilt, so the start position is set again before the
    // right turn is measured.
    t->SetEulerAngles({20, 30, 0});
    const glm::vec3 before = t->forward();
    rotation->RotateRight();  // keeps the tilt
    EXPECT_NEAR(t->forward().y, before.y, 1e-5);
    EXPECT_NEAR(yawOf(), 75, 1e-3);
}

// The icons hold on to the stored record across a reset and a reload; under a memory checker
// this is where a dangling reference into the old action lists would show.
TEST_F(Progress, IconsStayBoundToTheRecordAcrossResetAndReload) {
    AddIcons(7);
    Storage::ExperienceBase* scene1 = &experience();
    scene->SetExperience(scene1);
    // The address of one element is kept to show that the list is not reallocated by the reset.
    // The icons refer to such elements, and a new buffer would leave them pointing at freed
    // memory.
    Storage::ExperienceAction* third = &scene1->experienceActions[2];

    storage->Reset();
    EXPECT_EQ(&experience(), scene1);
    EXPECT_EQ(&experience().experienceActions[2], third) << "an unchanged list keeps its storage";
    // Writes through the icon after the reset; finding the change in the record shows that both
    // still mean the same action.
    scene->SetAction(Experience1Actions::Action3, true, true);
    EXPECT_TRUE(storage->ExperienceData().experience1.experienceActions[2].HasCompleted);
    EXPECT_TRUE(scene->progressItems[2]->FilledIcon->enabled());

    // The saved file now lists three actions only: the items past them hold none.
    std::ofstream(dataDir() / "data.json")
        << R"({"experience1":{"experienceActions":[{"Id":"Action1","HasCompleted":true},)"
           R"({"Id":"Action2","HasCompleted":false},{"Id":"Action3","HasCompleted":false}]},)"
           R"("UserId":"u"})";
    storage->Load();
    // The loaded list replaces the seven entries with three, so the items from index 3 on have no
    // entry left to refer to.
    ASSERT_EQ(experience().experienceActions.size(), 3u);
    EXPECT_FALSE(scene->progressItems[5]->action);
    scene->SetAction(Experience1Actions::Action6, true, true);  // nothing to write into
    // SetExperience is not called after the Load, so this write reaches the record only if the
    // icons were bound again by the reload.
    scene->SetAction(Experience1Actions::Action1, false, false);
    EXPECT_FALSE(experience().experienceActions[0].HasCompleted);
    scene->progressItems[1]->SetHasComplete(true);
    EXPECT_TRUE(experience().experienceActions[1].HasCompleted);
    // At this point Action1 and Action3 are open and Action2 is done, so the completed text has to
    // stay hidden.
    scene->ToggleCompletedAll();
    EXPECT_FALSE(text->gameObject()->activeSelf());
}
