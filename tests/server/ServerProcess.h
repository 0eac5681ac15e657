#pragma once
// Runs the built quox-server for a test: started on a free loopback port (read from its
// "listening on" line), its log written to a file of a temporary folder, stopped with SIGTERM
// (then SIGKILL) when the test ends. Every wait is bounded.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quox::server_test {

#ifndef QUOX_SERVER_BINARY
#define QUOX_SERVER_BINARY QUOX_BINARY_DIR "/quox-server"
#endif

inline std::string ServerBinary() {
    return QUOX_SERVER_BINARY;
}

// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quox-server-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            _path = pattern;
        }
    }
    ~TempDir() {
        std::error_code ec;
        if (!_path.empty()) {
            std::filesystem::remove_all(_path, ec);
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return _path; }
    // path/name
    std::string File(const std::string& name) const { return _path + "/" + name; }
    // Writes text to path/name (creating folders on the way) and returns the full path.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::filesystem::path full = std::filesystem::path(_path) / name;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
        return full.string();
    }

private:
    std::string _path;
};

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace detail {

inline std::vector<char*> Argv(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

// Waits up to seconds for pid to end; its exit code (128 + signal when killed), or -1.
inline int WaitFor(pid_t pid, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

}  // namespace detail

// What a finished command printed and returned.
struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `quox-server args…` to its end (at most 20 seconds).
inline CommandResult RunServerCommand(const std::vector<std::string>& args,
                                      const TempDir& scratch) {
    std::vector<std::string> full{ServerBinary()};
    full.insert(full.end(), args.begin(), args.end());
    const std::string outPath = scratch.File("command.out");
    const std::string errPath = scratch.File("command.err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    std::vector<char*> argv = detail::Argv(full);
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    CommandResult result;
    if (rc != 0) {
        result.err = "cannot start " + full[0];
        return result;
    }
    result.exitCode = detail::WaitFor(pid, 20);
    if (result.exitCode == -1) {
        kill(pid, SIGKILL);
        detail::WaitFor(pid, 5);
    }
    result.out = ReadWholeFile(outPath);
    result.err = ReadWholeFile(errPath);
    return result;
}

class ServerProcess {
public:
    // Starts quox-server with args (and --listen 127.0.0.1:0 unless args name a --listen),
    // its standard error going to logPath; none, with error set, when it does not print its
    // listening line within 15 seconds.
    static std::unique_ptr<ServerProcess> Start(std::vector<std::string> args,
                                                const std::string& logPath, std::string* error) {
        std::vector<std::string> full{ServerBinary()};
        bool hasListen = false;
        for (const std::string& arg : args) {
            hasListen = hasListen || arg == "--listen";
        }
        if (!hasListen) {
            full.push_back("--listen");
            full.push_back("127.0.0.1:0");
        }
        full.insert(full.end(), args.begin(), args.end());

        int out[2];
        if (pipe(out) != 0) {
            *error = "no pipe";
            return nullptr;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
        pid_t pid = 0;
        std::vector<char*> argv = detail::Argv(full);
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            *error = "cannot start " + full[0];
            return nullptr;
        }
        auto process = std::make_unique<ServerProcess>(pid, logPath);

        std::string printed;
        const std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+)\n)");
        std::smatch match;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!std::regex_search(printed, match, listening)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd fd{out[0], POLLIN, 0};
            if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
                break;
            }
            char buffer[256];
            const ssize_t got = read(out[0], buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            printed.append(buffer, static_cast<size_t>(got));
        }
        close(out[0]);
        if (match.empty()) {
            *error = "no listening line; printed: " + printed + "\nlog: " + ReadWholeFile(logPath);
            return nullptr;
        }
        process->_port = std::stoi(match[1]);
        process->_printed = printed;
        return process;
    }

    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return _port; }
    // The process id (0 once stopped).
    pid_t Pid() const { return _pid; }
    // "http://127.0.0.1:PORT"
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }
    // What the server wrote to standard output so far (its listening line).
    const std::string& Printed() const { return _printed; }
    // The server's log so far.
    std::string Log() const { return ReadWholeFile(_logPath); }
    // Ends the server (SIGTERM, SIGKILL after 5 seconds); its exit code, or the one of the
    // first Stop.
    int Stop() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            _exitCode = detail::WaitFor(_pid, 5);
            if (_exitCode == -1) {
                kill(_pid, SIGKILL);
                _exitCode = detail::WaitFor(_pid, 5);
            }
            _pid = 0;
        }
        return _exitCode;
    }

    // A started server process (Start makes it).
    ServerProcess(pid_t pid, std::string logPath) : _pid(pid), _logPath(std::move(logPath)) {}

private:
    pid_t _pid = 0;
    int _port = 0;
    int _exitCode = -1;
    std::string _logPath;
    std::string _printed;
};

}  // namespace quox::server_test
