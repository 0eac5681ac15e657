#include "save/SaveJsonWriter.h"

#include <charconv>
#include <cmath>

namespace quox {

void SaveJsonWriter::WriteInteger(int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    _out.append(buffer, result.ptr);
}

void SaveJsonWriter::Write(double value) {
    if (!std::isfinite(value)) {
        _out.append("null");
        return;
    }
    // The document writer's own shortest round-trip formatting, so both texts agree.
    char buffer[64];
    char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
    _out.append(buffer, end);
}

void SaveJsonWriter::Write(const std::string& value) {
    // Plain printable ASCII needs no escapes; anything else takes the document writer's
    // escaping, which also replaces bytes that are not UTF-8.
    bool plain = true;
    for (unsigned char c : value) {
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            plain = false;
            break;
        }
    }
    if (plain) {
        _out.push_back('"');
        _out.append(value);
        _out.push_back('"');
        return;
    }
    _out.append(Json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace quox
