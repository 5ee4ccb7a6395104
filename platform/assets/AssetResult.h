#pragma once
// Pack, manifest and cache calls use the engine's result type; the texts name the pack and the
// entry involved.
#include "platform/engine/Result.h"

using AssetError = Error;
template <class T>
using AssetResult = Result<T>;
