// The data file: any text the app may find at data.json is parsed and read into the record;
// whatever was read is written, and the written file must read back to the same record.
#include "platform/engine/Debug.h"
#include "platform/engine/Json.h"
#include "src/storage/ExperienceData.h"
#include "tests/fuzz/FuzzTargets.h"

int FuzzDataRecord(const std::uint8_t* data, std::size_t size) {
    Debug::SetLogEnabled(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const Json json = ParseJson(text, error);
    if (!error.empty() || !json.is_object()) return 0;

    Vexo::Storage::ExperienceData record;
    (void)FromJson(json, record);  // a bad value keeps its default, as on load
    const std::string written = ToJsonText(record);

    Vexo::Storage::ExperienceData back;
    const std::string readError = FromJsonText(written, back);
    FuzzCheck(readError.empty(),
              "the written record does not read back (" + readError + "): " + written);
    FuzzCheck(ToJsonText(back) == written,
              "the record changed on its way through the file: " + written);
    return 0;
}
