/*
 * Encodes RGBA pictures and float samples into an MP4 file with FFmpeg. Open picks the codecs,
 * adds their streams and writes the header. EncodeVideo and EncodeAudio fill one reusable frame
 * per track and send it, and Drain moves the finished packets into the file. Finish evens out the
 * sound, flushes the encoders and writes the trailer. headerWritten_ guards this order, and
 * fileOpen_ tells Abort whether there is a partial file to delete.
 */
#include "platform/video/detail/MediaEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/video/VideoLog.h"

namespace detail {

namespace {

// A codec without a format list does not say what it takes, so it counts as a match and opening it
// decides.
bool Supports(const AVCodec* codec, AVPixelFormat format) {
    if (codec->pix_fmts == nullptr) return true;
    for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f) {
        if (*f == format) return true;
    }
    return false;
}

// Device encoders (h264_vaapi, h264_nvenc, h264_v4l2m2m ...) need hardware we cannot count on.
bool IsHardwareEncoder(const AVCodec* codec) {
    return (codec->capabilities & AV_CODEC_CAP_HARDWARE) != 0 ||
           std::string(codec->name).find('_') != std::string::npos;
}

}  // namespace

// Destroying an encoder that was not finished deletes its partial file. After a successful Finish
// fileOpen_ is false, so the file stays.
MediaEncoder::~MediaEncoder() {
    Abort();
}

std::string MediaEncoder::Open(const std::string& path, const VideoRecorderSettings& settings) {
    // Must come before path_ is replaced, because Abort deletes the unfinished file at the old
    // path.
    Abort();
    InitFfmpeg();
    settings_ = settings;
    path_ = path;
    framesEncoded_ = 0;
    nextFrameNumber_ = 0;
    encoderName_.clear();
    if (settings.width <= 0 || settings.height <= 0 || settings.width % 2 != 0 ||
        settings.height % 2 != 0) {
        return "video size " + std::to_string(settings.width) + "x" +
               std::to_string(settings.height) + " is not a positive even size";
    }
    // Written as a negation so that NaN is refused as well.
    if (!(settings.frameRate > 0.0) || settings.frameRate > 1000.0) {
        return "video frame rate " + std::to_string(settings.frameRate) + " is out of range";
    }
    if (settings.audioSampleRate > 0 && settings.audioChannels != 1 &&
        settings.audioChannels != 2) {
        return "audio needs 1 or 2 channels, not " + std::to_string(settings.audioChannels);
    }

    int rc = avformat_alloc_output_context2(&format_, nullptr, "mp4", path.c_str());
    if (rc < 0 || format_ == nullptr) return "cannot set up an MP4 file: " + AvErrorText(rc);
    packet_.reset(av_packet_alloc());
    if (packet_ == nullptr) return "out of memory setting up the recorder";

    // The codecs are opened before the file, so a setting they refuse does not create or overwrite
    // anything at the path. The header also needs their stream parameters.
    if (auto error = OpenVideoCodec(); !error.empty()) {
        Release();
        return error;
    }
    if (settings.audioSampleRate > 0) {
        if (auto error = OpenAudioCodec(); !error.empty()) {
            Release();
            return error;
        }
    }

    rc = avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) {
        Release();
        return "cannot write video file '" + path + "': " + AvErrorText(rc);
    }
    // From here on a failure has to go through Abort, which deletes the file, and not just through
    // Release.
    fileOpen_ = true;
    AVDictionary* options = nullptr;
    // The index goes in front so a player can start before the whole file is read.
    av_dict_set(&options, "movflags", "+faststart", 0);
    rc = avformat_write_header(format_, &options);
    av_dict_free(&options);
    if (rc < 0) {
        Abort();
        return "cannot write video file '" + path + "': " + AvErrorText(rc);
    }
    headerWritten_ = true;
    return {};
}

