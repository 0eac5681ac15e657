#pragma once
// The toast: a short message that appears, waits half a second, then rises 120 units while
// it fades out. A new toast replaces one still showing at once.

#include <string>
#include <string_view>
#include <vector>

#include "core/ShellFaces.h"
#include "core/SingletonBehaviour.h"
#include "core/StringFormat.h"
#include "platform/Geometry.h"

namespace quox {

class LocalizationManager;
class Text;
class Image;

class TipsView : public SingletonBehaviour<TipsView>, public IToast {
public:
    static constexpr const char* TypeName = "TipsView";

    // Builds the hidden text and its background; the texts of ShowByKey come from texts
    // (borrowed, may be none: the key itself is shown).
    explicit TipsView(const LocalizationManager* texts = nullptr);

    // The message widget.
    Text* TipsText = nullptr;
    // Its background.
    Image* Bg = nullptr;
    // Seconds the rise and fade take (after the half-second wait).
    float ShowTime = 1.5f;

    // At local position zero, in the text's current colour.
    void Show(const std::string& tips) override;
    // At position, in black.
    void Show(const std::string& tips, Vec2 position);
    // At position, in colour.
    void Show(const std::string& tips, Vec2 position, Color colour);
    // The text of key formatted with pars, at position zero in the current colour.
    void ShowByKey(std::string_view key, const std::vector<FormatArg>& pars = {}) override;
    // True while a toast is on screen.
    bool Showing() const { return _showing; }

protected:
    // Registers the service with nothing showing.
    void OnCreate() override;

private:
    Routine ShowRoutine();
    void Place(Vec2 position);
    void SetAlpha(float alpha);

    const LocalizationManager* _texts;
    Vec2 _localPosition;
    bool _showing = false;
    float _distance = 120;
    RoutineId _routine = 0;
};

}  // namespace quox
