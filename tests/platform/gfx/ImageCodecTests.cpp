// PNG and JPEG through the codec and Texture2D; bad files are refused with a reason.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>

#include "platform/engine/LoadBudget.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/PngFile.h"
#include "platform/gfx/Texture2D.h"
#include "tests/support/HostileModels.h"

namespace {

// Builds pictures in memory as encoded PNGs, libjpeg output or headers with a patched size,
// decodes them through ImageCodec or Texture2D, and compares the pixels with the source. Input
// that has to fail must return false, give a reason and leave the destination as it was. The
// background path is held to the same pixels as a direct decode, though its size is known from the
// header first. The PNG file writer is checked by reading its files back with
// Texture2D::LoadFromFile, for several thread counts and row orders. Files go to the temp
// directory under names holding the process id, so parallel runs do not collide.
std::vector<uint8_t> MakeJpeg(int w, int h, glm::u8vec3 color) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null pointer and size 0, libjpeg allocates the output buffer itself. The two
    // variables are final only after jpeg_finish_compress, and the buffer then belongs to the
    // caller.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = w;
    info.image_height = h;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // The picture is one flat colour, so a single row of RGB triples serves for every scanline.
    std::vector<uint8_t> row(w * 3);
    for (int x = 0; x < w; ++x) std::memcpy(&row[x * 3], &color, 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    // Copied after the finish call, which flushes the last bytes. Destroying the compressor does
    // not release the buffer, hence the separate free.
    std::vector<uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

// Red depends on x, green on y and alpha on x, and the sides differ, so swapped axes or flipped
// rows cannot pass. Pixel (4, 2), for example, is {200, 200, 7, 215}.
TEST(ImageCodec, PngRoundTripKeepsEveryPixelAndRowOrder) {
    Texture2D tex(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            tex.SetPixel32(x, y,
                           {static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 100), 7,
                            static_cast<uint8_t>(255 - x * 10)});
    std::string error;
    std::vector<uint8_t> png = tex.EncodeToPNG(&error);
    ASSERT_FALSE(png.empty()) << error;

    // Starts at another size, so the load has to resize the texture as well as fill it.
    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(png, &error)) << error;
    ASSERT_EQ(back.width(), 5);
    ASSERT_EQ(back.height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(back.GetPixel32(x, y), tex.GetPixel32(x, y)) << x << "," << y;
}

TEST(ImageCodec, Rgb24TexturesWriteRgbFilesWithOpaqueAlpha) {
    Texture2D tex(2, 2, TextureFormat::RGB24);
    tex.SetPixel32(0, 0, {10, 20, 30, 0});
    std::vector<uint8_t> png = tex.EncodeToPNG();
    // The colour type is at offset 25: 8 signature bytes, 4 of chunk length, 4 of chunk type, 4
    // each of width and height, and 1 of bit depth come before it. The size check guards that
    // index.
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[25], 2) << "PNG colour type 2 is RGB";
    ImageData image;
    ASSERT_TRUE(ImageCodec::Decode(png, image, nullptr));
    // The pixel was set with alpha 0. An RGB file has nowhere to keep it, so the decoder has to
    // fill in 255.
    EXPECT_EQ(image.rgba[3], 255);
    EXPECT_EQ(image.rgba[0], 10);
}

TEST(ImageCodec, JpegDecodesToOpaqueRgba) {
    std::vector<uint8_t> jpeg = MakeJpeg(8, 4, {200, 40, 90});
    ImageData image;
    std::string error;
    ASSERT_TRUE(ImageCodec::Decode(jpeg, image, &error)) << error;
    EXPECT_EQ(image.width, 8);
    EXPECT_EQ(image.height, 4);
    // JPEG is lossy even at quality 95, so the colours get four levels of slack; alpha is not
    // stored in the file and must be exact.
    EXPECT_NEAR(image.rgba[0], 200, 4);
    EXPECT_NEAR(image.rgba[1], 40, 4);
    EXPECT_NEAR(image.rgba[2], 90, 4);
    EXPECT_EQ(image.rgba[3], 255);
}

TEST(ImageCodec, BadBytesAreRefusedAndLeaveTheTextureAsItWas) {
    Texture2D good(1, 1);
    good.SetPixel32(0, 0, {1, 2, 3, 4});
    std::vector<uint8_t> png = good.EncodeToPNG();
    std::vector<uint8_t> jpeg = MakeJpeg(4, 4, {1, 2, 3});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"truncated png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
        {"truncated jpeg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20)},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh texture whose size and one marked pixel show whether a failed
        // load touched anything.
        Texture2D tex(2, 2);
        tex.SetPixel32(1, 1, {9, 9, 9, 9});
        std::string error;
        EXPECT_FALSE(tex.LoadImage(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(tex.width(), 2) << c.name;
        EXPECT_EQ(tex.GetPixel32(1, 1), glm::u8vec4(9, 9, 9, 9)) << c.name;
    }
}

// A small JPEG whose frame header claims `width` x `height`.
std::vector<uint8_t> JpegClaiming(uint16_t width, uint16_t height) {
    // The scan data stays that of a real 8x8 picture; only the claimed size is changed.
    std::vector<uint8_t> jpeg = MakeJpeg(8, 8, {1, 2, 3});
    // The bound keeps i + 8, the last byte patched below, inside the file.
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            // After the FF C0 marker come two length bytes and one precision byte, then height
            // before width, high byte first. 16000 is written as 3E 80.
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8), jpeg[i + 6] = height & 0xFF;
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8), jpeg[i + 8] = width & 0xFF;
            break;
        }
    return jpeg;
}

