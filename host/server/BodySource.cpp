/*
 * Serves bytes at any offset from a text, a generated pattern, a file or a slice of another body,
 * all behind one interface. Each Read is given its offset and no body keeps a reading position, so
 * calls may come in any order. A slice only shifts the offset and hands the read to the body it
 * shares.
 */
#include "host/server/BodySource.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace detail {

namespace {

constexpr std::size_t kPatternPeriod = 65521;

// Fills the table on first use with a fixed seed, so the bytes are the same in every run.
const std::array<char, kPatternPeriod>& Pattern() {
    static const auto pattern = [] {
        std::array<char, kPatternPeriod> bytes{};
        std::uint32_t state = 0x2545F491u;
        for (auto& byte : bytes) {
            state = state * 1664525u + 1013904223u;
            // Takes the top byte because the low bits of such a generator repeat after short
            // cycles. The 32-bit multiplication above wraps by design.
            byte = static_cast<char>(state >> 24);
        }
        return bytes;
    }();
    return pattern;
}

class Text final : public BodySource {
public:
    explicit Text(std::string text) : text_(std::move(text)) {}
    std::uint64_t size() const override { return text_.size(); }
    bool Read(std::uint64_t offset, char* out, std::size_t size) override {
        if (offset + size > text_.size()) return false;
        std::memcpy(out, text_.data() + offset, size);
        return true;
    }

private:
    std::string text_;
};

class Generated final : public BodySource {
public:
    explicit Generated(std::uint64_t size) : size_(size) {}
    std::uint64_t size() const override { return size_; }
    bool Read(std::uint64_t offset, char* out, std::size_t size) override {
        if (offset + size > size_) return false;
        FillGenerated(offset, out, size);
        return true;
    }

private:
    std::uint64_t size_;
};

class File final : public BodySource {
public:
    // Takes over the descriptor and closes it when destroyed; a copy would close it a second time,
    // hence the deleted copies.
    File(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    ~File() override { ::close(fd_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    std::uint64_t size() const override { return size_; }
    bool Read(std::uint64_t offset, char* out, std::size_t size) override {
        while (size > 0) {
            // pread may return fewer bytes than asked, so the loop goes on from where it stopped.
            // A 0 means the file ended early, for instance because it shrank after its size was
            // taken.
            const ssize_t got = ::pread(fd_, out, size, static_cast<off_t>(offset));
            if (got <= 0) return false;
            out += got;
            offset += static_cast<std::uint64_t>(got);
            size -= static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    int fd_;
    std::uint64_t size_;
};

class Slice final : public BodySource {
public:
    // The shared pointer keeps the whole body alive for as long as the slice needs it.
    Slice(std::shared_ptr<BodySource> whole, std::uint64_t from, std::uint64_t length)
        : whole_(std::move(whole)), from_(from), length_(length) {}
    std::uint64_t size() const override { return length_; }
    bool Read(std::uint64_t offset, char* out, std::size_t size) override {
        if (offset + size > length_) return false;
        // With from_ 100, offset 20 reads the whole body at 120.
        return whole_->Read(from_ + offset, out, size);
    }

private:
    std::shared_ptr<BodySource> whole_;
    std::uint64_t from_;
    std::uint64_t length_;
};

}  // namespace

void FillGenerated(std::uint64_t offset, char* out, std::size_t size) {
    const auto& pattern = Pattern();
    // Only the first run can start inside the table; later ones start at 0. Offset 65520 with size
    // 3 copies the table's last byte, then its first two.
    std::size_t at = static_cast<std::size_t>(offset % kPatternPeriod);
    while (size > 0) {
        const std::size_t run = std::min(size, kPatternPeriod - at);
        std::memcpy(out, pattern.data() + at, run);
        out += run;
        size -= run;
        at = 0;
    }
}

std::unique_ptr<BodySource> TextBody(std::string text) {
    return std::make_unique<Text>(std::move(text));
}

std::unique_ptr<BodySource> GeneratedBody(std::uint64_t size) {
    return std::make_unique<Generated>(size);
}

std::unique_ptr<BodySource> FileBody(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // Seeking to the end gives the size; the moved position doesn't matter, since File reads with
    // pread.
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<File>(fd, static_cast<std::uint64_t>(end));
}

std::unique_ptr<BodySource> SliceBody(std::shared_ptr<BodySource> whole, std::uint64_t from,
                                      std::uint64_t length) {
    return std::make_unique<Slice>(std::move(whole), from, length);
}

}  // namespace detail
