#pragma once
// A fast check of a record's JSON text without building the document: the member types a
// record takes, read from the record's own defaults, checked while the text is scanned. It
// accepts an object whose members, where the record has them, are whole numbers within the
// 32-bit range for whole-number members (the records' int), numbers for fractional ones,
// texts for texts, switches for switches, lists for lists and objects for records; null keeps
// a default; other members are ignored (a member named twice must fit both times). Stricter
// than FromJsonText<T>, which reads 1.5 or true as a whole number and wraps 4294967297: the
// server checks every request with it before reading it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/JsonRecord.h"

namespace quox::server {

class JsonShape {
public:
    // The shape of record T (built once).
    template <class T>
    static const JsonShape& Of() {
        static const JsonShape shape = [] {
            Json defaults;
            to_json(defaults, T{});
            return JsonShape(defaults);
        }();
        return shape;
    }

    // The whole-number members of the top level, when text fits the shape (a
    // missing member is absent from the map); none otherwise.
    std::optional<std::map<std::string, int64_t>> Check(std::string_view text) const;

    // What one member must be.
    enum class EKind : int {
        Whole = 1,  // an int member: a whole number from -2^31 to 2^31 - 1
        Text = 2,
        Switch = 3,
        Record = 4,
        List = 5,
        Any = 6,
        Number = 7,  // a fractional member: any number
    };
    struct Node {
        EKind kind = EKind::Any;
        std::map<std::string, Node, std::less<>> members;  // for Record
    };

private:
    explicit JsonShape(const Json& defaults);
    Node _root;
};

}  // namespace quox::server
