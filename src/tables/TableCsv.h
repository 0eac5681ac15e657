#pragma once
// Converts one table between its JSON array form and the comma-separated form read and
// written by TableReader/TableWriter. The comma-separated form cannot hold a comma inside a
// value, so list texts ("20,25,30") are written with ";" in place of each comma and read back
// the same way; a text that already holds ";" or a line break is refused.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/TableChecker.h"

namespace quox {

class TableCsv {
public:
    // The character that stands for a comma inside a comma-separated value.
    static constexpr char COMMA_STAND_IN = ';';

    // Writes the table assetName of jsonText to csvPath; false, with the problems, when the
    // text is not such a table or holds a value the comma-separated form cannot carry.
    static bool JsonToCsv(std::string_view assetName, std::string_view jsonText,
                          const std::string& csvPath, std::vector<TableProblem>& problems);
    // The canonical JSON text of the table assetName read from csvPath; none, with the
    // problems, when the file has no title row, an unknown title or an unreadable value.
    static std::optional<std::string> CsvToJson(std::string_view assetName,
                                                const std::string& csvPath,
                                                std::vector<TableProblem>& problems);
};

}  // namespace quox
