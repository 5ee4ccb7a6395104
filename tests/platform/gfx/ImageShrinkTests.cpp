// Pictures decoded straight to a smaller size, against an oracle: the whole picture decoded
// and averaged over each output pixel's exact footprint (fractional edges weighted). The
// decoder bins whole source pixels instead, so smooth pictures agree within a few levels and
// a wrong row order, a swapped channel or an off-by-one bin would not.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cmath>
#include <cstdlib>

#include "platform/gfx/ImageShrink.h"
#include "platform/gfx/Texture2D.h"
#include "tests/platform/gfx/GfxFixture.h"

namespace {

// Encodes a smooth gradient as PNG or JPEG, shrinks it while decoding, and compares the result
// with exact area averages taken from a full decode. The same pictures then go through Texture2D's
// on-use loading, where the size is known at once, the pixels follow when they are read, and the
// upload size follows the largest scale reported. Bad bytes and impossible sizes must give a
// reason and leave the output untouched. The last test draws through the renderer and is skipped
// without a graphics device; the others work in memory.
glm::u8vec4 Pattern(int x, int y, int w, int h) {
    // Red grows to the right, green downwards and blue along the diagonal, so a flip or a channel
    // swap changes the values. At x = 32 of 64, red is 255 * 32 / 63 = 129. The max calls keep a
    // side of one pixel from dividing by zero.
    return {static_cast<uint8_t>(255 * x / std::max(1, w - 1)),
            static_cast<uint8_t>(255 * y / std::max(1, h - 1)),
            static_cast<uint8_t>((x + y) * 255 / std::max(1, w + h - 2)), 255};
}

// The texture's format decides the file's layout: RGB24 gives a PNG without alpha, which takes the
// decoder through its three-channel input.
std::vector<uint8_t> PatternPng(int w, int h, TextureFormat format = TextureFormat::RGBA32) {
    Texture2D t(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.SetPixel32(x, y, Pattern(x, y, w, h));
    return t.EncodeToPNG();
}

// Quality 98 keeps the compression loss small beside the shrinking differences being measured.
std::vector<uint8_t> PatternJpeg(int w, int h) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = w;
    info.image_height = h;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 98, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < w; ++x) {
            // next_scanline is the row about to be written, so the pattern must be computed before
            // jpeg_write_scanlines moves it on.
            const glm::u8vec4 p = Pattern(x, static_cast<int>(info.next_scanline), w, h);
            row[x * 3] = p.x;
            row[x * 3 + 1] = p.y;
            row[x * 3 + 2] = p.z;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    // libjpeg allocated this buffer, so the bytes are copied out and the buffer is freed by hand.
    std::vector<uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

// The oracle: output pixel (ox, oy) covers source [ox * W / w, (ox + 1) * W / w) and the same
// in y; each source pixel counts by how much of it lies inside (opaque pictures only).
glm::vec4 AreaMean(const ImageData& full, int w, int h, int ox, int oy) {
    const double sx = static_cast<double>(full.width) / w,
                 sy = static_cast<double>(full.height) / h;
    // Shrinking 101 columns to 33 gives a step of about 3.06. Output column 1 then covers 3.06 to
    // 6.12: source column 3 counts for 0.94, columns 4 and 5 in full, and column 6 for 0.12.
    const double x0 = ox * sx, x1 = (ox + 1) * sx, y0 = oy * sy, y1 = (oy + 1) * sy;
    glm::dvec4 sum(0);
    double weight = 0;
    for (int y = static_cast<int>(y0); y < std::ceil(y1); ++y)
        for (int x = static_cast<int>(x0); x < std::ceil(x1); ++x) {
            // The overlap in x times the overlap in y is the area of this source pixel inside the
            // footprint.
            const double k = (std::min<double>(x + 1, x1) - std::max<double>(x, x0)) *
                             (std::min<double>(y + 1, y1) - std::max<double>(y, y0));
            const uint8_t* p = &full.rgba[(static_cast<size_t>(y) * full.width + x) * 4];
            sum += k * glm::dvec4(p[0], p[1], p[2], p[3]);
            weight += k;
        }
    return glm::vec4(sum / weight);
}

// Reads one pixel from tightly packed RGBA rows. It is not the At of the fixture header, which
// returns a matrix.
glm::u8vec4 At(const ImageData& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(ImageShrink, SizeAndPixelsMatchTheWholePictureAveraged) {
    // The tolerance is the largest difference allowed in any channel. It is 0 when the size does
    // not change, where the pixels must come back exactly, and wider for odd factors, where
    // whole-pixel bins and exact footprints differ most.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int w, h;
        float tolerance;  // levels; the JPEG also decodes at a reduced size of its own
    } cases[] = {
        {"png by a whole factor", PatternPng(64, 48), 16, 12, 2},
        {"png by an odd factor", PatternPng(101, 37), 33, 13, 7},
        {"rgb png to a column", PatternPng(40, 30, TextureFormat::RGB24), 1, 30, 2},
        {"png at its own size", PatternPng(20, 10), 20, 10, 0},
        {"png to one pixel", PatternPng(9, 7), 1, 1, 1},
        {"jpeg to a quarter", PatternJpeg(128, 96), 32, 24, 6},
        {"jpeg by an odd factor", PatternJpeg(150, 70), 47, 23, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageData full, small, flipped;
        std::string error;
        ASSERT_TRUE(ImageCodec::Decode(c.bytes, full, &error)) << error;
        ASSERT_TRUE(ImageShrink::Decode(c.bytes, c.w, c.h, false, small, &error)) << error;
        ASSERT_EQ(small.width, c.w);
        ASSERT_EQ(small.height, c.h);
        ASSERT_EQ(small.rgba.size(), static_cast<size_t>(c.w) * c.h * 4);
        // One worst value for each case, alpha included, keeps a failure to a single line.
        float worst = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const glm::vec4 d =
                    glm::abs(glm::vec4(At(small, x, y)) - AreaMean(full, c.w, c.h, x, y));
                worst = std::max({worst, d.x, d.y, d.z, d.w});
            }
        EXPECT_LE(worst, c.tolerance);

        // Bottom-up rows, as GL takes them, are the same rows the other way round.
        ASSERT_TRUE(ImageShrink::Decode(c.bytes, c.w, c.h, true, flipped, &error)) << error;
        // Column 0 is enough to prove the order, since the whole picture was checked above and
        // green changes from row to row.
        for (int y = 0; y < c.h; ++y) ASSERT_EQ(At(flipped, 0, y), At(small, 0, c.h - 1 - y)) << y;

        // This is the size stored in the file, so it is compared with the full decode and not with
        // the shrunk one.
        int w = 0, h = 0;
        ASSERT_TRUE(ImageShrink::ReadSize(c.bytes, w, h, &error)) << error;
        EXPECT_EQ(glm::ivec2(w, h), glm::ivec2(full.width, full.height));
    }
}

TEST(ImageShrink, SeeThroughPixelsDoNotDarkenWhatIsShown) {
    Texture2D edge(2, 1);
    edge.SetPixel32(0, 0, {255, 255, 255, 255});
    edge.SetPixel32(1, 0, {0, 0, 0, 0});
    ImageData out;
    std::string error;
    ASSERT_TRUE(ImageShrink::Decode(edge.EncodeToPNG(), 1, 1, false, out, &error)) << error;
    // Colour is weighted by alpha, so the clear black pixel adds nothing and white stays 255; a
    // plain mean would give grey. Alpha is the ordinary mean, 127.5, rounded up to 128.
    EXPECT_EQ(At(out, 0, 0), glm::u8vec4(255, 255, 255, 128));
}

TEST(ImageShrink, BadFilesAndSizesAreRefusedWithAReason) {
    const std::vector<uint8_t> png = PatternPng(32, 16);
    const std::vector<uint8_t> jpeg = PatternJpeg(32, 16);
    // `says` is a fragment the reason must contain. The 64x8 request is too large in width alone,
    // its height would fit, and that is enough to be refused.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int w, h;
        const char* says;
    } cases[] = {
        {"not a picture", {'n', 'o', 'p', 'e'}, 4, 4, "not a PNG or JPEG"},
        {"png cut short", std::vector<uint8_t>(png.begin(), png.begin() + png.size() - 20), 8, 4,
         "PNG"},
        {"jpeg header only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20), 8, 4, "JPEG"},
        {"larger than the picture", png, 64, 8, "cannot shrink a 32x16"},
        {"no pixels", png, 0, 4, "cannot shrink"},
    };
    for (const Case& c : cases) {
        ImageData out;
        // A marker: a refused decode must not write even the width.
        out.width = 3;
        std::string error;
        EXPECT_FALSE(ImageShrink::Decode(c.bytes, c.w, c.h, false, out, &error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(out.width, 3) << c.name;
    }
}

TEST(Texture2DOnUse, SizeAtOnceWholePixelsWhenReadAndBrokenBodiesShowNothing) {
    const std::vector<uint8_t> png = PatternPng(160, 100);
    Texture2D direct(1, 1), kept(1, 1);
    ASSERT_TRUE(direct.LoadImage(png));
    ASSERT_TRUE(kept.LoadImageOnUse(png));
    // Asked before any pixel is read, so the size can only come from the header.
    EXPECT_EQ(glm::ivec2(kept.width(), kept.height()), glm::ivec2(160, 100));
    EXPECT_TRUE(std::equal(direct.pixels().begin(), direct.pixels().end(), kept.pixels().begin(),
                           kept.pixels().end()));

    // The header is read at once, the body only when used.
    Texture2D cut(1, 1);
    // The first 200 bytes hold the header but not the whole body, so the load succeeds and the
    // pixels read later are zero.
    ASSERT_TRUE(cut.LoadImageOnUse(std::vector<uint8_t>(png.begin(), png.begin() + 200)));
    EXPECT_EQ(cut.width(), 160);
    EXPECT_EQ(cut.GetPixel32(80, 50), glm::u8vec4(0));

    std::string error;
    Texture2D notImage(2, 2);
    EXPECT_FALSE(notImage.LoadImageOnUse({'n', 'o'}, &error));
    EXPECT_NE(error, "");
    EXPECT_EQ(notImage.width(), 2);
}

TEST(Texture2DOnUse, UploadSizeFollowsTheLargestScaleShownInSixteenths) {
    // Scales round up to sixteenths, and so do the resulting sides. 0.3 * 16 = 4.8 becomes 5,
    // giving 160 * 5 / 16 = 50 and 100 * 5 / 16 = 31.25, raised to 32.
    struct Step {
        float shown;
        glm::ivec2 upload;
    } steps[] = {
        {0, {160, 100}},    // nobody said: the whole picture
        {0.3f, {50, 32}},   // 5/16
        {0.2f, {50, 32}},   // shown smaller elsewhere: still large enough for both
        {0.33f, {60, 38}},  // 6/16
        {0.999f, {160, 100}},
    };
    Texture2D t(1, 1);
    ASSERT_TRUE(t.LoadImageOnUse(PatternPng(160, 100)));
    // The steps share one texture and depend on their order: 0.2 after 0.3 must not lower the
    // size.
    for (const Step& s : steps) {
        // Scale 0 stands for no report at all, so the call is left out.
        if (s.shown > 0) t.ShownAtScale(s.shown);
        EXPECT_EQ(t.uploadSize(), s.upload) << s.shown;
    }
    // Once decoded whole (its pixels were read), the texture is an ordinary one.
    Texture2D read(1, 1);
    ASSERT_TRUE(read.LoadImageOnUse(PatternPng(160, 100)));
    // A quarter alone would give 40x25. Reading a pixel decodes the whole picture, and from then
    // on the full size is uploaded.
    read.ShownAtScale(0.25f);
    read.GetPixel32(0, 0);
    EXPECT_EQ(read.uploadSize(), glm::ivec2(160, 100));
}

// Drawn in the overlay a quarter of its size, a kept picture looks as the whole one does.
TEST(Texture2DOnUse, DrawnSmallItLooksAsTheWholePictureDoes) {
    REQUIRE_GFX();
    const std::vector<uint8_t> png = PatternPng(256, 256);
    // `keep` picks on-use loading or an immediate full decode; the rest of the drawing is the same
    // for both.
    auto draw = [&](bool keep, glm::ivec2* upload) {
        auto texture = std::make_shared<Texture2D>(1, 1);
        EXPECT_TRUE(keep ? texture->LoadImageOnUse(png) : texture->LoadImage(png));
        UiItem item;
        item.rect = {0, 0, kSize, kSize};
        item.texture = texture;
        auto target = Target();
        RenderFrame f = OrthoFrame(target, {0, 0, 0, 1});
        f.ui = {item};
        // Nothing here calls ShownAtScale, so the scale has to be reported while drawing: 64
        // pixels for 256 is 4/16. The upload size is therefore read only after this call.
        Gfx().renderer->Render(f);
        *upload = texture->uploadSize();
        return Read(target);
    };
    glm::ivec2 wholeSize, keptSize;
    Texture2D whole = draw(false, &wholeSize), kept = draw(true, &keptSize);
    EXPECT_EQ(wholeSize, glm::ivec2(256, 256));
    EXPECT_EQ(keptSize, glm::ivec2(64, 64));
    // One picture was reduced while decoding and the other while being drawn, so they agree
    // closely but not exactly.
    for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {32, 32}, {0, 63}, {63, 63}, {10, 50}})
        EXPECT_TRUE(Near(Px(kept, x, y), Px(whole, x, y), 6)) << x << "," << y;
}

}  // namespace
