#include "platform/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Decodes everything from an open handle, then closes it. Reads in chunks rather
// than trusting the frame count in the header, which a damaged file can inflate.
AudioClipResult Decode(SNDFILE* file, const SF_INFO& info, const std::string& name) {
    struct Closer {
        SNDFILE* file;
        ~Closer() { sf_close(file); }
    } closer{file};

    if (info.channels < 1 || info.channels > kMaxChannels)
        return Error{Prefix(name) + "unsupported channel count " + std::to_string(info.channels)};
    if (info.samplerate < 1 || info.samplerate > kMaxFrequency)
        return Error{Prefix(name) + "unsupported sample rate " + std::to_string(info.samplerate)};

    std::vector<float> data;
    constexpr sf_count_t kChunkFrames = 4096;
    std::vector<float> chunk(static_cast<size_t>(kChunkFrames * info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(file, chunk.data(), kChunkFrames);
        if (got <= 0) break;
        const auto count = static_cast<size_t>(got * info.channels);
        if (static_cast<std::int64_t>(data.size() + count) > AudioClip::kMaxSamples)
            return Error{Prefix(name) + "too long to decode"};
        data.insert(data.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
    }
    if (sf_error(file) != SF_ERR_NO_ERROR)
        return Error{Prefix(name) + "decode failed: " + sf_strerror(file)};
    return AudioClip::Create(name, info.channels, info.samplerate, std::move(data));
}

}  // namespace
}  // namespace detail

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> data)
    : name_(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      frames_(static_cast<std::int64_t>(data.size()) / channels),
      data_(std::move(data)) {
    Asset::name = name_;
}

AudioClipResult AudioClip::Create(std::string name, int channels, int frequency,
                                  std::vector<float> samples) {
    if (channels < 1 || channels > detail::kMaxChannels)
        return Error{detail::Prefix(name) + "channel count must be 1.." +
                     std::to_string(detail::kMaxChannels)};
    if (frequency < 1 || frequency > detail::kMaxFrequency)
        return Error{detail::Prefix(name) + "frequency must be 1.." +
                     std::to_string(detail::kMaxFrequency)};
    if (samples.size() % static_cast<size_t>(channels) != 0)
        return Error{detail::Prefix(name) + "sample count is not a whole number of frames"};
    // Decoders may hand back slightly out-of-range floats; keep mixing inputs bounded.
    for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(name), channels, frequency, std::move(samples)));
}

AudioClipResult AudioClip::LoadFile(const std::filesystem::path& path, std::string name) {
    if (name.empty()) name = path.stem().string();
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return Error{detail::Prefix(name) + "cannot read '" + path.string() +
                     "': " + sf_strerror(nullptr)};
    return detail::Decode(file, info, name);
}

AudioClipResult AudioClip::LoadBytes(std::span<const std::uint8_t> bytes, std::string name) {
    if (bytes.empty()) return Error{detail::Prefix(name) + "no data"};
    SF_VIRTUAL_IO io{&detail::ByteLength, &detail::ByteSeek, &detail::ByteRead, &detail::ByteWrite,
                     &detail::ByteTell};
    detail::ByteReader reader{bytes};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &reader);
    if (!file) return Error{detail::Prefix(name) + "not a readable sound: " + sf_strerror(nullptr)};
    return detail::Decode(file, info, name);
}
