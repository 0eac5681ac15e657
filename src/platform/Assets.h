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
    // Uses dir as the assets root (default: QUOX_ASSETS_DIR, or the build's source assets).
    static void SetRoot(std::string dir);
    static const std::string& Root();

    // The text of folder/name with any extension (.json, .txt); none when absent.
    static std::optional<TextAsset> LoadText(std::string_view folder, std::string_view name);
    // Every text asset of a folder, sorted by name.
    static std::vector<TextAsset> LoadAll(std::string_view folder);
    // The full path of a file below the root.
    static std::string PathOf(std::string_view relative);
};

}  // namespace quox
