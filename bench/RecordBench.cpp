// Recording while scene 1 plays, headless at 540 x 1170 on the software renderer (llvmpipe):
//   1. the main thread's extra cost per frame while the recorder runs (the camera drawn once more
//      at 720 x 1280 for each video slot, read back and handed to the encoder's worker), as the
//      median and mean of whole frames with and without a recording;
//   2. the encoder's throughput on the same 720 x 1280 frames (RGBA rows bottom-up, as read
//      back), against ffmpeg's command line with libx264 at the recorder's preset (veryfast),
//      bit rate, key-frame interval and thread count (libavcodec's default, 1).
// Pin it to two cores to see a phone-sized share of the machine: taskset -c 0,1
// build/bench/record_bench Run: build/bench/record_bench [FRAMES]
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

// Whole frames (update, draw, and the recorder's share) until the rasteriser is done.
std::vector<double> TimeFrames(HeadlessScene& bench, int frames) {
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Wall::now();
        bench.Frame();
        bench.scene->renderer().Finish();
        ms.push_back(Ms(t0, Wall::now()));
    }
    return ms;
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
    bench.scene->autoRender = true;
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

    const std::vector<double> plain = TimeFrames(bench, frames);
    VideoRecorder recorder;
    const std::string video = (work / "bench.mp4").string();
    if (auto status = recorder.Start(video, RecorderSettings()); !status)
        return bench.Fail(status.error);
    std::vector<double> recording;
    {
        CameraInput input(recorder, stage.camera);
        recording = TimeFrames(bench, frames);
    }
    recorder.Finish();
    std::printf("scene 1 on %s, %dx%d, %d frames at 60 a second, recording 720x1280 at 30:\n",
                bench.device->description().c_str(), kWidth, kHeight, frames);
    std::printf("  frame without recording  median %7.2f ms  mean %7.2f ms\n",
                Percentile(plain, 0.5), Mean(plain));
    std::printf("  frame while recording    median %7.2f ms  mean %7.2f ms\n",
                Percentile(recording, 0.5), Mean(recording));
    std::printf("  main thread's extra cost per frame: mean %.2f ms (target 1 ms)\n",
                Mean(recording) - Mean(plain));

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
