#pragma once
// A skeletal-animation view, as the lane uses one: animation data loaded by name from the
// animation resources, tracks that play named animations once or looping, and the setup
// pose. No skeleton runtime ships with the game, so the view draws the sprite its data is
// named after and animates it with widget effects: a walking bob, a breathing pulse, and
// the expanding, fading burst of the hit animation "shouji".

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Image.h"

namespace quox {

class SkeletonView : public Image {
public:
    // Suffix of every animation data name.
    static constexpr std::string_view DataSuffix = "_SkeletonData";
    // Root folder of the animation resources.
    static constexpr std::string_view ResourceRoot = "Spine/";

    explicit SkeletonView(std::string name = "SkeletonView");
    SkeletonView(const SkeletonView& other, CloneTag tag);

    // Animation played on track 0 whenever the view is (re)initialised; none when empty.
    std::string startingAnimation;
    // Loop flag of the starting animation.
    bool startingLoop = true;
    // The sprite follows the data: its name without DataSuffix ("enemy_1_SkeletonData"
    // shows "enemy_1"); off for views that draw a plain shape in their colour.
    bool spriteFromData = true;

    // Loads the data named dataName from folder (below ResourceRoot) unless it is already
    // the loaded data, then re-initialises: setup pose, empty tracks, starting animation.
    void Initialize(std::string_view folder, std::string_view dataName);
    // Back to the rest pose (no animation effect until a track plays again).
    void SetToSetupPose();
    // Empties every track.
    void ClearTracks();
    // Plays animation on track from its start, looping or once.
    void SetAnimation(int track, std::string_view animation, bool loop);
    // The animation of track, or "" when the track is empty.
    std::string_view AnimationName(int track = 0) const;
    // Seconds the animation of track has played (0 for an empty track).
    float TrackTime(int track = 0) const;
    // True when track plays a once-only animation that has reached its end.
    bool IsComplete(int track = 0) const;
    // Name of the loaded data ("" before the first load).
    const std::string& SkeletonDataName() const { return _dataName; }
    // Resource path of the loaded data (folder and name).
    const std::string& SkeletonDataPath() const { return _dataPath; }
    // Loads that replaced the data (a reload of the same name does not count).
    int DataLoads() const { return _dataLoads; }
    // Seconds of one run of an animation.
    static float AnimationLength(std::string_view animation);

    // Draws the sprite with the effect of the animation on track 0.
    void Draw(IRenderer& renderer) const override;

protected:
    // Advances every track.
    void Update(float dt) override;
    std::unique_ptr<Node> CloneSelf() const override;

private:
    struct Track {
        std::string animation;
        bool loop = false;
        float time = 0;
    };
    std::vector<Track> _tracks;
    std::string _dataName;
    std::string _dataPath;
    int _dataLoads = 0;
};

}  // namespace quox
