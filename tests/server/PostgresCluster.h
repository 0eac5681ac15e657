#pragma once
// A throw-away PostgreSQL cluster for the store tests: `initdb` into a fresh folder, the
// server listening on a Unix socket in that folder only (no TCP port, no password: nobody
// else can reach the folder), stopped and removed when the test program ends. PostgreSQL
// refuses to run as root: a test run as root runs the cluster as the user "nobody".

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <soci/postgresql/soci-postgresql.h>
#include <soci/soci.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "server/ServerProcess.h"

extern char** environ;

namespace quox::server_test {

class PostgresCluster {
public:
    // The cluster of this test program, started at first use; null, with why set, when
    // PostgreSQL cannot be started here (then the tests that need it skip with why).
    static PostgresCluster* Shared(std::string* why) {
        static std::string reason;
        static std::unique_ptr<PostgresCluster> cluster = Start(&reason);
        *why = reason;
        return cluster.get();
    }

    ~PostgresCluster() {
        Run({_bin + "/pg_ctl", "-D", _dir + "/data", "-m", "immediate", "-w", "stop"});
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // A new empty database: its URL for --db (postgresql://…); "" with error set when it
    // could not be made.
    std::string NewDatabase(std::string* error) {
        static std::atomic<int> made{0};
        const std::string name = "quox_test_" + std::to_string(++made);
        try {
            soci::session admin(*soci::factory_postgresql(), Url("postgres"));
            admin << "CREATE DATABASE " + name;
        } catch (const std::exception& e) {
            *error = e.what();
            return "";
        }
        return Url(name);
    }

    // The URL of database name.
    std::string Url(const std::string& name) const {
        return "postgresql://quox@/" + name + "?host=" + _dir + "&port=" + std::to_string(kPort);
    }

    // The folder of the cluster's socket (what PGHOST names for a URL without a host).
    const std::string& SocketFolder() const { return _dir; }

    PostgresCluster(std::string bin, std::string dir, std::vector<std::string> asUser)
        : _bin(std::move(bin)), _dir(std::move(dir)), _asUser(std::move(asUser)) {}

private:
    static constexpr int kPort = 5432;  // names the socket file only

    static std::unique_ptr<PostgresCluster> Start(std::string* why) {
        std::string bin;
        for (const std::string& candidate : Candidates()) {
            if (access((candidate + "/initdb").c_str(), X_OK) == 0 &&
                access((candidate + "/pg_ctl").c_str(), X_OK) == 0) {
                bin = candidate;
                break;
            }
        }
        if (bin.empty()) {
            *why = "PostgreSQL is not installed (no initdb and pg_ctl; scripts/install-deps)";
            return nullptr;
        }
        std::vector<std::string> asUser;
        uid_t uid = getuid();
        gid_t gid = getgid();
        if (uid == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (nobody == nullptr || access("/usr/sbin/runuser", X_OK) != 0) {
                *why = "running as root, and no user 'nobody' with runuser to run PostgreSQL as";
                return nullptr;
            }
            uid = nobody->pw_uid;
            gid = nobody->pw_gid;
            asUser = {"/usr/sbin/runuser", "-u", "nobody", "--"};
        }
        std::string dir = (std::filesystem::temp_directory_path() / "quox-pg-XXXXXX").string();
        if (mkdtemp(dir.data()) == nullptr || chown(dir.c_str(), uid, gid) != 0) {
            *why = "cannot make a folder for the cluster";
            return nullptr;
        }
        auto cluster = std::make_unique<PostgresCluster>(bin, dir, asUser);
        const std::string data = dir + "/data";
        if (!cluster->Run({bin + "/initdb", "-D", data, "-U", "quox", "-A", "trust", "-E",
                           "UTF8", "--no-sync"})) {
            *why = "initdb failed: " + ReadWholeFile(dir + "/commands.log");
            return nullptr;
        }
        const std::string options = "-c listen_addresses='' -k " + dir + " -p " +
                                    std::to_string(kPort) + " -c fsync=off";
        if (!cluster->Run({bin + "/pg_ctl", "-D", data, "-l", dir + "/server.log", "-o", options,
                           "-w", "-t", "30", "start"})) {
            *why = "the PostgreSQL server did not start: " + ReadWholeFile(dir + "/server.log");
            return nullptr;
        }
        return cluster;
    }

    // Where initdb may be: PATH, then the Debian folders.
    static std::vector<std::string> Candidates() {
        std::vector<std::string> folders;
        std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
        for (std::string folder; std::getline(path, folder, ':');) {
            folders.push_back(folder);
        }
        std::error_code ec;
        for (const auto& version : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
            folders.push_back(version.path().string() + "/bin");
        }
        return folders;
    }

    // Runs a command as the cluster's user, its output appended to commands.log; true when it
    // exits 0 within a minute.
    bool Run(std::vector<std::string> command) const {
        command.insert(command.begin(), _asUser.begin(), _asUser.end());
        const std::string logPath = _dir + "/commands.log";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // The cluster's user cannot enter the test's working folder.
        posix_spawn_file_actions_addchdir_np(&actions, _dir.c_str());
        std::vector<char*> argv = detail::Argv(command);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 && detail::WaitFor(pid, 60) == 0;
    }

    std::string _bin;
    std::string _dir;
    std::vector<std::string> _asUser;
};

}  // namespace quox::server_test
