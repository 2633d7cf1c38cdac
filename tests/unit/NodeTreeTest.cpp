/*
 * Checks the scene tree by building small trees under a running scene and stepping frames through
 * a headless harness. Probe nodes write their draws and their enter and exit calls to one journal,
 * so a test reads the order of events from a list of strings, clearing it first when earlier
 * events would get in the way. Nodes are autoreleased: a parent keeps its children, and a node
 * that nothing holds dies at the end of a frame. Tests that step frames with a detached node must
 * therefore hold it themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/scene/Action.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "tests/support/HeadlessHarness.h"

using namespace engine;

namespace {

// Records its draws (name, inherited opacity, colour) and its enter/exit calls into a shared journal.
class Probe : public Node {
public:
    static Probe* make(std::string name, std::vector<std::string>& journal) {
        auto* p = new Probe(journal);
        p->setName(name);
        // The pool takes over the reference from new, so a probe added to no parent needs no
        // delete.
        p->autorelease();
        return p;
    }
    void draw(Renderer&, const Affine&, uint8_t opacity, Color3B color) override {
        journal_.push_back(name());
        lastOpacity = opacity;
        lastColor = color;
    }
    void onEnter() override {
        // The base call enters the children, so a child's line comes before its parent's. In
        // onExit the line is written first, which puts the parent before its children.
        Node::onEnter();
        journal_.push_back("enter " + name());
    }
    void onExit() override {
        journal_.push_back("exit " + name());
        Node::onExit();
    }
    // Holds the values of the latest draw, already multiplied by those of the ancestors; zero
    // until the first draw.
    uint8_t lastOpacity = 0;
    Color3B lastColor;

private:
    explicit Probe(std::vector<std::string>& journal) : journal_(journal) {}
    std::vector<std::string>& journal_;
};

struct NodeTreeTest : ::testing::Test {
    std::vector<std::string> journal;  // outlives the harness: probes write to it until the scene goes
    test::HeadlessHarness h;
    Scene* scene = nullptr;
    void SetUp() override {
        scene = Scene::create();
        // The scene is running before the test body starts, so a node added to it enters at once,
        // without a frame.
        h.director().runWithScene(scene);
    }
};

}  // namespace

TEST_F(NodeTreeTest, DrawsByZThenAdditionWithNegativeZBeforeTheParent) {
    Probe* parent = Probe::make("parent", journal);
    parent->addChild(Probe::make("z1-first", journal), 1);
    parent->addChild(Probe::make("z-1", journal), -1);
    parent->addChild(Probe::make("z0", journal), 0);
    parent->addChild(Probe::make("z1-second", journal), 1);
    Probe* moved = Probe::make("raised", journal);
    parent->addChild(moved, 0);
    // Changing the order after adding must sort again: this probe was added at z 0 and would
    // otherwise be drawn right after "z0".
    moved->setLocalZOrder(2);
    scene->addChild(parent);
    // Adding the parent wrote the enter lines; clearing them leaves only the draws of the one
    // frame below.
    journal.clear();
    h.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"z-1", "parent", "z0", "z1-first", "z1-second", "raised"}));
}

TEST_F(NodeTreeTest, EnterAndExitReachTheWholeSubtreeWhenItJoinsOrLeavesTheRunningScene) {
    Probe* a = Probe::make("a", journal);
    a->addChild(Probe::make("b", journal));
    EXPECT_TRUE(journal.empty());  // not in the running scene yet
    scene->addChild(a);
    // Probes write after the base call in onEnter and before it in onExit.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter b", "enter a"}));
    EXPECT_TRUE(a->findByName("b")->isRunning());
    journal.clear();
    // No frame has ended since the probe was made, so the pool still holds it and it can be used
    // after the parent lets go.
    a->removeFromParent();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit a", "exit b"}));
    EXPECT_FALSE(a->findByName("b")->isRunning());
}

TEST_F(NodeTreeTest, OpacityAndColourMultiplyDownTheTreeAndHiddenSubtreesAreNotDrawn) {
    Probe* outer = Probe::make("outer", journal);
    Probe* inner = Probe::make("inner", journal);
    outer->setOpacity(128);
    outer->setColor({255, 128, 0});
    inner->setOpacity(128);
    inner->setColor({128, 255, 255});
    outer->addChild(inner);
    scene->addChild(outer);
    h.step();
    // 128 × 128 / 255 is 64.25, kept as 64. Each colour channel works the same way: 255 with 128
    // gives 128, and 0 stays 0 whatever the child has.
    EXPECT_EQ(inner->lastOpacity, 64);
    EXPECT_EQ(inner->lastColor, (Color3B{128, 128, 0}));
    journal.clear();
    outer->setVisible(false);
    h.step();
    EXPECT_TRUE(journal.empty());
    // The inner node's own flag is still set; isShown also looks at its ancestors.
    EXPECT_FALSE(inner->isShown());
}

TEST_F(NodeTreeTest, TransformsMapBetweenNodeAndWorldSpace) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    parent->addChild(child);
    scene->addChild(parent);
    // The child's centre sits at parent (10, 10), which is world (120, 220).
    const Vec2 centre = child->convertToWorldSpace({20, 10});
    EXPECT_FLOAT_EQ(centre.x, 120);
    EXPECT_FLOAT_EQ(centre.y, 220);
    // The box is in the parent's space, so the parent's scale of 2 is absent: the left edge is 10
    // - 20 = -10 and the bottom 10 - 10 = 0.
    EXPECT_EQ(child->boundingBox(), Rect(-10, 0, 40, 20));

    child->setRotation(90);  // clockwise: the node's +x points down
    // The middle of the right edge is 20 units from the centre, 40 in the world after the parent's
    // scale. Turned clockwise, that offset points straight down.
    const Vec2 right = child->convertToWorldSpace({40, 10}) - centre;
    EXPECT_NEAR(right.x, 0, 1e-3);
    EXPECT_NEAR(right.y, -40, 1e-3);
    // The way back must undo the rotation, scale and position of the whole chain, not only the
    // child's own.
    const Vec2 back = child->convertToNodeSpace(child->convertToWorldSpace({3, 7}));
    EXPECT_NEAR(back.x, 3, 1e-3);
    EXPECT_NEAR(back.y, 7, 1e-3);
}

TEST_F(NodeTreeTest, RemovalWithCleanupStopsTheSubtreeForGoodWithoutItPausesUntilReadded) {
    int ticks = 0;
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    child->schedule("tick", [&](float) { ++ticks; });
    child->runAction(DelayTime::create(10));
    auto* listener = TouchListener::create();
    h.director().eventDispatcher().addListenerWithSceneGraphPriority(listener, child);

    // Between removal and adding again the parent belongs to no one, and the frames stepped
    // meanwhile would free it together with its child.
    RefPtr<Node> keep(parent);
    parent->removeFromParent(false);
    h.step(3);
    EXPECT_EQ(ticks, 0);  // not running
    scene->addChild(parent);
    h.step();
    // One tick for one frame: the three frames missed while detached are not made up.
    EXPECT_EQ(ticks, 1);

    // Cleanup is asked of the parent but must reach the child, which owns the schedule, the action
    // and the listener. Adding the tree again afterwards brings none of them back.
    parent->removeFromParent(true);
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_EQ(child->runningActionCount(), 0u);
    EXPECT_EQ(h.director().eventDispatcher().listenerCount(child), 0u);
    scene->addChild(parent);
    h.step(3);
    EXPECT_EQ(ticks, 1);
}

TEST_F(NodeTreeTest, ANodeNobodyKeepsDiesAtTheFrameEndAndLeavesNoSchedulerEntryBehind) {
    int ticks = 0;
    Node* orphan = Node::create();
    orphan->schedule("tick", [&](float) { ++ticks; });
    orphan->scheduleUpdate();
    h.step(3);  // dies at the end of the first frame; later ticks must not touch it
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(AutoreleasePool::current().size(), 0u);
}

TEST_F(NodeTreeTest, FindByNameSearchesDepthFirstInChildOrder) {
    Node* a = Node::create();
    Node* deep = Node::create();
    deep->setName("x");
    deep->setTag(1);
    a->addChild(deep);
    Node* shallowLater = Node::create();
    shallowLater->setName("x");
    scene->addChild(a);
    scene->addChild(shallowLater);
    // The search goes down through "a" before it looks at the next sibling, so the deeper node
    // wins. childByName looks at direct children only and finds the other one.
    EXPECT_EQ(scene->findByName("x"), deep);
    EXPECT_EQ(scene->childByName("x"), shallowLater);
    EXPECT_EQ(a->childByTag(1), deep);
    EXPECT_EQ(scene->findByName("none"), nullptr);
}

TEST_F(NodeTreeTest, LabelSizeComesFromTheMeasurerUnlessDimensionsAreSet) {
    Label* label = Label::createWithSystemFont("abc", "Arial", 20);
    EXPECT_FLOAT_EQ(label->contentSize().width, 36);   // 3 × 0.6 × 20
    EXPECT_FLOAT_EQ(label->contentSize().height, 25);  // 1.25 × 20
    const uint64_t before = label->revision();
    label->setString("가나\nabc");
    // The widest line decides: two Hangul characters at 20 each make 40, more than the 36 of
    // "abc". Two lines of 25 give the height.
    EXPECT_FLOAT_EQ(label->contentSize().width, 40);
    EXPECT_FLOAT_EQ(label->contentSize().height, 50);
    EXPECT_GT(label->revision(), before);
    label->setDimensions({300, 100});
    // Set dimensions replace the measured size entirely, even where the text needs less room.
    EXPECT_EQ(label->contentSize(), Size(300, 100));
    Label* ttf = Label::createWithTTF("x", "fonts/Some.ttf", 10, {}, TextHAlign::Center, TextVAlign::Center);
    EXPECT_EQ(ttf->style().font, "fonts/Some.ttf");
    EXPECT_EQ(ttf->anchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(NodeTreeTest, AMissingImageGivesAPlaceholderSpriteLoggedOnce) {
    Sprite* first = Sprite::create("images/NoSuchImage.png");
    Sprite* second = Sprite::create("images/NoSuchImage.png");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->texture()->isPlaceholder());
    EXPECT_EQ(second->contentSize(), Size(64, 64));
    int mentions = 0;
    // Counts the error lines that name the file, one at most from each line; the second create
    // must add none.
    for (const auto& e : h.errors()) mentions += e.find("images/NoSuchImage.png") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}
