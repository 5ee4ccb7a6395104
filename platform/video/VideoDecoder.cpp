/*
 * Finds the picture on screen at a given time and hands it out as packed RGBA. Two decoded frames
 * are kept, the shown one and its successor, because a frame's end is known only from the start of
 * the next. FrameAt walks this pair forward, or seeks first when the target lies behind or far
 * ahead. VideoDecoder holds a state only after its Open succeeded, so the other state methods can
 * count on a stream and a codec. The cursor and the end flag live in that state too, so reopening
 * resets them.
 */
#include "platform/video/VideoDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/video/detail/Ffmpeg.h"

namespace detail {

namespace {
// Frame times come from rationals while callers add up floating-point deltas; a time this close
// to a frame's start already shows that frame.
constexpr double kTimeSlack = 1e-6;
// Seconds beyond the shown frame's start after which FrameAt seeks instead of decoding everything
// in between. With a frame at 2.0 shown, a request for 4.5 decodes onward and one for 5.5 seeks.
constexpr double kForwardSeekDistance = 3.0;
}  // namespace

class DecoderState {
public:
    VideoStatus Open(const VideoClip& source);
    VideoStatus FrameAt(double time, VideoFrame& out);
    VideoStatus Seek(double time);

    VideoClip clip;
    // The last requested time after clamping, not the start of the shown frame; Advance adds its
    // delta to this, so small steps are not lost.
    double cursor = 0.0;
    bool atEnd = false;

private:
    void FillMetadata();
    int DecodeNext(AVFrame* into);
    double FrameTime(const AVFrame* frame) const;
    VideoStatus Convert(const AVFrame* frame, VideoFrame& out);

    MediaInput input_;
    // Points into the format context owned by input_, so it must not be used after input_ is gone.
    AVStream* stream_ = nullptr;
    CodecContextPtr codec_;
    PacketPtr packet_{av_packet_alloc()};
    FramePtr current_{av_frame_alloc()};
    // Decoded one ahead of current_; its start time tells when current_ stops being the right
    // picture.
    FramePtr next_{av_frame_alloc()};
    bool hasCurrent_ = false;
    bool hasNext_ = false;
    // Set once no more packets can be read and the codec has been told to drain. Seek clears it
    // along with flushing the codec.
    bool inputDrained_ = false;
    // The stream's first timestamp in time base units, subtracted so that clip times count from
    // zero.
    int64_t startPts_ = 0;
    SwsPtr sws_;
    FramePtr rgbaFrame_;
    // The colour settings last handed to swscale; -1 matches no real value, so the first Convert
    // passes them on.
    int swsColorspace_ = -1;
    int swsFullRange_ = -1;
};

// A failure can leave this state half open; VideoDecoder discards it in that case rather than
// trying again on it.
VideoStatus DecoderState::Open(const VideoClip& source) {
    if (!source.hasSource()) return VideoStatus::Fail("video clip has no file or data");
    const std::string name = source.originalPath.empty() ? "(memory)" : source.originalPath;
    std::string error = source.bytes != nullptr ? input_.OpenMemory(source.bytes, name)
                                                : input_.OpenFile(source.originalPath);
    if (!error.empty()) return VideoStatus::Fail(error);

    AVFormatContext* format = input_.format();
    int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) return VideoStatus::Fail("video '" + name + "' has no video stream");
    stream_ = format->streams[index];

    const AVCodec* decoder = avcodec_find_decoder(stream_->codecpar->codec_id);
    if (decoder == nullptr) {
        return VideoStatus::Fail("no decoder for the " +
                                 std::string(avcodec_get_name(stream_->codecpar->codec_id)) +
                                 " stream of video '" + name + "'");
    }
    codec_.reset(avcodec_alloc_context3(decoder));
    if (codec_ == nullptr || packet_ == nullptr || current_ == nullptr || next_ == nullptr) {
        return VideoStatus::Fail("out of memory opening video '" + name + "'");
    }
    // The codec needs the stream's parameters, such as its setup data, before it is opened.
    avcodec_parameters_to_context(codec_.get(), stream_->codecpar);
    // The player already decodes off the main thread; one decoding thread keeps frames in step.
    codec_->thread_count = 1;
    int rc = avcodec_open2(codec_.get(), decoder, nullptr);
    if (rc < 0) {
        return VideoStatus::Fail("cannot decode video '" + name + "': " + AvErrorText(rc));
    }
    if (codec_->width <= 0 || codec_->height <= 0) {
        return VideoStatus::Fail("video '" + name + "' has no frame size");
    }

