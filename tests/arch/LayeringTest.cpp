// Keeps the layers apart: the game's subsystem folders reach SDL, libcurl, SQLite and
// OpenSSL only through the platform layer, and the headless platform never includes SDL.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Violation {
    std::string file;
    int line;
    std::string text;
};

std::vector<Violation> FindIncludes(const fs::path& dir, const std::regex& forbidden,
                                    bool recursive, const std::string& skipDir = "") {
    std::vector<Violation> found;
    if (!fs::exists(dir)) return found;
    auto scan = [&](const fs::path& p) {
        auto ext = p.extension().string();
        if (ext != ".h" && ext != ".cpp") return;
        std::ifstream in(p);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            if (line.find("#include") != std::string::npos && std::regex_search(line, forbidden)) {
                found.push_back({p.string(), n, line});
            }
        }
    };
    if (recursive) {
        for (auto it = fs::recursive_directory_iterator(dir); it != fs::end(it); ++it) {
            if (it->is_directory() && !skipDir.empty() && it->path().filename() == skipDir) {
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file()) scan(it->path());
        }
    } else {
        for (auto& e : fs::directory_iterator(dir)) {
            if (e.is_regular_file()) scan(e.path());
        }
    }
    return found;
}

std::string Describe(const std::vector<Violation>& v) {
    std::string out;
    for (auto& x : v) out += x.file + ":" + std::to_string(x.line) + ": " + x.text + "\n";
    return out;
}

const fs::path kSrc = fs::path(QUOX_SOURCE_DIR) / "src";

}  // namespace

TEST(Layering, SubsystemsUseOnlyPlatformInterfaces) {
    const std::regex forbidden(R"(<(SDL2?/|SDL[_.]|curl/|sqlite3|openssl/|httplib))");
    for (const char* sub : {"core", "tables", "save", "board", "battle", "ui", "online", "cashout",
                            "features"}) {
        auto v = FindIncludes(kSrc / sub, forbidden, true);
        EXPECT_TRUE(v.empty()) << Describe(v);
    }
}

TEST(Layering, HeadlessPlatformHasNoSdl) {
    const std::regex sdl(R"(<SDL2?/|<SDL[_.])");
    auto v = FindIncludes(kSrc / "platform", sdl, true, "sdl");
    EXPECT_TRUE(v.empty()) << Describe(v);
}
