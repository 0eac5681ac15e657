/*
 * Compares ids as text, so "01" does not find the row with TechID 1.
 */
#include "tables/ShopTbl.h"

namespace quox {

const ShopConfig* ShopTbl::GetConfig(std::string_view id) const {
    for (const ShopConfig& record : list) {
        if (std::to_string(record.TechID) == id)
            return &record;
    }
    return nullptr;
}

}  // namespace quox
