#pragma once
// Tests and benchmarks know the host's loopback server by this name: they are the ones that ask
// it to misbehave.
#include "host/server/LoopbackServer.h"

using TestServer = LoopbackServer;
