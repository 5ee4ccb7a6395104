// Recording while scene 1 plays, headless at 540 x 1170 on the software renderer (llvmpipe):
//   1. the main thread's extra cost per frame while the recorder runs (the camera drawn once more
//      at 720 x 1280 for each video slot, read back and handed to the encoder's worker): whole
//      frames with and without a recording, split into the main thread's own time and its waits
//      for the rasteriser's threads to finish the frame (on a phone, the GPU's time);
//   2. the encoder's throughput on the same 720 x 1280 frames (RGBA rows bottom-up, as read
//      back), against ffmpeg's command line with libx264 at the recorder's preset (veryfast),
//      bit rate, key-frame interval and thread count (libavcodec's default, 1).
// Pin it to two cores to see a phone-sized share of the machine: taskset -c 0,1
// Run: build/bench/record_bench [FRAMES]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/HeadlessScene.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/GameObjectAsset.h"
#include "platform/engine/InstallPaths.h"
#include "platform/gfx/FrameReadback.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraInput.h"
#include "platform/render/DioramaStage.h"
#include "platform/uidraw/UiDraw.h"
#include "platform/video/VideoRecorder.h"
#include "src/experience/SceneFlowManager.h"
#include "src/main/AppTypes.h"
#include "tools/packtool/PackBuild.h"

namespace fs = std::filesystem;

