/*
 * Exercises the reading and writing of zip packs, from plain round trips to hostile input. Good
 * packs come from PackWriter, whose output must not depend on the order of adding or on the clock.
 * Bad ones come from RawZip, which skips the writer's checks, and some are then altered byte by
 * byte through the header helpers. Opening is expected to refuse bad names and sizes, while damage
 * to an entry's content shows only when that entry is read. Errors are matched by text, since they
 * must name the pack and, where one is to blame, the entry.
 */
#include "platform/assets/PackArchive.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <ctime>
#include <optional>

#include "platform/assets/PackWriter.h"
#include "tests/platform/assets/TestFiles.h"

using namespace assets_test;

namespace {

// The paths are deliberately out of alphabetical order, so a reader or writer that kept insertion
// order would be noticed. The set mixes noise under media extensions, an empty entry and 1 MiB of
// one repeated letter that compresses very well.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> SampleEntries() {
    return {
        {"prefabs/Menu.prefab.json", Bytes(R"({"objects": [{"id": 1, "name": "Root"}]})")},
        {"textures/card.png", NoiseBytes(5000, 1)},
        {"audio/loop.ogg", NoiseBytes(3000, 2)},
        {"data/empty.bin", {}},
        {"data/big.txt", std::vector<std::uint8_t>(1 << 20, 'k')},
        {"video/intro.mp4", NoiseBytes(7000, 3)},
    };
}

// Gives the same entries in either order of adding. On failure it records the error and returns no
// bytes, because gtest's ASSERT macros cannot be used in a function that returns a value.
std::vector<std::uint8_t> WriteSample(bool reversed) {
    auto entries = SampleEntries();
    if (reversed) std::reverse(entries.begin(), entries.end());
    PackWriter writer("sample");
    for (auto& [path, bytes] : entries) EXPECT_TRUE(writer.Add(path, bytes));
    auto written = writer.Write();
    EXPECT_TRUE(written) << written.error();
    return written ? *written : std::vector<std::uint8_t>{};
}

// Zip fields are little-endian: 1000, which is 0x3E8, is stored as E8 03 00 00. The four bytes at
// the offset must exist already.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Low byte first: the bytes 09 00 give 9.
std::uint16_t GetU16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Rewrites the sizes an entry declares, in its local header and in the central directory alike,
// so that only the size checks can object.
void PatchSizes(std::vector<std::uint8_t>& zip, const std::string& name,
                std::optional<std::uint32_t> compressed, std::optional<std::uint32_t> size) {
    // A local header starts with PK 3 4 and a central one with PK 1 2. The fields are the same but
    // sit at different offsets, hence the paired numbers below: the name starts at 30 or 46, its
    // length is at 26 or 28, the compressed size at 18 or 20 and the full size at 22 or 24.
    int patched = 0;
    for (std::size_t at = 0; at + 46 < zip.size(); ++at) {
        if (zip[at] != 'P' || zip[at + 1] != 'K') continue;
        const bool local = zip[at + 2] == 3 && zip[at + 3] == 4;
        const bool central = zip[at + 2] == 1 && zip[at + 3] == 2;
        if (!local && !central) continue;
        const std::size_t nameAt = at + (local ? 30 : 46);
        const std::uint16_t nameLength = GetU16(zip, at + (local ? 26 : 28));
        // Signature bytes can also turn up by chance inside entry data, so the name has to match
        // as well.
        if (std::string(zip.begin() + nameAt, zip.begin() + nameAt + nameLength) != name) continue;
        if (compressed) PutU32(zip, at + (local ? 18 : 20), *compressed);
        if (size) PutU32(zip, at + (local ? 22 : 24), *size);
        ++patched;
    }
    // One local and one central header make two. A failure here returns from this helper only; the
    // calling test goes on.
    ASSERT_EQ(patched, 2) << "entry " << name << " not found in both headers";
}

// Works for the first entry only, whose local header starts at byte 0. The data follows the fixed
// 30 bytes, the name and the extra field: with the name "notes.txt" and no extra field that is 30
// + 9 + 0 = 39.
std::size_t DataOffset(const std::vector<std::uint8_t>& zip) {
    return 30 + GetU16(zip, 26) + GetU16(zip, 28);
}

