// The base every dialog stands on: buttons bound by node name to their index, a node the layout lacks
// logged, the tap that ignores a touch while its reference node slides in, and the page that keeps
// taps from the screen below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/ImageButton.h"
#include "game/ui/Creation.h"
#include "game/ui/DialogLayer.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/GameDriver.h"
#include "tests/support/HeadlessHarness.h"

namespace {

// The layout text is written to the content folder under this path, and the logged message about a
// missing node begins with it.
constexpr const char* kLayout = "images/animate/DialogTest.csb";

// "Slide" slides in by itself; "Still" stands still inside "panel", which slides in. Both settle at
// frame 30 of the opening timeline.
constexpr const char* kLayoutText = R"({
  "format": "lumo-layout", "version": 1,
  "root": { "name": "DialogTest", "children": [
    { "name": "Slide", "kind": "sprite", "image": "images/GameScene/QuestBg.png", "position": [200, 400] },
    { "name": "panel", "children": [
      { "name": "Still", "kind": "sprite", "image": "images/GameScene/QuestBg.png", "position": [500, 400] }
    ] }
  ] },
  "timeline": { "frames": 61, "tracks": [
    { "node": "Slide", "property": "position", "keys": [ { "frame": 0, "value": [200, 1400] },
                                                         { "frame": 30, "value": [200, 400] } ] },
    { "node": "panel", "property": "position", "keys": [ { "frame": 0, "value": [0, 1000] },
                                                         { "frame": 30, "value": [0, 0] } ] }
  ] }
})";

// A minimal dialog that only records which button acted, so the tests see the behaviour of the
// base class alone.
class TestDialog : public DialogLayer {
public:
    using DialogLayer::TapReference;
    explicit TestDialog(TapReference reference) : DialogLayer(reference) {}

    static TestDialog* make(TapReference reference) {
        return finishCreate(new TestDialog(reference), [](TestDialog& d) {
            d.addBlockingPage(1);
            d.addLayout(kLayout, 2);
            // Has to follow addLayout, because the buttons are looked up by name among the nodes
            // the layout brings in.
            d.bindButtons(kButtons);
        });
    }

    void menuOnSlide(engine::Ref*) { taps.push_back("Slide"); }
    void menuOnStill(engine::Ref*) { taps.push_back("Still"); }
    void menuOnMissing(engine::Ref*) { taps.push_back("Missing"); }

    // Names in the order the buttons acted, so a test can check the sequence as well as the count.
    std::vector<std::string> taps;

private:
    // The indices have gaps on purpose: "Still" is the third entry but has index 5, so an index
    // taken from the table position would be noticed. "Missing" names a node the layout does not
    // contain.
    static constexpr DialogButton<TestDialog> kButtons[] = {
        {"Slide", 0, &TestDialog::menuOnSlide},
        {"Missing", 2, &TestDialog::menuOnMissing},
        {"Still", 5, &TestDialog::menuOnStill},
    };
};

class DialogLayerTest : public ::testing::Test {
protected:
    // Declared before the harness and so destroyed after it, which keeps the folder in place while
    // the harness exists.
    test::ContentFolder fixture;
    std::unique_ptr<test::HeadlessHarness> harness;
    // Not owned here: it belongs to the scene and is replaced by each open().
    TestDialog* dialog = nullptr;
    std::vector<std::string> below;  // taps that reached the screen under the dialog

    void open(TestDialog::TapReference reference) {
        fixture.write(kLayout, kLayoutText);
        // Drops the old harness first. Assigning the new one directly would build it while the old
        // one still existed.
        harness.reset();
        test::HarnessOptions options;
        options.fixtureFolder = fixture.path();
        harness = std::make_unique<test::HeadlessHarness>(options);
        auto* scene = engine::Scene::create();
        auto* under =
            engine::ImageButton::create("images/GameScene/QuestBg.png", "images/GameScene/QuestBg.png",
                                        [this](engine::Ref*) { below.push_back("under"); });
        under->setPosition(360, 100);
        scene->addChild(engine::Menu::create({under}));
        dialog = TestDialog::make(reference);
        // Added above the menu, so the dialog gets the chance to stop a tap before the button
        // underneath.
        scene->addChild(dialog, 3);
        harness->director().runWithScene(scene);
        // Just one frame, so the dialog is still sliding in when open() returns. Tests that need
        // it at rest run 40 more, well past frame 30.
        harness->step();
    }

    // Down on `name` now, up once `frames` more have run.
    void press(const char* name, int frames) {
        // The point is taken once and kept, so the finger stays still while the node may move away
        // beneath it.
        const engine::Vec2 at = test::centre(harness->findByName(name));
        harness->touchDown(at.x, at.y);
        harness->step(frames);
        harness->touchUp(at.x, at.y);
    }
};

TEST_F(DialogLayerTest, ButtonsAreBoundByNameToTheirIndexAndAMissingNodeIsLogged) {
    open(TestDialog::TapReference::Sprite);
    EXPECT_EQ(dialog->buttonIndex("Slide"), 0);
    EXPECT_EQ(dialog->buttonIndex("Still"), 5);
    // A name without a node gives -1, and the entries around it are still bound.
    EXPECT_EQ(dialog->buttonIndex("Missing"), -1);
    EXPECT_TRUE(harness->logged("images/animate/DialogTest.csb: no node \"Missing\" for button 2"));

    harness->step(40);
    press("Slide", 0);
    press("Still", 0);
    EXPECT_EQ(dialog->taps, (std::vector<std::string>{"Slide", "Still"}));
}

TEST_F(DialogLayerTest, ATouchActsOnlyWhenItsReferenceNodeStayedWithinTwentyUnits) {
    struct Case {
        const char* why;
        TestDialog::TapReference reference;
        const char* button;
        bool acts;
    };
    // "Still" moves across the screen with its panel, but its position inside the panel does not
    // change. Measured by the sprite the touch therefore acts, and measured by the parent it does
    // not.
    const Case cases[] = {
        {"the sprite slides under the finger", TestDialog::TapReference::Sprite, "Slide", false},
        {"the sprite stands still in a sliding panel", TestDialog::TapReference::Sprite, "Still", true},
        {"the sprite's parent slides", TestDialog::TapReference::Parent, "Still", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        open(c.reference);
        // The slide covers 1000 units in 30 frames, about 33 a frame, so 3 frames go far beyond
        // the 20 units allowed.
        press(c.button, 3);  // about 100 units of the slide pass meanwhile
        EXPECT_EQ(dialog->taps.size(), c.acts ? 1u : 0u);
        harness->step(40);
        // Forgets the tap that the second case has already recorded, so the next check sees only
        // the settled press.
        dialog->taps.clear();
        press(c.button, 3);
        // At rest the same press acts in all three cases, so the earlier refusal came from the
        // movement and not from the binding.
        EXPECT_EQ(dialog->taps, std::vector<std::string>{c.button}) << "settled";
    }
}

TEST_F(DialogLayerTest, ThePageKeepsTapsFromTheScreenBelow) {
    open(TestDialog::TapReference::Sprite);
    harness->step(40);
    harness->tap(360, 100);
    EXPECT_TRUE(below.empty());
    EXPECT_TRUE(dialog->taps.empty());
    // The same tap gets through once the dialog is gone. This proves that the button below was
    // within reach and that the page had held the first tap back.
    dialog->removeFromParent();
    harness->tap(360, 100);
    EXPECT_EQ(below, std::vector<std::string>{"under"});
}

}  // namespace
