/*
 * Reads comma-separated text one row at a time. Init has to run before Next, because it takes the
 * first line as titles; Next then replaces the current row, and the getters find a cell by the
 * index of its title. Absent or unreadable values are logged and fall back to a default rather
 * than stopping the read.
 */
#include "tables/TableReader.h"

#include "platform/JsonValue.h"
#include "platform/Log.h"

namespace quox {

namespace {

// Empty parts are kept so that cells stay aligned with titles: "a,,b" gives three parts, "a,"
// gives two, and an empty line gives one empty part.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(TableReader::SEPARATOR, start);
        if (comma == std::string::npos) {
            parts.push_back(line.substr(start));
            return parts;
        }
        parts.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

// A line without its line break (LF, CRLF or CR end a line).
bool ReadTextLine(std::istream& in, std::string& line) {
    line.clear();
    // Tells the end of the file from an empty line: "a\n" yields one line and then false, while a
    // last line without a break is still returned.
    if (in.peek() == std::char_traits<char>::eof())
        return false;
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        if (c == '\n')
            return true;
        if (c == '\r') {
            // Takes the LF of a CRLF pair too, or the next call would report an extra empty line.
            if (in.peek() == '\n')
                in.get();
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
    return true;
}

// The whole text as a number of type T (blanks around it allowed).
template <class T>
bool Parse(const std::string& text, T& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && (*first == ' ' || *first == '\t'))
        ++first;
    while (last != first && (last[-1] == ' ' || last[-1] == '\t'))
        --last;
    std::optional<T> number = ParseNumberText<T>(std::string_view(first, last - first));
    if (number)
        out = *number;
    return number.has_value();
}

// D is separate from T so that GetLong can widen its int default. A null value stays quiet here
// because Cell has already logged it.
template <class T, class D>
T GetNumber(const std::string* value, D defaultValue, const char* typeName) {
    if (!value || value->empty())
        return static_cast<T>(defaultValue);
    T number{};
    if (!Parse(*value, number)) {
        Log::Error("value " + *value + " can't parse as " + typeName);
        return static_cast<T>(defaultValue);
    }
    return number;
}

}  // namespace

// Binary mode passes CR bytes through to ReadTextLine. A file that does not open is reported by
// Init, not here.
TableReader::TableReader(std::string path)
    : _path(std::move(path)), _reader(std::make_unique<std::ifstream>(_path, std::ios::binary)) {}

bool TableReader::Init() {
    std::string line;
    if (!_reader || !*_reader || !ReadTextLine(*_reader, line)) {
        Log::Error("No title: " + _path);
        return false;
    }
    _titles = Split(line);
    return true;
}

bool TableReader::Next() {
    // Cleared before reading, so after the last row the getters find no cells instead of old ones.
    _columns.clear();
    std::string line;
    if (!_reader || !ReadTextLine(*_reader, line))
        return false;
    _columns = Split(line);
    return true;
}

// The first matching title wins. A row shorter than the title row gives null for the titles past
// its end, logged like an absent title. The pointer goes into _columns, so it holds only until the
// next call of Next.
const std::string* TableReader::Cell(std::string_view title) {
    for (size_t i = 0; i < _titles.size(); ++i) {
        if (_titles[i] == title) {
            if (i < _columns.size())
                return &_columns[i];
            break;
        }
    }
    Log::Error("no " + std::string(title) + " title in " + _path);
    return nullptr;
}

std::string TableReader::GetString(std::string_view title, std::string_view defaultValue) {
    const std::string* value = Cell(title);
    return value ? *value : std::string(defaultValue);
}

int TableReader::GetInt(std::string_view title, int defaultValue) {
    return GetNumber<int>(Cell(title), defaultValue, "int");
}

int64_t TableReader::GetLong(std::string_view title, int defaultValue) {
    return GetNumber<int64_t>(Cell(title), defaultValue, "int");
}

float TableReader::GetFloat(std::string_view title, float defaultValue) {
    return GetNumber<float>(Cell(title), defaultValue, "float");
}

double TableReader::GetDouble(std::string_view title, double defaultValue) {
    return GetNumber<double>(Cell(title), defaultValue, "double");
}

// GetEnum compares this result with its members, so an unreadable cell selects the member numbered
// 0 if there is one, and the default otherwise.
int TableReader::ParseIntOrZero(const std::string& value) {
    int number = 0;
    if (!Parse(value, number)) {
        Log::Error("value " + value + " can't parse as int");
        return 0;
    }
    return number;
}

void TableReader::LogNotDefined(int number, std::string_view enumName) {
    Log::Error("value " + std::to_string(number) + " not defined in " + std::string(enumName));
}

void TableReader::Close() {
    _reader.reset();
}

}  // namespace quox