TEST(PackArchiveTest, WrittenPackReadsBackEveryEntry) {
    const auto bytes = WriteSample(false);
    auto pack = PackArchive::FromBytes("sample", bytes);
    ASSERT_TRUE(pack) << pack.error();
    EXPECT_EQ(pack->name(), "sample");
    EXPECT_EQ(pack->byteSize(), bytes.size());

    auto expected = SampleEntries();
    // Pairs compare by path first and the paths are unique, so this is path order, the order in
    // which the archive must list its entries whatever order they were added in.
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(pack->entries().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [path, content] = expected[i];
        SCOPED_TRACE(path);
        EXPECT_EQ(pack->entries()[i].path, path);
        EXPECT_EQ(pack->entries()[i].size, content.size());
        const auto read = pack->Read(path);
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(*read, content);
    }
    // Media that is compressed already is stored; text is deflated.
    EXPECT_EQ(pack->Find("textures/card.png")->compressedSize, 5000u);
    // The entry is 1,048,576 bytes long, so staying below 10,000 proves it was compressed.
    EXPECT_LT(pack->Find("data/big.txt")->compressedSize, 10'000u);

    const auto missing = pack->Read("textures/missing.png");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "pack 'sample': entry 'textures/missing.png' is not in the pack");
}

TEST(PackArchiveTest, WritingIsDeterministic) {
    const auto first = WriteSample(false);
    // Adding the entries in reverse must still give identical bytes, otherwise equal content would
    // get different version hashes.
    EXPECT_EQ(WriteSample(true), first);

    // No wall-clock time in the archive: every entry carries the same fixed date.
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves ownership of the buffer with the vector, which therefore has to outlive the
    // archive.
    zip_source_t* source = zip_source_buffer_create(first.data(), first.size(), 0, &error);
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    ASSERT_NE(zip, nullptr);
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st), 0);
        std::tm local{};
        // Zip dates hold local time without a zone and libzip converts them as such, so converting
        // back with localtime gives the stored date in whichever zone the test runs.
        localtime_r(&st.mtime, &local);
        EXPECT_EQ(local.tm_year + 1900, 1980) << st.name;
        // Day 0 of the year is the first of January.
        EXPECT_EQ(local.tm_yday, 0) << st.name;
    }
    // Closes without writing and also frees the source, which the archive has owned since it was
    // opened.
    zip_discard(zip);
    zip_error_fini(&error);
}

TEST(PackArchiveTest, FileRoundTripAndVersionHash) {
    TempFolder folder;
    PackWriter writer("scene1");
    ASSERT_TRUE(writer.Add("a.json", std::string_view("{}")));
    const auto hash = writer.WriteFile(folder / "scene1");
    ASSERT_TRUE(hash) << hash.error();
    // The hash returned by the writer has to describe the bytes that really reached the disk, so
    // it is compared with a hash of the file read back.
    EXPECT_EQ(*hash, Hash128::Compute(ReadFile(folder / "scene1")));

    auto pack = PackArchive::FromFile("scene1", folder / "scene1");
    ASSERT_TRUE(pack) << pack.error();
    EXPECT_EQ(*pack->ReadText("a.json"), "{}");

    const auto missing = PackArchive::FromFile("scene2", folder / "scene2");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("pack 'scene2'"), std::string::npos) << missing.error();
}

TEST(PackArchiveTest, EmptyPackAndFolderEntries) {
    // A pack without entries is still a proper archive and opens, unlike a buffer of zero bytes,
    // which is refused further down.
    const auto empty = PackWriter("none").Write();
    ASSERT_TRUE(empty);
    auto pack = PackArchive::FromBytes("none", *empty);
    ASSERT_TRUE(pack) << pack.error();
    EXPECT_TRUE(pack->entries().empty());

    auto withFolders =
        PackArchive::FromBytes("dirs", RawZip({{"dir/", ""}, {"dir/a.txt", "a"}}, true));
    ASSERT_TRUE(withFolders) << withFolders.error();
    // The folder entry "dir/" is accepted but not listed; only real files count as entries.
    ASSERT_EQ(withFolders->entries().size(), 1u);
    EXPECT_EQ(withFolders->entries()[0].path, "dir/a.txt");
}

TEST(PackArchiveTest, EntriesThatLeaveThePackAreRejected) {
    // The last name ends in a slash like a folder entry, so the check has to cover those too
    // although they are never listed.
    for (const std::string name :
         {"../evil.txt", "a/../../evil.txt", "/etc/passwd", "C:/evil.txt", "a\\..\\evil.txt",
          "a//b.txt", "./a.txt", "a/./b.txt", "..", "../"}) {
        SCOPED_TRACE(name);
        const auto pack =
            PackArchive::FromBytes("bad", RawZip({{"ok.txt", "x"}, {name, "x"}}, true));
        // The harmless ok.txt does not save the pack: one bad name refuses the whole of it.
        ASSERT_FALSE(pack);
        EXPECT_NE(pack.error().find("pack 'bad': entry '" + name + "' is unsafe"),
                  std::string::npos)
            << pack.error();

        PackWriter writer("bad");
        // The writer refuses the same names, which is why the archive above is built without it.
        EXPECT_FALSE(writer.Add(name, std::string_view("x")));
    }
}

