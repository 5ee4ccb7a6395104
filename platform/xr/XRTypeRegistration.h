#pragma once
// Registers the AR platform's components with the type registry (scene files name them).
void RegisterXRTypes();
