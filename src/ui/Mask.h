#pragma once
// A full-screen input blocker, shown while a reward video is requested so that a second
// ad button cannot be pressed.

#include "core/ShellFaces.h"
#include "core/SingletonBehaviour.h"

namespace quox {

class Image;

class Mask : public SingletonBehaviour<Mask>, public IInputMask {
public:
    static constexpr const char* TypeName = "Mask";

    // Builds the hidden blocker image (it swallows presses and drags).
    Mask();

    // The full-screen image.
    Image* MaskImage = nullptr;

    // Shows the blocker.
    void ShowMask() override;
    // Hides the blocker.
    void HideMask() override;
    // True while the blocker is shown.
    bool Showing() const;

protected:
    // Registers the service and hides the blocker.
    void OnCreate() override;
};

}  // namespace quox
