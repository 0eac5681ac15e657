#pragma once
// The base of every configuration table: the records in table order and the lookups
// every table offers (by id, by condition).

#include "platform/JsonRecord.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quox {

// A condition on one record.
template <class T>
using Predicate = std::function<bool(const T&)>;

// Raised by the id lookups of a table that does not offer them (a programming error).
class TableLookupNotImplemented : public std::logic_error {
public:
    TableLookupNotImplemented() : std::logic_error("table lookup not implemented") {}
};

namespace table_detail {
// Logs "请在子类中实现查找方法" and raises TableLookupNotImplemented.
[[noreturn]] void LookupNotImplemented();
}  // namespace table_detail

// A table text whose row does not read as a record: row is 1-based, column names the member
// (empty when the row itself is not a record). what() is "第3行 Attack列: …", the form of the
// table system's error lines.
class TableRowError : public std::runtime_error {
public:
    TableRowError(size_t row, std::string column, const std::string& reason)
        : std::runtime_error("第" + std::to_string(row) + "行" +
                             (column.empty() ? std::string() : " " + column + "列") + ": " +
                             reason),
          row(row),
          column(std::move(column)) {}

    size_t row;
    std::string column;
};

// What the registry holds: any table object.
class TableBase {
public:
    virtual ~TableBase() = default;
};

// A table of records of type T. Table classes derive from it and add nothing that is
// read from the text; their id lookups override the two virtual GetConfig.
template <class T>
class TableClass : public TableBase {
public:
    using Record = T;

    // The records in table order.
    std::vector<T> list;

    // The record with that numeric id; tables without such an id raise
    // TableLookupNotImplemented after logging "请在子类中实现查找方法".
    virtual const T* GetConfig(int id) const {
        (void)id;
        table_detail::LookupNotImplemented();
    }
    // The record with that text id; as above for tables without one.
    virtual const T* GetConfig(std::string_view id) const {
        (void)id;
        table_detail::LookupNotImplemented();
    }
    // The first record, in list order, for which match is true; none otherwise.
    const T* GetConfig(const Predicate<T>& match) const {
        for (const T& record : list) {
            if (match(record))
                return &record;
        }
        return nullptr;
    }
    // Copies of every record for which match is true, in list order (empty if none).
    std::vector<T> GetConfigAll(const Predicate<T>& match) const {
        std::vector<T> found;
        for (const T& record : list) {
            if (match(record))
                found.push_back(record);
        }
        return found;
    }

    // Fills list from the member "list" of a wrapper document; throws nlohmann's errors
    // when the member is not an array, TableRowError when a row does not read as a record
    // of type T (a member of the wrong kind, a number that does not fit its field).
    template <class J>
    void ReadList(const J& document) {
        const auto& array = document.at("list");
        if (!array.is_array()) {
            throw nlohmann::json::type_error::create(
                302, std::string("type must be array, but is ") + array.type_name(), &array);
        }
        list.clear();
        list.reserve(array.size());
        for (size_t i = 0; i < array.size(); ++i) {
            T record{};
            try {
                ReadJsonValue(array[i], record);
            } catch (const JsonValueError& e) {
                throw TableRowError(i + 1, e.Path(), e.Reason());
            }
            list.push_back(std::move(record));
        }
    }
};

}  // namespace quox
