/*
 * Drives a headless director frame by frame and checks when per-frame updates, keyed interval
 * callbacks and actions run, and what happens when a callback changes the schedule it runs from.
 * The fixture puts an empty scene on stage before each test; the tests attach nodes to it, start
 * work on them and step the harness. Callbacks report through counters or lists captured by
 * reference, and Updater through a shared journal, so those have to outlive the stepping that
 * fills them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Action.h"
#include "tests/support/HeadlessHarness.h"

using namespace engine;

namespace {

class Updater : public Node {
public:
    static Updater* make(std::vector<std::string>& journal, std::string name) {
        auto* n = new Updater(journal);
        n->setName(std::move(name));
        n->autorelease();
        return n;
    }
    void update(float) override { journal_.push_back("update " + name()); }

private:
    explicit Updater(std::vector<std::string>& journal) : journal_(journal) {}
    std::vector<std::string>& journal_;
};

struct SchedulerTest : ::testing::Test {
    // Declared before the harness so that it is destroyed after it: Updater nodes in the scene
    // keep a reference to this vector.
    std::vector<std::string> journal;
    test::HeadlessHarness h;
    Scene* scene = nullptr;
    void SetUp() override {
        scene = Scene::create();
        h.director().runWithScene(scene);
    }
};

}  // namespace

TEST_F(SchedulerTest, UpdatesThenIntervalCallbacksThenActionsEachInTheOrderTheyWereStarted) {
    Updater* a = Updater::make(journal, "a");
    Updater* b = Updater::make(journal, "b");
    scene->addChild(a);
    scene->addChild(b);
    b->runAction(CallFunc::create([&] { journal.push_back("action b"); }));
    a->runAction(CallFunc::create([&] { journal.push_back("action a"); }));
    b->schedule("t", [&](float) { journal.push_back("timer b"); });
    a->schedule("t", [&](float) { journal.push_back("timer a"); });
    b->scheduleUpdate();
    a->scheduleUpdate();
    // Work was started with b before a, and with actions before timers before updates. The
    // expected list keeps b before a but turns the kinds round, so the kind of work decides first
    // and the starting order second.
    h.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"update b", "update a", "timer b", "timer a", "action b",
                                                 "action a"}));
}

TEST_F(SchedulerTest, ATenthOfASecondCallbackFiresOncePerSixFramesOfASixtiethAtMostOncePerFrame) {
    const struct {
        int frames;
        int calls;
    } kCases[] = {{5, 0}, {6, 1}, {11, 1}, {12, 2}, {59, 9}, {60, 10}, {600, 100}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.frames);
        Node* node = Node::create();
        scene->addChild(node);
        int calls = 0;
        node->schedule(
            "poll", [&](float) { ++calls; }, 0.1f);
        h.step(c.frames);
        EXPECT_EQ(calls, c.calls);
        // calls ends with this pass while the callback still refers to it, so the node must leave
        // the scene before the next case steps.
        node->removeFromParent();
    }
    // A one-second hitch is one call, and the stall does not come back as a burst.
    Node* node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->schedule(
        "poll", [&](float) { ++calls; }, 0.1f);
    h.director().tick(1.0f);
    EXPECT_EQ(calls, 1);
    // Five frames last about 0.083 s, less than one interval, so at most one more call can fall
    // due.
    h.step(5);
    EXPECT_LE(calls, 2);
}

TEST_F(SchedulerTest, UnschedulingFromInsideACallbackIsSafeAndTakesEffectAtOnce) {
    Node* node = Node::create();
    scene->addChild(node);
    int own = 0, other = 0;
    // The callback drops its own entry and then goes on using its captures, so the function object
    // has to live until the call returns.
    node->schedule("own", [&](float) {
        ++own;
        node->unschedule("own");
        node->unschedule("other");                     // later in this same frame: must not run
        node->schedule("own", [&](float) { ++own; });  // rescheduled from inside: runs from the next frame
    });
    node->schedule("other", [&](float) { ++other; });
    h.step();
    EXPECT_EQ(own, 1);
    EXPECT_EQ(other, 0);
    h.step();
    EXPECT_EQ(own, 2);
    node->schedule(
        "own", [](float) {}, 1.0f);  // same key: one entry, new interval
    EXPECT_TRUE(node->isScheduled("own"));
}

TEST_F(SchedulerTest, ANodeRemovingItselfFromItsOwnCallbackStopsItsActions) {
    Node* node = Node::create();
    scene->addChild(node);
    int after = 0;
    node->runAction(
        Sequence::create({DelayTime::create(0.05f), CallFuncN::create([](Node* n) { n->removeFromParent(); }),
                          CallFunc::create([&] { ++after; })}));
    // This delay would end in frame 60, well inside the 120 stepped, so after stays 0 only if
    // removal also stops the node's other action.
    node->runAction(Sequence::create({DelayTime::create(1), CallFunc::create([&] { ++after; })}));
    h.step(120);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(scene->children().empty());
}

TEST_F(SchedulerTest, ASequenceRunsInstantStepsInOneFrameAndHandsOnUnusedTime) {
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<int> frames;
    int frame = 0;
    node->runAction(
        Sequence::create({CallFunc::create([&] { frames.push_back(frame); }),
                          CallFunc::create([&] { frames.push_back(frame); }), DelayTime::create(0.1f),
                          CallFunc::create([&] { frames.push_back(frame); }), DelayTime::create(0.0f),
                          CallFunc::create([&] { frames.push_back(frame); })}));
    for (frame = 1; frame <= 10; ++frame) h.step();
    // The instant calls use none of frame 1, so the delay counts it: six frames of a sixtieth end in frame 6.
    EXPECT_EQ(frames, (std::vector<int>{1, 1, 6, 6}));
    EXPECT_EQ(node->runningActionCount(), 0u);
}
