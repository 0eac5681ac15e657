#pragma once
// A fast check of a record's JSON text without building the document: the member types a
// record takes, read from the record's own defaults, checked while the text is scanned. It
// accepts exactly what FromJsonText<T> accepts: an object whose members, where the record has
// them, are numbers (or switches) for numbers, texts for texts, switches for switches and
// objects for records; null keeps a default; other members are ignored (a member named twice
// must fit both times). The server uses it for the report that comes with every rewarded
// video.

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

    // The number members of the top level, as whole numbers, when text fits the shape (a
    // missing member is absent from the map); none otherwise.
    std::optional<std::map<std::string, int64_t>> Check(std::string_view text) const;

    // What one member must be.
    enum class EKind : int { Number = 1, Text = 2, Switch = 3, Record = 4, List = 5, Any = 6 };
    struct Node {
        EKind kind = EKind::Any;
        std::map<std::string, Node, std::less<>> members;  // for Record
    };

private:
    explicit JsonShape(const Json& defaults);
    Node _root;
};

}  // namespace quox::server
