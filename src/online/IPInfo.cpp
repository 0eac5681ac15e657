/*
 * Judges an IP lookup by exact, case-sensitive matches; a default-constructed reply is not in
 * China, and absent or empty regions match nothing.
 */
#include "online/IPInfo.h"

#include <algorithm>

namespace quox {

bool IPInfo::IsInChina() const {
    return status == "success" && country == "China";
}

bool IPInfo::needCheckID(const std::optional<std::vector<std::string>>& regions) const {
    return regions && !regions->empty() &&
           std::find(regions->begin(), regions->end(), regionName) != regions->end();
}

}  // namespace quox
