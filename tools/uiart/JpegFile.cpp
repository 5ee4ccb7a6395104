/*
 * Encodes an RGBA buffer as JPEG through libjpeg, one scanline at a time, and returns false when
 * the file cannot be opened.
 */
#include "tools/uiart/JpegFile.h"

#include <cstdio>
#include <memory>

#include <jpeglib.h>

bool WriteJpeg(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
               int quality, std::string& error) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file.get());
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; quality comes afterwards
    // because this call would reset it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        const uint8_t* src = rgba.data() + static_cast<size_t>(info.next_scanline) * width * 4;
        // Repacks four bytes per pixel into three: pixel 2 moves from bytes 8 to 10 into bytes 6
        // to 8.
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) row[static_cast<size_t>(x) * 3 + c] = src[x * 4 + c];
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}
