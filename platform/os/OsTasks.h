#pragma once
// Work the simulated OS does off the main thread (copying into the gallery) and answers it
// gives later (the share sheet closing). Both reach the app on the main thread at the start
// of a frame, never inside the call that asked, as a phone's OS would answer. Main thread only.
#include <functional>

namespace OsTasks {

// Runs `work` on a worker; `done` gets its result on the main thread in a later frame.
void Run(std::function<bool()> work, std::function<void(bool)> done);
// `done` on the main thread at the start of the next frame.
void Post(std::function<void()> done);
// Tasks and answers not yet delivered.
int pending();
// Waits for every task and delivers what is due now (shutdown, tests).
void Finish();

// The app goes to the background while the OS shows its own screens, and comes back after.
void SendAppToBackground(bool background);

}  // namespace OsTasks
