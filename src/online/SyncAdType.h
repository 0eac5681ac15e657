#pragma once
// How a watched video is counted by the game server.

namespace quox {

enum class SyncAdType : int {
    Normal = 1,
    DailyBenifit = 2,
};

}  // namespace quox
