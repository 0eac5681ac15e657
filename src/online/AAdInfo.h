/*
 * Holds one ad impression as a plain record that converts to and from JSON text; ConfiguredHost
 * copies a configured one, numbers its show id and answers with the text.
 */
#pragma once
// The host's description of a watched rewarded-video impression: parsed from the host's
// answer and forwarded unchanged to the game server.

#include <string>

#include "platform/JsonRecord.h"

namespace quox {

// Every field has a default, so a fresh record holds zeros and empty strings.
struct AAdInfo {
    int a_networkFirmId = 0;
    std::string a_adSourceId;
    int a_adSourceIndex = 0;
    std::string a_ecpm;
    int a_headerBiddingAdSource = 0;
    std::string a_showId;
    int a_publisherRevenue = 0;
    std::string a_currency;
    int a_country = 0;
    std::string a_placementId;
    int a_adFormat = 0;
    std::string a_ecpmPrecision;
    int a_adNetworkType = 0;
    std::string a_networkPlacementId;
    int a_ecpmLevel = 0;
    std::string a_segmentId;
    int a_scenarioId = 0;
    std::string a_scenarioRewardName;
    int a_scenarioRewardNumber = 0;
    std::string a_subChannel;
    int a_channel = 0;
    std::string a_customRule;
};
// Repeats the struct's fields in the same order. A field added above has to be added here as well
// to become part of the record.
QUOX_RECORD(AAdInfo, a_networkFirmId, a_adSourceId, a_adSourceIndex, a_ecpm,
            a_headerBiddingAdSource, a_showId, a_publisherRevenue, a_currency, a_country,
            a_placementId, a_adFormat, a_ecpmPrecision, a_adNetworkType, a_networkPlacementId,
            a_ecpmLevel, a_segmentId, a_scenarioId, a_scenarioRewardName, a_scenarioRewardNumber,
            a_subChannel, a_channel, a_customRule)

}  // namespace quox
