#pragma once
// The tables the server decides withdrawals by (WithDraw and WithDrawVideo, and the seven-day
// event's SevenGoal and SevenGoalWithDrawItem, read by the game's own table parser from the
// same folder the game ships), and the table-update package built from that folder.

#include <optional>
#include <string>
#include <vector>

#include "tables/SevenGoalTbl.h"
#include "tables/SevenGoalWithDrawItemTbl.h"
#include "tables/WithDrawTbl.h"
#include "tables/WithDrawVideoTbl.h"

namespace quox::server {

class ServerTables {
public:
    // Reads dir/WithDraw.json, dir/WithDrawVideo.json, the seven-day tables and the setting
    // "ADCD" of dir/Config.json (those three when there are any: without them the event pays
    // nothing), and packs every *.json of dir and its
    // Text.txt (by file name) with appKey. None, with error set, when a withdrawal table is
    // missing or unreadable or the key cannot encipher.
    static std::optional<ServerTables> Load(const std::string& dir, const std::string& appKey,
                                            std::string* error);

    // The withdrawal tiers in table order.
    const std::vector<WithDrawConfig>& Tiers() const { return _tiers; }
    // The withdrawal-video rows in table order.
    const std::vector<WithDrawVideoConfig>& Videos() const { return _videos; }
    // The first tier with that id, or none.
    const WithDrawConfig* Tier(int id) const;
    // The first withdrawal-video row with that id, or none.
    const WithDrawVideoConfig* Video(int id) const;
    // The seven-day goals (empty without the table).
    const SevenGoalTbl& SevenGoals() const { return _sevenGoals; }
    // The first seven-day event tier with that id, or none.
    const SevenGoalWithDrawItemConfig* SevenGoalTier(int id) const;
    // Seconds the game waits after a rewarded video before it shows the next ("ADCD", 3 when
    // the folder does not set it).
    int VideoCoolDownSeconds() const { return _videoCoolDownSeconds; }
    // The table-update package text (Base64).
    const std::string& UpdatePackage() const { return _package; }
    // Tables packed, by name.
    const std::vector<std::string>& PackedNames() const { return _packed; }
    // Problems of the data that do not stop the server (ids shared by both tables, …).
    const std::vector<std::string>& Warnings() const { return _warnings; }

private:
    std::vector<WithDrawConfig> _tiers;
    std::vector<WithDrawVideoConfig> _videos;
    SevenGoalTbl _sevenGoals;
    SevenGoalWithDrawItemTbl _sevenGoalTiers;
    std::string _package;
    std::vector<std::string> _packed;
    std::vector<std::string> _warnings;
    int _videoCoolDownSeconds = 3;
};

}  // namespace quox::server
