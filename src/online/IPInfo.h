#pragma once
// The reply of the IP-country service.

#include <optional>
#include <string>
#include <vector>

#include "platform/JsonRecord.h"

namespace quox {

struct IPInfo {
    std::string status;
    std::string country;
    std::string query;  // the public IP address; not read
    std::string regionName;

    // True when status is exactly "success" and country exactly "China".
    bool IsInChina() const;
    // True when regions is present, not empty and holds regionName exactly.
    bool needCheckID(const std::optional<std::vector<std::string>>& regions) const;
};
QUOX_RECORD(IPInfo, status, country, query, regionName)

}  // namespace quox
