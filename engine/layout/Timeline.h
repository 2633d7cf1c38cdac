#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Action.h"

namespace engine {

// Keyframed tracks on named nodes of a layout, at 60 timeline frames per second. Run it on the layout
// root (root->runAction(timeline)), then play(start, end, loop). Between keyframes values are
// interpolated (linear, or eased as the keyframe says); before the first keyframe the first value
// holds, after the last the last. Playing once rests on the end frame; looping wraps to the start.
// Nothing moves before play() or gotoFrame(); `visible` switches at its keys, never interpolated.
// Under reduced motion (Director) play() shows the end frame of a one-off play, the start of a loop.
class Timeline : public Action {
public:
    enum class Property { Position, Scale, Rotation, Opacity, Visible };
    enum class Ease { Linear, EaseIn, EaseOut, EaseInOut, Step };
    struct Key {
        int frame = 0;
        float x = 0;  // position x, scale x, rotation, opacity, or visible (0/1)
        float y = 0;  // position y, scale y
        Ease ease = Ease::Linear;
    };
    struct Track {
        std::string node;  // name of the node, found depth-first from the root
        Property property = Property::Position;
        std::vector<Key> keys;  // ascending frames
    };

    static Timeline* create(int frameCount, std::vector<Track> tracks);

    void play(int startFrame, int endFrame, bool loop);
    void gotoFrame(int frame);
    [[nodiscard]] float currentFrame() const { return frame_; }
    [[nodiscard]] int frameCount() const { return frameCount_; }
    [[nodiscard]] bool isPlaying() const { return playing_; }
    [[nodiscard]] const std::vector<Track>& tracks() const { return tracks_; }

    void start(Node* target) override;
    void step(float dt) override;
    // Lets go of the nodes it animates.
    void stop() override;
    // The value of `track` at `frame` (x, y as in Key), eased between its keys.
    [[nodiscard]] static Vec2 valueAt(const Track& track, float frame);
    // A timeline never finishes by itself: it rests on its end frame until its node goes.
    [[nodiscard]] bool isDone() const override { return false; }

    static constexpr float kFramesPerSecond = 60;

private:
    Timeline(int frameCount, std::vector<Track> tracks);
    void apply();
    int frameCount_ = 0;
    std::vector<Track> tracks_;
    // Resolved per track at start(); null when the name is not found. A node other than the root is
    // retained, so one removed from the tree while the timeline runs is still safe to animate (the
    // root is target_ itself, not retained: it owns this action).
    struct Target {
        Node* node = nullptr;
        RefPtr<Node> keep;
    };
    std::vector<Target> targets_;
    float frame_ = 0;
    int start_ = 0;
    int end_ = 0;
    bool loop_ = false;
    bool playing_ = false;
};

}  // namespace engine