TEST(ImageCodec, ImagesBeyondTheLoadingBudgetAreRefusedBeforeTheirPixelsAreMade) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"PNG 16384x16384", hostile::PngClaiming(16384, 16384)},
        {"PNG 6000x6000", hostile::PngClaiming(6000, 6000)},
        {"JPEG 16000x16000", JpegClaiming(16000, 16000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageData image;
        std::string error;
        EXPECT_FALSE(ImageCodec::Decode(c.bytes, image, &error));
        EXPECT_NE(error.find("is too large: it needs more decoded pixels than the loading budget"),
                  std::string::npos)
            << error;
        // The refusal must come before the pixel buffer is sized, or a tiny file could still cost
        // a huge allocation.
        EXPECT_TRUE(image.rgba.empty());
        int width = 0, height = 0;
        // ReadPngSize handles PNG alone, so the JPEG case skips it. It must refuse on the budget
        // too, although it only reads the header.
        if (ImageCodec::IsPng(c.bytes)) {
            EXPECT_FALSE(ImageCodec::ReadPngSize(c.bytes, width, height, &error));
        }
        Texture2D background(1, 1);
        EXPECT_FALSE(background.LoadImageInBackground(c.bytes, &error));
    }
    // While a pack loads, its pictures share one budget; a decode left to a worker takes its
    // share at once.
    LoadBudget pack;
    // From here to the end of the test, pixels taken are charged to `pack`, so the order of the
    // calls below matters.
    LoadBudget::Scope loading(pack);
    std::string error;
    EXPECT_TRUE(ImageCodec::TakePixels(5000, 5000, &error)) << error;
    // The first request used 25 million pixels; a second would make 50 million. The message still
    // says 25000000 used, so a refused request is not added to the total.
    EXPECT_FALSE(ImageCodec::TakePixels(5000, 5000, &error));
    EXPECT_NE(error.find("25000000 used"), std::string::npos) << error;
    Texture2D background(1, 1);
    // 16 million pixels more would make 41 million. The load is refused in the call itself and the
    // texture keeps its old size.
    EXPECT_FALSE(background.LoadImageInBackground(hostile::PngClaiming(4000, 4000), &error));
    EXPECT_EQ(background.width(), 1);
}

TEST(ImageCodec, LoadFromFileNamesTheFileOnFailure) {
    std::string error;
    EXPECT_EQ(Texture2D::LoadFromFile("/nonexistent/card.png", &error), nullptr);
    EXPECT_NE(error.find("/nonexistent/card.png"), std::string::npos);

    auto path = std::filesystem::temp_directory_path() /
                ("gfx_codec_test_" + std::to_string(::getpid()) + ".png");
    Texture2D tex(3, 1);
    tex.SetPixel32(2, 0, {0, 255, 0, 255});
    auto png = tex.EncodeToPNG();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded below.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), png.size());
    auto loaded = Texture2D::LoadFromFile(path.string(), &error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->GetPixel32(2, 0), glm::u8vec4(0, 255, 0, 255));
    std::filesystem::remove(path);
}

}  // namespace

namespace {

TEST(Texture2DBackground, SizeAtOncePixelsAsADirectDecodeGives) {
    Texture2D source(640, 480);
    // Only every seventh row and fifth column is set. The casts wrap past 255, so x = 300 stores
    // 44.
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 5)
            source.SetPixel32(x, y, {uint8_t(x), uint8_t(y), 200, 255});
    const std::vector<uint8_t> png = source.EncodeToPNG();
    ASSERT_FALSE(png.empty());

    Texture2D direct(1, 1), background(1, 1);
    ASSERT_TRUE(direct.LoadImage(png));
    ASSERT_TRUE(background.LoadImageInBackground(png));
    EXPECT_EQ(background.width(), 640);
    EXPECT_EQ(background.height(), 480);
    // Comparing needs the finished pixels, so pixels() has to wait for the decode. That is why
    // decoding() is asked only after it.
    EXPECT_TRUE(std::equal(direct.pixels().begin(), direct.pixels().end(),
                           background.pixels().begin(), background.pixels().end()));
    EXPECT_FALSE(background.decoding());

    // Only the header is read at once: a header with a broken body loads, and shows nothing.
    std::vector<uint8_t> broken = png;
    broken.resize(broken.size() / 2);
    Texture2D cut(1, 1);
    // Success here promises only a readable header. The damage further on shows up later as zero
    // pixels, not as an error from this call.
    ASSERT_TRUE(cut.LoadImageInBackground(broken));
    EXPECT_EQ(cut.width(), 640);
    EXPECT_EQ(cut.GetPixel32(320, 400), glm::u8vec4(0));

