#pragma once

// Registers the network and remote-configuration services so scene files can name them.
void RegisterNetTypes();
