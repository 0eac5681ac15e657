/*
 * Collects a row cell by cell under its titles and writes it out on Next. Init comes first, since
 * it writes the title line and sizes the row. Close does not write a pending row, so the last one
 * needs its own Next.
 */
#include "tables/TableWriter.h"

#include <charconv>

#include "platform/Log.h"

namespace quox {

namespace {

template <class T>
std::string ShortestText(T value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

std::string Join(const std::vector<std::string>& parts) {
    std::string line;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            line.append(TableWriter::SEPARATOR);
        line.append(parts[i]);
    }
    return line;
}

}  // namespace

TableWriter::TableWriter(std::string path)
    : _path(std::move(path)),
      _writer(std::make_unique<std::ofstream>(_path, std::ios::binary | std::ios::trunc)) {}

bool TableWriter::Init(const std::vector<std::string>& titles) {
    if (!_writer || !*_writer)
        return false;
    _titles = titles;
    *_writer << Join(_titles) << '\n';
    _columns.assign(_titles.size(), std::string());
    return true;
}

// Only the first column with a matching title is set. Before Init there are no titles, so the call
// just logs.
void TableWriter::SetValue(std::string_view title, std::string_view value) {
    for (size_t i = 0; i < _titles.size(); ++i) {
        if (_titles[i] == title) {
            if (i < _columns.size()) {
                _columns[i] = std::string(value);
                return;
            }
            break;
        }
    }
    Log::Error("no " + std::string(title) + " title in " + _path);
}

void TableWriter::SetValue(std::string_view title, int value) {
    // The temporary string lives until the call ends, by which time the value has been copied into
    // the row.
    SetValue(title, std::string_view(std::to_string(value)));
}

void TableWriter::SetValue(std::string_view title, int64_t value) {
    SetValue(title, std::string_view(std::to_string(value)));
}

void TableWriter::SetValue(std::string_view title, float value) {
    SetValue(title, std::string_view(ShortestText(value)));
}

void TableWriter::SetValue(std::string_view title, double value) {
    SetValue(title, std::string_view(ShortestText(value)));
}

bool TableWriter::Next() {
    if (_writer)
        *_writer << Join(_columns) << '\n';
    // Clears the text but keeps the cells: a column not set in the next row comes out empty, with
    // its comma in place.
    for (std::string& column : _columns)
        column.clear();
    return true;
}

void TableWriter::Close() {
    if (_writer)
        _writer->flush();
    _writer.reset();
}

}  // namespace quox
