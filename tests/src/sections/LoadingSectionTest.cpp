/*
 * Builds a small loading section by hand and checks when its view, its two brand panels and its
 * end arrive. The constructor wires the objects, and the frames a test runs then set the section
 * going. The timeline is measured from the moment the video is prepared, since the wait for that
 * isn't part of it. Two listeners note the time of the second brand's appearance and of the change
 * to Start for the tests to compare.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/render/VideoPlayerComponent.h"
#include "platform/ui/CanvasGroup.h"
#include "src/app/UXManager.h"
#include "src/sections/LoadingSectionController.h"
#include "tests/support/EngineFixture.h"

using Vexo::SectionType;
using Vexo::UI::LoadingSectionController;
using Vexo::UI::LoadingSectionUI;

namespace {
// The loading section as the main scene holds it: controller object (hidden until its
// section starts) > view > brand panels, the intro video under the first one.
class Loading : public EngineFixture {
protected:
    Loading() {
        GameObject* section = GameObject::Create("Loading");
        GameObject* view = GameObject::Create("LoadingSectionUI");
        view->transform()->SetParent(section->transform());
        GameObject* pellix = GameObject::Create("PellixBrand");
        pellix->transform()->SetParent(view->transform());
        GameObject* torvane = GameObject::Create("TorvaneBrand");
        torvane->transform()->SetParent(view->transform());
        ui = view->AddComponent<LoadingSectionUI>();
        ui->pellixBrand = pellix->AddComponent<CanvasGroup>();
        ui->torvaneBrand = torvane->AddComponent<CanvasGroup>();
        ui->pellixBrand->alpha = 0.5f;  // the intro sets its own start value
        ui->torvaneBrand->alpha = 0;
        video = pellix->AddComponent<VideoPlayerComponent>();
        // Nothing else starts the video here, so finding it playing later shows that the section
        // did.
        video->playOnAwake = false;
        video->SetUrl(KESTRANI_CONTENT_DIR "/video/brand_intro.mp4");
        ui->pellixVideo = video;
        controller = section->AddComponent<LoadingSectionController>();
        controller->loadingSectionUI = ui;
        section->SetActive(false);

        ux = GameObject::Create("UXManager")->AddComponent<Vexo::UXManager>();
        ux->sectionControllers.emplace_back(controller);
        changed = ux->SectionChanged.Add([this](SectionType s) {
            if (s == SectionType::Start) completedAt = Time::timeAsDouble();
        });
        ui->TorvaneAppeared += [this] { torvaneAt.push_back(Time::timeAsDouble()); };
    }
    ~Loading() override {
        // The listener captures this fixture and writes to completedAt, so it goes while that
        // member still exists.
        if (ux) ux->SectionChanged -= changed;
    }

    // Runs frames until the video reports it is ready; the time it did.
    double RunUntilPrepared() {
        // At most 600 frames of 0.01 s, so six seconds; running out records a failure but still
        // returns the time.
        EXPECT_TRUE(RunUntil([&] { return video->isPrepared(); }, 600, dt));
        return Time::timeAsDouble();
    }

    static constexpr double dt = 0.01;
    LoadingSectionUI* ui = nullptr;
    LoadingSectionController* controller = nullptr;
    VideoPlayerComponent* video = nullptr;
    Vexo::UXManager* ux = nullptr;
    Delegate<SectionType> changed;
    std::optional<double> completedAt;
    std::vector<double> torvaneAt;
};
}  // namespace

TEST_F(Loading, ViewAppearsAfterATenthOfASecondInRealTime) {
    Time::SetTimeScale(0);  // the delayed call counts real time
    RunFrames(1, dt);
    EXPECT_TRUE(controller->gameObject()->activeSelf());
    EXPECT_FALSE(ui->gameObject()->activeSelf());
    // With the first frame this makes 0.09 s, just short of the tenth; the next run brings it to
    // 0.13 s.
    RunFor(0.08, dt);
    EXPECT_FALSE(ui->gameObject()->activeSelf());
    RunFor(0.04, dt);
    EXPECT_TRUE(ui->gameObject()->activeSelf());
    Time::SetTimeScale(1);
}

TEST_F(Loading, IntroTimelineFromTheVideoBeingPrepared) {
    RunFrames(1, dt);
    const double prepared = RunUntilPrepared();
    EXPECT_TRUE(video->isPlaying());
    // The fixture set 0.5, so zero proves that the intro wrote its own start value.
    EXPECT_FLOAT_EQ(ui->pellixBrand->alpha, 0);
    // Sample points after the video is ready: (seconds, pellix alpha, torvane alpha).
    struct Row {
        double at;
        float pellix, torvane;
    };
    const Row rows[] = {{0.6, 1, 0}, {2.0, 1, 0}, {3.1, 0, 0}, {3.8, 0, 1}, {5.2, 0, 1}};
    for (const Row& row : rows) {
        // Runs only what is left up to the row's time, 1.4 s from the first row to the second, so
        // rounding doesn't add up. The rows must stay in rising order.
        RunFor(prepared + row.at - Time::timeAsDouble(), dt);
        SCOPED_TRACE(row.at);
        EXPECT_NEAR(ui->pellixBrand->alpha, row.pellix, 1e-3);
        EXPECT_NEAR(ui->torvaneBrand->alpha, row.torvane, 1e-3);
    }
    ASSERT_EQ(torvaneAt.size(), 1u);
    EXPECT_NEAR(torvaneAt[0] - prepared, 3.2, 0.03);
    EXPECT_FALSE(completedAt);
    // From 5.2 s this reaches 6.3 s, just past the expected end at 6.2 s.
    RunFor(1.1, dt);
    ASSERT_TRUE(completedAt);
    EXPECT_NEAR(*completedAt - prepared, 6.2, 0.03);
    EXPECT_NEAR(ui->torvaneBrand->alpha, 0, 1e-3);
    EXPECT_FALSE(controller->gameObject()->activeSelf());
    EXPECT_FALSE(controller->IsSectionActive());
    // Only the loading controller is registered, so the flow reaches Start and logs that nothing
    // handles it.
    EXPECT_TRUE(log.Contains("Section Start has no Controller."));
    RunFor(10, 0.05);
    EXPECT_EQ(torvaneAt.size(), 1u);  // once per launch
}

TEST_F(Loading, AVideoThatNeverPreparesKeepsTheSectionWaiting) {
    // Replaces the good path before the first frame, so the section only ever meets the missing
    // file.
    video->SetUrl((dataDir() / "missing.mp4").string());
    RunFor(30, 0.05);
    EXPECT_TRUE(ui->gameObject()->activeSelf());
    EXPECT_FALSE(video->isPrepared());
    EXPECT_FLOAT_EQ(ui->pellixBrand->alpha, 0);
    EXPECT_TRUE(torvaneAt.empty());
    EXPECT_FALSE(completedAt);
    EXPECT_EQ(ux->CurrentSection(), SectionType::Loading);
}
