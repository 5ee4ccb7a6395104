// The configuration document as the server sends it: read into a fresh record as the
// configuration routine does, described for the log, stored, and read back unchanged.
#include "platform/engine/Debug.h"
#include "platform/engine/Json.h"
#include "src/storage/ServerConfig.h"
#include "tests/fuzz/FuzzTargets.h"

int FuzzConfigDocument(const std::uint8_t* data, std::size_t size) {
    Debug::SetLogEnabled(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    Vexo::Data::ServerConfig config;
    if (!FromJsonText(text, config).empty()) return 0;
    (void)config.Description();

    const std::string stored = ToJsonText(config);
    Vexo::Data::ServerConfig back;
    const std::string readError = FromJsonText(stored, back);
    FuzzCheck(readError.empty(),
              "the stored configuration does not read back (" + readError + "): " + stored);
    FuzzCheck(ToJsonText(back) == stored,
              "the configuration changed on its way through storage: " + stored);
    return 0;
}
