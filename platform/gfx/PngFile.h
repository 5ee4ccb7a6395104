#pragma once
// Writes RGBA8 rows as a PNG file with the settings that suit a photo of a rendered frame:
// zlib level 1 and the SUB filter, one compression pass over every byte. Large pictures are
// cut into bands of rows compressed side by side on a few threads and joined into the one
// zlib stream (each band ends on a byte boundary with a sync flush), so the picture costs a
// fraction of one single-threaded pass. The bands run on threads kept for the process, with
// buffers kept between pictures. Safe on any thread.
#include <cstdint>
#include <future>
#include <string>

struct PngFileOptions {
    bool bottomUp = false;   // rows in memory run from the bottom (as GL reads them)
    bool withAlpha = false;  // false writes RGB, the alpha channel dropped
    int threads = 0;         // 0: a few, as the machine has cores; 1: this thread only
};

// Written to "<path>.part" and renamed, so a failed write never leaves a half picture at `path`
// (nor a "<path>.part").
bool WritePngFile(const std::string& path, const uint8_t* rgba, int width, int height,
                  PngFileOptions options = {}, std::string* error = nullptr);

// WritePngFile on one of those threads; the future answers the error, empty on success. `rgba`
// must stay readable until then.
std::future<std::string> WritePngFileOnWorker(std::string path, const uint8_t* rgba, int width,
                                              int height, PngFileOptions options = {});
