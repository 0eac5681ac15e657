#pragma once
// Reads a UTF-8 text line by line; gives the key=value dictionary of a language text.

#include "platform/Assets.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quox {

class ByteReader {
public:
    // A reader of the UTF-8 bytes of text.
    explicit ByteReader(std::string_view text);
    // A reader of bytes as they are.
    explicit ByteReader(std::vector<uint8_t> bytes);
    // A reader of a text asset's raw bytes.
    explicit ByteReader(const TextAsset& asset);

    // The whole file at path; none when it cannot be read.
    static std::optional<ByteReader> Open(const std::string& path);

    // True while unread bytes remain.
    bool canRead() const { return mOffset < static_cast<int>(mBuffer.size()); }
    // The next line, empty lines skipped; none at the end.
    std::optional<std::string> ReadLine() { return ReadLine(true); }
    // The next line up to (without) the next CR or LF; none at the end. With
    // skipEmptyLines every control byte (below 0x20) before the line is skipped first.
    std::optional<std::string> ReadLine(bool skipEmptyLines);
    // The UTF-8 text of count bytes of buffer from start.
    static std::string ReadLine(std::span<const uint8_t> buffer, int start, int count);
    // key → value of the remaining lines: "//" comments and lines without two non-empty
    // sides of "=" skipped, both sides trimmed, "\n" in values made a line feed, later
    // keys winning.
    std::unordered_map<std::string, std::string> ReadDictionary();

private:
    std::vector<uint8_t> mBuffer;
    int mOffset = 0;
};

}  // namespace quox
