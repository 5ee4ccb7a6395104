#pragma once
#include "host/Options.h"

// Runs the app until it quits, the time given by --seconds has passed, or the user interrupts
// it. Returns the process exit code.
int RunHost(const HostOptions& options);
