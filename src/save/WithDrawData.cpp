#include "save/WithDrawData.h"

namespace quox {

void WithDrawData::Init() {
    WithDrawList.clear();
    WithDrawRecordList.clear();
}

void WithDrawData::CheckDate() {
    if (WithDrawRecordList.size() > MaxRecords) {
        const auto drop = static_cast<std::ptrdiff_t>(WithDrawRecordList.size() - MaxRecords);
        WithDrawRecordList.erase(WithDrawRecordList.begin(), WithDrawRecordList.begin() + drop);
    }
}

}  // namespace quox
