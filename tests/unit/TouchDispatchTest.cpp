/*
 * Sends simulated taps, drags and keys through the headless harness and checks which listeners
 * hear them, and in what order. The fixture runs an empty scene; tests add nodes with listeners
 * that write to a shared journal, so the journal's order is the dispatch order. The cases cover
 * drawing order, claiming and swallowing, nodes that must be skipped, nodes removed from inside
 * their own callbacks, menu buttons and key listeners.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/TouchListener.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "tests/support/HeadlessHarness.h"

using namespace engine;

namespace {

// A 100 × 100 node at (x, y) whose listener journals each phase under its name.
struct TouchDispatchTest : ::testing::Test {
    std::vector<std::string> journal;
    test::HeadlessHarness h;
    Scene* scene = nullptr;

    void SetUp() override {
        scene = Scene::create();
        h.director().runWithScene(scene);
    }

    // `claims` is what the began handler returns, and it decides whether the later phases reach
    // this pad. A pad that is asked but does not claim still journals its began line, whereas a
    // touch outside its square leaves no trace. `at` is relative to the parent.
    Node* pad(Node* parent, const std::string& name, int z = 0, bool claims = true, bool swallows = false,
              Vec2 at = {0, 0}) {
        Node* node = Node::create();
        node->setName(name);
        node->setContentSize({100, 100});
        node->setPosition(at);
        parent->addChild(node, z);
        auto* listener = TouchListener::create();
        listener->setSwallowTouches(swallows);
        listener->onTouchBegan = [this, name, claims, node](Touch* t, TouchEvent*) {
            // The hit test works in the node's own space, so the offsets of parents and scroll
            // containers are taken into account.
            const Vec2 p = node->convertToNodeSpace(t->location());
            if (!Rect(0, 0, 100, 100).containsPoint(p)) return false;
            journal.push_back("began " + name);
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, TouchEvent*) { journal.push_back("moved " + name); };
        listener->onTouchEnded = [this, name](Touch*, TouchEvent*) { journal.push_back("ended " + name); };
        // Priority comes from the node's place in the scene graph, not from the order in which
        // listeners are added.
        h.director().eventDispatcher().addListenerWithSceneGraphPriority(listener, node);
        return node;
    }
};

}  // namespace

TEST_F(TouchDispatchTest, TheNodeDrawnOnTopIsAskedFirstAcrossNestedNodes) {
    // Drawing order: low(z -1 in a), a, a1, a2, b(z 1), c(z 1, added later), c's child under it (z -5).
    Node* a = pad(scene, "a");
    pad(a, "low", -1);
    pad(a, "a1");
    pad(a, "a2");
    Node* c = nullptr;
    pad(scene, "b", 1);
    c = pad(scene, "c", 1);
    // Although drawn under its parent, this node is still asked before b: the whole subtree of c
    // lies above b, whatever z its children have.
    pad(c, "under-c", -5);
    // All pads cover this point, claim the touch and swallow nothing, so one tap reaches all
    // seven, and the ended phase repeats the began order.
    h.tap(50, 50);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"began c", "began under-c", "began b", "began a2", "began a1",
                                        "began a", "began low", "ended c", "ended under-c", "ended b",
                                        "ended a2", "ended a1", "ended a", "ended low"}));
}

TEST_F(TouchDispatchTest, ASwallowingClaimerStopsLowerListenersANonSwallowingOneDoesNot) {
    // With equal z the later sibling is on top, so the touch is offered to sharer, looker and
    // swallower in turn and never gets to bottom.
    pad(scene, "bottom");
    pad(scene, "swallower", 0, true, true);
    pad(scene, "looker", 0, false);  // asked, does not claim
    pad(scene, "sharer", 0, true, false);
    h.touchDown(50, 50);
    h.touchMove(60, 60);
    h.touchUp(60, 60);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"began sharer", "began looker", "began swallower", "moved sharer",
                                        "moved swallower", "ended sharer", "ended swallower"}));
}

TEST_F(TouchDispatchTest, HiddenNotRunningAndScrolledOutNodesGetNoTouch) {
    Node* hidden = pad(scene, "hidden");
    hidden->setVisible(false);
    Node* parent = Node::create();
    scene->addChild(parent);
    pad(parent, "under-hidden");
    parent->setVisible(false);
    // The RefPtr keeps this node alive without a parent, so its listener exists but its node is
    // not part of the running scene.
    RefPtr<Node> detached = Node::create();
    pad(detached.get(), "detached");

    ScrollView* view = ScrollView::create({100, 100});
    view->setPosition(200, 0);
    scene->addChild(view);
    view->container()->setContentSize({100, 400});
    pad(view->container(), "inside", 0, true, false, {0, 0});
    pad(view->container(), "scrolled-out", 0, true, false, {0, 150});  // world y 150–250, view is 0–100

    // The first tap lies on the hidden, under-hidden and detached pads. The second lies on the
    // scrolled-out pad but above the view's 100-high window. Only the third hits a pad that can be
    // seen.
    h.tap(50, 50);
    h.tap(250, 160);
    h.tap(250, 50);
    EXPECT_EQ(journal, (std::vector<std::string>{"began inside", "ended inside"}));
}

TEST_F(TouchDispatchTest, ADialogMayRemoveItselfFromInsideItsOwnTouchCallback) {
    Node* dialog = Node::create();
    dialog->setContentSize({720, 1136});
    scene->addChild(dialog, 3);
    auto* listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](Touch*, TouchEvent*) { return true; };
    listener->onTouchEnded = [this](Touch*, TouchEvent* e) {
        e->currentTarget()->removeFromParent();  // the last reference to the dialog goes here
        journal.push_back("closed");
    };
    h.director().eventDispatcher().addListenerWithSceneGraphPriority(listener, dialog);
    h.tap(10, 10);
    // Further frames run after the dialog is gone, so anything still referring to it would have a
    // chance to show.
    h.step(2);
    EXPECT_EQ(journal, std::vector<std::string>{"closed"});
    EXPECT_TRUE(scene->children().empty());
}

// The usual shape: the listener sits on a button inside the dialog, and the handler is the dialog's.
TEST_F(TouchDispatchTest, ADialogMayRemoveItselfFromInsideTheTouchCallbackOfOneOfItsButtons) {
    // Closing reads both members after the node has left the scene. The listener belongs to a
    // child button, so it is not enough for the listener's own node to survive: its ancestor must
    // also live until the handler returns.
    struct Dialog : Node {
        std::vector<std::string>* journal = nullptr;
        std::string name = "dialog";
        void close() {
            removeFromParent();
            journal->push_back("closed " + name);  // `this` must still be alive here
        }
    };
    auto* dialog = new Dialog;
    // A node made with plain new starts with a reference owned by its creator; autorelease hands
    // that one to the pool, which drops it at a later drain.
    dialog->autorelease();
    dialog->journal = &journal;
    scene->addChild(dialog, 3);
    Node* button = Node::create();
    button->setContentSize({100, 100});
    dialog->addChild(button);
    auto* listener = TouchListener::create();
    listener->onTouchBegan = [](Touch*, TouchEvent*) { return true; };
    listener->onTouchEnded = [dialog](Touch*, TouchEvent*) { dialog->close(); };
    h.director().eventDispatcher().addListenerWithSceneGraphPriority(listener, button);
    h.step();  // the dialog's creation reference is drained: the scene holds the only one
    h.tap(10, 10);
    h.step(2);
    EXPECT_EQ(journal, std::vector<std::string>{"closed dialog"});
    EXPECT_TRUE(scene->children().empty());
}

TEST_F(TouchDispatchTest, AMenuSwallowsTouchesOnItsEnabledButtonsAndActsOnATouchEndingOnTheSameButton) {
    // This pad covers 300 to 400 on both axes and lies below the menu, so it records any touch the
    // menu lets through.
    pad(scene, "below", -1, true, false, {300, 300});
    int pressed = 0, disabledPressed = 0;
    // Missing images give 64 × 64 placeholder buttons, centred on their positions.
    auto* button = ImageButton::create("images/a.png", "images/a-down.png", [&](Ref*) { ++pressed; });
    button->setPosition(350, 350);
    auto* disabled = ImageButton::create("images/b.png", "", [&](Ref*) { ++disabledPressed; });
    disabled->setPosition(330, 330);
    disabled->setEnabled(false);
    Menu* menu = Menu::create({disabled, button});
    scene->addChild(menu);
    ASSERT_EQ(button->contentSize(), Size(64, 64));

    // The enabled button spans 318 to 382 and the disabled one 298 to 362, so this point is inside
    // both and the enabled one must act.
    h.tap(350, 350);
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(journal.empty());  // swallowed

    h.touchDown(350, 350);
    EXPECT_TRUE(button->isSelected());
    // Dragging off the button deselects it while the touch is still down, before it is known where
    // the touch will end.
    h.touchMove(500, 500);
    EXPECT_FALSE(button->isSelected());
    h.touchUp(500, 500);  // ends outside: no action
    EXPECT_EQ(pressed, 1);

    // The next point, 320, is also inside the enabled button's 318 to 382, so that button is
    // hidden to leave the disabled one alone there.
    button->setVisible(false);
    h.tap(320, 320);  // only the disabled button is here: the touch falls through
    EXPECT_EQ(disabledPressed, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"began below", "ended below"}));
}

TEST_F(TouchDispatchTest, KeysGoFromTheTopListenerDownUntilOneConsumesThem) {
    std::vector<std::string> heard;
    // The handler's return value says whether the key is consumed: true ends the dispatch, false
    // passes the key to the next listener below.
    auto keyed = [&](const std::string& name, int z, bool consume) {
        Node* node = Node::create();
        scene->addChild(node, z);
        auto* listener = KeyListener::create();
        listener->onKey = [&heard, name, consume](const KeyEvent& e) {
            heard.push_back(name + ":" + e.text);
            return consume;
        };
        h.director().eventDispatcher().addKeyListener(listener, node);
        return node;
    };
    keyed("bottom", 0, true);
    keyed("top", 2, false);
    // Its z is the highest and it would consume the key, so if hidden nodes were asked, neither of
    // the other two would hear anything.
    Node* hidden = keyed("hidden", 5, true);
    hidden->setVisible(false);
    // The character takes several bytes in UTF-8, so this also checks that the text arrives whole.
    h.key({KeyCode::Character, "가"});
    EXPECT_EQ(heard, (std::vector<std::string>{"top:가", "bottom:가"}));
}
