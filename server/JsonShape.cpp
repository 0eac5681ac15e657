#include "server/JsonShape.h"

#include <cstdint>
#include <vector>

namespace quox::server {

namespace {

JsonShape::Node ShapeOf(const Json& value) {
    JsonShape::Node node;
    switch (value.type()) {
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            node.kind = JsonShape::EKind::Whole;
            break;
        case Json::value_t::number_float:
            node.kind = JsonShape::EKind::Number;
            break;
        case Json::value_t::string:
            node.kind = JsonShape::EKind::Text;
            break;
        case Json::value_t::boolean:
            node.kind = JsonShape::EKind::Switch;
            break;
        case Json::value_t::object:
            node.kind = JsonShape::EKind::Record;
            for (const auto& [key, member] : value.items()) {
                node.members.emplace(key, ShapeOf(member));
            }
            break;
        case Json::value_t::array:
            node.kind = JsonShape::EKind::List;
            break;
        default:
            node.kind = JsonShape::EKind::Any;  // an optional member written as null
            break;
    }
    return node;
}

// Scans the text with the shape: each value is checked against the member it fills.
class ShapeReader {
public:
    using json = nlohmann::json;

    explicit ShapeReader(const JsonShape::Node& root) : _root(root) {}

    bool null() { return Value(Seen::Null, 0); }
    bool boolean(bool) { return Value(Seen::Switch, 0); }
    bool number_integer(json::number_integer_t v) {
        return Value(InInt(v) ? Seen::Whole : Seen::HugeWhole, v);
    }
    bool number_unsigned(json::number_unsigned_t v) {
        const bool fits = v <= static_cast<json::number_unsigned_t>(INT32_MAX);
        return Value(fits ? Seen::Whole : Seen::HugeWhole, fits ? static_cast<int64_t>(v) : 0);
    }
    bool number_float(json::number_float_t, const json::string_t&) {
        return Value(Seen::Number, 0);
    }
    bool string(json::string_t&) { return Value(Seen::Text, 0); }
    bool binary(json::binary_t&) { return Value(Seen::Other, 0); }
    bool start_object(std::size_t) {
        const JsonShape::Node* expected = Expected();
        if (_frames.empty()) {
            _frames.push_back({&_root, {}, false});
            return true;
        }
        if (!Fits(expected, Seen::Record)) {
            return false;
        }
        // A record member is checked inside; an unknown member is only skipped.
        _frames.push_back(
            {expected && expected->kind == JsonShape::EKind::Record ? expected : nullptr,
             {},
             false});
        return true;
    }
    bool key(json::string_t& name) {
        _frames.back().key = name;
        _frames.back().hasKey = true;
        return true;
    }
    bool end_object() {
        _frames.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        if (_frames.empty()) {
            return false;  // the top level must be an object
        }
        if (!Fits(Expected(), Seen::List)) {
            return false;
        }
        _frames.push_back({nullptr, {}, false});
        ++_arrays;
        return true;
    }
    bool end_array() {
        _frames.pop_back();
        --_arrays;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

    std::map<std::string, int64_t> integers;

private:
    // HugeWhole: a whole number outside the 32-bit range.
    enum class Seen { Null, Switch, Whole, HugeWhole, Number, Text, Record, List, Other };

    static bool InInt(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }
    struct Frame {
        const JsonShape::Node* shape;  // none: a skipped subtree
        std::string key;
        bool hasKey;
    };

    // The member the next value fills, or none when it is not checked.
    const JsonShape::Node* Expected() const {
        if (_frames.empty() || _arrays > 0) {
            return nullptr;
        }
        const Frame& frame = _frames.back();
        if (!frame.shape || !frame.hasKey) {
            return nullptr;
        }
        auto it = frame.shape->members.find(frame.key);
        return it == frame.shape->members.end() ? nullptr : &it->second;
    }

    static bool Fits(const JsonShape::Node* expected, Seen seen) {
        if (!expected || seen == Seen::Null) {
            return true;
        }
        switch (expected->kind) {
            case JsonShape::EKind::Whole:
                return seen == Seen::Whole;
            case JsonShape::EKind::Number:
                return seen == Seen::Whole || seen == Seen::HugeWhole || seen == Seen::Number;
            case JsonShape::EKind::Text:
                return seen == Seen::Text;
            case JsonShape::EKind::Switch:
                return seen == Seen::Switch;
            case JsonShape::EKind::Record:
                return seen == Seen::Record;
            case JsonShape::EKind::List:
                return seen == Seen::List;
            case JsonShape::EKind::Any:
                return true;
        }
        return false;
    }

    bool Value(Seen seen, int64_t whole) {
        if (_frames.empty()) {
            return false;  // the top level must be an object
        }
        const JsonShape::Node* expected = Expected();
        if (!Fits(expected, seen)) {
            return false;
        }
        if (seen == Seen::Whole && expected && expected->kind == JsonShape::EKind::Whole &&
            _frames.size() == 1) {
            integers[_frames.back().key] = whole;
        }
        return true;
    }

    const JsonShape::Node& _root;
    std::vector<Frame> _frames;
    int _arrays = 0;
};

}  // namespace

JsonShape::JsonShape(const Json& defaults) : _root(ShapeOf(defaults)) {}

std::optional<std::map<std::string, int64_t>> JsonShape::Check(std::string_view text) const {
    ShapeReader reader(_root);
    if (!nlohmann::json::sax_parse(text, &reader)) {
        return std::nullopt;
    }
    return std::move(reader.integers);
}

}  // namespace quox::server
