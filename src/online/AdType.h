#pragma once
// What a rewarded video is for; sent to the host as its number.

namespace quox {

enum class AdType : int {
    DoubleMoney = 1,        // money pop-up, "double" button
    Roulette = 2,           // roulette spin and the card-pick draw
    Seven = 3,              // seven-day goal "go"
    WithDraw = 4,           // not requested by any screen
    FreeEnergy = 5,         // free-energy pop-up
    WinPhone = 6,           // phone-lottery turn
    ADMoney = 7,            // money and box pop-ups, "watch" buttons
    ADWithDrawVideoTL = 8,  // not requested by any screen
    ADWithDrawVideoHB = 9,  // daily-benefits "watch" button
    ADReward = 10,          // ad-reward pop-up
    Boss = 11,              // boss money pop-up
    Technology = 12,        // research speed-up and book study
};

}  // namespace quox
