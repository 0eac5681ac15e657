/*
 * Finds and reads text assets below a root folder that is worked out anew on each call. The
 * loaders check the folder and name, build the path on Root, list the folder in file name order
 * and read what matches; a file that cannot be read is passed over and the search goes on. The
 * root is kept in shared state without a lock, and even Root writes to it, so calls from several
 * threads need ordering from outside.
 */
#include "platform/Assets.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "platform/Log.h"

#ifndef QUOX_DEFAULT_ASSETS_DIR
// Used when the build defines no folder; being relative, it then depends on the working directory.
#define QUOX_DEFAULT_ASSETS_DIR "assets"
#endif

namespace quox {

namespace fs = std::filesystem;

namespace {

// An absent explicitRoot means the fallbacks apply. root holds the last resolved value so that
// Root can return a reference to it.
struct AssetsState {
    std::optional<std::string> explicitRoot;
    std::string root;
};

AssetsState& State() {
    static AssetsState state;
    return state;
}

// A folder or name stays below the root: relative, no "..", no NUL.
bool IsSafePart(std::string_view part) {
    // The test is on plain text, so a name such as "a..b" is refused too, not only a step to the
    // parent.
    return !part.starts_with('/') && part.find("..") == std::string_view::npos &&
           part.find('\0') == std::string_view::npos;
}

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return text;
}

// The regular files of a folder sorted by file name; empty when it cannot be read.
std::vector<fs::path> FilesOf(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        return files;
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            break;
        }
        // A file whose type cannot be read sets this separate code and is skipped, without ending
        // the listing.
        std::error_code typeError;
        // Hidden files (".gitkeep", editor locks) are not assets.
        if (it->is_regular_file(typeError) && !it->path().filename().string().starts_with('.')) {
            files.push_back(it->path());
        }
    }
    // Directory order is unspecified; sorting makes the choice between files of the same stem
    // repeatable.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
    return files;
}

fs::path FolderPath(std::string_view folder) {
    fs::path dir(Assets::Root());
    if (!folder.empty()) {
        // Appending an absolute path would replace the root, which is why the loaders refuse a
        // leading slash beforehand.
        dir /= fs::path(folder);
    }
    return dir;
}

}  // namespace

void Assets::SetRoot(std::string dir) {
    AssetsState& state = State();
    if (dir.empty()) {
        state.explicitRoot.reset();
    } else {
        state.explicitRoot = std::move(dir);
    }
}

const std::string& Assets::Root() {
    AssetsState& state = State();
    if (state.explicitRoot) {
        state.root = *state.explicitRoot;
    } else if (const char* env = std::getenv("QUOX_ASSETS"); env != nullptr && *env != '\0') {
        state.root = env;
    } else {
        state.root = QUOX_DEFAULT_ASSETS_DIR;
    }
    return state.root;
}

std::optional<TextAsset> Assets::LoadText(std::string_view folder, std::string_view name) {
    if (name.empty() || !IsSafePart(folder) || !IsSafePart(name)) {
        Log::Error("refused asset path: " + std::string(folder) + "/" + std::string(name));
        return std::nullopt;
    }
    // The name may hold folders itself: "Hero/Base" in "Config" lists Config/Hero and looks for
    // the stem "Base".
    const fs::path wanted = FolderPath(folder) / fs::path(name);
    const std::string stem = wanted.filename().string();
    for (const fs::path& file : FilesOf(wanted.parent_path())) {
        // A stem lacks only the last extension, so "Hero" finds Hero.json but "Hero.json" does
        // not.
        if (file.stem().string() == stem) {
            if (auto text = ReadFile(file)) {
                return TextAsset{stem, std::move(*text)};
            }
        }
    }
    return std::nullopt;
}

std::vector<TextAsset> Assets::LoadAll(std::string_view folder) {
    std::vector<TextAsset> assets;
    if (!IsSafePart(folder)) {
        Log::Error("refused asset folder: " + std::string(folder));
        return assets;
    }
    for (const fs::path& file : FilesOf(FolderPath(folder))) {
        if (auto text = ReadFile(file)) {
            assets.push_back({file.stem().string(), std::move(*text)});
        }
    }
    // File name order is not stem order: "a-b.json" comes before "a.json" because '-' is less than
    // '.', yet "a" comes before "a-b". Stability keeps files of equal stem in file name order.
    std::stable_sort(assets.begin(), assets.end(),
                     [](const TextAsset& a, const TextAsset& b) { return a.name < b.name; });
    return assets;
}

std::string Assets::PathOf(std::string_view relative) {
    return (fs::path(Root()) / fs::path(relative)).string();
}

}  // namespace quox