    // Brings over the path or bytes; FillMetadata then replaces the descriptive fields with what
    // the file says.
    clip = source;
    startPts_ = stream_->start_time != AV_NOPTS_VALUE ? stream_->start_time : 0;
    FillMetadata();
    return VideoStatus::Ok();
}

void DecoderState::FillMetadata() {
    AVFormatContext* format = input_.format();
    AVRational rate = stream_->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = av_guess_frame_rate(format, stream_, nullptr);
    clip.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;

    // The stream's duration counts in its own time base, the container's in AV_TIME_BASE units. A
    // stream duration of 900000 at 1/90000 is 10 seconds.
    if (stream_->duration != AV_NOPTS_VALUE && stream_->duration > 0) {
        clip.length = static_cast<double>(stream_->duration) * av_q2d(stream_->time_base);
    } else if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
        clip.length = static_cast<double>(format->duration) / AV_TIME_BASE;
    } else {
        clip.length = 0.0;
    }
    if (stream_->nb_frames > 0) {
        clip.frameCount = static_cast<uint64_t>(stream_->nb_frames);
    } else {
        // An estimate when the container stores no count: 10 seconds at 29.97 frames per second is
        // 299.7 and rounds to 300. It is zero if the length or the rate is unknown.
        clip.frameCount = static_cast<uint64_t>(std::llround(clip.length * clip.frameRate));
    }
    // The reverse case, reached only with a stored count, since the estimate above is zero without
    // a rate: 250 frames in 10 seconds give 25.
    if (clip.frameRate <= 0.0 && clip.length > 0.0 && clip.frameCount > 0) {
        clip.frameRate = static_cast<double>(clip.frameCount) / clip.length;
    }
    clip.width = codec_->width;
    clip.height = codec_->height;

    clip.audioTrackCount = 0;
    clip.audioChannelCount = 0;
    clip.audioSampleRate = 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* params = format->streams[i]->codecpar;
        if (params->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        // The post-increment is zero for the first audio track only, so later tracks are counted
        // but don't overwrite its format.
        if (clip.audioTrackCount++ == 0) {
            clip.audioChannelCount = params->ch_layout.nb_channels;
            clip.audioSampleRate = params->sample_rate;
        }
    }
}

// A frame with no timestamp at all counts as time zero. With a start of 3000 and a time base of
// 1/90000, a timestamp of 93000 is 1 second.
double DecoderState::FrameTime(const AVFrame* frame) const {
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = frame->pts;
    if (pts == AV_NOPTS_VALUE) return 0.0;
    return static_cast<double>(pts - startPts_) * av_q2d(stream_->time_base);
}

// 0 with a frame, AVERROR_EOF after the last frame, another negative code on failure.
int DecoderState::DecodeNext(AVFrame* into) {
    // Asks the codec for a frame first and feeds it a packet only when it wants more input, so
    // pictures it already holds come out before anything new is read.
    for (;;) {
        int rc = avcodec_receive_frame(codec_.get(), into);
        if (rc == 0 || rc == AVERROR_EOF) return rc;
        if (rc != AVERROR(EAGAIN)) return rc;
        // After draining there is nothing left to feed, so a request for more input counts as the
        // end.
        if (inputDrained_) return AVERROR_EOF;

        rc = av_read_frame(input_.format(), packet_.get());
        if (rc < 0) {
            // End of file, or a cut-off tail: let the decoder hand out what it still holds.
            inputDrained_ = true;
            // A null packet is FFmpeg's signal to start draining.
            avcodec_send_packet(codec_.get(), nullptr);
            continue;
        }
        if (packet_->stream_index == stream_->index) {
            rc = avcodec_send_packet(codec_.get(), packet_.get());
            // A damaged packet costs its picture, not the clip.
            if (rc < 0 && rc != AVERROR_INVALIDDATA && rc != AVERROR(EAGAIN)) {
                av_packet_unref(packet_.get());
                return rc;
            }
        }
        // Each successful read hands over a packet reference, so packets of other streams, which
        // are skipped, must be released as well.
        av_packet_unref(packet_.get());
    }
}

