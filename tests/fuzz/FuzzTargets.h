#pragma once
// The fuzz targets. Each takes one input and returns 0; a broken promise goes to FuzzFail,
// which aborts under libFuzzer (so the input is kept as a crash) and fails the test when the
// corpus is replayed in the suite.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

int FuzzDataRecord(const std::uint8_t* data, std::size_t size);
int FuzzConfigDocument(const std::uint8_t* data, std::size_t size);
int FuzzPack(const std::uint8_t* data, std::size_t size);
int FuzzScript(const std::uint8_t* data, std::size_t size);
int FuzzModel(const std::uint8_t* data, std::size_t size);
int FuzzImage(const std::uint8_t* data, std::size_t size);
int FuzzAnimatorController(const std::uint8_t* data, std::size_t size);
int FuzzMaterial(const std::uint8_t* data, std::size_t size);
int FuzzMeshDocument(const std::uint8_t* data, std::size_t size);
int FuzzPoseFile(const std::uint8_t* data, std::size_t size);
int FuzzOsState(const std::uint8_t* data, std::size_t size);
int FuzzRoomDocument(const std::uint8_t* data, std::size_t size);
int FuzzStringTable(const std::uint8_t* data, std::size_t size);

class Engine;
// One world with the app's types for every input, kept for the whole run.
Engine& FuzzWorld();

// Default: print and abort. The replay test records a failure instead.
using FuzzFailureHandler = std::function<void(const std::string& why)>;
void SetFuzzFailureHandler(FuzzFailureHandler handler);
void FuzzFail(const std::string& why);
inline void FuzzCheck(bool holds, const std::string& why) {
    if (!holds) FuzzFail(why);
}
