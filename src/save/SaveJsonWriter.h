#pragma once
// A fast writer of saved records: the same JSON text as ToJsonText (members in declaration
// order, compact, numbers and escapes as nlohmann/json writes them) streamed straight into
// one string without building a document, because the player record is saved on every
// merge. QUOX_SAVE_RECORD(Type, field, …) declares a record for both: it is QUOX_RECORD plus
// the streaming writer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/JsonRecord.h"

namespace quox {

class SaveJsonWriter {
public:
    // Appends to out.
    explicit SaveJsonWriter(std::string& out) : _out(out) {}

    // Opens an object; its first member follows.
    void BeginObject() {
        _out.push_back('{');
        _first = true;
    }
    // Closes the open object.
    void EndObject() {
        _out.push_back('}');
        _first = false;
    }
    // Writes "name": value as the next member of the open object.
    template <class T>
    void Member(const char* name, const T& value) {
        if (!_first)
            _out.push_back(',');
        _first = false;
        _out.push_back('"');
        _out.append(name);
        _out.append("\":");
        Write(value);
    }

    // Values as JSON: booleans, integers, numbers (NaN and infinities as null), strings
    // (escaped, bytes that are not UTF-8 replaced), enumerations as their numbers, none as
    // null, lists as arrays.
    void Write(bool value) { _out.append(value ? "true" : "false"); }
    void Write(int value) { WriteInteger(value); }
    void Write(int64_t value) { WriteInteger(value); }
    // Floats are written as the double they widen to, like the document writer does.
    void Write(float value) { Write(static_cast<double>(value)); }
    void Write(double value);
    void Write(const std::string& value);
    template <class E>
    requires std::is_enum_v<E>
    void Write(E value) {
        WriteInteger(static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value)));
    }
    template <class T>
    void Write(const std::optional<T>& value) {
        if (value)
            Write(*value);
        else
            _out.append("null");
    }
    template <class T>
    void Write(const std::vector<T>& values) {
        _out.push_back('[');
        bool first = true;
        for (const T& value : values) {
            if (!first)
                _out.push_back(',');
            first = false;
            Write(value);
        }
        _out.push_back(']');
        _first = false;
    }
    // A nested record (found by argument-dependent lookup of WriteRecord).
    template <class T>
    requires requires(SaveJsonWriter& w, const T& r) { WriteRecord(w, r); }
    void Write(const T& record) { WriteRecord(*this, record); }

private:
    void WriteInteger(int64_t value);

    std::string& _out;
    bool _first = true;
};

// The compact JSON text of a saved record, identical to ToJsonText(record).
template <class T>
std::string ToSaveText(const T& record) {
    std::string text;
    text.reserve(4096);
    SaveJsonWriter writer(text);
    writer.Write(record);
    return text;
}

}  // namespace quox

#define QUOX_SAVE_WRITE_MEMBER(v1) w.Member(#v1, r.v1);

// A saved record: QUOX_RECORD plus its streaming writer. Use it in the namespace of Type.
#define QUOX_SAVE_RECORD(Type, ...)                                                    \
    QUOX_RECORD(Type, __VA_ARGS__)                                                     \
    inline void WriteRecord(::quox::SaveJsonWriter& w, const Type& r) {                \
        w.BeginObject();                                                               \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(QUOX_SAVE_WRITE_MEMBER, __VA_ARGS__)) \
        w.EndObject();                                                                 \
    }
