#pragma once
// Reads a comma-separated table file: a title row, then one row of values per line (no
// quoting). Table tooling only; a missing title or a bad number is logged and defaulted.

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quox {

// What GetEnum needs to know of an enumeration E: specialise with
// `static constexpr std::string_view Name` and `static constexpr std::array Values`.
template <class E>
struct EnumInfo;

class TableReader {
public:
    // Text separating the values of a row.
    static constexpr char SEPARATOR = ',';

    // A reader of the file at path (a full path).
    explicit TableReader(std::string path);

    // Reads the title row; false (logged "No title: {path}") when the file has none.
    bool Init();
    // Moves to the next row; false at the end of the file.
    bool Next();

    // The value under title as it is, or defaultValue (logged when the title is absent).
    std::string GetString(std::string_view title, std::string_view defaultValue);
    // The value as an int; an empty value gives the default silently, a bad one logged.
    int GetInt(std::string_view title, int defaultValue);
    // The value as a 64-bit int; as GetInt.
    int64_t GetLong(std::string_view title, int defaultValue);
    // The value as a float; as GetInt.
    float GetFloat(std::string_view title, float defaultValue);
    // The value as a double; as GetInt.
    double GetDouble(std::string_view title, double defaultValue);
    // The member of E numbered by the value, or the default (logged when undefined).
    template <class E>
    E GetEnum(std::string_view title, E defaultValue) {
        const std::string* value = Cell(title);
        if (!value || value->empty())
            return defaultValue;
        int number = ParseIntOrZero(*value);
        for (E member : EnumInfo<E>::Values) {
            if (static_cast<int>(member) == number)
                return member;
        }
        LogNotDefined(number, EnumInfo<E>::Name);
        return defaultValue;
    }

    // Closes the file.
    void Close();

    // The titles of the file, after Init.
    const std::vector<std::string>& Titles() const { return _titles; }

private:
    const std::string* Cell(std::string_view title);
    int ParseIntOrZero(const std::string& value);
    void LogNotDefined(int number, std::string_view enumName);

    std::string _path;
    std::unique_ptr<std::ifstream> _reader;
    std::vector<std::string> _titles;
    std::vector<std::string> _columns;
};

}  // namespace quox
