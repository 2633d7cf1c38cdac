/*
 * Checks at which point of a frame the director acts on what it is asked: scene changes, posted
 * tasks, message boxes, drawing and the release of pooled objects. The tests run the engine
 * without a window through HeadlessHarness, where step() runs whole frames, and compare what was
 * recorded before and after them.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/input/TouchListener.h"
#include "engine/scene/Action.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/services/MessageBox.h"
#include "tests/support/HeadlessHarness.h"

using namespace engine;

namespace {

// Logs after the base class has entered and before it exits, so both lines are written while the
// scene is still entered. The journal is held by reference and must outlive the scene.
class JournalScene : public Scene {
public:
    static JournalScene* make(std::vector<std::string>& journal, std::string name) {
        auto* s = new JournalScene(journal);
        s->init();
        s->setName(std::move(name));
        // Hands the new scene to the autorelease pool, so the caller must not delete it and has to
        // pass it on or retain it before the pool drains.
        s->autorelease();
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        journal_.push_back("enter " + name());
    }
    void onExit() override {
        journal_.push_back("exit " + name());
        Scene::onExit();
    }

private:
    explicit JournalScene(std::vector<std::string>& journal) : journal_(journal) {}
    std::vector<std::string>& journal_;
};

}  // namespace

TEST(DirectorTest, ASceneReplacedFromItsOwnCallbacksChangesAtTheFrameBoundary) {
    // Declared before the harness and so destroyed after it, which lets scenes that live until the
    // harness goes still write here.
    std::vector<std::string> journal;
    test::HeadlessHarness h;
    auto* first = JournalScene::make(journal, "first");
    h.director().runWithScene(first);

    // From a touch callback: the old scene keeps running until the frame ends.
    auto* listener = TouchListener::create();
    listener->onTouchBegan = [&](Touch*, TouchEvent*) {
        h.director().replaceScene(JournalScene::make(journal, "second"));
        journal.push_back(h.runningScene() == first ? "still first" : "already replaced");
        return true;
    };
    h.director().eventDispatcher().addListenerWithSceneGraphPriority(listener, first);
    // The tap runs a frame as well: the exit and enter lines are expected without a step().
    h.tap(10, 10);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"enter first", "still first", "exit first", "enter second"}));
    EXPECT_EQ(h.runningScene()->name(), "second");

    // From an action of the scene being replaced, twice in one frame: the last request wins.
    journal.clear();
    h.runningScene()->runAction(CallFunc::create([&] {
        // This scene is replaced before the frame ends, so it is neither entered nor exited and
        // leaves no line in the journal.
        h.director().replaceScene(JournalScene::make(journal, "dropped"));
        h.director().replaceScene(JournalScene::make(journal, "third"));
    }));
    h.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit second", "enter third"}));
    h.step(2);
    EXPECT_EQ(h.runningScene()->name(), "third");
}

TEST(DirectorTest, WhileStoppedNothingTicksButPostedTasksStillRun) {
    test::HeadlessHarness h;
    h.director().runWithScene(Scene::create());
    int updates = 0, tasks = 0;
    h.runningScene()->schedule("count", [&](float) { ++updates; });
    h.director().stopAnimation();
    h.director().runOnMainThread([&] { ++tasks; });
    h.step(5);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(tasks, 1);
    h.director().startAnimation();
    h.step();
    // One update, not six: the frames that passed while stopped are not made up for.
    EXPECT_EQ(updates, 1);
}

TEST(DirectorTest, MessageBoxesShowAtOnceOnTheMainThreadAndAtTheNextFrameFromOthers) {
    test::HeadlessHarness h;
    h.director().messageBox().show("now", "main");
    // Joining first ensures that the worker's call has returned, so the single box counted next
    // shows that its message was held back, not merely late.
    std::thread([&] { h.director().messageBox().show("later", "worker"); }).join();
    ASSERT_EQ(h.messageBoxes().size(), 1u);
    h.step();
    EXPECT_EQ(h.messageBoxes(),
              (std::vector<RecordingMessageBoxPresenter::Record>{{"now", "main"}, {"later", "worker"}}));
}

TEST(DirectorTest, EachFrameDrawsTheRunningSceneAndDrainsThePool) {
    test::HeadlessHarness h;
    Scene* scene = Scene::create();
    h.director().runWithScene(scene);
    scene->addChild(Sprite::create("images/none.png"));
    scene->addChild(Label::createWithSystemFont("hi", "", 20));
    scene->addChild(Label::createWithSystemFont("", "", 20));  // empty text draws nothing
    RefPtr<Node> watched = Node::create();
    EXPECT_EQ(watched->referenceCount(), 2u);
    // Before the frame the RefPtr and the pool hold one reference each; draining the pool leaves
    // the RefPtr's.
    h.step();
    EXPECT_EQ(h.director().frameStats().lastDrawCalls, 2u);
    EXPECT_EQ(watched->referenceCount(), 1u);
    EXPECT_EQ(h.labelTexts(), (std::vector<std::string>{"hi", ""}));
}
