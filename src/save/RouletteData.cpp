#include "save/RouletteData.h"

#include "platform/Clock.h"

namespace quox {

RouletteData::RouletteData() {
    LastResetHour = CurrentPeriod();  // after Hours is built
}

int RouletteData::CurrentPeriod() const {
    const int hour = Clock::Now().Hour();
    int period = Hours.empty() ? 0 : Hours.front();
    for (int h : Hours) {
        if (h <= hour)
            period = h;
    }
    return period;
}

}  // namespace quox
