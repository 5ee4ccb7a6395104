/*
 * Reads the size of a PNG or JPEG, or decodes it straight to a smaller RGBA picture by averaging
 * blocks of source pixels. RunnerFor picks RunPng or RunJpeg by signature; both decode one row at
 * a time into Job::row and pass it to the Shrinker, so the full picture need not be in memory. The
 * Job also carries the input and the error text across the decoders' jumps. An interlaced PNG
 * cannot be streamed this way, so Decode has ImageCodec decode it whole and feeds the rows to a
 * Shrinker afterwards.
 */
#include "platform/gfx/ImageShrink.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// The same refusal as full decoding: files come from packs and downloads.
constexpr int kMaxSide = 16384;

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

bool SizeOk(long width, long height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

// Source rows in, output rows out: source column x lands in output column x * w / W, source
// row y in output row y * h / H, so every output pixel averages a block of nearly equal size.
class Shrinker {
public:
    // out must already have its size and pixels allocated, be no larger than the source, and
    // outlive the shrinker, which keeps a reference. For 5 source columns and 2 output ones, x * 2
    // / 5 gives 0, 0, 0, 1, 1, so blocks differ by at most one column.
    Shrinker(int srcWidth, int srcHeight, ImageData& out, bool bottomUp)
        : srcHeight_(srcHeight),
          out_(out),
          bottomUp_(bottomUp),
          column_(srcWidth),
          sums_(static_cast<size_t>(out.width) * 5) {
        for (int x = 0; x < srcWidth; ++x)
            column_[x] = static_cast<int>(static_cast<int64_t>(x) * out.width / srcWidth);
    }

    // A row of RGBA (4 channels) or RGB (3, opaque) bytes.
    void AddRow(const uint8_t* row, int channels) {
        // Rows must come in order: target then stays or grows, and a new value means the open
        // block is complete. With 5 rows into 2, the arrival of row 3 writes output row 0, and row
        // 4, having no successor, writes output row 1 itself.
        const int target = static_cast<int>(static_cast<int64_t>(row_) * out_.height / srcHeight_);
        if (target != outRow_) Flush();
        outRow_ = target;
        for (size_t x = 0; x < column_.size(); ++x, row += channels) {
            // Colours are weighted by alpha so that transparent pixels do not tint their
            // neighbours. An opaque red and a fully transparent green pixel sum to red 65025,
            // green 0, alpha 255, count 2, which Flush turns into red 255, green 0, alpha 128.
            const uint64_t a = channels == 4 ? row[3] : 255;
            uint64_t* s = &sums_[static_cast<size_t>(column_[x]) * 5];
            s[0] += row[0] * a;
            s[1] += row[1] * a;
            s[2] += row[2] * a;
            s[3] += a;
            s[4] += 1;
        }
        if (++row_ == srcHeight_) Flush();
    }

private:
    void Flush() {
        if (outRow_ < 0) return;
        // Flips at write time: with 4 output rows, block 0 goes to row 3 of out.
        const int y = bottomUp_ ? out_.height - 1 - outRow_ : outRow_;
        uint8_t* p = &out_.rgba[static_cast<size_t>(y) * out_.width * 4];
        for (int x = 0; x < out_.width; ++x, p += 4) {
            uint64_t* s = &sums_[static_cast<size_t>(x) * 5];
            // Colours divide by the summed alpha, and alpha by the pixel count, with half the
            // divisor added to round to nearest. A block of zero alpha becomes zeros instead of
            // dividing by 0.
            const uint64_t alpha = s[3], count = s[4];
            for (int c = 0; c < 3; ++c)
                p[c] = alpha ? static_cast<uint8_t>((s[c] + alpha / 2) / alpha) : 0;
            p[3] = count ? static_cast<uint8_t>((alpha + count / 2) / count) : 0;
            std::memset(s, 0, 5 * sizeof *s);
        }
        outRow_ = -1;
    }

    int srcHeight_;
    ImageData& out_;
    bool bottomUp_;
    std::vector<int> column_;
    std::vector<uint64_t> sums_;  // per output column: red, green, blue (times alpha), alpha, n
    int row_ = 0;
    // -1 while no block is open, which makes the first Flush do nothing.
    int outRow_ = -1;
};

// What must outlive a longjmp out of the decoders lives here, in the caller's frame.
struct Job {
    std::span<const uint8_t> bytes;
    size_t at = 0;
    std::vector<uint8_t> row;
    std::optional<Shrinker> shrinker;
    std::string error;
};

// libpng requires an error function that does not return, so this leaves by the jump to RunPng's
// setjmp.
void PngFail(png_structp png, png_const_charp message) {
    static_cast<Job*>(png_get_error_ptr(png))->error = std::string("PNG: ") + message;
    png_longjmp(png, 1);
}

// Stands in for libpng's default, which prints warnings to stderr.
void PngWarn(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, size_t n) {
    Job* job = static_cast<Job*>(png_get_io_ptr(png));
    // at never passes the end, so the subtraction cannot wrap, as at + n could.
    if (job->bytes.size() - job->at < n) png_error(png, "the file is cut short");
    std::memcpy(out, job->bytes.data() + job->at, n);
    job->at += n;
}

// Reads the rows one at a time into the shrinker. Interlaced files answer "interlaced"
// in job->error without decoding.
bool RunPng(Job* job, ImageData* out, bool bottomUp, bool sizeOnly, int* width, int* height) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, PngFail, PngWarn);
    if (!png) {
        job->error = "PNG: out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Reached either with no info struct, when the error is still empty, or by a jump from
    // PngFail, which has filled it.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (job->error.empty()) job->error = "PNG: out of memory";
        return false;
    }
    png_set_read_fn(png, job, PngRead);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (!SizeOk(w, h)) {
        png_destroy_read_struct(&png, &info, nullptr);
        job->error = "PNG: unsupported size " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    if (sizeOnly) {
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    // Interlaced rows arrive in several passes over the picture, while AddRow needs finished rows
    // in order. Decode compares the exact error text to choose its fallback.
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        png_destroy_read_struct(&png, &info, nullptr);
        job->error = "interlaced";
        return false;
    }
    const int type = png_get_color_type(png, info);
    // These calls bring the PNG colour types to 8-bit RGBA: 16-bit samples are cut, palettes and
    // low-depth greys expanded, tRNS transparency made into alpha, grey spread to RGB, and opaque
    // alpha added where there is none. png_read_update_info must follow them, so that the row size
    // below is the converted one.
    png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    // job->row gets w * 4 bytes, so a longer row would be written past its end.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4)
        png_error(png, "unexpected row layout");
    job->row.resize(static_cast<size_t>(w) * 4);
    job->shrinker.emplace(static_cast<int>(w), static_cast<int>(h), *out, bottomUp);
    for (png_uint_32 y = 0; y < h; ++y) {
        png_read_row(png, job->row.data(), nullptr);
        job->shrinker->AddRow(job->row.data(), 4);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// base comes first because JpegFail casts libjpeg's pointer to it back to JpegErrors.
struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    Job* job;
};

void JpegFail(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    errors->job->error = std::string("JPEG: ") + message;
    std::longjmp(errors->jump, 1);
}

// Decodes at one of the codec's reduced sizes (n/8), then averages.
bool RunJpeg(Job* job, ImageData* out, bool bottomUp, bool sizeOnly, int* width, int* height) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    errors.job = job;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JpegFail;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, job->bytes.data(), static_cast<unsigned long>(job->bytes.size()));
    jpeg_read_header(&info, TRUE);
    const long w = info.image_width, h = info.image_height;
    if (!SizeOk(w, h)) {
        jpeg_destroy_decompress(&info);
        job->error = "JPEG: unsupported size " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    if (sizeOnly) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    info.out_color_space = JCS_RGB;
    // 8/8, full size, stands unless a smaller step is enough. For 4000x3000 down to 500x375, n = 1
    // gives 500x375, below the 1000x750 asked for; n = 2 gives 1000x750 and is taken.
    info.scale_denom = 8;
    info.scale_num = 8;
    // Twice the output's size at least, so whole-pixel blocks still average evenly.
    for (unsigned n = 1; n < 8; ++n)
        if ((w * n + 7) / 8 >= 2 * out->width && (h * n + 7) / 8 >= 2 * out->height) {
            info.scale_num = n;
            break;
        }
    jpeg_start_decompress(&info);
    const int sw = static_cast<int>(info.output_width), sh = static_cast<int>(info.output_height);
    // The Shrinker needs at least one source pixel per output pixel, so the size libjpeg settled
    // on is checked here.
    if (info.output_components != 3 || sw < out->width || sh < out->height) {
        jpeg_destroy_decompress(&info);
        job->error = "JPEG: unsupported colour layout";
        return false;
    }
    job->row.resize(static_cast<size_t>(sw) * 3);
    job->shrinker.emplace(sw, sh, *out, bottomUp);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = job->row.data();
        jpeg_read_scanlines(&info, &row, 1);
        job->shrinker->AddRow(job->row.data(), 3);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

using Runner = bool (*)(Job*, ImageData*, bool, bool, int*, int*);

Runner RunnerFor(std::span<const uint8_t> bytes, std::string* error) {
    if (ImageCodec::IsPng(bytes)) return RunPng;
    if (ImageCodec::IsJpeg(bytes)) return RunJpeg;
    SetError(error, "not a PNG or JPEG image");
    return nullptr;
}

}  // namespace

