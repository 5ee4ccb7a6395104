/*
 * Runs a private nginx for tests and reads its logs back. Start makes a temporary folder and tries
 * up to five free ports; for each, StartOn fills in the site template, writes a configuration,
 * forks nginx and waits until the port accepts connections. The process id and port are stored
 * only once that succeeds. The logs live in the temporary folder, so they must be read before
 * Stop, which ends the process and deletes the folder.
 */
#include "tools/testserver/NginxServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A file that is missing or cannot be opened reads as "". Callers build on this: a log not yet
// created has no entries, and an unreadable template fails the placeholder test in StartOn.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // Continues behind the inserted text, so a `to` that contains `from` is not replaced again.
    // `from` must not be empty, since it would match forever.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A port nobody listens on right now; nginx may still lose it to another program, then Start
// tries the next.
std::uint16_t FreePort() {
    // Binding to port 0 lets the kernel choose a free port, and getsockname tells which. The
    // socket is closed so nginx can take the port; 0 means no port was found.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(sock);
    return port;
}

bool Accepts(std::uint16_t port) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool ok = ::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(sock);
    return ok;
}

// nginx logs "-" for a header the request did not send.
std::string Field(std::string_view value) {
    return value == "-" ? std::string() : std::string(value);
}

}  // namespace

std::string NginxServer::Binary() {
    for (const char* candidate : {"/usr/sbin/nginx", "/usr/local/sbin/nginx", "/usr/bin/nginx"})
        if (::access(candidate, X_OK) == 0) return candidate;
    return {};
}

NginxServer::NginxServer(fs::path root, fs::path siteTemplate)
    : NginxServer(std::move(root), std::move(siteTemplate), Options{}) {}

NginxServer::NginxServer(fs::path root, fs::path siteTemplate, Options options)
    : root_(std::move(root)), siteTemplate_(std::move(siteTemplate)), options_(options) {}

NginxServer::~NginxServer() {
    Stop();
}

std::string NginxServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

bool NginxServer::Start() {
    // A second Start while nginx runs keeps the running process and its port.
    if (pid_ > 0) return true;
    if (Binary().empty()) {
        error_ = "nginx is not installed (scripts/setup installs it)";
        return false;
    }
    char folder[] = "/tmp/kestrani-nginx-XXXXXX";
    if (!::mkdtemp(folder)) {
        error_ = "cannot make a folder for nginx";
        return false;
    }
    prefix_ = folder;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::uint16_t port = FreePort();
        if (port != 0 && StartOn(port)) return true;
    }
    return false;
}

