/*
 * Turns a position on the timeline into node properties. start() resolves the tracks' node names
 * into targets_, a list parallel to tracks_. play() and gotoFrame() set frame_, and step()
 * advances it while playing; each then calls apply(), which samples the tracks with valueAt() and
 * writes the results to the nodes. While targets_ is empty, apply() changes nothing, so a play()
 * that comes first takes effect in start().
 */
#include "engine/layout/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Maps progress t (0 to 1) through a segment to the share of the way to the next key. Step stays
// at 0, so the earlier key's value holds until the next key. The two EaseInOut halves meet at 0.5;
// t = 0.25 gives 0.125.
float ease(Timeline::Ease kind, float t) {
    switch (kind) {
        case Timeline::Ease::Linear:
            return t;
        case Timeline::Ease::EaseIn:
            return t * t;
        case Timeline::Ease::EaseOut:
            return 1 - (1 - t) * (1 - t);
        case Timeline::Ease::EaseInOut:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Timeline::Ease::Step:
            return 0;
    }
    return t;
}

}  // namespace

Timeline* Timeline::create(int frameCount, std::vector<Track> tracks) {
    auto* timeline = new Timeline(frameCount, std::move(tracks));
    timeline->autorelease();
    return timeline;
}

Timeline::Timeline(int frameCount, std::vector<Track> tracks)
    : frameCount_(std::max(0, frameCount)), tracks_(std::move(tracks)) {}

Vec2 Timeline::valueAt(const Track& track, float frame) {
    const std::vector<Key>& keys = track.keys;
    if (keys.empty()) return {};
    if (frame <= static_cast<float>(keys.front().frame)) return {keys.front().x, keys.front().y};
    if (frame >= static_cast<float>(keys.back().frame)) return {keys.back().x, keys.back().y};
    // The first key after `frame`; the one before it starts the segment (keys with equal frames jump).
    const auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                       [](float f, const Key& k) { return f < static_cast<float>(k.frame); });
    // The early returns leave only frames strictly between the first and last key, so `next` has a
    // neighbour on both sides. Also a.frame <= frame < b.frame, so the division below is never by
    // zero.
    const Key& a = *(next - 1);
    const Key& b = *next;
    if (track.property == Property::Visible) return {a.x, a.y};
    const float t = (frame - static_cast<float>(a.frame)) / static_cast<float>(b.frame - a.frame);
    const float e = ease(a.ease, t);
    return {a.x + (b.x - a.x) * e, a.y + (b.y - a.y) * e};
}

void Timeline::play(int startFrame, int endFrame, bool loop) {
    start_ = std::max(0, startFrame);
    // An end before the start collapses to a single frame: play(30, 10, false) rests on 30.
    end_ = std::max(start_, endFrame);
    loop_ = loop;
    frame_ = static_cast<float>(start_);
    playing_ = true;
    // Reduced motion: a one-off animation shows its end at once, a loop rests on its first frame.
    if (Director::exists() && Director::getInstance().isReducedMotion()) {
        frame_ = static_cast<float>(loop ? start_ : end_);
        playing_ = false;
    }
    apply();
}

// Leaves playing_ and the play range alone, so a running timeline carries on from the new frame.
void Timeline::gotoFrame(int frame) {
    frame_ = static_cast<float>(std::max(0, frame));
    apply();
}

void Timeline::start(Node* target) {
    Action::start(target);
    targets_.clear();
    targets_.reserve(tracks_.size());
    for (const Track& track : tracks_) {
        Target t;
        t.node = target ? target->findByName(track.node) : nullptr;
        if (t.node && t.node != target) t.keep = t.node;
        // Pushed even when the name was not found, since apply() pairs targets_ and tracks_ by
        // index.
        targets_.push_back(std::move(t));
    }
    // play() may have come before the timeline was run on its root.
    if (playing_) apply();
}

void Timeline::stop() {
    targets_.clear();
    Action::stop();
}

void Timeline::step(float dt) {
    if (!playing_) return;
    frame_ += dt * kFramesPerSecond;
    const auto end = static_cast<float>(end_);
    if (frame_ >= end) {
        const auto span = static_cast<float>(end_ - start_);
        if (loop_ && span > 0) {
            // Keeps the overshoot so a long dt does not shift the rhythm: with range 10 to 40,
            // frame 43 becomes 10 + fmod(33, 30) = 13. The span check above keeps fmod from
            // dividing by zero.
            frame_ = static_cast<float>(start_) + std::fmod(frame_ - static_cast<float>(start_), span);
        } else {
            frame_ = end;
            playing_ = loop_;  // a loop over one frame keeps "playing" on it
        }
    }
    apply();
}

void Timeline::apply() {
    for (size_t i = 0; i < targets_.size() && i < tracks_.size(); ++i) {
        Node* node = targets_[i].node;
        const Track& track = tracks_[i];
        if (!node || track.keys.empty()) continue;
        const Vec2 v = valueAt(track, frame_);
        switch (track.property) {
            case Property::Position:
                node->setPosition(v);
                break;
            case Property::Scale:
                node->setScale(v.x, v.y);
                break;
            case Property::Rotation:
                node->setRotation(v.x);
                break;
            case Property::Opacity:
                // Clamped before narrowing, because 300 would otherwise wrap to 44.
                node->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v.x), 0L, 255L)));
                break;
            case Property::Visible:
                node->setVisible(v.x >= 0.5f);
                break;
        }
    }
}

}  // namespace engine
