#include "ui/Mask.h"

#include "platform/Image.h"
#include "platform/World.h"

namespace quox {

Mask::Mask() : SingletonBehaviour(std::string(TypeName)) {
    MaskImage = &Add<Image>("MaskImage");
    // Larger than the reference layout, so any window shape is covered.
    MaskImage->size = {World::ReferenceWidth * 2, World::ReferenceHeight * 2};
    MaskImage->color = Color{0, 0, 0, 90};
    MaskImage->raycastTarget = true;
    auto swallow = [](const PointerEvent&) {};
    MaskImage->onPointerDown = swallow;
    MaskImage->onPointerUp = swallow;
    MaskImage->onBeginDrag = swallow;
    MaskImage->onDrag = swallow;
    MaskImage->onEndDrag = swallow;
}

void Mask::OnCreate() {
    SingletonBehaviour::OnCreate();
    MaskImage->SetActive(false);
}

void Mask::ShowMask() {
    MaskImage->SetActive(true);
}

void Mask::HideMask() {
    MaskImage->SetActive(false);
}

bool Mask::Showing() const {
    return MaskImage->ActiveSelf();
}

}  // namespace quox
