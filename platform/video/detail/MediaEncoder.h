#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/video/VideoRecorderSettings.h"
#include "platform/video/detail/Ffmpeg.h"

namespace detail {

// Writes one constant-rate MP4 file synchronously: RGBA frames in, H.264 (or a fallback) out,
// plus an optional AAC track from interleaved float samples. Errors come back as text, empty on
// success.
class MediaEncoder {
public:
    MediaEncoder() = default;
    ~MediaEncoder();  // an unfinished file is closed and removed
    MediaEncoder(const MediaEncoder&) = delete;
    MediaEncoder& operator=(const MediaEncoder&) = delete;

    std::string Open(const std::string& path, const VideoRecorderSettings& settings);
    // `rgba` must stay readable a little past the frame (swscale reads ahead); see EncodeWorker.
    std::string EncodeVideo(const uint8_t* rgba, int64_t frameNumber);
    std::string EncodeAudio(const float* interleaved, size_t sampleFrames);
    // Flushes the encoders and writes the index; the file is complete afterwards.
    std::string Finish();
    void Abort();

    const std::string& encoderName() const { return encoderName_; }
    int64_t framesEncoded() const { return framesEncoded_; }
    int audioChannels() const { return audio_ != nullptr ? settings_.audioChannels : 0; }

private:
    std::string OpenVideoCodec();
    std::string OpenAudioCodec();
    std::string SendVideoFrame(int64_t frameNumber);
    std::string SendAudioFrame();
    std::string Drain(AVCodecContext* codec, AVStream* stream);
    void Release();

    VideoRecorderSettings settings_;
    std::string path_;
    AVFormatContext* format_ = nullptr;
    CodecContextPtr video_;
    CodecContextPtr audio_;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    FramePtr videoFrame_;
    FramePtr audioFrame_;
    PacketPtr packet_;
    SwsPtr sws_;
    std::vector<float> pendingAudio_;  // interleaved, less than one encoder frame
    int64_t audioSamplesSent_ = 0;
    int64_t framesEncoded_ = 0;
    int64_t nextFrameNumber_ = 0;
    std::string encoderName_;
    bool fileOpen_ = false;  // created by us and not yet complete
    bool headerWritten_ = false;
};

}  // namespace detail
