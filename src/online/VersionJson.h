#pragma once
// The version document the boot screen asks for: the newest data version, what kind of
// update it is, the audit and identity switches and the identity service's secret.

#include <optional>
#include <string>
#include <vector>

#include "platform/JsonRecord.h"
#include "save/JsonOptional.h"

namespace quox {

// What a newer version brings.
enum class EUpdateType : int {
    Config = 1,   // new table data (UpdateURL is the update package)
    Package = 2,  // a new app package (UpdateURL is its download page)
};

struct VersionJson {
    int Version = 0;
    int UpdateType = 0;  // an EUpdateType
    std::string UpdateURL;
    int Audit = 0;     // 1 = store-review mode
    int CheckIds = 0;  // 1 = identity check required
    int Guide = 0;     // 1 = keep the first-run guide
    // The identity service's secret, enciphered with the app-wide cipher (Base64 text).
    std::string AppSecret;
    // Regions in which the identity check applies; none when the document has none.
    std::optional<std::vector<std::string>> regionNames;
};
QUOX_RECORD(VersionJson, Version, UpdateType, UpdateURL, Audit, CheckIds, Guide, AppSecret,
            regionNames)

}  // namespace quox
