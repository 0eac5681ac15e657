#pragma once
// Writes a comma-separated table file: a title row, then one row per Next (no quoting).
// Table tooling only.

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quox {

class TableWriter {
public:
    // Text separating the values of a row.
    static constexpr std::string_view SEPARATOR = ",";

    // A writer that creates or overwrites the file at path (a full path).
    explicit TableWriter(std::string path);

    // Writes the title row and clears the row; false, writing nothing, when the file
    // could not be opened.
    bool Init(const std::vector<std::string>& titles);
    // Sets the column of title in the current row (logged "no {title} title in {path}"
    // when there is none). Numbers in their shortest round-trip decimal form.
    void SetValue(std::string_view title, std::string_view value);
    void SetValue(std::string_view title, const char* value) {
        SetValue(title, std::string_view(value));
    }
    void SetValue(std::string_view title, const std::string& value) {
        SetValue(title, std::string_view(value));
    }
    void SetValue(std::string_view title, int value);
    void SetValue(std::string_view title, int64_t value);
    void SetValue(std::string_view title, float value);
    void SetValue(std::string_view title, double value);
    // An enumeration as its number, the one GetEnum reads back.
    template <class E>
    requires std::is_enum_v<E>
    void SetValue(std::string_view title, E value) {
        SetValue(title, static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value)));
    }
    // Writes the current row and empties every column; true.
    bool Next();
    // Flushes and closes the file.
    void Close();

private:
    std::string _path;
    std::unique_ptr<std::ofstream> _writer;
    std::vector<std::string> _titles;
    std::vector<std::string> _columns;
};

}  // namespace quox
