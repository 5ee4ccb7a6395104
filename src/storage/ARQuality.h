#pragma once

namespace Vexo::Storage {

// The graphics tier the user chose in the settings; stored as its integer value.
enum class ARQuality { LOW = 0, MEDIUM = 1, HIGH = 2 };

}  // namespace Vexo::Storage