// Tries the candidates in order, keeps the first that opens, then builds the stream, the frame and
// the colour conversion for it. A named encoder is the sole candidate, so nothing replaces it when
// it fails. On an error return the caller releases what was already set up.
std::string MediaEncoder::OpenVideoCodec() {
    std::vector<const AVCodec*> candidates;
    if (!settings_.encoder.empty()) {
        const AVCodec* named = avcodec_find_encoder_by_name(settings_.encoder.c_str());
        if (named == nullptr || named->type != AVMEDIA_TYPE_VIDEO) {
            return "video encoder '" + settings_.encoder + "' is not available";
        }
        candidates.push_back(named);
    } else {
        if (const AVCodec* x264 = avcodec_find_encoder_by_name("libx264")) {
            candidates.push_back(x264);
        }
        void* it = nullptr;
        while (const AVCodec* codec = av_codec_iterate(&it)) {
            if (av_codec_is_encoder(codec) && codec->id == AV_CODEC_ID_H264 &&
                std::string(codec->name) != "libx264" && !IsHardwareEncoder(codec)) {
                candidates.push_back(codec);
            }
        }
        if (const AVCodec* mpeg4 = avcodec_find_encoder(AV_CODEC_ID_MPEG4)) {
            candidates.push_back(mpeg4);
        }
        if (candidates.empty()) return "no H.264 or MPEG-4 video encoder is available";
    }

    // Finds a close fraction with terms up to 100000: 30.0 becomes 30/1 and 29.97 becomes
    // 2997/100. The time base is its inverse, so one tick is one frame slot and slot numbers can
    // serve as timestamps.
    AVRational rate = av_d2q(settings_.frameRate, 100000);
    std::string failures;
    for (const AVCodec* codec : candidates) {
        // Skipped without an entry in failures; when that text stays empty, the message below says
        // that none takes yuv420p.
        if (!Supports(codec, AV_PIX_FMT_YUV420P)) continue;
        CodecContextPtr context(avcodec_alloc_context3(codec));
        if (context == nullptr) return "out of memory setting up the video encoder";
        context->width = settings_.width;
        context->height = settings_.height;
        context->time_base = av_inv_q(rate);
        context->framerate = rate;
        context->pix_fmt = AV_PIX_FMT_YUV420P;
        // 2 seconds at 30 fps give a key frame at least every 60 frames. An interval that rounds
        // to 0 is raised to 1, which makes every frame a key frame.
        context->gop_size = std::max(
            1, static_cast<int>(std::lround(settings_.keyFrameInterval * settings_.frameRate)));
        // RGBA goes in through BT.601 limited range; say so in the stream.
        context->color_range = AVCOL_RANGE_MPEG;
        context->colorspace = AVCOL_SPC_SMPTE170M;
        context->color_primaries = AVCOL_PRI_SMPTE170M;
        context->color_trc = AVCOL_TRC_SMPTE170M;
        // MP4 keeps the codec's setup data in the file header, so the encoder must be told before
        // it is opened to put it there.
        if (format_->oformat->flags & AVFMT_GLOBALHEADER) {
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        AVDictionary* options = nullptr;
        const std::string name = codec->name;
        if (settings_.bitRate > 0) {
            // The peak rate equals the target, and the buffer holds one second of it: 4000000 bits
            // at 4000000 bits per second. The buffer size is an int, hence the cap.
            context->bit_rate = settings_.bitRate;
            context->rc_max_rate = settings_.bitRate;
            context->rc_buffer_size =
                static_cast<int>(std::min<int64_t>(settings_.bitRate, INT32_MAX));
        }
        if (name == "libx264") {
            av_dict_set(&options, "preset", settings_.preset.c_str(), 0);
            if (!settings_.tune.empty()) av_dict_set(&options, "tune", settings_.tune.c_str(), 0);
            if (settings_.bitRate <= 0) {
                av_dict_set(&options, "crf", std::to_string(settings_.quality).c_str(), 0);
            }
        } else if (settings_.bitRate <= 0) {
            if (name == "mpeg4") {
                context->flags |= AV_CODEC_FLAG_QSCALE;
                // Maps the libx264 scale onto mpeg4's 2 to 31 by integer division: 23 / 6 gives 3,
                // and anything below 12 ends up at 2. global_quality is in lambda units, hence the
                // factor.
                context->global_quality = FF_QP2LAMBDA * std::clamp(settings_.quality / 6, 2, 31);
            } else {
                // Without a quality mapping for these encoders, the rate follows the picture size:
                // 1280x720 gives 3686400 bits per second. The cast keeps the product from
                // overflowing int.
                context->bit_rate = static_cast<int64_t>(settings_.width) * settings_.height * 4;
            }
        }
        int rc = avcodec_open2(context.get(), codec, &options);
        av_dict_free(&options);
        if (rc < 0) {
            failures += " " + name + ": " + AvErrorText(rc) + ";";
            continue;
        }
        video_ = std::move(context);
        encoderName_ = name;
        break;
    }
    if (video_ == nullptr) {
        // Entries look like " name: text;", so the last semicolon goes here and the leading space
        // goes with substr(1).
        if (!failures.empty()) failures.pop_back();
        return "no video encoder could be opened (" +
               (failures.empty() ? std::string("none takes yuv420p") : failures.substr(1)) + ")";
    }
    if (settings_.encoder.empty() && encoderName_ != "libx264") {
        VideoLog("libx264 is not available; recording with the " + encoderName_ + " encoder");
    }

    videoStream_ = avformat_new_stream(format_, nullptr);
    if (videoStream_ == nullptr) return "out of memory setting up the video stream";
    // This is a request; writing the header may change the stream's time base, which is why Drain
    // rescales timestamps.
    videoStream_->time_base = video_->time_base;
    videoStream_->avg_frame_rate = rate;
    // Copied after the codec was opened, because opening fills in the setup data that the header
    // needs.
    avcodec_parameters_from_context(videoStream_->codecpar, video_.get());

    videoFrame_.reset(av_frame_alloc());
    if (videoFrame_ == nullptr) return "out of memory setting up the video frame";
    videoFrame_->format = AV_PIX_FMT_YUV420P;
    videoFrame_->width = settings_.width;
    videoFrame_->height = settings_.height;
    if (int rc = av_frame_get_buffer(videoFrame_.get(), 0); rc < 0) {
        return "cannot allocate video frames: " + AvErrorText(rc);
    }
    // Both sizes are the same, so this converts colours and halves the colour planes without
    // scaling the picture.
    sws_.reset(sws_getContext(settings_.width, settings_.height, AV_PIX_FMT_RGBA, settings_.width,
                              settings_.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
                              nullptr));
    if (sws_ == nullptr) return "cannot set up the RGBA to yuv420p conversion";
    return {};
}

std::string MediaEncoder::OpenAudioCodec() {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (codec == nullptr) return "no AAC audio encoder is available";
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
    for (const AVSampleFormat* f = codec->sample_fmts; f != nullptr && *f != AV_SAMPLE_FMT_NONE;
         ++f) {
        // Either float layout will do, planar or interleaved; SendAudioFrame writes whichever was
        // chosen.
        if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT) {
            sampleFormat = *f;
            break;
        }
    }
    if (sampleFormat == AV_SAMPLE_FMT_NONE) return "the AAC encoder takes no float samples";

    audio_.reset(avcodec_alloc_context3(codec));
    if (audio_ == nullptr) return "out of memory setting up the audio encoder";
    audio_->sample_fmt = sampleFormat;
    audio_->sample_rate = settings_.audioSampleRate;
    av_channel_layout_default(&audio_->ch_layout, settings_.audioChannels);
    audio_->bit_rate = 64000 * settings_.audioChannels;
    // One tick is one sample, so the running sample count serves as the timestamp.
    audio_->time_base = AVRational{1, settings_.audioSampleRate};
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int rc = avcodec_open2(audio_.get(), codec, nullptr); rc < 0) {
        return "cannot open the AAC encoder: " + AvErrorText(rc);
    }

    audioStream_ = avformat_new_stream(format_, nullptr);
    if (audioStream_ == nullptr) return "out of memory setting up the audio stream";
    audioStream_->time_base = audio_->time_base;
    avcodec_parameters_from_context(audioStream_->codecpar, audio_.get());

    audioFrame_.reset(av_frame_alloc());
    if (audioFrame_ == nullptr) return "out of memory setting up the audio frame";
    audioFrame_->format = sampleFormat;
    // A frame_size of 0 means the encoder takes any length, and 1024 is used then.
    audioFrame_->nb_samples = audio_->frame_size > 0 ? audio_->frame_size : 1024;
    av_channel_layout_copy(&audioFrame_->ch_layout, &audio_->ch_layout);
    audioFrame_->sample_rate = settings_.audioSampleRate;
    if (int rc = av_frame_get_buffer(audioFrame_.get(), 0); rc < 0) {
        return "cannot allocate audio frames: " + AvErrorText(rc);
    }
    return {};
}

