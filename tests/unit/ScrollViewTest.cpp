#include <gtest/gtest.h>

#include "engine/scene/ScrollView.h"
#include "tests/support/HeadlessHarness.h"

using namespace engine;

namespace {

struct CountingDelegate : ScrollViewDelegate {
    int scrolls = 0;
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
};

// A vertical list: a 200 × 300 window at (100, 100) on a 200 × 1000 container.
struct ScrollViewTest : ::testing::Test {
    // Outlives the harness declared after it; the view is given a bare pointer to this object.
    CountingDelegate delegate;
    test::HeadlessHarness h;
    ScrollView* view = nullptr;
    void SetUp() override {
        Scene* scene = Scene::create();
        h.director().runWithScene(scene);
        Node* container = Node::create();
        container->setContentSize({200, 1000});
        view = ScrollView::create({200, 300}, container);
        view->setDirection(ScrollView::Direction::Vertical);
        view->setPosition(100, 100);
        view->setDelegate(&delegate);
        scene->addChild(view);
        view->setContentOffset(view->minContainerOffset());
    }
};

}  // namespace

TEST_F(ScrollViewTest, LimitsComeFromTheViewAndContainerSizes) {
    // The lower limit is view height less container height, 300 - 1000 = -700; across, both are
    // 200 wide, which leaves 0.
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -700));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(view->contentOffset(), Vec2(0, -700));
    view->container()->setContentSize({50, 100});  // smaller than the view: nothing to scroll
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, ADragMovesTheContainerExactlyAlongTheDirection) {
    h.touchDown(150, 200);
    EXPECT_TRUE(view->isDragging());
    EXPECT_FALSE(view->isTouchMoved());
    h.touchMove(190, 320);  // sideways part ignored
    EXPECT_TRUE(view->isTouchMoved());
    // The finger rose from 200 to 320, so -700 + 120 = -580; the next move ends 50 above the
    // start, hence -650.
    EXPECT_EQ(view->contentOffset(), Vec2(0, -580));
    h.touchMove(120, 250);
    EXPECT_EQ(view->contentOffset(), Vec2(0, -650));
    EXPECT_GT(delegate.scrolls, 0);
    h.touchUp(120, 250);
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, PastAnEndItBouncesBackAfterReleaseAndWithoutBounceItStopsAtTheEnd) {
    h.drag({150, 200}, {150, 100}, 5);  // pulls the bottom end up past its limit
    EXPECT_LT(view->contentOffset().y, -700);
    h.step(120);
    EXPECT_EQ(view->contentOffset(), Vec2(0, -700));

    view->setBounceable(false);
    h.drag({150, 200}, {150, 100}, 5);
    EXPECT_EQ(view->contentOffset(), Vec2(0, -700));
}

// A pull past an end follows the finger for a short stretch, then gives less and less, so however far
// the finger goes (or a fling carries it) the content leaves the view at most 0.3 of it empty.
TEST_F(ScrollViewTest, PullingFarPastAnEndNeverEmptiesTheView) {
    h.touchDown(150, 390);
    h.touchMove(150, 370);  // 20 past the top end: followed one for one
    EXPECT_EQ(view->contentOffset(), Vec2(0, -720));
    float last = -720;
    for (float y = 360; y >= 110; y -= 50) {
        h.touchMove(150, y);
        const float now = view->contentOffset().y;
        EXPECT_LE(now, last);  // never against the finger
        EXPECT_GE(now, -700 - 0.3f * 300);
        last = now;
    }
    EXPECT_LT(last, -760);  // but well past the free stretch
    h.touchUp(150, 110);
    h.step(120);
    EXPECT_EQ(view->contentOffset(), Vec2(0, -700));

    h.drag({150, 110}, {150, 390}, 2);  // a hard fling towards the other end
    float furthest = view->contentOffset().y;
    for (int i = 0; i < 200; ++i) {
        h.step();
        furthest = std::max(furthest, view->contentOffset().y);
    }
    EXPECT_LE(furthest, 0.3f * 300);
    EXPECT_EQ(view->contentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, AReleasedFlingCoastsToAStopInsideTheLimits) {
    h.drag({150, 150}, {150, 250}, 4);
    const float released = view->contentOffset().y;
    h.step(300);
    EXPECT_GT(view->contentOffset().y, released);
    EXPECT_LE(view->contentOffset().y, 0);
    // Ten further frames must leave exactly the same value, which tells a full stop from a slow
    // drift.
    const float rest = view->contentOffset().y;
    h.step(10);
    EXPECT_EQ(view->contentOffset().y, rest);
}

TEST_F(ScrollViewTest, DrawingClipsToTheViewAndTouchesOutsideItAreNotClaimed) {
    h.platform().headlessRenderer().clearClips();
    h.step();
    ASSERT_EQ(h.platform().headlessRenderer().clips().size(), 1u);
    EXPECT_EQ(h.platform().headlessRenderer().clips()[0], Rect(100, 100, 200, 300));
    // A depth of 0 after the frame means the clip that was pushed has also been popped.
    EXPECT_EQ(h.platform().headlessRenderer().clipDepth(), 0);

    h.drag({150, 50}, {150, 250}, 4);  // begins below the view
    EXPECT_EQ(view->contentOffset(), Vec2(0, -700));
    view->setTouchEnabled(false);
    h.drag({150, 200}, {150, 300}, 4);
    EXPECT_EQ(view->contentOffset(), Vec2(0, -700));
}
