// videotool: draws the app's video clips frame by frame and records them to MP4.
//
//   videotool OUTDIR [CLIP...]          make every clip (or the named ones) in OUTDIR
//   videotool --list                    list the clips
//   videotool --still CLIP SECONDS FILE write one frame as a binary PPM, for checking a design
//   videotool --help                    show the usage

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/video/VideoRecorder.h"
#include "tools/videotool/Clips.h"

namespace {

constexpr const char* kUsage =
    "usage: videotool OUTDIR [CLIP...]             make every clip (or the named ones) in OUTDIR\n"
    "       videotool --list                       list the clips\n"
    "       videotool --still CLIP SECONDS FILE.ppm  write one frame, for checking a design\n"
    "       videotool --help                       show this text\n";

int Usage() {
    std::fputs(kUsage, stderr);
    // Exit codes: 2 for a bad command line, 1 when writing a clip or frame fails, 0 for success.
    return 2;
}

const ClipScript* Find(const std::vector<ClipScript>& clips, const std::string& name) {
    for (const ClipScript& clip : clips) {
        // A clip can be named with or without its extension, so placement_move_phone finds
        // placement_move_phone.mp4. The result points into the list, which must outlive it, and is
        // null when nothing matches.
        if (clip.file == name || std::filesystem::path(clip.file).stem() == name) return &clip;
    }
    return nullptr;
}

bool Make(const ClipScript& clip, const std::filesystem::path& folder) {
    const std::string path = (folder / clip.file).string();
    VideoRecorderSettings settings;
    settings.width = kClipWidth;
    settings.height = kClipHeight;
    settings.frameRate = clip.frameRate;
    // Flat shapes and gradients: slow presets and the animation tuning keep the files small.
    settings.preset = "veryslow";
    settings.tune = "animation";
    settings.quality = 22;
    settings.keyFrameInterval = 2.0;
    VideoRecorder recorder;
    if (auto status = recorder.Start(path, settings); !status) {
        std::fprintf(stderr, "videotool: %s\n", status.error.c_str());
        return false;
    }
    // Rounding keeps a product that lands just under a whole number from losing a frame. 3 s at 24
    // fps gives 72 frames, the last at 71/24 = 2.96 s, so the end time itself isn't drawn.
    const int frames = static_cast<int>(std::lround(clip.seconds * clip.frameRate));
    for (int i = 0; i < frames; ++i) {
        // A new canvas for each frame means nothing from the previous picture shows through.
        Canvas canvas(kClipWidth, kClipHeight);
        // Worked out from the index, not added up, so rounding errors don't pile up over the clip.
        const double time = i / clip.frameRate;
        clip.draw(canvas, static_cast<float>(time));
        if (auto status = recorder.PushFrame(canvas.Pixels(), time); !status) {
            std::fprintf(stderr, "videotool: %s: %s\n", clip.file.c_str(), status.error.c_str());
            return false;
        }
    }
    // Must come before the size is read below, since the file isn't complete until the recorder
    // has finished.
    if (auto status = recorder.Finish(); !status) {
        std::fprintf(stderr, "videotool: %s: %s\n", clip.file.c_str(), status.error.c_str());
        return false;
    }
    std::printf("%s: %d frames, %.1f s, %ju bytes (%s)\n", path.c_str(), frames, clip.seconds,
                static_cast<uintmax_t>(std::filesystem::file_size(path)),
                recorder.encoderName().c_str());
    return true;
}

bool Still(const ClipScript& clip, double seconds, const std::string& file) {
    Canvas canvas(kClipWidth, kClipHeight);
    clip.draw(canvas, static_cast<float>(seconds));
    auto pixels = canvas.Pixels();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    // The PPM header gives the size and the highest channel value; raw RGB bytes follow it
    // directly. Binary mode matters, as translated line ends would corrupt them.
    out << "P6\n" << kClipWidth << " " << kClipHeight << "\n255\n";
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Pixels are four bytes each and PPM holds three, so the fourth is skipped. A frame comes
        // to 360 * 640 * 3 = 691200 bytes.
        out.write(reinterpret_cast<const char*>(&pixels[i]), 3);
    }
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::vector<ClipScript> clips = AllClips();
    if (args.empty()) return Usage();
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Anything else that looks like an option is a mistake, never a folder or clip name
    // (--still takes a number that may be negative, so its arguments are left to it).
    const bool still = args[0] == "--still";
    for (size_t i = 0; i < args.size(); ++i) {
        // An option counts as known only in first place, and --list only when it stands alone, so
        // "--list x" is rejected as an unknown option. A folder whose name starts with a dash has
        // to be written as ./-name.
        const bool known = i == 0 && ((args[0] == "--list" && args.size() == 1) || still);
        if (args[i].rfind("-", 0) == 0 && !known && !(still && i > 0)) {
            std::fprintf(stderr, "videotool: unknown option '%s'\n", args[i].c_str());
            return Usage();
        }
    }

    if (args[0] == "--list") {
        for (const ClipScript& clip : clips) {
            std::printf("%-34s %.1f s  %s\n", clip.file.c_str(), clip.seconds, clip.about.c_str());
        }
        return 0;
    }
    if (args[0] == "--still") {
        if (args.size() != 4) return Usage();
        const ClipScript* clip = Find(clips, args[1]);
        char* end = nullptr;
        double seconds = std::strtod(args[2].c_str(), &end);
        // strtod leaves end at the start when it reads no number, and short of the terminator when
        // text follows. So "1.5" passes while "abc" and "1.5s" bring up the usage text.
        if (clip == nullptr || end == args[2].c_str() || *end != '\0') return Usage();
        if (!Still(*clip, seconds, args[3])) {
            std::fprintf(stderr, "videotool: cannot write '%s'\n", args[3].c_str());
            return 1;
        }
        return 0;
    }

    const std::filesystem::path folder = args[0];
    std::error_code ec;
    // The error code is not looked at because the directory test below decides: a folder that
    // already exists is fine, and a path that can't become one is reported there.
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "videotool: '%s' is not a folder\n", folder.c_str());
        return 1;
    }
    // All names are looked up before any recording starts, so a typo in the last one stops the run
    // before time is spent on the others. A name given twice is recorded twice.
    std::vector<const ClipScript*> wanted;
    for (size_t i = 1; i < args.size(); ++i) {
        const ClipScript* clip = Find(clips, args[i]);
        if (clip == nullptr) {
            std::fprintf(stderr, "videotool: no clip named '%s' (see --list)\n", args[i].c_str());
            return 2;
        }
        wanted.push_back(clip);
    }
    if (wanted.empty()) {
        for (const ClipScript& clip : clips) wanted.push_back(&clip);
    }
    bool ok = true;
    // Make stands on the left of && so that it runs for every clip; the other way round, the first
    // failure would skip the rest.
    for (const ClipScript* clip : wanted) ok = Make(*clip, folder) && ok;
    return ok ? 0 : 1;
}
