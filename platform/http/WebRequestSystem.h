#pragma once

// The per-frame service behind WebRequest. The frame loop calls Pump() once per frame on the
// main thread; that is where requests take on their progress and outcome and where their
// callbacks run. The network itself runs on an internal thread at its own pace, so the frame
// rate never limits a download.

#include <cstddef>

class WebRequestSystem {
public:
    // Main thread, once per frame.
    static void Pump();
    // Ends every running request (each completes with "Request aborted" at the next Pump())
    // and stops the network thread; a later Send() starts it again. Call before exit.
    static void Shutdown();
    // Sent requests whose completion has not been delivered yet.
    static std::size_t ActiveCount();
};
