/*
 * Masks an entry by its position in the list, counting UTF-8 characters instead of bytes so that
 * no cut falls inside a character.
 */
#include "save/AddressMask.h"

#include <algorithm>

namespace quox {

namespace {

// The byte offsets where each UTF-8 character of text starts.
std::vector<size_t> CharacterStarts(std::string_view text) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i) {
        // A byte of the form 10xxxxxx continues a character; any other byte starts one.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    return starts;
}

}  // namespace

std::string AddressMask::Mask(size_t index, std::string_view entry) {
    if (entry.empty()) {
        return {};
    }
    const std::vector<size_t> starts = CharacterStarts(entry);
    auto prefix = [&](size_t characters) {
        return std::string(
            entry.substr(0, characters < starts.size() ? starts[characters] : entry.size()));
    };
    if (index == 0) {
        return prefix(1) + std::string(starts.size() > 1 ? starts.size() - 1 : 0, '*');
    }
    // 12345678901 becomes 123****8901. With seven characters or fewer the two ends would show the
    // whole number, so the next case stars all of it.
    if (index == 1 && starts.size() > 7) {
        return prefix(3) + "****" + std::string(entry.substr(starts[starts.size() - 4]));
    }
    if (index == 1) {
        return std::string(starts.size(), '*');
    }
    // Half the length limits what a short address shows: 4 characters show 2, 20 show 6.
    return prefix(std::min<size_t>(6, starts.size() / 2)) + "****";
}

std::vector<std::string> AddressMask::MaskAll(const std::vector<std::string>& list) {
    std::vector<std::string> masked;
    for (size_t i = 0; i < list.size(); ++i) {
        masked.push_back(Mask(i, list[i]));
    }
    return masked;
}

}  // namespace quox