bool NginxServer::StartOn(std::uint16_t port) {
    std::string site = ReadText(siteTemplate_);
    // Also catches a template that could not be read, as its text is then empty.
    if (site.find("@ROOT@") == std::string::npos) {
        error_ = "no server block template at " + siteTemplate_.string();
        return false;
    }
    ReplaceAll(site, "@LISTEN@", "127.0.0.1:" + std::to_string(port));
    // Made absolute because nginx would resolve a relative root against its own prefix, not the
    // caller's working directory.
    ReplaceAll(site, "@ROOT@", fs::absolute(root_).string());
    const std::string p = prefix_.string();
    std::ostringstream conf;
    // Keeps nginx as the direct child. As a daemon it would fork away, and waitpid would report an
    // exit while the server lives on.
    conf << "daemon off;\n";
    if (options_.workers > 1) {
        // As root the workers would otherwise drop to a user that may not read the folder.
        if (::geteuid() == 0) conf << "user root;\n";
        conf << "master_process on;\nworker_processes " << options_.workers << ";\n";
    } else {
        // One process does everything, so the stored pid is also the one that answers requests.
        conf << "master_process off;\n";
    }
    // The log format has eight fields with seven bars between them; AccessLog depends on that
    // count and order, so both must change together.
    conf << "pid " << p << "/nginx.pid;\n"
         << "error_log " << p << "/error.log warn;\n"
         << "events { worker_connections 4096; }\n"
         << "http {\n"
         << "  log_format probe escape=none "
            "'$request_method|$uri|$status|$body_bytes_sent|$http_range|"
            "$http_if_range|$http_if_none_match|$http_if_modified_since';\n"
         << "  access_log " << p << "/access.log probe;\n";
    // The built-in defaults for these folders may lie where an ordinary user cannot write.
    for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        conf << "  " << temp << "_temp_path " << p << "/" << temp << ";\n";
    if (options_.limitRate > 0) conf << "  limit_rate " << options_.limitRate << ";\n";
    conf << site << "\n}\n";
    const fs::path confFile = prefix_ / "nginx.conf";
    std::ofstream(confFile) << conf.str();
    std::error_code ignored;
    // Drops the log of an earlier attempt, so the failure text below quotes this attempt's errors.
    fs::remove(prefix_ / "error.log", ignored);

    const std::string binary = Binary();
    const std::string errorLog = p + "/error.log";
    // -e names the error log for the time before the configuration is read. `argv` points into
    // these strings, so `args` must stay unchanged until execv; both are built before the fork, so
    // the child need not allocate.
    std::vector<std::string> args = {binary, "-p", p, "-c", confFile.string(), "-e", errorLog};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string output = p + "/output.log";
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        // Ends with its owner, also when the owner is killed or crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no signal will come, and the changed parent
        // id shows it. The death signal is tied to the thread that forked, so that thread must
        // outlive nginx.
        if (::getppid() != parent) _exit(1);
        const int log = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (log >= 0) {
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
        }
        ::execv(binary.c_str(), argv.data());
        // Reached only when execv fails. _exit leaves the parent's copied stream buffers and exit
        // handlers alone.
        _exit(127);
    }
    if (child < 0) {
        error_ = "cannot start " + binary;
        return false;
    }
    // Up to ten seconds for a busy machine; nginx is normally ready in a few milliseconds.
    for (int i = 0; i < 2000; ++i) {
        int status = 0;
        // Checked before connecting: if another program took the port, nginx exits, and that
        // program would answer the probe. 2000 rounds of 5 ms make the ten seconds.
        if (::waitpid(child, &status, WNOHANG) == child) {
            error_ = "nginx ended at start: " + ReadText(prefix_ / "error.log") +
                     ReadText(prefix_ / "output.log");
            return false;
        }
        if (Accepts(port)) {
            pid_ = child;
            port_ = port;
            error_.clear();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    error_ = "nginx did not listen on port " + std::to_string(port);
    return false;
}

void NginxServer::Stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        // Reset after the process is reaped, so a second Stop, such as the destructor's, signals
        // nothing.
        pid_ = -1;
    }
    if (!prefix_.empty()) {
        std::error_code ignored;
        fs::remove_all(prefix_, ignored);
        prefix_.clear();
    }
}

std::vector<NginxServer::Access> NginxServer::AccessLog() const {
    std::vector<Access> entries;
    std::istringstream lines(ReadText(prefix_ / "access.log"));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string_view> parts;
        std::string_view rest = line;
        // Splits at the first seven bars and keeps the rest as the eighth field.
        // "GET|/Linux|206|100|bytes=0-99|-|-|-" gives status 206, 100 body bytes and range
        // "bytes=0-99"; a line with fewer fields is skipped.
        for (auto bar = rest.find('|'); parts.size() < 7 && bar != std::string_view::npos;
             bar = rest.find('|')) {
            parts.push_back(rest.substr(0, bar));
            rest.remove_prefix(bar + 1);
        }
        parts.push_back(rest);
        if (parts.size() != 8) continue;
        Access a;
        a.method = Field(parts[0]);
        a.path = Field(parts[1]);
        std::from_chars(parts[2].data(), parts[2].data() + parts[2].size(), a.status);
        std::from_chars(parts[3].data(), parts[3].data() + parts[3].size(), a.bodyBytes);
        a.range = Field(parts[4]);
        a.ifRange = Field(parts[5]);
        a.ifNoneMatch = Field(parts[6]);
        a.ifModifiedSince = Field(parts[7]);
        entries.push_back(std::move(a));
    }
    return entries;
}

std::vector<NginxServer::Access> NginxServer::AccessesFor(const std::string& path) const {
    std::vector<Access> matching;
    for (auto& entry : AccessLog())
        if (entry.path == path) matching.push_back(std::move(entry));
    return matching;
}

std::vector<NginxServer::Access> NginxServer::AwaitAccesses(const std::string& path,
                                                            std::size_t count) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto found = AccessesFor(path);
    // After five seconds this gives what was found, possibly fewer than `count`, so callers must
    // check the size.
    while (found.size() < count && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        found = AccessesFor(path);
    }
    return found;
}

std::string NginxServer::ErrorLog() const {
    return ReadText(prefix_ / "error.log");
}
