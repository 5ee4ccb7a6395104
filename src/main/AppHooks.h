#pragma once
// The seams of the assembled app: every call a lower library makes into a higher one is
// attached here, before the main scene loads, so it works from the first frame. A hook whose
// target is a service forwards to the live instance and does nothing without one.
#include <string_view>
#include <vector>

// Attaches every hook and logs an error naming any the program still leaves unattached (part
// of RegisterAppTypes; safe to call again).
void AttachAppHooks();

// The section flow's stop of the AR services on a return from the background (part of
// AttachAppHooks; tests of the flow alone call it).
void AttachFlowHooks();

// The stored language into the configuration's locale routine and the debug locale selector
// (part of AttachAppHooks; tests of those pieces alone call it).
void AttachLanguageHooks();

// The names of the program's hooks that nothing is attached to, in the order they were made.
std::vector<std::string_view> UnattachedHooks();
