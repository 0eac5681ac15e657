/*
 * Describes each table to code that does not know its record type. All builds the list once from
 * templates instantiated per table, taking field kinds from a default record written as JSON.
 * Canonical then goes through the stored roundTrip function to read records and write them back,
 * and CanonicalText lays the result out as file text.
 */
#include "tables/TableSchema.h"

#include <charconv>
#include <cstdlib>

#include "tables/TableList.h"

namespace quox {

namespace {

// A probe that an int field cannot hold but a 64-bit one can.
constexpr int64_t kWideProbe = int64_t{1} << 40;

// Derives each kind from the JSON value of a default-constructed record, so names and order follow
// the record's own field list.
template <class T>
std::vector<FieldInfo> FieldsOf() {
    const T defaults{};
    Json written;
    to_json(written, defaults);
    std::vector<FieldInfo> fields;
    for (const char* name : RecordFields(static_cast<const T*>(nullptr))) {
        const Json& value = written.at(name);
        FieldInfo field{name, EFieldKind::Int32};
        if (value.is_boolean()) {
            field.kind = EFieldKind::Bool;
        } else if (value.is_string()) {
            field.kind = EFieldKind::String;
        } else if (value.is_number_float()) {
            field.kind = EFieldKind::Float;
        } else {
            // JSON shows both integer widths alike, so a trial read decides: 1099511627776 is
            // above the int limit of 2147483647, and a field that accepts it is Int64.
            Json probe = Json::object();
            probe[name] = kWideProbe;
            T record{};
            try {
                from_json(probe, record);
                field.kind = EFieldKind::Int64;
            } catch (const JsonValueError&) {
                field.kind = EFieldKind::Int32;  // the probe does not fit
            }
        }
        fields.push_back(std::move(field));
    }
    return fields;
}

// Each element is read into a fresh record, so a field it lacks cannot keep the previous element's
// value. Exceptions pass through to Canonical.
template <class T>
Json RoundTrip(const Json& array) {
    Json out = Json::array();
    for (const Json& element : array) {
        T record{};
        from_json(element, record);
        Json back;
        to_json(back, record);
        out.push_back(std::move(back));
    }
    return out;
}

// The double whose shortest text is the shortest text of the float f, so that a float
// field written as JSON reads "0.3", not "0.30000001192092896".
double ShortestDouble(double stored) {
    // Narrowing first brings back the float: 0.30000001192092896 becomes 0.3f, its shortest text
    // is "0.3", and reading that as a double gives 0.3. The terminator is added because to_chars
    // writes none and strtod needs one.
    const float value = static_cast<float>(stored);
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return stored;
    *end = '\0';
    return std::strtod(buffer, nullptr);
}

// Storing RoundTrip as a plain function pointer hides the record type, which lets schemas of
// different tables share one vector.
template <class Tbl>
TableSchema MakeSchema() {
    TableSchema schema;
    schema.assetName = std::string(Tbl::AssetName);
    schema.fields = FieldsOf<typename Tbl::Record>();
    schema.roundTrip = &RoundTrip<typename Tbl::Record>;
    return schema;
}

}  // namespace

// Each catalogue name X becomes MakeSchema<XTbl>(). The list is a constant static, so pointers
// from Find and Field into it stay valid between calls.
const std::vector<TableSchema>& TableSchema::All() {
#define QUOX_SCHEMA_ENTRY(Name) MakeSchema<Name##Tbl>(),
    static const std::vector<TableSchema> all = {QUOX_TABLE_LIST(QUOX_SCHEMA_ENTRY)};
#undef QUOX_SCHEMA_ENTRY
    return all;
}

const TableSchema* TableSchema::Find(std::string_view assetName) {
    for (const TableSchema& schema : All()) {
        if (schema.assetName == assetName)
            return &schema;
    }
    return nullptr;
}

const FieldInfo* TableSchema::Field(std::string_view name) const {
    for (const FieldInfo& field : fields) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

std::optional<Json> TableSchema::Canonical(const Json& array, std::string* error) const {
    if (!array.is_array()) {
        if (error)
            *error = "the table is not a JSON array";
        return std::nullopt;
    }
    // Covers both the reading of records and the float conversion: one bad element rejects the
    // whole array, and the exception text becomes the reason.
    try {
        Json records = roundTrip(array);
        for (Json& record : records) {
            for (const FieldInfo& field : fields) {
                if (field.kind != EFieldKind::Float)
                    continue;
                Json& value = record[field.name];
                value = ShortestDouble(value.get<double>());
            }
        }
        return records;
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

std::optional<std::string> TableSchema::CanonicalText(const Json& array, std::string* error) const {
    auto records = Canonical(array, error);
    if (!records)
        return std::nullopt;
    return TableFileText(*records);
}

// Two records give "[", the first with a trailing comma, the second without one, then "]", each on
// its own line.
std::string TableFileText(const Json& array) {
    if (array.empty())
        return "[]\n";
    std::string text = "[\n";
    for (size_t i = 0; i < array.size(); ++i) {
        // An indent of -1 keeps the record on one line; the replace handler substitutes invalid
        // UTF-8, where the default handler would throw.
        text += array[i].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        text += i + 1 < array.size() ? ",\n" : "\n";
    }
    text += "]\n";
    return text;
}

std::string_view FieldKindName(EFieldKind kind) {
    switch (kind) {
        case EFieldKind::Int32:
            return "int";
        case EFieldKind::Int64:
            return "long";
        case EFieldKind::Float:
            return "float";
        case EFieldKind::String:
            return "string";
        case EFieldKind::Bool:
            return "bool";
    }
    // Reached only by a value outside the enumerators, such as a cast number.
    return "?";
}

}  // namespace quox
