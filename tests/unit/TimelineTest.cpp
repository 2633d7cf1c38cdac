/*
 * Checks how a timeline turns keyed tracks into node properties as time passes. Interpolation is
 * tested directly on a bare track; the other tests build a small tree, start a timeline on its
 * root and play a range of frames. Starting leaves the nodes alone, play applies its first frame
 * at once, and each later step advances time and writes the new values. Tracks reach their nodes
 * by name, so the names in the tree have to match those in the tracks.
 */
#include <gtest/gtest.h>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Node.h"

using engine::Node;
using engine::RefPtr;
using engine::Timeline;

namespace {

Timeline::Track track(const char* node, Timeline::Property property, std::vector<Timeline::Key> keys) {
    return Timeline::Track{node, property, std::move(keys)};
}

Node* named(const char* name) {
    Node* n = Node::create();
    n->setName(name);
    return n;
}

// Steps `frames` frames of 1/60 s.
void stepFrames(Timeline& t, int frames) {
    // 1/60 s is not exact in a float and the error adds up over many steps, which is why frame
    // numbers are mostly compared with a tolerance.
    for (int i = 0; i < frames; ++i) t.step(1.0f / Timeline::kFramesPerSecond);
}

// Owns the root and the timeline, while `panel_` is a plain pointer kept alive by the tree. A test
// that takes the panel out of the tree must not rely on that pointer afterwards.
class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = named("Result");
        panel_ = named("panel");
        root_->addChild(panel_);
    }
    void TearDown() override {
        // The timeline is stopped while its target tree still exists. The pool is drained last, so
        // objects released here or created by the test do not linger into the next one.
        if (timeline_) timeline_->stop();
        timeline_ = nullptr;
        root_ = nullptr;
        engine::AutoreleasePool::current().drain();
    }

    // Starts the timeline but does not play it; the test has to call play. The returned reference
    // stays valid as long as `timeline_` holds this timeline.
    Timeline& run(int frames, std::vector<Timeline::Track> tracks) {
        timeline_ = Timeline::create(frames, std::move(tracks));
        timeline_->start(root_.get());
        return *timeline_;
    }

    RefPtr<Node> root_;
    Node* panel_ = nullptr;
    RefPtr<Timeline> timeline_;
};

TEST(TimelineValueTest, InterpolatesWithTheEarlierKeysEase) {
    using E = Timeline::Ease;
    struct EaseCase {
        const char* name;
        E ease;
        float frame;
        float expected;
    };
    // The values follow quadratic curves from 0 to 100: halfway, ease-in gives 0.5² = 25 and
    // ease-out 1 - 0.5² = 75. Ease-in-out gives 2 × 0.25² = 12.5 at a quarter and mirrors it to
    // 87.5 at three quarters. Step keeps 0 right up to frame 60. Outside the keys the nearest
    // key's value holds.
    const EaseCase kCases[] = {
        {"linear middle", E::Linear, 30, 50},
        {"linear quarter", E::Linear, 15, 25},
        {"easeIn middle", E::EaseIn, 30, 25},
        {"easeOut middle", E::EaseOut, 30, 75},
        {"easeInOut quarter", E::EaseInOut, 15, 12.5f},
        {"easeInOut three quarters", E::EaseInOut, 45, 87.5f},
        {"step holds", E::Step, 59.5f, 0},
        {"step at next key", E::Step, 60, 100},
        {"before first key", E::Linear, 0, 0},
        {"after last key", E::Linear, 500, 100},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Keys at 0 and 60, with a key at 120 so the later key's ease (the opposite) must not be used.
        const auto t = track("n", Timeline::Property::Rotation,
                             {{0, 0, 0, c.ease}, {60, 100, 0, E::Step}, {120, 100, 0, E::Linear}});
        EXPECT_NEAR(Timeline::valueAt(t, c.frame).x, c.expected, 1e-4);
    }
    const auto late = track("n", Timeline::Property::Position, {{10, 5, 6}, {20, 15, 26}});
    // Frame 0 lies before the first key at 10, so that key's value applies unchanged.
    EXPECT_EQ(Timeline::valueAt(late, 0), engine::Vec2(5, 6));
    EXPECT_EQ(Timeline::valueAt(late, 15), engine::Vec2(10, 16));
}

