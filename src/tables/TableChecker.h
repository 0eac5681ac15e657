#pragma once
// Validates a folder of shipped tables and the two language texts the way the game loads
// them, and reports every problem with its file and record.

#include <string>
#include <string_view>
#include <vector>

namespace quox {

// One problem found in the data.
struct TableProblem {
    std::string file;     // "Hero.json", "Text.txt"
    std::string record;   // "record 5 (Level 6)", "key qrmb_5" or empty for the whole file
    std::string message;  // what is wrong

    // "file: record: message".
    std::string ToString() const;
};

class TableChecker {
public:
    // Checks every table of dir and both language texts (taken from dir, or from the main
    // table folder "Config" beside it). A folder named "…_Audit" is also checked for money
    // rewards and money wording, which audit mode must not show.
    static std::vector<TableProblem> CheckFolder(const std::string& dir);
    // Checks one table text on its own (schema, every column present, values that fit their
    // fields as the game reads them, duplicate members, keys and records, numbering).
    static std::vector<TableProblem> CheckTableText(std::string_view file,
                                                    std::string_view assetName,
                                                    std::string_view text);
    // Checks one language text: every key the game uses is present with a non-empty text.
    static std::vector<TableProblem> CheckLanguageText(std::string_view file, std::string_view text,
                                                       bool audit);
};

}  // namespace quox