namespace {
constexpr int kWidth = 540, kHeight = 1170, kVideoWidth = 720, kVideoHeight = 1280;

VideoRecorderSettings RecorderSettings() {
    VideoRecorderSettings s;
    s.width = kVideoWidth;
    s.height = kVideoHeight;
    s.frameRate = 30;
    s.bitRate = 4096000;
    s.keyFrameInterval = 2;
    s.rowsBottomUp = true;
    return s;
}

// Per frame: the whole of it, the main thread's waits for the rasteriser at the end of the draw
// (the device's present; the recording's camera draws after it), and the rest, the main thread's
// own time (update, draw calls, and the recorder's share, blocking reads included).
struct Frames {
    std::vector<double> whole, wait, own;
};

Frames TimeFrames(HeadlessScene& bench, double& waited, int frames) {
    Frames f;
    for (int i = 0; i < frames; ++i) {
        waited = 0;
        const auto t0 = Wall::now();
        bench.Frame();
        const double whole = Ms(t0, Wall::now());
        f.whole.push_back(whole);
        f.wait.push_back(waited);
        f.own.push_back(whole - waited);
    }
    return f;
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}
}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(30, std::atoi(argv[1])) : 240;
    HeadlessScene bench("record_bench", kWidth, kHeight);
    RegisterAppTypes();
    if (!bench.Open()) return 1;
    // The draw of each frame as the headless host presents it, its wait timed apart.
    double waited = 0;
    bench.scene->presenter = [&] {
        const auto t0 = Wall::now();
        bench.scene->renderer().Finish();
        waited += Ms(t0, Wall::now());
    };
    bench.engine.AddHook(FramePhase::Render, [&] { bench.scene->RenderAll(); });
    const fs::path work =
        fs::temp_directory_path() / ("kestrani-record-" + std::to_string(::getpid()));
    fs::create_directories(work);
    bench.engine.facts().persistentDataPath = work.string();
    auto built = packtool::BuildPacks(InstallPaths::ContentDir() / "packs", work / "packs");
    if (!built) return bench.Fail(built.error());
    DioramaStageOptions view;
    view.target = {0, 0.3f, 0};
    view.fieldOfView = 40;
    view.distance = DistanceToFit(0.85f, view.fieldOfView, static_cast<float>(kWidth) / kHeight);
    DioramaStage stage = BuildDioramaStage(view);
    auto bundle = AssetBundle::LoadFromFile(work / "packs" / "scene1");
    if (!bundle) return bench.Fail(bundle.error());
    (*bundle)->LoadAsset<GameObjectAsset>("Scene")->Instantiate();
    if (auto* flow = Vexo::Kestrani::SceneFlowManager::Find()) flow->InitScene();
    for (int i = 0; i < 360; ++i) bench.Frame();  // the reveal is over; snow fills the air

    const Frames plain = TimeFrames(bench, waited, frames);
    VideoRecorder recorder;
    const std::string video = (work / "bench.mp4").string();
    if (auto status = recorder.Start(video, RecorderSettings()); !status)
        return bench.Fail(status.error);
    Frames recording;
    {
        CameraInput input(recorder, stage.camera);
        recording = TimeFrames(bench, waited, frames);
    }
    recorder.Finish();
    std::printf("scene 1 on %s, %dx%d, %d frames at 60 a second, recording 720x1280 at 30:\n",
                bench.device->description().c_str(), kWidth, kHeight, frames);
    const auto line = [](const char* what, const std::vector<double>& a,
                         const std::vector<double>& b) {
        std::printf("  %-34s median %6.2f -> %6.2f ms (%+6.2f)  mean %6.2f -> %6.2f ms (%+6.2f)\n",
                    what, Percentile(a, 0.5), Percentile(b, 0.5),
                    Percentile(b, 0.5) - Percentile(a, 0.5), Mean(a), Mean(b), Mean(b) - Mean(a));
    };
    std::printf("  without -> while recording:\n");
    line("whole frame", plain.whole, recording.whole);
    line("main thread's own time", plain.own, recording.own);
    line("waiting for the rasteriser", plain.wait, recording.wait);
    std::printf(
        "  main thread's extra cost per frame: median %.2f ms, mean %.2f ms (target 1 ms)\n",
        Percentile(recording.own, 0.5) - Percentile(plain.own, 0.5),
        Mean(recording.own) - Mean(plain.own));

    // The encoder alone: the same pictures, pushed as fast as it takes them.
    const int encoded = 150;
    std::vector<std::vector<uint8_t>> pictures;
    {
        auto target = std::make_shared<RenderTexture>(kVideoWidth, kVideoHeight, 24);
        for (int i = 0; i < encoded; ++i) {
            bench.Frame();
            std::shared_ptr<RenderTexture> previous = std::move(stage.camera->targetTexture);
            stage.camera->targetTexture = target;
            bench.scene->RenderCamera(*stage.camera);
            stage.camera->targetTexture = std::move(previous);
            FrameRows rows;
            ReadFrameRows(*bench.device, target.get(), rows);
            pictures.push_back(std::move(rows.rgba));
        }
    }
    const auto e0 = Wall::now();
    VideoRecorder alone;
    alone.Start(video, RecorderSettings());
    for (int i = 0; i < encoded; ++i) alone.PushFrame(pictures[i].data(), i / 30.0);
    alone.Finish();
    const double ours = encoded / (Ms(e0, Wall::now()) / 1000);
    // The same frames through a pipe, so no disk time counts on either side.
    const std::string command =
        "ffmpeg -v error -y -f rawvideo -pix_fmt rgba -s 720x1280 -r 30 -i - -vf vflip -c:v "
        "libx264 "
        "-preset veryfast -threads 1 -b:v 4096000 -maxrate 4096000 -bufsize 4096000 -g 60 "
        "-pix_fmt yuv420p " +
        (work / "cli.mp4").string();
    const auto c0 = Wall::now();
    FILE* pipe = popen(command.c_str(), "w");
    for (const auto& p : pictures) std::fwrite(p.data(), 1, p.size(), pipe);
    const int rc = pipe ? pclose(pipe) : -1;
    const double cli = encoded / (Ms(c0, Wall::now()) / 1000);
    std::printf("encoder, %d frames of 720x1280 (veryfast, 4096 kbit/s, 1 thread):\n", encoded);
    std::printf("  recorder      %7.1f frames a second\n", ours);
    if (rc == 0)
        std::printf("  ffmpeg CLI    %7.1f frames a second (the recorder at %.2fx its speed)\n",
                    cli, ours / cli);
    else
        std::printf("  ffmpeg CLI    not run (is ffmpeg installed? scripts/apt/video.txt)\n");
    fs::remove_all(work);
    return 0;
}
