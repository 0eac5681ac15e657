#include "tables/WithDrawNewPlayerTbl.h"

namespace quox {

const WithDrawNewPlayerConfig* WithDrawNewPlayerTbl::GetConfig(int id) const {
    for (const WithDrawNewPlayerConfig& record : list) {
        if (record.id == id)
            return &record;
    }
    return nullptr;
}

}  // namespace quox
