/*
 * Runs an endless fill as a routine started from OnStart: it moves the slider a little each frame,
 * holds it full for half a second and begins again.
 */
#include "app/desktop/DemoProgressBar.h"

#include <cmath>

#include "platform/Text.h"
#include "platform/World.h"

namespace quox {

namespace {

Routine Fill(DemoProgressBar& bar) {
    while (true) {
        // The step is the frame's share of fillSeconds: at 3 seconds, a frame of 0.03 s adds 0.01.
        // A changed fillSeconds takes effect within the current fill.
        for (float t = 0; t < 1; t += bar.GetWorld()->DeltaTime() / bar.fillSeconds) {
            bar.SetValue(t, false);
            if (auto* percent = bar.FindAs<Text>("Percent")) {
                percent->text = std::to_string(static_cast<int>(std::floor(t * 100))) + "%";
            }
            co_await WaitNextFrame{};
        }
        // The loop ends without drawing t at 1 or above, so the full state is set here.
        bar.SetValue(1, false);
        if (auto* percent = bar.FindAs<Text>("Percent"))
            percent->text = "100%";
        co_await WaitSeconds{0.5f};
    }
}

}  // namespace

DemoProgressBar::DemoProgressBar(std::string name) : Slider(std::move(name)) {}

DemoProgressBar::DemoProgressBar(const DemoProgressBar& other, CloneTag tag)
    : Slider(other, tag), fillSeconds(other.fillSeconds) {}

std::unique_ptr<Node> DemoProgressBar::CloneSelf() const {
    return std::make_unique<DemoProgressBar>(*this, CloneTag{});
}

void DemoProgressBar::OnStart() {
    Slider::OnStart();
    StartRoutine(Fill(*this));
}

}  // namespace quox
