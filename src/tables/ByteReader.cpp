/*
 * Holds a whole text in memory and hands it out line by line from a moving offset. ReadDictionary
 * consumes the lines from the current offset on, so a reader yields its dictionary once. Lines are
 * cut at bytes, which is sound for UTF-8 because CR, LF and "=" never occur inside a multi-byte
 * character.
 */
#include "tables/ByteReader.h"

#include <fstream>
#include <iterator>

namespace quox {

namespace {

// Plain comparisons instead of isspace, which depends on the locale and is undefined for negative
// char values, as UTF-8 bytes can be.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string Trim(std::string_view text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}

// The text with every two-character sequence backslash-n made a line feed.
std::string UnescapeLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The bound check keeps a backslash at the very end as an ordinary character.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace

ByteReader::ByteReader(std::string_view text) : mBuffer(text.begin(), text.end()) {}

ByteReader::ByteReader(std::vector<uint8_t> bytes) : mBuffer(std::move(bytes)) {}

ByteReader::ByteReader(const TextAsset& asset) : ByteReader(std::string_view(asset.text)) {}

std::optional<ByteReader> ByteReader::Open(const std::string& path) {
    // Opened at the end so that tellg gives the size; binary mode keeps that size equal to the
    // bytes read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    const std::streamoff length = in.tellg();
    if (length < 0)
        return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    in.seekg(0);
    // An empty file skips the read and gives a valid reader without lines.
    if (length > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), length)) {
        return std::nullopt;
    }
    return ByteReader(std::move(bytes));
}

std::optional<std::string> ByteReader::ReadLine(bool skipEmptyLines) {
    const int max = static_cast<int>(mBuffer.size());
    if (skipEmptyLines) {
        // This also swallows the LF left over from a CR LF pair, and leading tabs of the line.
        while (mOffset < max && mBuffer[mOffset] < 0x20)
            ++mOffset;
    }
    if (mOffset >= max) {
        mOffset = max;
        return std::nullopt;
    }
    int end = mOffset;
    while (end < max && mBuffer[end] != 0x0A && mBuffer[end] != 0x0D)
        ++end;
    std::string line = ReadLine(mBuffer, mOffset, end - mOffset);
    // Steps over one line-end byte only. After "a" CR LF the next call starts at the LF, which
    // gives an empty line when skipEmptyLines is false.
    mOffset = end < max ? end + 1 : max;
    return line;
}

std::string ByteReader::ReadLine(std::span<const uint8_t> buffer, int start, int count) {
    if (start < 0 || count <= 0 || static_cast<size_t>(start) >= buffer.size())
        return {};
    // A count past the end is cut to the bytes that remain.
    const size_t length = std::min(static_cast<size_t>(count), buffer.size() - start);
    return std::string(reinterpret_cast<const char*>(buffer.data()) + start, length);
}

std::unordered_map<std::string, std::string> ByteReader::ReadDictionary() {
    std::unordered_map<std::string, std::string> dictionary;
    while (canRead()) {
        std::optional<std::string> line = ReadLine(true);
        // Trailing control bytes can make canRead true although no line follows.
        if (!line)
            break;
        if (line->starts_with("//"))
            continue;
        // The first "=" splits the line, so "a=b=c" gives key "a" and value "b=c".
        const size_t split = line->find('=');
        if (split == std::string::npos)
            continue;
        const std::string_view whole(*line);
        const std::string_view left = whole.substr(0, split);
        const std::string_view right = whole.substr(split + 1);
        if (left.empty() || right.empty())
            continue;
        // Trimming comes before unescaping, so a line feed written as an escape at the end of a
        // value survives.
        dictionary.insert_or_assign(Trim(left), UnescapeLineBreaks(Trim(right)));
    }
    return dictionary;
}

}  // namespace quox
