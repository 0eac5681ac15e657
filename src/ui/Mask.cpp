#include "ui/Mask.h"

#include "core/Look.h"
#include "platform/Image.h"

namespace quox {

Mask::Mask() : SingletonBehaviour(std::string(TypeName)) {
    // Larger than the reference layout, so any window shape is covered.
    MaskImage = &AddWindowBackdrop(*this, "MaskImage", Palette::WaitDim);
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
