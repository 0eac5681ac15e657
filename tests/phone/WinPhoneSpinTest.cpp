// The run of the light: a first lap at 0.1 s a slot, a second lap that slows by 0.1 s ÷ target
// each slot until the target is lit, the announcement 0.8 s later, and the pointer that eases
// forward into each lit slot and never turns back.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "features/phone/WinPhoneSpin.h"

namespace quox {
namespace {

TEST(WinPhoneSpinTest, TheLightSlowsOntoItsTargetAndTheAnnouncementFollows) {
    for (int target = 0; target < WinPhoneSpin::Slots; ++target) {
        // When each slot of the run lights up, by the rule.
        std::vector<int> lit;
        std::vector<float> at;
        float t = 0;
        for (int i = 0; i < WinPhoneSpin::Slots; ++i, t += 0.1f) {
            lit.push_back(i);
            at.push_back(t);
        }
        float delay = 0.1f;
        for (int i = 0;; ++i) {
            lit.push_back(i);
            at.push_back(t);
            if (i == target) {
                break;
            }
            t += delay;
            delay += 0.1f / static_cast<float>(target);
        }
        const float announce = t + 0.8f;

        WinPhoneSpin spin;
        spin.Start(target);
        const float dt = 1.0f / 240;
        float now = 0;
        int announced = 0;
        float announcedAt = 0;
        float lastAngle = spin.PointerAngle();
        while (now < announce + 1) {
            now += dt;
            if (spin.Step(dt)) {
                ++announced;
                announcedAt = now;
            }
            // The slot whose time has come, away from the moments the light moves on.
            size_t expected = 0;
            bool nearStep = false;
            for (size_t k = 0; k < at.size(); ++k) {
                nearStep = nearStep || std::abs(now - at[k]) < 2 * dt;
                if (at[k] <= now) {
                    expected = k;
                }
            }
            if (spin.Running() && !nearStep) {
                ASSERT_EQ(spin.Lit(), lit[expected]) << "target " << target << " at " << now;
            }
            EXPECT_GE(spin.PointerAngle(), lastAngle - 1e-3f);
            lastAngle = spin.PointerAngle();
        }
        EXPECT_EQ(announced, 1) << "target " << target;
        EXPECT_NEAR(announcedAt, announce, 2 * dt) << "target " << target;
        EXPECT_EQ(spin.Lit(), target);
        EXPECT_TRUE(spin.Landed());
        EXPECT_NEAR(spin.PointerAngle(), (WinPhoneSpin::Slots + target) * WinPhoneSpin::SlotAngle,
                    1e-3f);
    }
}

TEST(WinPhoneSpinTest, ThePointerEasesOutIntoEachSlot) {
    WinPhoneSpin spin;
    spin.Start(5);
    spin.Step(0.1f);  // slot 1 just lit
    const float start = spin.PointerAngle();
    spin.Step(0.025f);
    const float quarter = spin.PointerAngle() - start;
    spin.Step(0.025f);
    const float half = spin.PointerAngle() - start;
    EXPECT_NEAR(start, 0, 1e-3f);
    EXPECT_GT(quarter, 0.5f * half) << "fast at first";
    EXPECT_LT(half, WinPhoneSpin::SlotAngle);
    spin.Step(0.0499f);
    EXPECT_NEAR(spin.PointerAngle(), WinPhoneSpin::SlotAngle, 0.5f) << "in the slot at the end";
}

}  // namespace
}  // namespace quox
