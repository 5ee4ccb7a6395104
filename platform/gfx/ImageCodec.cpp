/*
 * Turns PNG and JPEG bytes into 8-bit RGBA pixels, and RGBA pixels back into PNG, through libpng's
 * simplified API and libjpeg. Decode picks a decoder by signature; both decoders read the header,
 * check the sides against kMaxSide, take the pixels from the loading budget, and only then
 * allocate and decompress. libjpeg reports errors by a jump, so RunJpeg keeps that apart and hands
 * plain RGB to DecodeJpeg, which adds the alpha. Failures come back as false or an empty vector,
 * with a text if the caller passed a string for it.
 */
#include "platform/gfx/ImageCodec.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/engine/LoadBudget.h"

namespace {

// Files come from packs and downloads; refuse sizes that would only exhaust memory.
constexpr int kMaxSide = 16384;

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Empty when the decoded image fits the active loading budget (or a fresh one), taking it
// from the active one unless `check` only.
std::string BudgetPixels(const char* format, std::uint64_t width, std::uint64_t height,
                         bool check = false) {
    // A check is made against the fresh budget, so it takes nothing from the active one and a
    // later decode is charged once. It tells whether the image fits an untouched budget, not
    // whether the active one has room left.
    LoadBudget fresh;
    LoadBudget& budget = LoadBudget::Active() && !check ? *LoadBudget::Active() : fresh;
    std::string why = budget.Take(LoadBudget::Pixels, width * height);
    if (!why.empty())
        why = std::string(format) + ": " + std::to_string(width) + "x" + std::to_string(height) +
              " is too large: " + why;
    return why;
}

// base must stay the first member: libjpeg knows just the jpeg_error_mgr, and JpegErrorExit casts
// that pointer back to the whole struct.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg expects error_exit not to return, and its default ends the process. The text is
// formatted before the jump, into the manager, which is still alive where setjmp returns.
void JpegErrorExit(j_common_ptr info) {
    auto* mgr = reinterpret_cast<JpegErrorManager*>(info->err);
    info->err->format_message(info, mgr->message);
    std::longjmp(mgr->jump, 1);
}

}  // namespace

bool ImageCodec::IsPng(std::span<const uint8_t> b) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}

bool ImageCodec::IsJpeg(std::span<const uint8_t> b) {
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

bool ImageCodec::Decode(std::span<const uint8_t> bytes, ImageData& out, std::string* error) {
    if (IsPng(bytes)) return DecodePng(bytes, out, error);
    if (IsJpeg(bytes)) return DecodeJpeg(bytes, out, error);
    SetError(error, "not a PNG or JPEG image");
    return false;
}

bool ImageCodec::ReadPngSize(std::span<const uint8_t> bytes, int& width, int& height,
                             std::string* error) {
    png_image image;
    // The simplified API wants a zeroed struct with the version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        SetError(error, std::string("PNG: ") + image.message);
        return false;
    }
    // Frees libpng's reading state; width and height are plain fields of image and stay readable.
    png_image_free(&image);
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide ||
        image.height > kMaxSide) {
        SetError(error, "PNG: unsupported size " + std::to_string(image.width) + "x" +
                            std::to_string(image.height));
        return false;
    }
    if (std::string why = BudgetPixels("PNG", image.width, image.height, true); !why.empty()) {
        SetError(error, why);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

bool ImageCodec::TakePixels(int width, int height, std::string* error) {
    // A negative side would turn into a huge unsigned number, so it is clamped to 0 and the image
    // counts as no pixels.
    std::string why = BudgetPixels("image", static_cast<std::uint64_t>(std::max(width, 0)),
                                   static_cast<std::uint64_t>(std::max(height, 0)));
    if (why.empty()) return true;
    SetError(error, why);
    return false;
}

bool ImageCodec::DecodePng(std::span<const uint8_t> bytes, ImageData& out, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        SetError(error, std::string("PNG: ") + image.message);
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide ||
        image.height > kMaxSide) {
        png_image_free(&image);
        SetError(error, "PNG: unsupported size " + std::to_string(image.width) + "x" +
                            std::to_string(image.height));
        return false;
    }
    if (std::string why = BudgetPixels("PNG", image.width, image.height); !why.empty()) {
        png_image_free(&image);
        SetError(error, why);
        return false;
    }
    // libpng converts whatever the file holds to this layout. At the largest size kMaxSide allows,
    // 16384 x 16384, that is 268435456 pixels of 4 bytes, or 1 GiB, so the allocation can fail
    // even for an accepted size.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels;
    try {
        pixels.resize(PNG_IMAGE_SIZE(image));
    } catch (const std::bad_alloc&) {
        png_image_free(&image);
        SetError(error, "PNG: not enough memory for " + std::to_string(image.width) + "x" +
                            std::to_string(image.height));
        return false;
    }
    // A row stride of 0 means tightly packed rows, top row first. The pixels go to a local vector
    // and are moved to out on success, so a failed read leaves out as it was.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        SetError(error, std::string("PNG: ") + image.message);
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba = std::move(pixels);
    return true;
}

