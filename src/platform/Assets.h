#pragma once
// Text assets by folder and name from the assets directory ("Config/Hero" is
// assets/Config/Hero.json; the language texts are .txt files).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quox {

struct TextAsset {
    std::string name;  // file name without extension
    std::string text;
};

class Assets {
public:
    // Uses dir as the assets root; an empty dir goes back to the default: the QUOX_ASSETS
    // environment variable when set, else the source tree's assets/ folder.
    static void SetRoot(std::string dir);
    // The assets root in force now.
    static const std::string& Root();

    // The text of folder/name with any extension (.json, .txt; the first file name in order
    // when several match); none when absent. A folder or name that is absolute or holds ".."
    // is refused with a logged error.
    static std::optional<TextAsset> LoadText(std::string_view folder, std::string_view name);
    // Every regular, non-hidden file of a folder as a text asset, sorted by name; empty when
    // the folder is absent (a refused folder also logs an error).
    static std::vector<TextAsset> LoadAll(std::string_view folder);
    // The full path of a file below the root (relative comes from code, not from outside).
    static std::string PathOf(std::string_view relative);
};

}  // namespace quox
