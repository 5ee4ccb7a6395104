#pragma once

namespace Vexo::AssetBundles {

// State of a pending manifest request inside the bundle manager's routines.
enum class RequestStatus { Waiting = 0, Success = 1, Fail = 2 };

}  // namespace Vexo::AssetBundles
