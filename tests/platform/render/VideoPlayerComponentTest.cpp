// The video player component on the shipped intro clip: its texture follows the decoded
// frames, its outputs get them, and its events arrive through the frame loop.
#include <algorithm>
#include <numeric>
#include <set>

#include "platform/engine/AssetLoaders.h"
#include "platform/render/VideoPlayerComponent.h"
#include "tests/platform/render/RenderFixture.h"

namespace {

// Gathers the player's events as strings in the order they arrive, so a test can compare a whole
// run with one list.
class VideoComponentTest : public RenderFixture {
protected:
    // An inactive object with a player on the intro clip; activate it to start.
    VideoPlayerComponent* AddPlayer() {
        std::string error;
        auto clip = std::dynamic_pointer_cast<VideoClipAsset>(AssetLoaders::LoadFile(
            KESTRANI_CONTENT_DIR, "video/brand_intro.mp4", typeid(VideoClipAsset), error));
        // A failed load or an asset of another type gives null here. EXPECT only records that,
        // because a function returning a pointer cannot use ASSERT.
        EXPECT_NE(clip, nullptr) << error;
        GameObject* go = GameObject::Create("Intro");
        // Switched off before the component is added: playback starts on enable, so the clip, mode
        // and handlers must be in place before the test activates the object.
        go->SetActive(false);
        auto* v = go->AddComponent<VideoPlayerComponent>();
        v->clip = clip;
        v->renderMode = VideoRenderMode::APIOnly;
        v->prepareCompleted += [this](VideoPlayerComponent*) { events.push_back("prepared"); };
        v->started += [this](VideoPlayerComponent*) { events.push_back("started"); };
        v->loopPointReached += [this](VideoPlayerComponent*) { events.push_back("loop"); };
        v->errorReceived += [this](VideoPlayerComponent*, const std::string& m) {
            events.push_back("error: " + m);
        };
        return v;
    }
    // Folds in each byte by xor and then multiplies, so the order of the bytes counts as well as
    // their values. It serves only to tell pictures apart within one run.
    static uint64_t Hash(const Texture2D& t) {
        auto p = t.pixels();
        return std::accumulate(p.begin(), p.end(), uint64_t{1469598103934665603ull},
                               [](uint64_t h, uint8_t b) { return (h ^ b) * 1099511628211ull; });
    }
    // The average red, green and blue on the 0 to 255 scale; alpha is dropped by the cut to three
    // components.
    static glm::dvec3 Mean(const Texture2D& t) {
        glm::dvec3 sum(0);
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) sum += glm::dvec3(glm::ivec3(Px(t, x, y)));
        return sum / double(t.width() * t.height());
    }
    std::vector<std::string> events;
};

TEST_F(VideoComponentTest, TextureFollowsTheFramesUntilTheClipEnds) {
    VideoPlayerComponent* v = AddPlayer();
    EXPECT_EQ(v->texture(), nullptr);
    v->gameObject()->SetActive(true);  // plays on enable
    ASSERT_TRUE(RunUntil([&] { return v->isPrepared(); }, 10, 0.1));
    ASSERT_NE(v->texture(), nullptr);
    EXPECT_EQ(v->texture()->width(), 360);
    EXPECT_EQ(v->texture()->height(), 640);
    // The clip must be longer than the 2.5 s sampled below, or the end would be reached while
    // frames are still being collected.
    EXPECT_GT(v->length(), 3.5);

    std::vector<int64_t> frames;
    std::set<uint64_t> pictures;
    for (int i = 0; i < 25; ++i) {
        RunFrames(1, 0.1);
        frames.push_back(v->frame());
        pictures.insert(Hash(*v->texture()));
    }
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
    // The 25 samples are only 24 steps apart, or 2.4 s, and the check asks for 2.0 s of frames,
    // which leaves slack for the decoder.
    EXPECT_GE(frames.back() - frames.front(), static_cast<int64_t>(2.0 * v->frameRate()))
        << "2.5 s of frames";
    EXPECT_GT(pictures.size(), 5u) << "the texture changed with the frames";

    // Another full clip length on top of the time already played is sure to pass the end. The loop
    // event is expected there once, although the player stops.
    RunFor(v->length(), 0.1);
    EXPECT_FALSE(v->isPlaying());
    EXPECT_EQ(events, (std::vector<std::string>{"prepared", "started", "loop"}));
}

