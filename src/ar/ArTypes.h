#pragma once
// Registers the AR components and the AR platform's types with the type registry.
void RegisterArTypes();
