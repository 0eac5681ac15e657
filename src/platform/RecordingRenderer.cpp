#include "platform/RecordingRenderer.h"

namespace quox {

void RecordingRenderer::DrawSprite(const SpriteDraw& d) {
    _calls.push_back({EDrawCall::Sprite, d, {}, {}});
}

void RecordingRenderer::DrawText(const TextDraw& d) {
    _calls.push_back({EDrawCall::Text, {}, d, {}});
}

void RecordingRenderer::PushClip(const Rect& r) {
    _calls.push_back({EDrawCall::PushClip, {}, {}, r});
}

void RecordingRenderer::PopClip() {
    _calls.push_back({EDrawCall::PopClip, {}, {}, {}});
}

std::vector<std::string> RecordingRenderer::Labels() const {
    std::vector<std::string> labels;
    labels.reserve(_calls.size());
    for (const RecordedDraw& c : _calls) {
        switch (c.kind) {
            case EDrawCall::Sprite:
                labels.push_back(c.sprite.sprite.empty() ? "rect" : c.sprite.sprite);
                break;
            case EDrawCall::Text:
                labels.push_back(c.text.text);
                break;
            case EDrawCall::PushClip:
                labels.push_back("push");
                break;
            case EDrawCall::PopClip:
                labels.push_back("pop");
                break;
        }
    }
    return labels;
}

}  // namespace quox