TEST_F(VideoComponentTest, OutputsGetEachNewFrame) {
    REQUIRE_RENDERER();
    VideoPlayerComponent* v = AddPlayer();
    // The target is a quarter of the 360 x 640 video each way. Single pixels would not match after
    // scaling, so average colours are compared instead.
    auto target = std::make_shared<RenderTexture>(90, 160, 0);
    v->renderMode = VideoRenderMode::RenderTexture;
    v->targetTexture = target;
    v->gameObject()->SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return v->texture() != nullptr; }, 10, 0.1));
    RunFrames(5, 0.1);
    const glm::dvec3 shown = Mean(Read(target)), decoded = Mean(*v->texture());
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(shown[c], decoded[c], 6.0) << "channel " << c;

    // The output is switched while the clip plays, without stopping or preparing it again.
    MeshRenderer* screen =
        AddMesh(PrimitiveType::Quad, {0, 0, 0}, Colour({1, 1, 1, 1}, "Unlit/Texture"));
    v->renderMode = VideoRenderMode::MaterialOverride;
    v->targetMaterialRenderer = screen;
    RunFrames(2, 0.1);
    // The frame is looked up in the renderer's own property block. Written to the shared material,
    // it would show on every renderer that uses that material.
    const auto* bound =
        screen->propertyBlock().FindTexture(ShaderProperties::PropertyToID("_MainTex"));
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(*bound, v->texture());
    EXPECT_EQ(screen->sharedMaterial()->mainTexture(), nullptr)
        << "the shared material is untouched";
}

TEST_F(VideoComponentTest, DisablingStopsAndEnablingPlaysAgain) {
    VideoPlayerComponent* v = AddPlayer();
    v->gameObject()->SetActive(true);
    // Ten frames make 1 s; asking for more than 0.5 s allows for the time spent on preparing.
    RunFrames(10, 0.1);
    EXPECT_TRUE(v->isPlaying());
    EXPECT_GT(v->time(), 0.5);
    v->SetEnabled(false);
    // No frame runs between the disabling and these checks, so playback must stop and the time
    // return to 0 within the call itself.
    EXPECT_FALSE(v->isPlaying());
    EXPECT_EQ(v->time(), 0.0);
    v->SetEnabled(true);
    RunFrames(3, 0.1);
    EXPECT_TRUE(v->isPlaying());
}

TEST_F(VideoComponentTest, AMissingFileRaisesTheErrorAndNeverPrepares) {
    VideoPlayerComponent* v = AddPlayer();
    // AddPlayer has already set a clip that works, so the failure also shows that a URL set
    // afterwards is used in its place.
    v->SetUrl((dataDir() / "missing.mp4").string());
    v->gameObject()->SetActive(true);
    RunFrames(3, 0.1);
    EXPECT_FALSE(v->isPrepared());
    // Three frames have run, so exactly one entry means the error is raised once and not again on
    // each frame.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("error: ", 0), 0u) << events[0];
    EXPECT_EQ(v->texture(), nullptr);
}

// A scene's clip is opened when it is prepared: loading refuses what is not an MP4 by name, and
// an MP4 that cannot be decoded reaches the player as its error.
TEST_F(VideoComponentTest, BadClipBytesAreRefusedAtLoadOrReportedWhenPrepared) {
    std::string error;
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'v', 'i', 'd', 'e', 'o'};
    EXPECT_EQ(AssetLoaders::Load(typeid(VideoClipAsset), text, "video/notes.mp4", error), nullptr);
    EXPECT_NE(error.find("video 'video/notes.mp4': not an MP4 file"), std::string::npos) << error;

    // The start looks like an MP4 header, which is enough to pass loading, but the filler after it
    // holds no video to decode.
    std::vector<uint8_t> truncated = {0, 0, 0, 24, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm'};
    truncated.resize(64, 0xAB);
    // Emptied so that the message printed by the ASSERT below comes from this load and not from
    // the refused one.
    error.clear();
    auto clip = std::dynamic_pointer_cast<VideoClipAsset>(
        AssetLoaders::Load(typeid(VideoClipAsset), truncated, "video/cut.mp4", error));
    ASSERT_NE(clip, nullptr) << error;
    VideoPlayerComponent* v = AddPlayer();
    // Replaces the intro clip while the object is still inactive, so the player never opens the
    // good one.
    v->clip = clip;
    v->gameObject()->SetActive(true);
    RunFrames(3, 0.1);
    EXPECT_FALSE(v->isPrepared());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("error: ", 0), 0u) << events[0];
}

TEST_F(VideoComponentTest, NothingToPlayIsNotAnError) {
    // Unlike in AddPlayer the object is active from the start, so the component is enabled with
    // neither clip nor URL.
    GameObject* go = GameObject::Create("Empty");
    auto* v = go->AddComponent<VideoPlayerComponent>();
    bool failed = false;
    v->errorReceived += [&](VideoPlayerComponent*, const std::string&) { failed = true; };
    RunFrames(2);
    EXPECT_FALSE(failed) << "a player without a clip waits for one";
    EXPECT_FALSE(v->isPlaying());
}

}  // namespace
