/*
 * Opens a video container with libavformat, from a path or from bytes in memory, and turns error
 * codes into text. Both ways close what was open before, pass the same demuxer options and end in
 * FinishOpen, which probes the streams. For memory, the library calls back into Read and Seek,
 * which share one position over the bytes. They get the object's address, so it must outlive the
 * open context.
 */
#include "platform/video/detail/Ffmpeg.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace detail {

void InitFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

std::string AvErrorText(int errorCode) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(errorCode, text, sizeof text);
    return text;
}

MediaInput::~MediaInput() {
    Close();
}

void MediaInput::Close() {
    // The format context goes first because it may still use io_. The library leaves a custom I/O
    // context to its creator, and the buffer is freed through io_->buffer because the library may
    // have replaced the one it was given.
    if (format_ != nullptr) avformat_close_input(&format_);
    if (io_ != nullptr) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    bytes_.reset();
    position_ = 0;
}

namespace {
// Clips are MP4 files from disk or packs: no playlists or other demuxers that could pull in
// further files or network addresses named inside the data.
AVDictionary* SafeOpenOptions() {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2", 0);
    return options;
}

int OpenInput(AVFormatContext** format, const char* url) {
    AVDictionary* options = SafeOpenOptions();
    int rc = avformat_open_input(format, url, nullptr, &options);
    // Opening takes out the entries it used and leaves the others in the dictionary, so it is
    // freed on success and failure alike.
    av_dict_free(&options);
    return rc;
}
}  // namespace

std::string MediaInput::OpenFile(const std::string& path) {
    Close();
    InitFfmpeg();
    std::error_code ec;
    // With an error_code the test answers false instead of throwing, so an unreachable path and a
    // directory get the same message.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return "video file '" + path + "' not found";
    }
    int rc = OpenInput(&format_, path.c_str());
    if (rc < 0) {
        format_ = nullptr;
        return "cannot read video '" + path + "': " + AvErrorText(rc);
    }
    return FinishOpen(path);
}

std::string MediaInput::OpenMemory(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                   const std::string& name) {
    Close();
    InitFfmpeg();
    if (bytes == nullptr || bytes->empty()) return "video '" + name + "' has no data";
    bytes_ = std::move(bytes);
    constexpr int kBufferSize = 64 * 1024;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
    io_ = avio_alloc_context(buffer, kBufferSize, 0, this, &MediaInput::Read, nullptr,
                             &MediaInput::Seek);
    format_ = avformat_alloc_context();
    if (io_ == nullptr || format_ == nullptr) {
        // Once io_ exists, Close frees the buffer through it. Without io_ nothing else holds the
        // buffer.
        if (io_ == nullptr) av_free(buffer);
        Close();
        return "out of memory opening video '" + name + "'";
    }
    format_->pb = io_;
    // Tells the library that pb is ours, so closing the input leaves it for Close to free.
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    int rc = OpenInput(&format_, name.c_str());
    if (rc < 0) {
        format_ = nullptr;  // freed by avformat_open_input on failure
        Close();
        return "cannot read video '" + name + "': " + AvErrorText(rc);
    }
    return FinishOpen(name);
}

std::string MediaInput::FinishOpen(const std::string& name) {
    // Reads ahead into the data to fill in stream details that the container header may not give.
    int rc = avformat_find_stream_info(format_, nullptr);
    if (rc < 0) {
        Close();
        return "cannot read video '" + name + "': " + AvErrorText(rc);
    }
    return {};
}

int MediaInput::Read(void* opaque, uint8_t* buffer, int size) {
    auto* self = static_cast<MediaInput*>(opaque);
    auto total = static_cast<int64_t>(self->bytes_->size());
    int64_t left = total - self->position_;
    // The end has to be reported as AVERROR_EOF; a count of 0 does not mean the end to the
    // library.
    if (left <= 0) return AVERROR_EOF;
    // With 100000 bytes and requests of 65536, the calls return 65536, then 34464, then the end.
    auto count = static_cast<int>(std::min<int64_t>(left, size));
    std::memcpy(buffer, self->bytes_->data() + self->position_, static_cast<size_t>(count));
    self->position_ += count;
    return count;
}

int64_t MediaInput::Seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<MediaInput*>(opaque);
    auto total = static_cast<int64_t>(self->bytes_->size());
    int64_t target = 0;
    // AVSEEK_FORCE is a flag added to the mode, so it is masked off. AVSEEK_SIZE asks for the
    // total size and must not move the position.
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return total;
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = self->position_ + offset;
            break;
        case SEEK_END:
            target = total + offset;
            break;
        default:
            return AVERROR(EINVAL);
    }
    // A target equal to the total is allowed; the next Read then reports the end.
    if (target < 0 || target > total) return AVERROR(EINVAL);
    self->position_ = target;
    return target;
}

}  // namespace detail
