#pragma once
// The player's postal address (PlayerData.AddressList: name, phone number, address) as tools
// may show it: never in the clear.

#include <string>
#include <string_view>
#include <vector>

namespace quox {

class AddressMask {
public:
    // The entry at index masked: the name's first character and one "*" per further one,
    // the phone number's first 3 and last 4 digits around "****", the address's first
    // 6 characters and "****"; an empty entry stays empty.
    static std::string Mask(size_t index, std::string_view entry);
    // Every entry of list masked.
    static std::vector<std::string> MaskAll(const std::vector<std::string>& list);
};

}  // namespace quox