// Only repositions the input and drops both frames; the next FrameAt decodes from there. The
// cursor and the end flag are left to the callers.
VideoStatus DecoderState::Seek(double time) {
    AVRational base = stream_->time_base;
    // Rounds down so the target never lies after the requested time. With a time base of 1/512 and
    // a start of 256, 1.5 seconds give 256 + 768 = 1024.
    auto target = startPts_ + static_cast<int64_t>(std::floor(time / av_q2d(base)));
    int rc = av_seek_frame(input_.format(), stream_->index, target, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) {
        // The second attempt aims at the stream's start and accepts any position up to the target,
        // from which decoding forward can still reach it.
        rc = avformat_seek_file(input_.format(), stream_->index, INT64_MIN, startPts_, target, 0);
    }
    if (rc < 0) {
        return VideoStatus::Fail("cannot seek video '" + clip.originalPath +
                                 "': " + AvErrorText(rc));
    }
    // The codec still holds data from the old position, and once drained it takes no new packets
    // until it is flushed.
    avcodec_flush_buffers(codec_.get());
    av_frame_unref(current_.get());
    av_frame_unref(next_.get());
    hasCurrent_ = false;
    hasNext_ = false;
    inputDrained_ = false;
    return VideoStatus::Ok();
}

VideoStatus DecoderState::FrameAt(double time, VideoFrame& out) {
    if (!std::isfinite(time)) time = 0.0;
    time = std::max(time, 0.0);
    if (clip.length > 0.0) time = std::min(time, clip.length);
    // Stored before any decoding, so the cursor is at the requested time even if this call fails.
    cursor = time;
    // With an unknown length this stays false, and requests past the last frame just repeat it.
    atEnd = clip.length > 0.0 && time >= clip.length;

    if (hasCurrent_) {
        double shown = FrameTime(current_.get());
        // Backwards needs a key frame before the target; far forward is cheaper the same way.
        if (time + kTimeSlack < shown || time > shown + kForwardSeekDistance) {
            if (auto status = Seek(time); !status) return status;
        }
    }
    // Reached on the first call and after a seek. The frame is accepted whatever its time: one
    // before the target is walked past below, and one after it is still shown, for want of an
    // earlier one.
    if (!hasCurrent_) {
        int rc = DecodeNext(current_.get());
        if (rc == AVERROR_EOF) {
            return VideoStatus::Fail("video '" + clip.originalPath + "' has no frames");
        }
        if (rc < 0) {
            return VideoStatus::Fail("cannot decode video '" + clip.originalPath +
                                     "': " + AvErrorText(rc));
        }
        hasCurrent_ = true;
    }
    // Moves on until the next frame starts after the target. With starts at 0.00, 0.04 and 0.08, a
    // request for 0.05 advances to 0.04 and stops there, keeping 0.08 in next_ for a later call.
    for (;;) {
        if (!hasNext_) {
            int rc = DecodeNext(next_.get());
            // No successor means current_ is the last frame, and it stays on screen.
            if (rc == AVERROR_EOF) break;
            if (rc < 0) {
                return VideoStatus::Fail("cannot decode video '" + clip.originalPath +
                                         "': " + AvErrorText(rc));
            }
            hasNext_ = true;
        }
        if (FrameTime(next_.get()) > time + kTimeSlack) break;
        // Exchanges the pointers instead of copying pixels; the outgoing picture is then released
        // so next_ can be decoded into again.
        std::swap(current_, next_);
        av_frame_unref(next_.get());
        hasNext_ = false;
    }
    return Convert(current_.get(), out);
}