// Fills a gap while videoFrame_ still holds the old picture, then converts the new one over it.
// After slot 2, a frame for slot 5 first sends the old picture for slots 3 and 4. Before the first
// picture there is nothing to repeat, so no gap is filled. The pixels are read during the call and
// not kept.
std::string MediaEncoder::EncodeVideo(const uint8_t* rgba, int64_t frameNumber) {
    if (!headerWritten_) return "the recorder is not open";
    if (frameNumber < nextFrameNumber_) return "video frames must move forward in time";
    // The file stays constant-rate (what galleries and players expect): a skipped slot repeats
    // the picture before it, which costs next to nothing once encoded.
    while (framesEncoded_ > 0 && nextFrameNumber_ < frameNumber) {
        if (auto error = SendVideoFrame(nextFrameNumber_); !error.empty()) return error;
    }
    // Has to come before the conversion writes, or a picture the encoder still holds would change
    // under it.
    if (int rc = av_frame_make_writable(videoFrame_.get()); rc < 0) {
        return "cannot reuse the video frame: " + AvErrorText(rc);
    }
    const int stride = settings_.width * 4;
    const uint8_t* source[4] = {rgba, nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    if (settings_.rowsBottomUp) {
        // Starts at the last row and steps backwards, which flips the picture without a copy. For
        // 4x3 pixels the stride is 16, so rows are read from bytes 32, 16 and 0.
        source[0] = rgba + static_cast<ptrdiff_t>(stride) * (settings_.height - 1);
        strides[0] = -stride;
    }
    sws_scale(sws_.get(), source, strides, 0, settings_.height, videoFrame_->data,
              videoFrame_->linesize);
    return SendVideoFrame(frameNumber);
}

// Sends the picture in videoFrame_ for one frame slot.
std::string MediaEncoder::SendVideoFrame(int64_t frameNumber) {
    // The encoder may still hold the last picture; writable gives us a copy of it if so.
    if (int rc = av_frame_make_writable(videoFrame_.get()); rc < 0) {
        return "cannot reuse the video frame: " + AvErrorText(rc);
    }
    videoFrame_->pts = frameNumber;
    if (int rc = avcodec_send_frame(video_.get(), videoFrame_.get()); rc < 0) {
        return "video encoding failed: " + AvErrorText(rc);
    }
    ++framesEncoded_;
    nextFrameNumber_ = frameNumber + 1;
    return Drain(video_.get(), videoStream_);
}

// Gathers input of any length and sends it in whole encoder frames; the rest waits for the next
// call or for Finish. With 1024 samples per frame, a stereo push of 1500 sample frames sends 1024
// and leaves 476, which is 952 floats.
std::string MediaEncoder::EncodeAudio(const float* interleaved, size_t sampleFrames) {
    if (!headerWritten_) return "the recorder is not open";
    if (audio_ == nullptr) return "the recording has no audio track";
    const auto channels = static_cast<size_t>(settings_.audioChannels);
    pendingAudio_.insert(pendingAudio_.end(), interleaved, interleaved + sampleFrames * channels);
    const auto frameSamples = static_cast<size_t>(audioFrame_->nb_samples);
    while (pendingAudio_.size() >= frameSamples * channels) {
        if (auto error = SendAudioFrame(); !error.empty()) {
            return error;
        }
    }
    return {};
}

// Sends one encoder frame of the pending audio, zero-padded when less is pending.
std::string MediaEncoder::SendAudioFrame() {
    if (int rc = av_frame_make_writable(audioFrame_.get()); rc < 0) {
        return "cannot reuse the audio frame: " + AvErrorText(rc);
    }
    const int channels = settings_.audioChannels;
    const int frameSamples = audioFrame_->nb_samples;
    const auto available = static_cast<int>(pendingAudio_.size() / static_cast<size_t>(channels));
    const int used = std::min(frameSamples, available);
    for (int i = 0; i < frameSamples; ++i) {
        for (int c = 0; c < channels; ++c) {
            float value = i < used ? pendingAudio_[static_cast<size_t>(i * channels + c)] : 0.0f;
            // Planar data has one array per channel, interleaved data a single one. In stereo,
            // sample 5 of channel 1 goes to data[1][5] or to data[0][11].
            if (audio_->sample_fmt == AV_SAMPLE_FMT_FLTP) {
                reinterpret_cast<float*>(audioFrame_->data[c])[i] = value;
            } else {
                reinterpret_cast<float*>(audioFrame_->data[0])[i * channels + c] = value;
            }
        }
    }
    // A short last frame takes all that is left, which is what ends the loop in Finish.
    pendingAudio_.erase(pendingAudio_.begin(), pendingAudio_.begin() + used * channels);
    audioFrame_->pts = audioSamplesSent_;
    // Padding counts too, since the encoder receives a full frame either way.
    audioSamplesSent_ += frameSamples;
    if (int rc = avcodec_send_frame(audio_.get(), audioFrame_.get()); rc < 0) {
        return "audio encoding failed: " + AvErrorText(rc);
    }
    return Drain(audio_.get(), audioStream_);
}

// Takes out all packets that are ready. It follows every send, because an encoder may refuse new
// input until its output has been collected. One send can yield no packet or several.
std::string MediaEncoder::Drain(AVCodecContext* codec, AVStream* stream) {
    for (;;) {
        int rc = avcodec_receive_packet(codec, packet_.get());
        // Both are normal ends: the encoder wants more input, or it has been flushed completely.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return {};
        if (rc < 0) return "encoding failed: " + AvErrorText(rc);
        // Some encoders leave the duration at 0. One tick of the codec's time base is one slot, so
        // 1 is right before the rescaling but would not be after it.
        if (packet_->duration == 0 && codec == video_.get()) packet_->duration = 1;
        // For example, slot 3 at 1/30 becomes 1536 in a stream that counts in 1/15360.
        av_packet_rescale_ts(packet_.get(), codec->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        // Orders the packets of both tracks by time. It takes over the packet's data and leaves
        // packet_ blank for the next round.
        rc = av_interleaved_write_frame(format_, packet_.get());
        if (rc < 0) return "cannot write video file '" + path_ + "': " + AvErrorText(rc);
    }
}

std::string MediaEncoder::Finish() {
    if (!headerWritten_) return "the recorder is not open";
    std::string error;
    if (audio_ != nullptr) {
        // The sound track runs as long as the picture, silent where no samples came.
        const auto channels = static_cast<int64_t>(settings_.audioChannels);
        // 90 slots at 30 fps last 3 seconds, which is 144000 samples at 48000 Hz. If 100000 came
        // in, 44000 silent ones are added per channel. Sound that runs longer than the picture is
        // not cut.
        const auto wanted =
            static_cast<int64_t>(std::llround(static_cast<double>(nextFrameNumber_) /
                                              settings_.frameRate * settings_.audioSampleRate));
        const int64_t have =
            audioSamplesSent_ + static_cast<int64_t>(pendingAudio_.size()) / channels;
        if (wanted > have) {
            pendingAudio_.resize(
                pendingAudio_.size() + static_cast<size_t>((wanted - have) * channels), 0.0f);
        }
        while (error.empty() && !pendingAudio_.empty()) error = SendAudioFrame();
    }
    if (error.empty()) {
        // A null frame starts the flush: the encoder gives up pictures it held back, and Drain
        // then runs until AVERROR_EOF.
        avcodec_send_frame(video_.get(), nullptr);
        error = Drain(video_.get(), videoStream_);
    }
    if (error.empty() && audio_ != nullptr) {
        avcodec_send_frame(audio_.get(), nullptr);
        error = Drain(audio_.get(), audioStream_);
    }
    // A recording with sound but no picture fails here as well, and its file is deleted below.
    if (error.empty() && framesEncoded_ == 0) error = "no frames were recorded";
    if (error.empty()) {
        // Writes the index and moves it to the front of the file, so it has to run while the file
        // is still open.
        if (int rc = av_write_trailer(format_); rc < 0) {
            error = "cannot write video file '" + path_ + "': " + AvErrorText(rc);
        }
    }
    if (!error.empty()) {
        // fileOpen_ is still true at this point, so Abort deletes the incomplete file.
        Abort();
        return error;
    }
    headerWritten_ = false;
    // Cleared so that a later Abort, such as the one in the destructor, leaves the finished file
    // in place.
    fileOpen_ = false;
    Release();
    return {};
}

void MediaEncoder::Abort() {
    // Remembered before the flag is cleared. The file is closed by Release before it is removed,
    // because some systems refuse to delete an open one, and a failed removal is ignored.
    bool removeFile = fileOpen_;
    headerWritten_ = false;
    fileOpen_ = false;
    Release();
    if (removeFile) {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
}

// Frees what Open set up and can run repeatedly or after a partial setup. The slot and frame
// counters stay as they are until the next Open.
void MediaEncoder::Release() {
    if (format_ != nullptr) {
        if (format_->pb != nullptr && !(format_->oformat->flags & AVFMT_NOFILE)) {
            // The file was opened with avio_open, and freeing the format context does not close
            // it.
            avio_closep(&format_->pb);
        }
        avformat_free_context(format_);
        format_ = nullptr;
    }
    video_.reset();
    audio_.reset();
    // The streams belong to the format context freed above, so the pointers are just cleared.
    videoStream_ = nullptr;
    audioStream_ = nullptr;
    videoFrame_.reset();
    audioFrame_.reset();
    sws_.reset();
    pendingAudio_.clear();
    audioSamplesSent_ = 0;
}

}  // namespace detail