TEST(PackArchiveTest, ImplausibleDeclaredSizesAreRejectedBeforeReading) {
    struct Case {
        // Each case changes one declared size and leaves the other alone; an empty optional means
        // untouched.
        const char* what;
        bool store;
        std::optional<std::uint32_t> compressed;
        std::optional<std::uint32_t> size;
        const char* message;
    };
    const std::string content(64, 'z');
    // The content is really 64 bytes. 200,000,000 gets past the entry cap, but deflate expands at
    // most about 1032 to 1, far less than the few compressed bytes here would need. A stored entry
    // must declare equal sizes, so 1000 against 64 contradicts itself.
    for (const Case& c : {
             Case{"past the entry cap", false, std::nullopt, 0xF0000000u, "more than the limit"},
             Case{"beyond what deflate can expand to", false, std::nullopt, 200'000'000u,
                  "compressed bytes"},
             Case{"stored with a different size", true, std::nullopt, 1000u,
                  "is stored but declares 1000 bytes"},
             Case{"more compressed bytes than the pack", false, 0x7FFFFFF0u, std::nullopt,
                  "is not a valid zip archive"},
         }) {
        SCOPED_TRACE(c.what);
        auto zip = RawZip({{"big.bin", content}}, c.store);
        PatchSizes(zip, "big.bin", c.compressed, c.size);
        const auto pack = PackArchive::FromBytes("huge", zip);
        ASSERT_FALSE(pack);
        EXPECT_NE(pack.error().find("pack 'huge'"), std::string::npos) << pack.error();
        EXPECT_NE(pack.error().find(c.message), std::string::npos) << pack.error();
    }

    PackArchive::Limits small;
    small.maxEntrySize = 8;
    const auto capped = PackArchive::FromBytes("capped", RawZip({{"a.bin", content}}, true), small);
    ASSERT_FALSE(capped);
    EXPECT_NE(capped.error().find("entry 'a.bin' declares 64 bytes, more than the limit of 8"),
              std::string::npos)
        << capped.error();

    // Back to the defaults, so that the lowered entry cap plays no part in the next check.
    small = {};
    small.maxPackSize = 100;
    TempFolder folder;
    // Headers alone push this past 100 bytes: 30 + 5 + 64 for the entry, 46 + 5 in the directory
    // and 22 for the end record make at least 172.
    WriteFile(folder / "p", RawZip({{"a.bin", content}}, true));
    const auto tooBig = PackArchive::FromFile("p", folder / "p", small);
    ASSERT_FALSE(tooBig);
    EXPECT_NE(tooBig.error().find("more than the limit of 100"), std::string::npos)
        << tooBig.error();
}

