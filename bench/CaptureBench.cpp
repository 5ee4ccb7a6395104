// A photo of the title screen at 1080 x 2340 (headless, llvmpipe): the whole capture, from the
// call to the result on the main thread, against one libpng pass of the same settings (zlib
// level 1, SUB filter, RGB) over the same picture already in memory; and the main thread's
// share of it (the call itself, and the longest frame until the result came).
// Run: build/bench/capture_bench [ROUNDS]
#include <png.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/HeadlessScene.h"
#include "bench/TitleScreen.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/gfx/FrameReadback.h"
#include "platform/gfx/PngFile.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/UiTypes.h"
#include "platform/uidraw/UiDraw.h"

namespace fs = std::filesystem;

namespace {
constexpr int kWidth = 1080, kHeight = 2340;

double Median(std::vector<double> v) {
    return Percentile(std::move(v), 0.5);
}

void Append(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}
void NoFlush(png_structp) {}

// One libpng pass: RGB rows top-down into memory.
size_t LibpngPass(const std::vector<uint8_t>& rgb, std::vector<uint8_t>& out) {
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    png_set_write_fn(png, &out, &Append, &NoFlush);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    std::vector<png_bytep> rows(kHeight);
    for (int y = 0; y < kHeight; ++y)
        rows[y] = const_cast<png_bytep>(&rgb[static_cast<size_t>(y) * kWidth * 3]);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out.size();
}
}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    HeadlessScene bench("capture_bench", kWidth, kHeight);
    RegisterEngineTypes();
    RegisterUiTypes();
    if (!bench.Open()) return 1;
    SceneRenderer& scene = *bench.scene;
    scene.autoRender = true;
    UiDraw::Attach();
    std::string error;
    if (!BuildTitleScreen(error)) return bench.Fail(error);
    // Wakes the objects, uploads the textures and draws the frame a photo is taken of.
    for (int i = 0; i < 3; ++i) bench.Frame();
    scene.renderer().Finish();
    scene.autoRender = false;  // the frames below only deliver; the picture stays as drawn

    const fs::path dir =
        fs::temp_directory_path() / ("kestrani-capturebench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The reference picture: the same frame, top-down RGB.
    auto shot = ScreenCapture::CaptureScreenshotAsTexture(&error);
    if (!shot) return bench.Fail(error);
    std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    const auto px = shot->pixels();
    for (size_t i = 0, n = static_cast<size_t>(kWidth) * kHeight; i < n; ++i)
        std::copy_n(&px[i * 4], 3, &rgb[i * 3]);

    FrameRows drawn;
    if (!ReadFrameRows(*bench.device, nullptr, drawn, &error)) return bench.Fail(error);
    std::vector<double> libpng, whole, call, longestFrame, encodeAlone;
    std::vector<uint8_t> encoded;
    size_t libpngSize = 0;
    for (int round = 0; round < rounds; ++round) {
        auto t0 = Wall::now();
        libpngSize = LibpngPass(rgb, encoded);
        libpng.push_back(Ms(t0, Wall::now()));

        const std::string path = (dir / "photo.png").string();
        t0 = Wall::now();
        WritePngFile((dir / "alone.png").string(), drawn.rgba.data(), drawn.width, drawn.height,
                     {.bottomUp = true});
        encodeAlone.push_back(Ms(t0, Wall::now()));
        bool delivered = false;
        std::string result;
        t0 = Wall::now();
        if (!ScreenCapture::CapturePhoto(
                path, [&](const std::string& e) { delivered = true, result = e; }, &error))
            return bench.Fail(error);
        call.push_back(Ms(t0, Wall::now()));
        double longest = 0;
        while (!delivered) {
            const auto f0 = Wall::now();
            bench.Frame();
            longest = std::max(longest, Ms(f0, Wall::now()));
        }
        whole.push_back(Ms(t0, Wall::now()));
        longestFrame.push_back(longest);
        if (!result.empty()) return bench.Fail(result);
    }
    const auto photoSize = fs::file_size(dir / "photo.png");
    fs::remove_all(dir);
    const double l = Median(libpng), w = Median(whole);
    std::printf("1080x2340 title screen, medians of %d rounds\n", rounds);
    std::printf("one libpng pass (level 1, SUB, RGB, into memory): %.1f ms, %zu bytes\n", l,
                libpngSize);
    std::printf(
        "photo, call to result on the main thread: %.1f ms, %zu bytes, %.2fx of the libpng pass\n",
        w, static_cast<size_t>(photoSize), w / l);
    std::printf("its encoding and writing alone, on this thread: %.1f ms, %.2fx\n",
                Median(encodeAlone), Median(encodeAlone) / l);
    std::printf(
        "main thread: the call (read-back) %.1f ms, longest frame until the result %.1f ms\n",
        Median(call), Median(longestFrame));
    return 0;
}
