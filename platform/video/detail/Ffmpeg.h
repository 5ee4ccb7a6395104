#pragma once

// FFmpeg plumbing shared by the decoder and the encoder; included by sources only, so the public
// headers stay free of FFmpeg types.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace detail {

// Quiets FFmpeg's own console output once per process; our errors travel as values instead.
void InitFfmpeg();

std::string AvErrorText(int errorCode);

struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct SwsDeleter {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using SwsPtr = std::unique_ptr<SwsContext, SwsDeleter>;

// An opened input: a file, or bytes in memory read through a custom I/O context.
class MediaInput {
public:
    MediaInput() = default;
    ~MediaInput();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    // Opens and probes; on failure returns the error text and leaves nothing open.
    std::string OpenFile(const std::string& path);
    std::string OpenMemory(std::shared_ptr<const std::vector<uint8_t>> bytes,
                           const std::string& name);
    void Close();

    AVFormatContext* format() const { return format_; }

private:
    std::string FinishOpen(const std::string& name);
    static int Read(void* opaque, uint8_t* buffer, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);

    AVFormatContext* format_ = nullptr;
    AVIOContext* io_ = nullptr;
    std::shared_ptr<const std::vector<uint8_t>> bytes_;
    int64_t position_ = 0;
};

}  // namespace detail
