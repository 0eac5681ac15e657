#pragma once
// Small helpers of the table tests: a temporary folder and a scoped assets root.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/Assets.h"

namespace quox::test {

// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::random_device seed;
        _path = std::filesystem::temp_directory_path() /
                ("quox-tables-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::string operator/(const std::string& relative) const { return (_path / relative).string(); }

private:
    std::filesystem::path _path;
};

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Points the assets root somewhere else for one test and back afterwards.
class AssetsRootGuard {
public:
    explicit AssetsRootGuard(const std::string& root) : _previous(Assets::Root()) {
        Assets::SetRoot(root);
    }
    ~AssetsRootGuard() { Assets::SetRoot(_previous); }
    AssetsRootGuard(const AssetsRootGuard&) = delete;
    AssetsRootGuard& operator=(const AssetsRootGuard&) = delete;

private:
    std::string _previous;
};

// The shipped assets folder of the source tree.
inline std::string ShippedAssets() {
    return std::string(QUOX_SOURCE_DIR) + "/assets";
}

}  // namespace quox::test
