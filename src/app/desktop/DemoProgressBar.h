#pragma once
// The test scene's progress bar: once started it fills over a few seconds, again and
// again, showing the percentage on its "Percent" text child.

#include <memory>
#include <string>

#include "platform/Slider.h"

namespace quox {

class DemoProgressBar : public Slider {
public:
    explicit DemoProgressBar(std::string name = "Progress");
    DemoProgressBar(const DemoProgressBar& other, CloneTag tag);

    float fillSeconds = 3;  // time for one fill from empty to full

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    void OnStart() override;
};

}  // namespace quox