    std::string error;
    Texture2D notPng(1, 1);
    EXPECT_FALSE(notPng.LoadImageInBackground({'n', 'o', 'p', 'e'}, &error));
    EXPECT_NE(error, "");
    EXPECT_EQ(notPng.width(), 1);
}

}  // namespace

namespace {

TEST(PngFile, BandsCompressedSideBySideMakeOnePictureInEveryLayout) {
    const int w = 301, h = 700;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    // A fixed seed gives the same noise on each run; the unsigned multiplication below wraps,
    // which is well defined.
    uint32_t seed = 7;
    for (size_t i = 0; i < rgba.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Red carries the column plus noise of 0 to 15, cut to 8 bits; the other channels are
        // noise alone. At column 300 with noise 5 the sum 305 is stored as 49.
        rgba[i] = static_cast<uint8_t>((i % 4 == 0 ? (i / 4) % w : 0) + (seed >> 28));
    }
    const auto dir =
        std::filesystem::temp_directory_path() / ("kestrani-pngfile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The picture must not depend on the thread count. All twelve combinations write to the same
    // path, so each later one also has to replace an existing file.
    for (const int threads : {1, 3, 4}) {
        for (const bool bottomUp : {false, true}) {
            for (const bool withAlpha : {false, true}) {
                SCOPED_TRACE(testing::Message() << threads << " threads, bottomUp " << bottomUp
                                                << ", alpha " << withAlpha);
                const std::string path = (dir / "p.png").string();
                std::string error;
                ASSERT_TRUE(
                    WritePngFile(path, rgba.data(), w, h, {bottomUp, withAlpha, threads}, &error))
                    << error;
                auto png = Texture2D::LoadFromFile(path, &error);
                ASSERT_NE(png, nullptr) << error;
                ASSERT_EQ(png->width(), w);
                ASSERT_EQ(png->height(), h);
                // The four corners, and two points in rows 349 and 350, either side of the middle
                // of the 700 rows.
                for (const auto& [x, y] : {std::pair{0, 0},
                                           {w - 1, 0},
                                           {150, 349},
                                           {150, 350},
                                           {0, h - 1},
                                           {w - 1, h - 1}}) {
                    // The texture reads top-down. With bottomUp the first row in memory is the
                    // lowest, so y = 0 is expected from row 699.
                    const int row = bottomUp ? h - 1 - y : y;
                    const uint8_t* p = &rgba[(static_cast<size_t>(row) * w + x) * 4];
                    const glm::u8vec4 expected(p[0], p[1], p[2], withAlpha ? p[3] : 255);
                    EXPECT_EQ(png->GetPixel32(x, y), expected) << x << "," << y;
                }
                // No partial file may stay beside the finished one.
                EXPECT_FALSE(std::filesystem::exists(path + ".part"));
            }
        }
    }
    std::string error;
    // The folder was never created, so opening must fail, and the reason has to contain the path.
    EXPECT_FALSE(WritePngFile((dir / "missing" / "p.png").string(), rgba.data(), w, h, {}, &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

// The workers are shared: photos written at once, some waiting for bands while others run,
// each come out whole, every pixel in place, whatever buffers the earlier ones left behind.
TEST(PngFile, PhotosWrittenAtOnceOnTheWorkersEachComeOutWhole) {
    const int w = 257, h = 531;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("kestrani-pngworkers-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Sized up front and left alone until every future is collected, so the data pointers given to
    // the writers stay valid.
    std::vector<std::vector<uint8_t>> pictures(5);
    std::vector<std::future<std::string>> writing;
    for (size_t n = 0; n < pictures.size(); ++n) {
        auto& rgba = pictures[n];
        rgba.resize(static_cast<size_t>(w) * h * 4);
        // Each picture has its own seed, so rows that strayed in from another picture would be
        // noticed.
        uint32_t seed = static_cast<uint32_t>(n) + 1;
        for (size_t i = 0; i < rgba.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            rgba[i] = static_cast<uint8_t>(i / 97 + (seed >> 29));
        }
        // Odd pictures are written bottom-up and even ones top-down, so both row orders are in
        // progress together. No result is awaited until all five have been started.
        writing.push_back(WritePngFileOnWorker((dir / (std::to_string(n) + ".png")).string(),
                                               rgba.data(), w, h, {.bottomUp = n % 2 == 1}));
    }
    for (size_t n = 0; n < pictures.size(); ++n) {
        // The future yields the error text, empty on success. It also waits for the file to be
        // complete, so it must come before the load.
        EXPECT_EQ(writing[n].get(), "") << n;
        std::string error;
        auto png = Texture2D::LoadFromFile((dir / (std::to_string(n) + ".png")).string(), &error);
        ASSERT_NE(png, nullptr) << error;
        // Mismatches are counted, because an expectation for each of the 136467 pixels could flood
        // the log.
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int row = n % 2 == 1 ? h - 1 - y : y;
                const uint8_t* p = &pictures[n][(static_cast<size_t>(row) * w + x) * 4];
                wrong += png->GetPixel32(x, y) != glm::u8vec4(p[0], p[1], p[2], 255);
            }
        EXPECT_EQ(wrong, 0) << "picture " << n;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
