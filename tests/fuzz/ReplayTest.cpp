// Every seed and every crash the fuzzers ever found, replayed through its target on every
// test run (with whatever compiler and sanitizers the suite was built with).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/fuzz/FuzzTargets.h"

namespace fs = std::filesystem;

namespace {
// The name is both the folder under corpus and crashes and the suffix of the test's name, so it
// may hold only letters, digits and underscores.
struct Target {
    const char* name;
    int (*entry)(const std::uint8_t*, std::size_t);
};

class FuzzReplay : public ::testing::TestWithParam<Target> {};

std::vector<fs::path> InputsOf(const std::string& target) {
    std::vector<fs::path> files;
    for (const char* kind : {"corpus", "crashes"}) {
        const fs::path dir = fs::path(KESTRANI_FUZZ_DIR) / kind / target;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file() && entry.path().filename() != "README")
                files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting gives each run the same order, which matters where
    // inputs share the one engine world.
    std::sort(files.begin(), files.end());
    return files;
}
}  // namespace

TEST_P(FuzzReplay, EverySeedAndCrashPasses) {
    const std::vector<fs::path> inputs = InputsOf(GetParam().name);
    // Without this, a missing or misnamed folder would pass with nothing replayed.
    ASSERT_FALSE(inputs.empty()) << "no seeds for " << GetParam().name;
    for (const fs::path& file : inputs) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        // The braces matter: with parentheses this would declare a function instead of a vector.
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        // ADD_FAILURE does not end the test, so the target runs on past the broken check and the
        // later files are still replayed.
        SetFuzzFailureHandler([](const std::string& why) { ADD_FAILURE() << why; });
        // A crash here names the input in the line before it.
        std::fprintf(stderr, "replaying %s\n", file.c_str());
        GetParam().entry(bytes.data(), bytes.size());
        // An empty handler brings back the default, print and abort.
        SetFuzzFailureHandler({});
    }
}

// The row "pack" reads corpus/pack and crashes/pack and runs as
// Targets/FuzzReplay.EverySeedAndCrashPasses/pack. A new target needs a row here and at least one
// input file.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay,
                         ::testing::Values(Target{"data_record", FuzzDataRecord},
                                           Target{"config_document", FuzzConfigDocument},
                                           Target{"pack", FuzzPack}, Target{"script", FuzzScript},
                                           Target{"model", FuzzModel}, Target{"image", FuzzImage},
                                           Target{"animator_controller", FuzzAnimatorController},
                                           Target{"material", FuzzMaterial},
                                           Target{"mesh_document", FuzzMeshDocument},
                                           Target{"pose_file", FuzzPoseFile},
                                           Target{"os_state", FuzzOsState},
                                           Target{"room_document", FuzzRoomDocument},
                                           Target{"string_table", FuzzStringTable}),
                         [](const auto& info) { return std::string(info.param.name); });
