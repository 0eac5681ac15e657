#pragma once
// What the tools know of each table: its record fields with their value kinds, and the
// canonical text of a table (one compact record per line, fields in declaration order).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/JsonRecord.h"

namespace quox {

// The value kind of one record field.
enum class EFieldKind { Int32 = 0, Int64 = 1, Float = 2, String = 3, Bool = 4 };

// One record field.
struct FieldInfo {
    std::string name;
    EFieldKind kind = EFieldKind::Int32;
};

class TableSchema {
public:
    // The asset name ("Hero").
    std::string assetName;
    // The record's fields in declaration order.
    std::vector<FieldInfo> fields;

    // The schema of every table of the catalogue, in catalogue order.
    static const std::vector<TableSchema>& All();
    // The schema of an asset name (exact case); none for an unknown name.
    static const TableSchema* Find(std::string_view assetName);

    // The field of that name (exact); none when the record has no such field.
    const FieldInfo* Field(std::string_view name) const;
    // The records of a JSON array as the game reads them, written back field by field
    // (every field present, floats in their shortest float form); none, with the reason
    // in error, when the array does not read as records of this table.
    std::optional<Json> Canonical(const Json& array, std::string* error = nullptr) const;
    // The canonical file text of a JSON array of records (see Canonical).
    std::optional<std::string> CanonicalText(const Json& array, std::string* error = nullptr) const;

    // Reads records into the table's record type and writes them back (set by All()).
    Json (*roundTrip)(const Json& array) = nullptr;
};

// The file text of an array of objects: "[", one compact object per line, "]".
std::string TableFileText(const Json& array);

// The JSON name of a field kind ("int", "long", "float", "string", "bool").
std::string_view FieldKindName(EFieldKind kind);

}  // namespace quox
