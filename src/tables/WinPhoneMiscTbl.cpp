/*
 * Works out from the first settings record whether the event is open and how many chips sign-ins
 * bring. The chip text is parsed once and kept, so later changes to that record do not alter the
 * sums.
 */
#include "tables/WinPhoneMiscTbl.h"

#include <algorithm>
#include <charconv>

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Log.h"

namespace quox {

bool WinPhoneMiscTbl::IsOpen(std::string_view eventStart, int eventDay) const {
    const WinPhoneMiscConfig* misc = Misc();
    if (misc == nullptr || !misc->openFunction) {
        return false;
    }
    const std::optional<DateTime> start = DateTime::Parse(eventStart);
    // A start that does not parse counts as closed.
    return start && start->Ticks < Clock::Now().Ticks && eventDay >= 1 && eventDay <= 7;
}

const std::vector<int>& WinPhoneMiscTbl::GetSignPhoneChipList() const {
    if (_signChips) {
        return *_signChips;
    }
    // Set before parsing, so even an empty result counts as done and bad parts are logged just
    // once.
    _signChips.emplace();
    const std::string text = Misc() != nullptr ? Misc()->signPhoneChipStr : std::string();
    size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        // The last part ends at the text's size, which puts start past it and stops the loop. "5,
        // 6,x" keeps 5 and 6 and logs "x"; "5," logs an empty part.
        const size_t comma = std::min(text.find(',', start), text.size());
        std::string_view part(text.data() + start, comma - start);
        while (!part.empty() && part.front() == ' ') {
            part.remove_prefix(1);
        }
        while (!part.empty() && part.back() == ' ') {
            part.remove_suffix(1);
        }
        int chips = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), chips);
        if (ec == std::errc() && end == part.data() + part.size() && !part.empty()) {
            _signChips->push_back(chips);
        } else {
            Log::Error("signPhoneChipStr: not a chip count: " + std::string(part));
        }
        start = comma + 1;
    }
    return *_signChips;
}

int WinPhoneMiscTbl::GetSignPhoneCount(int signCount) const {
    const std::vector<int>& chips = GetSignPhoneChipList();
    int sum = 0;
    // With chips 1, 2, 3, a signCount of 2 gives 3, and 5 gives 6; zero or less gives 0.
    for (int i = 0; i < signCount && i < static_cast<int>(chips.size()); ++i) {
        sum += chips[static_cast<size_t>(i)];
    }
    return sum;
}

}  // namespace quox
