/*
 * Makes notice lines by drawing a notice at random by weight and putting a random robot's nickname
 * into it. Each line draws both anew, so repeats can occur.
 */
#include "tables/WinPhoneNoticeConfigTbl.h"

#include <algorithm>

#include "core/Utils.h"
#include "tables/WinPhoneRobotConfigTbl.h"

namespace quox {

std::optional<WinPhoneNoticeConfigConfig> WinPhoneNoticeConfigTbl::GetNoticeConfigByPro() const {
    int64_t total = 0;
    for (const WinPhoneNoticeConfigConfig& row : list) {
        // A negative weight counts as 0, and the 64-bit sum cannot wrap before the range check
        // below.
        total += std::max(row.prob, 0);
    }
    if (total <= 0 || total > INT32_MAX) {
        return std::nullopt;
    }
    // Weights 2, 0, 3 give r from 0 to 4: 0 and 1 pick the first row, 2 to 4 the third.
    int64_t r = Utils::RandomRange(0, static_cast<int>(total - 1));
    for (const WinPhoneNoticeConfigConfig& row : list) {
        r -= std::max(row.prob, 0);
        if (r < 0) {
            return row;
        }
    }
    return std::nullopt;
}

std::vector<std::string> WinPhoneNoticeConfigTbl::GetWinPhoneNotices(
    const WinPhoneRobotConfigTbl& robots, int count) const {
    std::vector<std::string> lines;
    if (robots.list.empty()) {
        return lines;
    }
    for (int i = 0; i < count; ++i) {
        const std::optional<WinPhoneNoticeConfigConfig> notice = GetNoticeConfigByPro();
        if (!notice) {
            // The weights do not change between rounds, so another draw would fail too.
            break;
        }
        const int last = static_cast<int>(robots.list.size()) - 1;
        const auto& robot = robots.list[static_cast<size_t>(Utils::RandomRange(0, last))];
        std::string line = notice->desc;
        // Only the first occurrence is replaced; a text without it is used as it is.
        const size_t at = line.find(Winner);
        if (at != std::string::npos) {
            line.replace(at, Winner.size(), Utils::SubNickName(robot.nickName));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace quox
