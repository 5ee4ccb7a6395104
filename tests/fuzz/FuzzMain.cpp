// libFuzzer's entry for one target, chosen by KESTRANI_FUZZ_ENTRY at build time.
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return KESTRANI_FUZZ_ENTRY(data, size);
}