bool ImageShrink::ReadSize(std::span<const uint8_t> bytes, int& width, int& height,
                           std::string* error) {
    Runner run = RunnerFor(bytes, error);
    if (!run) return false;
    Job job;
    job.bytes = bytes;
    ImageData unused;
    // With sizeOnly the runner returns before it touches the output, so an empty ImageData will
    // do.
    if (run(&job, &unused, false, true, &width, &height)) return true;
    SetError(error, job.error);
    return false;
}

bool ImageShrink::Decode(std::span<const uint8_t> bytes, int width, int height, bool bottomUp,
                         ImageData& out, std::string* error) {
    Runner run = RunnerFor(bytes, error);
    if (!run) return false;
    int fullWidth = 0, fullHeight = 0;
    // The header is read first, so a request to enlarge is refused before result is allocated.
    if (!ReadSize(bytes, fullWidth, fullHeight, error)) return false;
    if (width <= 0 || height <= 0 || width > fullWidth || height > fullHeight) {
        SetError(error, "cannot shrink a " + std::to_string(fullWidth) + "x" +
                            std::to_string(fullHeight) + " picture to " + std::to_string(width) +
                            "x" + std::to_string(height));
        return false;
    }
    ImageData result;
    result.width = width;
    result.height = height;
    result.rgba.resize(static_cast<size_t>(width) * height * 4);
    Job job;
    job.bytes = bytes;
    if (run(&job, &result, bottomUp, false, &fullWidth, &fullHeight)) {
        out = std::move(result);
        return true;
    }
    if (job.error != "interlaced") {
        SetError(error, job.error);
        return false;
    }
    // Rare in art: the whole picture once, then averaged the same way.
    ImageData full;
    // DecodePng takes its pixels from the loading budget, so this path can also fail there.
    if (!ImageCodec::DecodePng(bytes, full, error)) return false;
    // result is still untouched: RunPng gives up on interlacing before it makes its shrinker.
    Shrinker shrinker(full.width, full.height, result, bottomUp);
    for (int y = 0; y < full.height; ++y)
        shrinker.AddRow(&full.rgba[static_cast<size_t>(y) * full.width * 4], 4);
    out = std::move(result);
    return true;
}
