/*
 * Finds a record by the decimal text of its TechID: "7" matches 7, "07" does not.
 */
#include "tables/TechnologyTbl.h"

namespace quox {

const TechnologyConfig* TechnologyTbl::GetConfig(std::string_view id) const {
    for (const TechnologyConfig& record : list) {
        if (std::to_string(record.TechID) == id)
            return &record;
    }
    return nullptr;
}

}  // namespace quox
