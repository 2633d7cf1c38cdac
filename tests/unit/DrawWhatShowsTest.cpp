// The draw pass skips what cannot show: what lies under an opaque full-screen page, rows of a scroll
// view outside its view, and whole frames on a still screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Action.h"
#include "engine/scene/Label.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "engine/services/TextureCache.h"
#include "tests/support/HeadlessHarness.h"

using namespace engine;

namespace {

// A sprite (the 64 x 64 placeholder) that counts how often it was drawn.
class Probe : public Sprite {
public:
    static Probe* make(Size size = {64, 64}, Texture* texture = nullptr) {
        auto* p = new Probe();
        p->initWithTexture(texture ? texture
                                   : Director::getInstance().textureCache().load("images/none.png"));
        p->setScale(size.width / 64, size.height / 64);
        p->autorelease();
        return p;
    }
    void draw(Renderer& r, const Affine& t, uint8_t o, Color3B c) override {
        ++draws;
        Sprite::draw(r, t, o, c);
    }
    int draws = 0;
};

struct DrawWhatShowsTest : ::testing::Test {
    test::HeadlessHarness h;
    Scene* scene = Scene::create();
    void SetUp() override { h.director().runWithScene(scene); }
};

}  // namespace

TEST_F(DrawWhatShowsTest, NothingUnderAnOpaqueFullScreenPageIsDrawn) {
    struct Case {
        const char* name;
        bool opaque;
        Size size;
        uint8_t opacity;
        bool visible;
        bool belowDrawn;
    };
    const Case kCases[] = {
        {"opaque page over the screen", true, {720, 1136}, 255, true, false},
        {"larger than the screen", true, {800, 1200}, 255, true, false},
        {"not marked opaque", false, {720, 1136}, 255, true, true},
        {"smaller than the screen", true, {720, 1000}, 255, true, true},
        {"translucent", true, {720, 1136}, 254, true, true},
        {"hidden", true, {720, 1136}, 255, false, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        Probe* below = Probe::make();
        below->setPosition(100, 100);
        scene->addChild(below, 0);
        // The page sits inside a dialog layer, as a dialog's full-screen button does.
        Node* dialog = Node::create();
        scene->addChild(dialog, 5);
        Probe* page = Probe::make(c.size);
        page->setPosition(360, 568);
        page->setOpaque(c.opaque);
        page->setOpacity(c.opacity);
        page->setVisible(c.visible);
        dialog->addChild(page, 0);
        Probe* onPage = Probe::make();
        onPage->setPosition(300, 300);
        dialog->addChild(onPage, 1);
        Probe* beside = Probe::make();  // later in drawing order than the page: always drawn
        scene->addChild(beside, 6);
        h.step();
        EXPECT_EQ(below->draws, c.belowDrawn ? 1 : 0);
        EXPECT_EQ(page->draws, c.visible ? 1 : 0);
        EXPECT_EQ(onPage->draws, 1);
        EXPECT_EQ(beside->draws, 1);
    }
}

// A picture without an alpha channel is opaque by itself, and a frame it covers is not cleared first.
TEST_F(DrawWhatShowsTest, AnImageWithoutAlphaCoversWithoutAFlag) {
    RefPtr<Texture> rgb(Texture::create("rgb", DecodedImage{64, 64, nullptr, true}));
    HeadlessRenderer& renderer = h.platform().headlessRenderer();
    Probe* below = Probe::make();
    scene->addChild(below, 0);
    Probe* page = Probe::make({720, 1136}, rgb.get());
    page->setPosition(360, 568);
    scene->addChild(page, 1);
    h.step();
    EXPECT_EQ(below->draws, 0);
    EXPECT_TRUE(renderer.isFrameCovered());
    page->setOpacity(200);  // see-through now: what is below shows, and the frame is cleared
    h.step();
    EXPECT_EQ(below->draws, 1);
    EXPECT_FALSE(renderer.isFrameCovered());
}

TEST_F(DrawWhatShowsTest, AScrollViewWithAHundredRowsDrawsOnlyTheVisibleOnes) {
    Node* container = Node::create();
    container->setContentSize({720, 100 * 100});
    std::vector<Probe*> rows;
    for (int i = 0; i < 100; ++i) {
        Probe* row = Probe::make({700, 90});
        row->setPosition(360, 100 * 100 - 50 - 100.0f * float(i));  // row 0 at the top
        container->addChild(row);
        rows.push_back(row);
    }
    ScrollView* view = ScrollView::create({720, 450}, container);
    view->setDirection(ScrollView::Direction::Vertical);
    view->setPosition(0, 200);
    scene->addChild(view);
    auto drawnRows = [&] {
        std::vector<int> drawn;
        for (int i = 0; i < 100; ++i) {
            if (rows[size_t(i)]->draws > 0) drawn.push_back(i);
            rows[size_t(i)]->draws = 0;
        }
        return drawn;
    };
    view->setContentOffset({0, 450 - 100 * 100});  // rows 0..4 fill the view
    h.step();
    EXPECT_EQ(drawnRows(), (std::vector<int>{0, 1, 2, 3, 4}));
    view->setContentOffset({0, 450 - 100 * 100 + 4060});  // rows 40..45, the first and last in part
    h.step();
    EXPECT_EQ(drawnRows(), (std::vector<int>{40, 41, 42, 43, 44, 45}));
}

// A row drawn as one picture is skipped whole when its rectangle lies outside the view, and drawn
// whole, every piece, when any of it shows: what the picture holds stays the same as it scrolls.
TEST_F(DrawWhatShowsTest, ARowDrawnAsOnePictureIsCulledWholeNeverPieceByPiece) {
    Node* container = Node::create();
    container->setContentSize({720, 1000});
    struct Row {
        Probe* top;
        Probe* bottom;
    };
    std::vector<Row> rows;
    for (int i = 0; i < 10; ++i) {
        Node* row = Node::create();
        row->setContentSize({720, 100});
        row->setPosition(0, 900 - 100.0f * float(i));  // row 0 at the top
        row->setDrawnAsOnePicture(true);
        Probe* top = Probe::make({700, 20});
        top->setPosition(360, 90);
        Probe* bottom = Probe::make({700, 20});
        bottom->setPosition(360, 10);
        row->addChild(top);
        row->addChild(bottom);
        container->addChild(row);
        rows.push_back({top, bottom});
    }
    ScrollView* view = ScrollView::create({720, 250}, container);
    view->setDirection(ScrollView::Direction::Vertical);
    view->setPosition(0, 200);
    scene->addChild(view);
    view->setContentOffset({0, 250 - 1000 + 45});  // rows 0..2 show in part, row 0's top piece outside
    h.step();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const int expected = i <= 2 ? 1 : 0;
        EXPECT_EQ(rows[size_t(i)].top->draws, expected);
        EXPECT_EQ(rows[size_t(i)].bottom->draws, expected);
    }
}

