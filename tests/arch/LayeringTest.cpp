// Keeps the layers apart: the game's subsystem folders reach SDL, libcurl, SQLite (and the
// database layer on SOCI) and OpenSSL only through the platform layer's stores and services, the headless platform never includes SDL, and
// every include of src/, server/, tests/ and bench/ follows the table of allowed includes
// in src/README.md.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One offending include line: the file's path, its line number counted from 1, and the line as
// read. The table test appends its reason in parentheses to the text, and Describe prints all
// three in the failure message.
struct Violation {
    std::string file;
    int line;
    std::string text;
};

// Reads the .h and .cpp files of dir line by line and collects the include lines that match
// forbidden. The name skipDir counts only when recursive is set, and is compared with a folder's
// last path component at whatever depth it lies.
std::vector<Violation> FindIncludes(const fs::path& dir, const std::regex& forbidden,
                                    bool recursive, const std::string& skipDir = "") {
    std::vector<Violation> found;
    // The directory iterators throw on a missing folder, so one that does not exist gives an empty
    // result instead.
    if (!fs::exists(dir)) return found;
    auto scan = [&](const fs::path& p) {
        auto ext = p.extension().string();
        if (ext != ".h" && ext != ".cpp") return;
        std::ifstream in(p);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            // Both conditions must hold, so a forbidden name in other code is not reported.
            if (line.find("#include") != std::string::npos && std::regex_search(line, forbidden)) {
                found.push_back({p.string(), n, line});
            }
        }
    };
    if (recursive) {
        for (auto it = fs::recursive_directory_iterator(dir); it != fs::end(it); ++it) {
            if (it->is_directory() && !skipDir.empty() && it->path().filename() == skipDir) {
                // Skipping the entry alone would not be enough: the next increment would still
                // descend into the folder unless its pending recursion is cancelled.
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

// The build passes the top of the source tree in as a macro. kSrc is made from this constant, so
// it has to stay below it to be initialized after it.
const fs::path kRoot = fs::path(QUOX_SOURCE_DIR);
const fs::path kSrc = kRoot / "src";

// Strips spaces and tabs at both ends; a text of nothing else becomes empty.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A folder name as the table writes it: backticks, a trailing slash and a "/<feature>"
// placeholder dropped (`features/<feature>/` is "features").
std::string FolderName(std::string cell) {
    cell = Trim(cell);
    std::erase(cell, '`');
    // The slash can be tested only once the backticks are gone, since a quoted cell ends in a
    // backtick.
    if (!cell.empty() && cell.back() == '/') cell.pop_back();
    if (auto slot = cell.find("/<"); slot != std::string::npos) cell.erase(slot);
    return cell;
}

// The table of allowed includes: folder -> the folders it may include. "every folder
// above" names every folder of the rows before it.
struct IncludeTable {
    // The folders from the top row to the bottom one. The map sorts by name, so the meaning of
    // "above" and "below" rests on this list.
    std::vector<std::string> order;
    // An empty set is a row that may include nothing, whereas a missing key is a folder without a
    // row; the table test treats the two differently.
    std::map<std::string, std::set<std::string>> allowed;
};

// Skips ahead to the heading row, then takes rows until the first line that does not start with a
// bar. A missing file or heading gives an empty table, which the table test rejects before it
// checks anything.
IncludeTable ReadTable(const fs::path& readme) {
    IncludeTable table;
    std::ifstream in(readme);
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (!inTable) {
            inTable = line.rfind("| Folder | What it is | May include |", 0) == 0;
            continue;
        }
        if (line.rfind("|---", 0) == 0) continue;
        if (line.rfind("|", 0) != 0) break;
        std::vector<std::string> cells;
        // The leading bar is dropped so that cell 0 is the folder: "| core | text | platform |"
        // splits into exactly three cells.
        std::stringstream row(line.substr(1));
        std::string cell;
        while (std::getline(row, cell, '|')) cells.push_back(cell);
        if (cells.size() < 3) continue;
        const std::string folder = FolderName(cells[0]);
        // Indexing creates the entry even when the row lists no targets, so a folder with only a
        // dash still has a row.
        std::set<std::string>& may = table.allowed[folder];
        std::stringstream targets(cells[2]);
        std::string target;
        while (std::getline(targets, target, ',')) {
            target = Trim(target);
            if (target == "every folder above") {
                may.insert(table.order.begin(), table.order.end());
            } else if (target != "—" && !target.empty()) {
                may.insert(FolderName(target));
            }
        }
        // Added after the targets are read, so "every folder above" does not take in the row's own
        // folder.
        table.order.push_back(folder);
    }
    return table;
}

// The folder of a file (relative to the source tree) as the table names it, and for a
// feature its own folder.
struct Place {
    std::string folder;
    std::string feature;
};

// Expects a path relative to the top of the tree. A file in src/ui/ gives "ui", one in tests/arch/
// gives "tests", and one in src/features/x/ gives "features" with feature "x".
Place PlaceOf(const fs::path& relative, const IncludeTable& table) {
    std::vector<std::string> parts;
    for (const auto& part : relative) parts.push_back(part.string());
    if (parts.size() < 2) return {parts.empty() ? "" : parts[0], ""};
    if (parts[0] != "src") return {parts[0], ""};
    // A two-level row such as app/sim goes before the general rule, which would give just "app".
    // More than three parts are needed for the third to be a folder and not the file itself.
    if (parts.size() > 3 && table.allowed.contains(parts[1] + "/" + parts[2])) {
        return {parts[1] + "/" + parts[2], ""};
    }
    if (parts[1] == "features" && parts.size() > 3) return {"features", parts[2]};
    return {parts[1], ""};
}

// The file an include names: beside the including file, else under src/, tests/ or the
// top of the tree (the include folders of the build); empty when none exists.
fs::path Resolve(const fs::path& file, const std::string& name) {
    // The first base that has the file wins, so a neighbour hides a file of the same name under
    // src/. Normalizing folds ".." away, so PlaceOf sees the real folders.
    for (const fs::path& base : {file.parent_path(), kSrc, kRoot / "tests", kRoot}) {
        const fs::path candidate = (base / name).lexically_normal();
        if (fs::exists(candidate)) return candidate;
    }
    return {};
}

}  // namespace

TEST(Layering, SubsystemsUseOnlyPlatformInterfaces) {
    const std::regex forbidden(
        R"(<(SDL2?/|SDL[_.]|curl/|sqlite3|soci/|openssl/|httplib)|"platform/Database\.h")");
    for (const char* sub : {"core", "tables", "save", "online", "ui", "board", "battle", "cashout",
                            "features", "boot"}) {
        auto v = FindIncludes(kSrc / sub, forbidden, true);
        EXPECT_TRUE(v.empty()) << Describe(v);
    }
}

TEST(Layering, HeadlessPlatformHasNoSdl) {
    const std::regex sdl(R"(<SDL2?/|<SDL[_.])");
    // Only the folder named sdl inside the platform layer is left out of the scan.
    auto v = FindIncludes(kSrc / "platform", sdl, true, "sdl");
    EXPECT_TRUE(v.empty()) << Describe(v);
}

TEST(Layering, EveryIncludeFollowsTheTable) {
    const IncludeTable table = ReadTable(kSrc / "README.md");
    ASSERT_FALSE(table.order.empty()) << "no table of allowed includes in src/README.md";
    // Only quoted includes match, so angle-bracket headers are outside this test; group 1 is the
    // path between the quotes.
    const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Violation> found;
    int checked = 0;
    for (const char* top : {"src", "server", "tests", "bench"}) {
        if (!fs::exists(kRoot / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
            const auto ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const Place from = PlaceOf(fs::relative(entry.path(), kRoot), table);
            // Looked up once per file, but a missing row is reported only at a quoted include, so
            // a file without any passes.
            const auto row = table.allowed.find(from.folder);
            std::ifstream in(entry.path());
            std::string line;
            int n = 0;
            while (std::getline(in, line)) {
                ++n;
                std::smatch match;
                if (!std::regex_search(line, match, quoted)) continue;
                ++checked;
                const std::string where = entry.path().string();
                if (row == table.allowed.end()) {
                    found.push_back({where, n, line + "  (folder " + from.folder + " has no row)"});
                    continue;
                }
                const fs::path target = Resolve(entry.path(), match[1].str());
                if (target.empty()) {
                    found.push_back({where, n, line + "  (no such file)"});
                    continue;
                }
                const Place to = PlaceOf(fs::relative(target, kRoot), table);
                // Includes within a folder need no entry in the table, except that one feature may
                // not reach into another. Outside features both feature names are empty and
                // compare equal.
                if (to.folder == from.folder) {
                    if (to.feature != from.feature) {
                        found.push_back({where, n, line + "  (features include each other)"});
                    }
                    continue;
                }
                if (!row->second.contains(to.folder)) {
                    found.push_back({where, n, line + "  (" + from.folder + " may not include " +
                                                   to.folder + ")"});
                }
            }
        }
    }
    // Without this, a scan that found no includes at all would pass with an empty list.
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(found.empty()) << Describe(found);
}

TEST(Layering, TableReadsEveryRowOfTheReadme) {
    const IncludeTable table = ReadTable(kSrc / "README.md");
    // The bottom row may include nothing, the rows above it only what lies under them.
    ASSERT_TRUE(table.allowed.contains("platform"));
    EXPECT_TRUE(table.allowed.at("platform").empty());
    ASSERT_TRUE(table.allowed.contains("core"));
    EXPECT_EQ(table.allowed.at("core"), std::set<std::string>{"platform"});
    ASSERT_TRUE(table.allowed.contains("tests"));
    EXPECT_TRUE(table.allowed.at("tests").contains("app/sim"));
    for (size_t i = 0; i < table.order.size(); ++i) {
        // Starting at i and not i + 1 also rejects a row that lists its own folder.
        for (size_t j = i; j < table.order.size(); ++j) {
            EXPECT_FALSE(table.allowed.at(table.order[i]).contains(table.order[j]))
                << table.order[i] << " may include " << table.order[j] << ", a folder below it";
        }
    }
}
