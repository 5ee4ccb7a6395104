#pragma once

// Debian's nginx over a folder, on a free port of 127.0.0.1, run by an ordinary user: its pid
// file, logs and temporary folders live in a folder of its own, removed by Stop(). The site
// block comes from a template (the one shipped for publishing), so tests and benchmarks run
// the configuration that is handed to operators.
//
// Threads: one owner thread.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class NginxServer {
public:
    // One line of the access log.
    struct Access {
        std::string method;
        std::string path;
        int status = 0;
        std::uint64_t bodyBytes = 0;
        std::string range;  // the request's headers, "" when absent
        std::string ifRange;
        std::string ifNoneMatch;
        std::string ifModifiedSince;
    };

    struct Options {
        std::uint64_t limitRate = 0;  // bytes per second per answer; 0: no limit
        int workers = 1;              // >1 runs a master with that many workers
    };

    // The nginx program, or "" when it is not installed.
    static std::string Binary();

    // `siteTemplate` holds a server block with @LISTEN@ and @ROOT@.
    NginxServer(std::filesystem::path root, std::filesystem::path siteTemplate);
    NginxServer(std::filesystem::path root, std::filesystem::path siteTemplate, Options options);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    // False with error() set when nginx is missing, the template unreadable or no port worked.
    bool Start();
    void Stop();

    const std::string& error() const { return error_; }
    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:PORT/"
    std::string baseUrl() const;
    pid_t pid() const { return pid_; }

    // Every answer logged so far, oldest first.
    std::vector<Access> AccessLog() const;
    std::vector<Access> AccessesFor(const std::string& path) const;
    // nginx logs an answer after sending it, so a client can finish first: waits (a few seconds
    // at most) until `path` has `count` answers logged, and gives them.
    std::vector<Access> AwaitAccesses(const std::string& path, std::size_t count) const;
    // nginx's own error log, for failure messages.
    std::string ErrorLog() const;

private:
    bool StartOn(std::uint16_t port);

    std::filesystem::path root_;
    std::filesystem::path siteTemplate_;
    Options options_;
    std::filesystem::path prefix_;
    std::string error_;
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
};
