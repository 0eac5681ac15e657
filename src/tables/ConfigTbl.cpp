/*
 * Scans the settings in table order for an exact, case-sensitive key match; of duplicate keys the
 * earliest row wins.
 */
#include "tables/ConfigTbl.h"

namespace quox {

const ConfigConfig* ConfigTbl::GetConfig(std::string_view id) const {
    for (const ConfigConfig& record : list) {
        if (record.key == id)
            return &record;
    }
    return nullptr;
}

}  // namespace quox