TEST(PackArchiveTest, DamagedOrTruncatedBytesGiveErrorsNamingPackAndEntry) {
    auto zip = RawZip({{"notes.txt", std::string(10'000, 'n') + "end"}}, false);
    // Flips bits within the compressed data and leaves the headers intact, so opening still
    // succeeds and the fault appears only on reading.
    zip[DataOffset(zip) + 3] ^= 0x5A;
    auto pack = PackArchive::FromBytes("damaged", zip);
    ASSERT_TRUE(pack) << pack.error();
    const auto read = pack->Read("notes.txt");
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().find("pack 'damaged': entry 'notes.txt'"), std::string::npos)
        << read.error();

    auto truncated = WriteSample(false);
    // A zip is found through the record at its end, which is lost when the second half is cut off.
    truncated.resize(truncated.size() / 2);
    const auto cut = PackArchive::FromBytes("cut", truncated);
    ASSERT_FALSE(cut);
    EXPECT_NE(cut.error().find("pack 'cut': is not a valid zip archive"), std::string::npos)
        << cut.error();

    const auto nothing = PackArchive::FromBytes("nothing", {});
    ASSERT_FALSE(nothing);
    EXPECT_EQ(nothing.error(), "pack 'nothing': is empty (0 bytes)");

    const auto text = PackArchive::FromBytes("text", Bytes("this is not a zip archive at all"));
    EXPECT_FALSE(text);
}

}  // namespace

// Each entry may pass alone while all of them together claim far more than a pack may hold.
TEST(PackArchiveTest, TheTotalOfAllEntriesIsCapped) {
    // Two entries of 64 bytes make 128 and fit within 150; three make 192 and do not, though each
    // is below the entry limit of 100.
    PackArchive::Limits limits;
    limits.maxEntrySize = 100;
    limits.maxTotalSize = 150;
    const std::string content(64, 'z');
    const auto two = PackArchive::FromBytes(
        "two", RawZip({{"a.bin", content}, {"b.bin", content}}, false), limits);
    EXPECT_TRUE(two) << two.error();
    const auto three = PackArchive::FromBytes(
        "three", RawZip({{"a.bin", content}, {"b.bin", content}, {"c.bin", content}}, false),
        limits);
    ASSERT_FALSE(three);
    EXPECT_NE(three.error().find("pack 'three': declares more than 150 bytes of content in all"),
              std::string::npos)
        << three.error();

    // Eight entries each declaring 600 MiB from enough compressed bytes: every one within the
    // entry limit, not together.
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 8; ++i) {
        const auto noise = NoiseBytes(700'000, static_cast<unsigned>(10 + i));  // does not compress
        entries.push_back(
            {"e" + std::to_string(i) + ".bin", std::string(noise.begin(), noise.end())});
    }
    // 700,000 compressed bytes could expand to about 722 million, so a claim of 600 MiB, or
    // 629,145,600 bytes, is plausible for each entry. Eight of them claim 5,033,164,800 bytes, a
    // sum that no longer fits in 32 bits.
    auto zip = RawZip(entries, false);
    for (int i = 0; i < 8; ++i)
        PatchSizes(zip, "e" + std::to_string(i) + ".bin", std::nullopt, 600u << 20);
    const auto claimed = PackArchive::FromBytes("claimed", zip);
    ASSERT_FALSE(claimed);
    EXPECT_NE(claimed.error().find("of content in all"), std::string::npos) << claimed.error();
}

// A large compressed entry is never inflated whole; it can be read in pieces. A stored one is
// handed out where it lies in the pack, and still checked.
TEST(PackArchiveTest, LargeEntriesAreStreamedOrReadInPlace) {
    PackArchive::Limits limits;
    limits.maxWholeInflate = 1000;
    std::string big(300'000, 'b');
    // Every seventh byte varies, so lost or swapped pieces would show in the comparison; a run of
    // one letter would hide a swap.
    for (std::size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 23);
    const auto deflated = PackArchive::FromBytes(
        "deflated", RawZip({{"big.bin", big}, {"small.bin", "tiny"}}, false), limits);
    ASSERT_TRUE(deflated) << deflated.error();
    const auto whole = deflated->ReadEntry("big.bin");
    ASSERT_FALSE(whole);
    EXPECT_NE(whole.error().find("read it in pieces"), std::string::npos) << whole.error();
    // At 4 bytes this entry is below the limit of 1000 and is still inflated whole from the same
    // pack.
    EXPECT_EQ(deflated->ReadText("small.bin").value(), "tiny");
    std::string streamed;
    std::size_t pieces = 0;
    const auto read = deflated->ReadChunks("big.bin", [&](std::span<const std::uint8_t> piece) {
        streamed.append(piece.begin(), piece.end());
        ++pieces;
        return true;
    });
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(streamed, big);

    auto zip = RawZip({{"big.png", big}}, true);
    // Taken before the move: moving a vector hands over its buffer, so this address stays valid as
    // long as the buffer is not copied.
    const std::uint8_t* base = zip.data();
    const std::size_t size = zip.size();
    const auto stored = PackArchive::FromBytes("stored", std::move(zip), limits);
    ASSERT_TRUE(stored) << stored.error();
    const auto view = stored->ReadEntry("big.png");
    ASSERT_TRUE(view) << view.error();
    // The view has to lie between the two ends of the original buffer, which proves that no copy
    // was made. The inflate limit does not stop it, although the entry is 300,000 bytes long.
    EXPECT_GE(view->span().data(), base);
    EXPECT_LE(view->span().data() + view->span().size(), base + size);
    EXPECT_EQ(std::string(view->span().begin(), view->span().end()), big);

    auto damaged = RawZip({{"big.png", big}}, true);
    // A single flipped bit in stored data upsets no decompressor and changes no size; only
    // comparing the content with its recorded checksum can reveal it.
    damaged[DataOffset(damaged) + 1000] ^= 0x01;
    const auto bad = PackArchive::FromBytes("damaged", damaged);
    ASSERT_TRUE(bad) << bad.error();
    const auto badView = bad->ReadEntry("big.png");
    ASSERT_FALSE(badView);
    EXPECT_NE(badView.error().find("is damaged"), std::string::npos) << badView.error();
}
