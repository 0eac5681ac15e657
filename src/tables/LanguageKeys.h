#pragma once
// Every language key the game looks up by a fixed name; both language texts must hold all
// of them (quox-tables check and the tests make sure of it).

#include <span>
#include <string_view>

namespace quox {

class LanguageKeys {
public:
    // The keys, in no particular order; "redRecord_N" is listed for every money source N.
    static std::span<const std::string_view> All();
};

}  // namespace quox
