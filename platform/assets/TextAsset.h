#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"

// A text entry of a pack (.txt, .json, .csv, .xml, .yaml), as it is stored.
class TextAsset : public Asset {
public:
    std::string text;
};

// Any entry as raw bytes; entries of no declared kind load as this.
class BinaryAsset : public Asset {
public:
    std::vector<std::uint8_t> bytes;
};
