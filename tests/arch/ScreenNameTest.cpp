// Screens are opened through their typed openers: a screen's name ("ui_" and a word, as a
// string literal) is written only in the screen's own files (the header that declares it as
// a `UiName` and its source file) and in the main screen's table of feature buttons. A screen
// name is one word after "ui_"; sprite names carry more ("ui_icon_hand", "ui_roulette_go").

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSrc = fs::path(QUOX_SOURCE_DIR) / "src";

struct Literal {
    int line;
    std::string text;  // without the quotes
};

// The string literals of C++ source text, comments skipped.
std::vector<Literal> StringLiterals(const std::string& code) {
    std::vector<Literal> found;
    int line = 1;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '\n') {
            ++line;
        } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '/') {
            while (i < code.size() && code[i] != '\n') ++i;
            --i;
        } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '*') {
            const size_t end = code.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? code.size() : end + 2;
            for (size_t k = i; k < stop; ++k) line += code[k] == '\n';
            i = stop - 1;
        } else if (c == '\'') {
            for (++i; i < code.size() && code[i] != '\''; ++i) i += code[i] == '\\';
        } else if (c == '"') {
            Literal literal{line, ""};
            for (++i; i < code.size() && code[i] != '"'; ++i) {
                if (code[i] == '\\') literal.text += code[i++];
                literal.text += code[i];
            }
            found.push_back(std::move(literal));
        }
    }
    return found;
}

bool IsScreenName(const std::string& text) {
    static const std::regex screen(R"(ui_[A-Za-z0-9]+)");
    return std::regex_match(text, screen);
}

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file without its extension, relative to root: a screen's header and source share it.
std::string Stem(const fs::path& file, const fs::path& root) {
    return fs::relative(file, root).replace_extension().generic_string();
}

// Blanks the body of the feature-button table (its lines kept, so the line numbers stay).
void BlankFeatureTable(std::string& code) {
    const size_t start = code.find("FeatureButtons() {");
    if (start == std::string::npos) return;
    int depth = 0;
    for (size_t i = code.find('{', start); i < code.size(); ++i) {
        depth += code[i] == '{';
        depth -= code[i] == '}';
        if (code[i] != '\n') code[i] = ' ';
        if (depth == 0) return;
    }
}

struct Finding {
    std::string where;
    std::string name;
};

// The screen-name literals of src/ outside the places that may write them.
std::vector<Finding> StrayScreenNames(const fs::path& root) {
    static const std::regex declaration(R"re(\w*UiName\s*=\s*"(ui_\w+)")re");
    std::map<std::string, std::string> owner;  // screen name → stem of its declaring header
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        files.push_back(entry.path());
        const std::string code = Read(entry.path());
        for (std::sregex_iterator it(code.begin(), code.end(), declaration), end; it != end;
             ++it) {
            owner[(*it)[1]] = Stem(entry.path(), root);
        }
    }
    std::vector<Finding> stray;
    for (const fs::path& file : files) {
        std::string code = Read(file);
        BlankFeatureTable(code);
        for (const Literal& literal : StringLiterals(code)) {
            if (!IsScreenName(literal.text)) continue;
            const auto declared = owner.find(literal.text);
            if (declared != owner.end() && declared->second == Stem(file, root)) continue;
            stray.push_back({fs::relative(file, root).generic_string() + ":" +
                                 std::to_string(literal.line),
                             literal.text});
        }
    }
    return stray;
}

std::string Describe(const std::vector<Finding>& found) {
    std::string out;
    for (const Finding& f : found) out += f.where + ": \"" + f.name + "\"\n";
    return out;
}

TEST(ScreenNames, OnlyTheScreensOwnFilesAndTheFeatureTableNameAScreen) {
    const std::vector<Finding> stray = StrayScreenNames(kSrc);
    EXPECT_TRUE(stray.empty()) << "open these screens through their typed openers:\n"
                               << Describe(stray);
}

// The check itself on a small tree: what it must find and what it must let pass.
TEST(ScreenNames, TheCheckFindsAPlantedName) {
    const fs::path root = fs::temp_directory_path() / "quox-screen-names";
    fs::remove_all(root);
    fs::create_directories(root / "ui");
    fs::create_directories(root / "board");
    auto write = [&](const fs::path& file, const std::string& text) {
        std::ofstream(root / file) << text;
    };
    write("ui/TipsPage.h", "static constexpr const char* UiName = \"ui_tipsView\";\n");
    write("ui/TipsPage.cpp", "void Show() { ShowUI(\"ui_tipsView\"); }\n");
    write("ui/MainPage.cpp",
          "const std::vector<FeatureButton>& MainPage::FeatureButtons() {\n"
          "    static const std::vector<FeatureButton> buttons = {\n"
          "        {\"SignBtn\", \"ui_sign\", \"ui_sign\"},\n"
          "    };\n"
          "    return buttons;\n"
          "}\n"
          "void Open() { ShowUI(\"ui_task\"); }\n");
    write("board/Grid.cpp",
          "// opens \"ui_tipsView\" in a comment\n"
          "Image& i = Add<Image>(\"Icon\", \"ui_icon_hand\");\n"
          "const char* s = \"not ui_tipsView\";\n"
          "void Full() {\n  ShowUI(\"ui_tipsView\", {});\n}\n");

    std::vector<std::string> found;
    for (const Finding& f : StrayScreenNames(root)) found.push_back(f.where + " " + f.name);
    fs::remove_all(root);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"board/Grid.cpp:5 ui_tipsView",
                                               "ui/MainPage.cpp:7 ui_task"}));
}

}  // namespace
