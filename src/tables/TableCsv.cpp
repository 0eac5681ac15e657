/*
 * Moves one table between JSON and comma-separated text, with the table's schema steering both
 * directions: it supplies the column order and picks the typed read or write for each value.
 * Export brings the JSON to its canonical records, scans their strings, and creates the writer
 * only when nothing stands in the way. Import builds a JSON array row by row and leaves the final
 * verdict to the schema's canonical text. Both directions append to the caller's problem list and
 * compare its size with an earlier count to decide whether this run failed.
 */
#include "tables/TableCsv.h"

#include <algorithm>
#include <filesystem>

#include "platform/JsonRecord.h"
#include "platform/Log.h"
#include "tables/TableReader.h"
#include "tables/TableSchema.h"
#include "tables/TableWriter.h"

namespace quox {

namespace {

std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

std::string Replace(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

}  // namespace

bool TableCsv::JsonToCsv(std::string_view assetName, std::string_view jsonText,
                         const std::string& csvPath, std::vector<TableProblem>& problems) {
    const std::string file = std::string(assetName) + ".json";
    const TableSchema* schema = TableSchema::Find(assetName);
    if (!schema) {
        problems.push_back({file, "", "no table named " + std::string(assetName)});
        return false;
    }
    std::string error;
    std::optional<Json> records;
    try {
        records = schema->Canonical(Json::parse(jsonText), &error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!records) {
        problems.push_back({file, "", "not a table of " + std::string(assetName) + ": " + error});
        return false;
    }
    // The list may already hold entries from earlier calls, so growth from here on, not a
    // non-empty list, marks a failure.
    const size_t before = problems.size();
    for (size_t i = 0; i < records->size(); ++i) {
        for (const FieldInfo& field : schema->fields) {
            if (field.kind != EFieldKind::String)
                continue;
            const std::string& text = (*records)[i][field.name].get_ref<const std::string&>();
            if (text.find_first_of(std::string("\r\n") + COMMA_STAND_IN) != std::string::npos) {
                problems.push_back({file, "record " + std::to_string(i + 1),
                                    "member \"" + field.name + "\" holds a line break or \"" +
                                        COMMA_STAND_IN +
                                        "\", which the comma-separated form cannot carry"});
            }
        }
    }
    // Leaves only after the whole table is scanned, so the caller gets all offending members at
    // once, and before the writer exists, so a refused table does not touch csvPath.
    if (problems.size() != before)
        return false;

    TableWriter writer(csvPath);
    std::vector<std::string> titles;
    for (const FieldInfo& field : schema->fields)
        titles.push_back(field.name);
    if (!writer.Init(titles)) {
        problems.push_back({FileName(csvPath), "", "cannot be written"});
        return false;
    }
    for (const Json& record : *records) {
        for (const FieldInfo& field : schema->fields) {
            const Json& value = record[field.name];
            switch (field.kind) {
                case EFieldKind::Int32:
                    writer.SetValue(field.name, value.get<int>());
                    break;
                case EFieldKind::Int64:
                    writer.SetValue(field.name, value.get<int64_t>());
                    break;
                case EFieldKind::Float:
                    writer.SetValue(field.name, value.get<float>());
                    break;
                case EFieldKind::String:
                    writer.SetValue(field.name,
                                    Replace(value.get<std::string>(), ',', COMMA_STAND_IN));
                    break;
                case EFieldKind::Bool:
                    writer.SetValue(field.name, value.get<bool>() ? "true" : "false");
                    break;
            }
        }
        writer.Next();
    }
    writer.Close();
    return true;
}

std::optional<std::string> TableCsv::CsvToJson(std::string_view assetName,
                                               const std::string& csvPath,
                                               std::vector<TableProblem>& problems) {
    const std::string file = FileName(csvPath);
    const TableSchema* schema = TableSchema::Find(assetName);
    if (!schema) {
        problems.push_back({file, "", "no table named " + std::string(assetName)});
        return std::nullopt;
    }
    const size_t before = problems.size();
    TableReader reader(csvPath);
    {
        // Lines logged while opening are not read back; the single "no title row" entry stands for
        // them. The braces end this capture before the rows start their own.
        LogCapture capture;
        if (!reader.Init()) {
            problems.push_back({file, "", "no title row"});
            return std::nullopt;
        }
    }
    // An unknown title does not stop the run: the rows are still read, so one pass reports bad
    // titles and bad values together.
    for (const std::string& title : reader.Titles()) {
        if (!schema->Field(title)) {
            problems.push_back({file, "title row",
                                "title \"" + title + "\" matches no field of " +
                                    std::string(assetName) + "Config"});
        }
    }
    Json array = Json::array();
    for (size_t row = 1; reader.Next(); ++row) {
        // A fresh capture for each row ties what the reader logs to that row's number; row 1 is
        // the one the first Next() reaches.
        LogCapture capture;
        Json record = Json::object();
        for (const FieldInfo& field : schema->fields) {
            const auto& titles = reader.Titles();
            // A field without a column is left out of the record instead of getting a default, so
            // CanonicalText decides what its absence means.
            if (std::find(titles.begin(), titles.end(), field.name) == titles.end())
                continue;
            switch (field.kind) {
                case EFieldKind::Int32:
                    record[field.name] = reader.GetInt(field.name, 0);
                    break;
                case EFieldKind::Int64:
                    record[field.name] = reader.GetLong(field.name, 0);
                    break;
                case EFieldKind::Float:
                    record[field.name] = reader.GetFloat(field.name, 0.0f);
                    break;
                case EFieldKind::String:
                    record[field.name] =
                        Replace(reader.GetString(field.name, ""), COMMA_STAND_IN, ',');
                    break;
                case EFieldKind::Bool: {
                    const std::string text = reader.GetString(field.name, "");
                    // An empty cell counts as false without complaint, while "yes" matches neither
                    // branch, adds a problem and leaves the member unset.
                    if (text == "true" || text == "1") {
                        record[field.name] = true;
                    } else if (text == "false" || text == "0" || text.empty()) {
                        record[field.name] = false;
                    } else {
                        problems.push_back(
                            {file, "row " + std::to_string(row),
                             "value " + text + " of " + field.name + " is not true or false"});
                    }
                    break;
                }
            }
        }
        // Any line logged during the row becomes a problem, so a fallback such as 0 that came with
        // a log line cannot reach the result: the size check after the loop discards the whole
        // array.
        for (const LogLine& line : capture.Lines()) {
            problems.push_back({file, "row " + std::to_string(row), line.text});
        }
        array.push_back(std::move(record));
    }
    reader.Close();
    if (problems.size() != before)
        return std::nullopt;
    std::string error;
    auto text = schema->CanonicalText(array, &error);
    if (!text)
        problems.push_back({file, "", error});
    return text;
}

}  // namespace quox
