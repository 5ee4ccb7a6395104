/*
 * Turns encoded sound, or samples made in code, into clips of interleaved floats, with libsndfile
 * doing the decoding. A file or byte span is decoded before the call returns: Decode checks the
 * header, ReadSamples collects the body and Create builds the clip. The deferred path checks the
 * header at once, leaves the body to a std::async task and parks the bytes and future in Pending,
 * until the first Settle reaches Finish, which moves the result in. The settled_ flag joins the
 * two halves: it is lowered before the clip is handed out and raised once its fields are final.
 */
#include "platform/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <system_error>

#include "platform/engine/Debug.h"

namespace detail {
namespace {

constexpr int kMaxChannels = 8;
constexpr int kMaxFrequency = 384000;

// Read-only view of a byte buffer for libsndfile's virtual I/O.
struct ByteReader {
    std::span<const std::uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t ByteLength(void* user) {
    return static_cast<sf_count_t>(static_cast<ByteReader*>(user)->bytes.size());
}

// Keeps the position within 0..size, which ByteRead relies on. With 100 bytes, SEEK_END and -10
// land on 90; a target of 100 is accepted as the end, while 101 returns -1 and leaves the position
// alone.
sf_count_t ByteSeek(sf_count_t offset, int whence, void* user) {
    auto* reader = static_cast<ByteReader*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = reader->position;
    if (whence == SEEK_END) base = static_cast<sf_count_t>(reader->bytes.size());
    const sf_count_t target = base + offset;
    if (target < 0 || target > static_cast<sf_count_t>(reader->bytes.size())) return -1;
    reader->position = target;
    return target;
}

sf_count_t ByteRead(void* out, sf_count_t count, void* user) {
    auto* reader = static_cast<ByteReader*>(user);
    const sf_count_t left = static_cast<sf_count_t>(reader->bytes.size()) - reader->position;
    // A read near the end is cut short: at position 90 of 100, a request for 20 gives 10, and the
    // next one gives 0.
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, left);
    if (n > 0) std::memcpy(out, reader->bytes.data() + reader->position, static_cast<size_t>(n));
    reader->position += n;
    return n;
}

sf_count_t ByteWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t ByteTell(void* user) {
    return static_cast<ByteReader*>(user)->position;
}

std::string Prefix(const std::string& name) {
    return "audio clip '" + name + "': ";
}

std::string CheckHeader(const SF_INFO& info, const std::string& name) {
    if (info.channels < 1 || info.channels > kMaxChannels)
        return Prefix(name) + "unsupported channel count " + std::to_string(info.channels);
    if (info.samplerate < 1 || info.samplerate > kMaxFrequency)
        return Prefix(name) + "unsupported sample rate " + std::to_string(info.samplerate);
    return {};
}

// Decoders may hand back slightly out-of-range floats; keep mixing inputs bounded.
void Bound(std::vector<float>& samples) {
    // The finite test has to come first, because clamp would let a NaN through. An infinity
    // becomes silence rather than full scale.
    for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

// Decodes everything from an open handle, then closes it. Reads in chunks rather
// than trusting the frame count in the header, which a damaged file can inflate.
Result<std::vector<float>> ReadSamples(SNDFILE* file, int channels, const std::string& name) {
    // Closes the handle on every way out, including the early error return and an exception from a
    // growing vector.
    struct Closer {
        SNDFILE* file;
        ~Closer() { sf_close(file); }
    } closer{file};

    std::vector<float> data;
    constexpr sf_count_t kChunkFrames = 4096;
    std::vector<float> chunk(static_cast<size_t>(kChunkFrames * channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(file, chunk.data(), kChunkFrames);
        if (got <= 0) break;
        // libsndfile counts frames here while the vectors count floats: 1000 stereo frames are
        // 2000 samples.
        const auto count = static_cast<size_t>(got * channels);
        // Tested before the insert, so the vector never grows past the limit however long the body
        // runs.
        if (static_cast<std::int64_t>(data.size() + count) > AudioClip::kMaxSamples)
            return Error{Prefix(name) + "too long to decode"};
        data.insert(data.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
    }
    // The loop ends the same way at the end of the sound and on a read error, so the handle is
    // asked which it was while it is still open.
    if (sf_error(file) != SF_ERR_NO_ERROR)
        return Error{Prefix(name) + "decode failed: " + sf_strerror(file)};
    return data;
}

// Takes over the handle: it is closed here when the header is refused, and by ReadSamples
// otherwise, so callers must not close it again.
AudioClipResult Decode(SNDFILE* file, const SF_INFO& info, const std::string& name) {
    if (std::string error = CheckHeader(info, name); !error.empty()) {
        sf_close(file);
        return Error{std::move(error)};
    }
    Result<std::vector<float>> data = ReadSamples(file, info.channels, name);
    if (!data) return Error{data.error()};
    return AudioClip::Create(name, info.channels, info.samplerate, std::move(*data));
}

}  // namespace
}  // namespace detail

// Divides by the channel count, so callers check that it is at least 1 first. The frame count is
// taken before the samples are moved away, which holds because frames_ is declared ahead of data_.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> data)
    : name_(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      frames_(static_cast<std::int64_t>(data.size()) / channels),
      data_(std::move(data)) {
    Asset::name = name_;
}

// The encoded bytes and the worker decoding them. The future is the last member, so it
// is destroyed first, waiting for a worker still reading the bytes.
struct AudioClip::Pending {
    std::vector<std::uint8_t> bytes;
    detail::ByteReader reader;
    SF_VIRTUAL_IO io{&detail::ByteLength, &detail::ByteSeek, &detail::ByteRead, &detail::ByteWrite,
                     &detail::ByteTell};
    std::future<Result<std::vector<float>>> samples;
};

AudioClip::~AudioClip() = default;

bool AudioClip::DecodeEnded() const {
    if (Decoded()) return true;
    // A decode put off for want of a thread runs at first use, so it has not ended.
    return pending_ &&
           pending_->samples.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Runs its body once even if several callers arrive together; the others wait in call_once until
// the fields are filled.
void AudioClip::Finish() const {
    std::call_once(finished_, [this] {
        if (pending_) {
            Result<std::vector<float>> samples = pending_->samples.get();
            if (samples) {
                data_ = std::move(*samples);
            } else {
                decodeError_ = samples.error();
                Debug::LogError(decodeError_);
            }
            // After a failed decode data_ is still empty, so this gives 0 frames and the clip
            // plays as silence.
            frames_ = static_cast<std::int64_t>(data_.size()) / channels_;
            // Frees the encoded bytes and the spent future. DecodeEnded tests Decoded() first and
            // so does not query a future whose result was taken.
            pending_.reset();
        }
        // Comes last: the release store pairs with the acquire loads in Decoded and Settle, so a
        // thread that sees true also sees the finished samples, frame count and error.
        settled_.store(true, std::memory_order_release);
    });
}

AudioClipResult AudioClip::Create(std::string name, int channels, int frequency,
                                  std::vector<float> samples) {
    if (channels < 1 || channels > detail::kMaxChannels)
        return Error{detail::Prefix(name) + "channel count must be 1.." +
                     std::to_string(detail::kMaxChannels)};
    if (frequency < 1 || frequency > detail::kMaxFrequency)
        return Error{detail::Prefix(name) + "frequency must be 1.." +
                     std::to_string(detail::kMaxFrequency)};
    // Seven samples in two channels would leave half a frame, so they are refused; eight make 4
    // frames.
    if (samples.size() % static_cast<size_t>(channels) != 0)
        return Error{detail::Prefix(name) + "sample count is not a whole number of frames"};
    detail::Bound(samples);
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(name), channels, frequency, std::move(samples)));
}

AudioClipResult AudioClip::LoadFile(const std::filesystem::path& path, std::string name) {
    if (name.empty()) name = path.stem().string();
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // With no handle to ask, sf_strerror(nullptr) reports why the last open failed.
    if (!file)
        return Error{detail::Prefix(name) + "cannot read '" + path.string() +
                     "': " + sf_strerror(nullptr)};
    return detail::Decode(file, info, name);
}

AudioClipResult AudioClip::LoadBytes(std::span<const std::uint8_t> bytes, std::string name) {
    if (bytes.empty()) return Error{detail::Prefix(name) + "no data"};
    SF_VIRTUAL_IO io{&detail::ByteLength, &detail::ByteSeek, &detail::ByteRead, &detail::ByteWrite,
                     &detail::ByteTell};
    // The reader can live on the stack because Decode closes the handle before this function
    // returns.
    detail::ByteReader reader{bytes};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &reader);
    if (!file) return Error{detail::Prefix(name) + "not a readable sound: " + sf_strerror(nullptr)};
    return detail::Decode(file, info, name);
}

AudioClipResult AudioClip::LoadBytesDeferred(std::vector<std::uint8_t> bytes, std::string name) {
    if (bytes.empty()) return Error{detail::Prefix(name) + "no data"};
    auto pending = std::make_unique<Pending>();
    pending->bytes = std::move(bytes);
    // Points into the vector owned by the same heap object, so the view and the reader's address
    // stay valid when the unique_ptr is later moved into the clip.
    pending->reader.bytes = pending->bytes;
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&pending->io, SFM_READ, &info, &pending->reader);
    if (!file) return Error{detail::Prefix(name) + "not a readable sound: " + sf_strerror(nullptr)};
    if (std::string error = detail::CheckHeader(info, name); !error.empty()) {
        sf_close(file);
        return Error{std::move(error)};
    }
    // Starts with no samples and 0 frames; the header check above guarantees a usable channel
    // count for the constructor's division.
    std::shared_ptr<AudioClip> clip(new AudioClip(name, info.channels, info.samplerate, {}));
    // Captures copies and not the clip, so the worker never writes the clip's fields; Finish moves
    // the result in. Bound is called here because this path does not go through Create.
    auto decode = [file, channels = info.channels, name] {
        Result<std::vector<float>> samples = detail::ReadSamples(file, channels, name);
        if (samples) detail::Bound(*samples);
        return samples;
    };
    try {
        pending->samples = std::async(std::launch::async, decode);
    } catch (const std::system_error&) {
        // No thread to be had: decode on first use instead.
        pending->samples = std::async(std::launch::deferred, decode);
    }
    clip->pending_ = std::move(pending);
    // A new clip counts as settled, so without this Samples() would skip Finish and report 0
    // frames. No one else holds the clip yet.
    clip->settled_.store(false, std::memory_order_release);
    return std::shared_ptr<const AudioClip>(std::move(clip));
}