TEST_F(DrawWhatShowsTest, RowsOfALongListAreBuiltAsTheyScrollNearTheView) {
    Node* container = Node::create();
    container->setContentSize({720, 100 * 100});
    ScrollView* view = ScrollView::create({720, 400}, container);
    view->setDirection(ScrollView::Direction::Vertical);
    scene->addChild(view);
    view->setContentOffset({0, 400 - 100 * 100});
    std::vector<int> built;
    view->setLazyRows(
        100, [](int i) { return Rect(0, 100 * 100 - 100.0f * float(i + 1), 720, 100); },
        [&](int i) {
            built.push_back(i);
            container->addChild(Probe::make());
        });
    // The view shows rows 0..3; half a view more below brings row 5.
    EXPECT_EQ(built, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(view->isRowBuilt(5));
    EXPECT_FALSE(view->isRowBuilt(6));
    view->setContentOffset({0, 400 - 100 * 100 + 300});  // 300 further down the list: rows 6..8 come near
    EXPECT_EQ(built.size(), 9u);
    EXPECT_TRUE(view->isRowBuilt(8));
    view->setContentOffset({0, 400 - 100 * 100});  // back: nothing is built twice
    EXPECT_EQ(built.size(), 9u);
    EXPECT_EQ(container->children().size(), 9u);
}

TEST_F(DrawWhatShowsTest, AStillScreenIssuesNoDrawAfterItsFirstFrame) {
    Probe* sprite = Probe::make();
    sprite->setPosition(200, 200);
    scene->addChild(sprite);
    Label* label = Label::createWithSystemFont("still", "", 30);
    label->setPosition(400, 400);
    scene->addChild(label);
    const FrameStats& stats = h.director().frameStats();
    h.step();
    EXPECT_TRUE(stats.lastFrameDrawn);
    EXPECT_EQ(stats.lastDrawCalls, 2u);
    const uint64_t drawn = stats.framesDrawn;
    h.step(5);
    EXPECT_FALSE(stats.lastFrameDrawn);
    EXPECT_EQ(stats.lastDrawCalls, 0u);
    EXPECT_EQ(stats.framesDrawn, drawn);
    EXPECT_EQ(sprite->draws, 1);

    label->setString("still");  // the same text changes nothing
    h.step();
    EXPECT_FALSE(stats.lastFrameDrawn);
    label->setString("moved");
    h.step();
    EXPECT_TRUE(stats.lastFrameDrawn);
    h.step();
    EXPECT_FALSE(stats.lastFrameDrawn);

    // An action that moves something draws every frame it runs, and then the screen is still again.
    sprite->runAction(Sequence::create({DelayTime::create(2.5f / 60), CallFunc::create([sprite] {
                                            sprite->setPositionX(sprite->positionX() + 1);
                                        })}));
    h.step(2);
    EXPECT_FALSE(stats.lastFrameDrawn) << "a delay alone changes nothing";
    h.step();
    EXPECT_TRUE(stats.lastFrameDrawn);
    h.step();
    EXPECT_FALSE(stats.lastFrameDrawn);
    h.tap(10, 10);  // input that changes nothing draws nothing
    EXPECT_FALSE(stats.lastFrameDrawn);
}