VideoStatus DecoderState::Convert(const AVFrame* frame, VideoFrame& out) {
    auto format = static_cast<AVPixelFormat>(frame->format);
    // sws_getCachedContext either returns the context it is given or frees it and makes another,
    // so ownership is let go before the call and taken back from its result.
    sws_.reset(sws_getCachedContext(sws_.release(), frame->width, frame->height, format,
                                    frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR,
                                    nullptr, nullptr, nullptr));
    if (sws_ == nullptr) {
        return VideoStatus::Fail("cannot convert the pixel format " +
                                 std::string(av_get_pix_fmt_name(format)) + " of video '" +
                                 clip.originalPath + "'");
    }
    int colorspace = frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    // The YUVJ formats imply full range by themselves, even when the frame's range field doesn't
    // say so.
    bool fullRange = frame->color_range == AVCOL_RANGE_JPEG || format == AV_PIX_FMT_YUVJ420P ||
                     format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P;
    if (colorspace != swsColorspace_ || static_cast<int>(fullRange) != swsFullRange_) {
        const int* coefficients = sws_getCoefficients(colorspace);
        sws_setColorspaceDetails(sws_.get(), coefficients, fullRange ? 1 : 0, coefficients, 1, 0,
                                 1 << 16, 1 << 16);
        swsColorspace_ = colorspace;
        swsFullRange_ = fullRange ? 1 : 0;
    }

    // swscale's vector code writes past the end of a row, so it gets a padded picture of its own
    // and the rows are copied out tightly packed.
    if (!rgbaFrame_) rgbaFrame_.reset(av_frame_alloc());
    // The picture buffer is reused until the frame size changes.
    if (rgbaFrame_->width != frame->width || rgbaFrame_->height != frame->height) {
        av_frame_unref(rgbaFrame_.get());
        rgbaFrame_->format = AV_PIX_FMT_RGBA;
        rgbaFrame_->width = frame->width;
        rgbaFrame_->height = frame->height;
        if (int rc = av_frame_get_buffer(rgbaFrame_.get(), 0); rc < 0) {
            return VideoStatus::Fail("out of memory decoding video '" + clip.originalPath + "'");
        }
    }
    sws_scale(sws_.get(), frame->data, frame->linesize, 0, frame->height, rgbaFrame_->data,
              rgbaFrame_->linesize);

    out.width = frame->width;
    out.height = frame->height;
    const auto rowBytes = static_cast<size_t>(frame->width) * 4;
    out.rgba.resize(rowBytes * static_cast<size_t>(frame->height));
    for (int y = 0; y < frame->height; ++y) {
        // The source steps by linesize, which can exceed the packed row because of padding; a
        // width of 100 copies 400 bytes per row whatever the step.
        std::memcpy(out.rgba.data() + rowBytes * static_cast<size_t>(y),
                    rgbaFrame_->data[0] + static_cast<ptrdiff_t>(rgbaFrame_->linesize[0]) * y,
                    rowBytes);
    }
    out.time = FrameTime(frame);
    // Derived from the time, with rounding to absorb small timestamp errors: 2.0 seconds at 25
    // frames per second is frame 50.
    out.index = clip.frameRate > 0.0 ? std::llround(out.time * clip.frameRate) : 0;
    return VideoStatus::Ok();
}

}  // namespace detail

VideoDecoder::VideoDecoder() = default;
// Defined here because deleting the state needs the complete DecoderState, which the header only
// declares.
VideoDecoder::~VideoDecoder() = default;
VideoDecoder::VideoDecoder(VideoDecoder&&) noexcept = default;
VideoDecoder& VideoDecoder::operator=(VideoDecoder&&) noexcept = default;

VideoStatus VideoDecoder::Open(const std::string& path) {
    return Open(VideoClip::FromPath(path));
}

// The new state is built on the side, but a failed open drops the previous clip too, leaving the
// decoder closed.
VideoStatus VideoDecoder::Open(const VideoClip& clip) {
    auto state = std::make_unique<detail::DecoderState>();
    if (auto status = state->Open(clip); !status) {
        state_.reset();
        return status;
    }
    state_ = std::move(state);
    return VideoStatus::Ok();
}

void VideoDecoder::Close() {
    state_.reset();
}

bool VideoDecoder::IsOpen() const {
    return state_ != nullptr;
}

// The reference points into the open state, so it must not be kept across Close or another Open.
// With nothing open, an empty clip stands in.
const VideoClip& VideoDecoder::Clip() const {
    static const VideoClip kNone;
    return state_ != nullptr ? state_->clip : kNone;
}

VideoStatus VideoDecoder::FrameAt(double time, VideoFrame& out) {
    if (state_ == nullptr) return VideoStatus::Fail("no video is open");
    return state_->FrameAt(time, out);
}

// Wrapping keeps the overshoot: in a 10 second clip, a cursor at 9.9 moved by 0.3 lands at about
// 0.2, so AtEnd stays false while looping. Otherwise FrameAt clamps the time at either end.
VideoStatus VideoDecoder::Advance(double deltaTime, VideoFrame& out, bool loop) {
    if (state_ == nullptr) return VideoStatus::Fail("no video is open");
    double length = state_->clip.length;
    double time = state_->cursor + deltaTime;
    if (loop && length > 0.0 && time >= length) time = std::fmod(time, length);
    return state_->FrameAt(time, out);
}

// Resets the cursor and end flag itself, as Seek touches neither. No picture is decoded until the
// next FrameAt or Advance.
VideoStatus VideoDecoder::SeekToStart() {
    if (state_ == nullptr) return VideoStatus::Fail("no video is open");
    state_->cursor = 0.0;
    state_->atEnd = false;
    return state_->Seek(0.0);
}

double VideoDecoder::Position() const {
    return state_ != nullptr ? state_->cursor : 0.0;
}

bool VideoDecoder::AtEnd() const {
    return state_ != nullptr && state_->atEnd;
}
