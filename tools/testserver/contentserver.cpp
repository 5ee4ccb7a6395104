// Serves folders on 127.0.0.1 for manual runs: contentserver [--port N] FOLDER...
// Prints the base url, then serves until interrupted.

#include <signal.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "host/server/LoopbackServer.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: contentserver [--port N] FOLDER...\n");
    // Wrong arguments end with 2; a bad folder or a failed start ends with 1.
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint16_t port = 0;
    std::vector<std::filesystem::path> roots;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A --port in last place has no value, falls through to the next branch and shows the
        // usage.
        if (arg == "--port" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
            // The uint16_t target makes from_chars refuse 70000 as out of range, and the end test
            // refuses "80x", where parsing stops early.
            if (ec != std::errc{} || end != value.data() + value.size()) return Usage();
        } else if (arg.starts_with("-")) {
            return Usage();
        } else {
            if (!std::filesystem::is_directory(argv[i])) {
                std::fprintf(stderr, "contentserver: not a folder: %s\n", argv[i]);
                return 1;
            }
            roots.emplace_back(argv[i]);
        }
    }
    if (roots.empty()) return Usage();

    // Block the stop signals before the server's threads start, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit this mask, so the block has to be in place before Start.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    LoopbackServer server(roots);
    if (!server.Start(port)) {
        std::fprintf(stderr, "contentserver: %s\n", server.error().c_str());
        return 1;
    }
    std::printf("%s\n", server.baseUrl().c_str());
    // Output to a pipe is buffered, so without the flush a script waiting for the url would not
    // see it while the server runs.
    std::fflush(stdout);

    int received = 0;
    // Sleeps until one of the blocked signals is pending and takes it, so Stop runs as ordinary
    // code, not inside a handler.
    sigwait(&stopSignals, &received);
    server.Stop();
    return 0;
}