namespace {

struct JpegJob {
    std::vector<uint8_t> rgb;
    int width = 0;
    int height = 0;
    std::string error;
};

// All state that must survive a longjmp lives in *job, outside this frame.
bool RunJpeg(std::span<const uint8_t> bytes, JpegJob* job) {
    jpeg_decompress_struct info;
    JpegErrorManager err;
    // The error manager goes in before jpeg_create_decompress, which can already report through
    // it.
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = JpegErrorExit;
    // setjmp returns 0 on the first pass; an error in a later libjpeg call comes back here with 1,
    // and the decoder is freed.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        job->error = std::string("JPEG: ") + err.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxSide ||
        info.image_height > kMaxSide) {
        jpeg_destroy_decompress(&info);
        job->error = "JPEG: unsupported size " + std::to_string(info.image_width) + "x" +
                     std::to_string(info.image_height);
        return false;
    }
    if (std::string why = BudgetPixels("JPEG", info.image_width, info.image_height); !why.empty()) {
        jpeg_destroy_decompress(&info);
        job->error = why;
        return false;
    }
    // Set after jpeg_read_header, which fills in the defaults, and before jpeg_start_decompress,
    // which acts on it. A source libjpeg cannot convert to RGB ends at the setjmp above.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    job->width = static_cast<int>(info.output_width);
    job->height = static_cast<int>(info.output_height);
    if (job->width <= 0 || job->height <= 0 || job->width > kMaxSide || job->height > kMaxSide ||
        info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        job->error = "JPEG: unsupported size or colour layout";
        return false;
    }
    try {
        job->rgb.resize(static_cast<size_t>(job->width) * job->height * 3);
    } catch (const std::bad_alloc&) {
        jpeg_destroy_decompress(&info);
        job->error = "JPEG: not enough memory";
        return false;
    }
    while (info.output_scanline < info.output_height) {
        // jpeg_read_scanlines moves output_scanline on, so it gives both the loop's end and the
        // row's place: at width 100, row 10 starts at byte 3000.
        JSAMPROW row = job->rgb.data() + static_cast<size_t>(info.output_scanline) * job->width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

bool ImageCodec::DecodeJpeg(std::span<const uint8_t> bytes, ImageData& out, std::string* error) {
    JpegJob job;
    if (!RunJpeg(bytes, &job)) {
        SetError(error, job.error);
        return false;
    }
    out.width = job.width;
    out.height = job.height;
    try {
        out.rgba.resize(static_cast<size_t>(job.width) * job.height * 4);
    } catch (const std::bad_alloc&) {
        SetError(error, "JPEG: not enough memory");
        return false;
    }
    // Widens 3 bytes to 4: pixel 2 is read from bytes 6 to 8 and written to bytes 8 to 11. JPEG
    // carries no alpha, so the result is opaque.
    for (size_t i = 0, n = static_cast<size_t>(job.width) * job.height; i < n; ++i) {
        out.rgba[i * 4 + 0] = job.rgb[i * 3 + 0];
        out.rgba[i * 4 + 1] = job.rgb[i * 3 + 1];
        out.rgba[i * 4 + 2] = job.rgb[i * 3 + 2];
        out.rgba[i * 4 + 3] = 255;
    }
    return true;
}

std::vector<uint8_t> ImageCodec::EncodePng(const uint8_t* rgba, int width, int height,
                                           bool withAlpha, std::string* error) {
    if (!rgba || width <= 0 || height <= 0) {
        SetError(error, "PNG: nothing to encode");
        return {};
    }
    std::vector<uint8_t> rgb;
    const uint8_t* source = rgba;
    // Alpha is dropped, not blended: a fully transparent pixel keeps its stored colour in the
    // file.
    if (!withAlpha) {
        rgb.resize(static_cast<size_t>(width) * height * 3);
        for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
            std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
        source = rgb.data();
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // Without a buffer libpng just works out the size; the second call writes the bytes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, source, 0, nullptr)) {
        SetError(error, std::string("PNG: ") + image.message);
        return {};
    }
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, source, 0, nullptr)) {
        SetError(error, std::string("PNG: ") + image.message);
        return {};
    }
    // The second call sets size to the bytes it wrote, so the vector is cut to that.
    bytes.resize(size);
    return bytes;
}