TEST_F(TimelineTest, AppliesEveryPropertyToItsNode) {
    auto& t = run(61, {
                          track("panel", Timeline::Property::Position, {{0, 360, 1500}, {60, 360, 568}}),
                          track("panel", Timeline::Property::Scale, {{0, 0, 0}, {60, 2, 1}}),
                          track("panel", Timeline::Property::Rotation, {{0, 0}, {60, 90}}),
                          track("panel", Timeline::Property::Opacity, {{0, 0}, {60, 255}}),
                      });
    EXPECT_EQ(panel_->position(), engine::Vec2(0, 0)) << "nothing moves before play";
    t.play(0, 60, false);
    // No step has run yet: play itself applies the start frame.
    EXPECT_EQ(panel_->position(), engine::Vec2(360, 1500));
    stepFrames(t, 30);
    // Halfway from 1500 to 568: 1500 - 932 / 2 = 1034.
    EXPECT_NEAR(panel_->positionY(), 1034, 0.05);
    EXPECT_NEAR(panel_->scaleX(), 1, 1e-3);
    EXPECT_NEAR(panel_->scaleY(), 0.5, 1e-3);
    EXPECT_NEAR(panel_->rotation(), 45, 1e-3);
    // Halfway is 127.5, which has to be rounded, not cut off, to give 128.
    EXPECT_EQ(panel_->opacity(), 128);
}

TEST_F(TimelineTest, PlayingOnceRestsOnTheEndFrame) {
    auto& t = run(61, {track("panel", Timeline::Property::Position, {{0, 0, 0}, {60, 600, 60}})});
    t.play(0, 60, false);
    // 59 steps stop one frame short of the end. The 40 that follow overshoot it by far, and the
    // position must still be exactly that of the last key.
    stepFrames(t, 59);
    EXPECT_TRUE(t.isPlaying());
    stepFrames(t, 40);
    EXPECT_FALSE(t.isPlaying());
    EXPECT_FLOAT_EQ(t.currentFrame(), 60);
    EXPECT_EQ(panel_->position(), engine::Vec2(600, 60));
    // Reaching the end stops the playback but does not make the timeline report itself done.
    EXPECT_FALSE(t.isDone());
}

TEST_F(TimelineTest, LoopingWrapsFromEndToStart) {
    // The rotation equals the frame number, so the panel shows directly which frame was applied.
    auto& t = run(101, {track("panel", Timeline::Property::Rotation, {{0, 0}, {100, 100}})});
    t.play(30, 100, true);
    EXPECT_FLOAT_EQ(panel_->rotation(), 30);
    stepFrames(t, 65);
    EXPECT_NEAR(t.currentFrame(), 95, 1e-3);
    stepFrames(t, 10);  // past 100: back to 30, then on by 5
    EXPECT_NEAR(t.currentFrame(), 35, 1e-3);
    EXPECT_NEAR(panel_->rotation(), 35, 1e-3);
    EXPECT_TRUE(t.isPlaying());
    // 7 s are 420 frames, six full passes of the 70-frame range, so the frame lands near 35 again.
    // Only the range is checked.
    t.step(7);  // a long frame wraps as many times as it spans
    EXPECT_GE(t.currentFrame(), 30);
    EXPECT_LT(t.currentFrame(), 100);
}

TEST_F(TimelineTest, VisibilitySwitchesAtTheKey) {
    // Set explicitly, so that it is play applying the key at frame 0 that hides the panel.
    panel_->setVisible(true);
    auto& t = run(61, {track("panel", Timeline::Property::Visible, {{0, 0}, {30, 1}, {50, 0}})});
    t.play(0, 60, false);
    EXPECT_FALSE(panel_->isVisible());
    stepFrames(t, 29);
    EXPECT_FALSE(panel_->isVisible()) << "no half-way visibility";
    stepFrames(t, 1);
    EXPECT_TRUE(panel_->isVisible());
    stepFrames(t, 25);
    EXPECT_FALSE(panel_->isVisible());
}

TEST_F(TimelineTest, TracksFindTheirNodeDepthFirst) {
    // Result { panel { Btn_next }, Btn_next, title }: the first Btn_next depth-first is inside panel.
    Node* deep = named("Btn_next");
    panel_->addChild(deep);
    Node* shallow = named("Btn_next");
    root_->addChild(shallow);
    auto& t = run(10, {
                          track("Btn_next", Timeline::Property::Position, {{0, 7, 8}}),
                          track("Result", Timeline::Property::Opacity, {{0, 10}}),
                          track("missing", Timeline::Property::Opacity, {{0, 10}}),
                      });
    // A single key at frame 0 takes effect on play, without a step. The track for a missing node
    // must not keep the others from being applied.
    t.play(0, 10, false);
    EXPECT_EQ(deep->position(), engine::Vec2(7, 8));
    EXPECT_EQ(shallow->position(), engine::Vec2(0, 0));
    EXPECT_EQ(root_->opacity(), 10);
}

TEST_F(TimelineTest, NodeRemovedWhilePlayingIsStillSafe) {
    auto& t = run(61, {track("panel", Timeline::Property::Rotation, {{0, 0}, {60, 60}})});
    t.play(0, 60, true);
    panel_->removeFromParent();
    engine::AutoreleasePool::current().drain();
    // The tree's and the pool's references to the panel are gone by now, so from here the test
    // reads only the timeline's own frame, which must keep advancing.
    stepFrames(t, 10);
    EXPECT_NEAR(t.currentFrame(), 10, 1e-3);
}

}  // namespace
