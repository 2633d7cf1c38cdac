/*
 * Builds the shared pieces of dialogs and lists and puts them on the node given by the caller.
 * makePage leaves the adding to its caller, while the other builders attach their result
 * themselves, with z deciding what covers what. The coin refresh joins a flag in GameData to the
 * coin display in Feel, and the key helper ties its listener to a node.
 */
#include "game/ui/DialogParts.h"

#include <utility>

#include "engine/input/KeyEvent.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/ScrollView.h"
#include "game/data/GameData.h"
#include "game/ui/Feel.h"

engine::ImageButton* makePage(const std::string& image, engine::ImageButton::Callback onTap) {
    const engine::Size visible = engine::Director::getInstance().visibleSize();
    auto* page = engine::ImageButton::create(image, image, std::move(onTap));
    page->setPosition(visible.width / 2, visible.height / 2);
    page->setShowsPress(false);
    return page;
}

engine::Menu* addBlockingPage(engine::Node* layer, int z, engine::ImageButton::Callback onTap) {
    auto* menu = engine::Menu::create({makePage("images/BlackPage.png", std::move(onTap))});
    menu->setPosition(0, 0);
    layer->addChild(menu, z);
    return menu;
}

engine::Node* loadLayoutAndPlay(engine::Node* layer, const std::string& path, int z) {
    engine::Node* layout = engine::LayoutLoader::loadNode(path);
    layout->setPosition(0, 0);
    layer->addChild(layout, z);
    engine::Timeline* timeline = engine::LayoutLoader::loadTimeline(path);
    layout->runAction(timeline);
    timeline->play(0, 60, false);
    return layout;
}

engine::ScrollView* addVerticalList(engine::Node* layer, engine::ScrollViewDelegate* delegate,
                                    engine::Node* container, engine::Size viewSize, float contentHeight,
                                    int z) {
    auto* scrollView = engine::ScrollView::create(viewSize);
    scrollView->setPosition(0, 0);
    scrollView->setBounceable(true);
    scrollView->setContainer(container);
    scrollView->setDirection(engine::ScrollView::Direction::Vertical);
    scrollView->setTouchEnabled(true);
    scrollView->setDelegate(delegate);
    // Lines up the container's top edge with the view's. With a view 800 high and content 2000
    // high the offset is -1200, so the top stands at -1200 + 2000 = 800.
    scrollView->setContentOffset({0, viewSize.height - contentHeight}, false);
    scrollView->updateInset();
    layer->addChild(scrollView, z);
    return scrollView;
}

void showDialog(engine::Node* parent, engine::Node* dialog, int z) {
    if (!dialog) return;
    dialog->setVisible(true);
    parent->addChild(dialog, z);
}

void refreshCoinLabel(engine::Label* label) {
    GameData* data = GameData::getInstance();
    if (!data->isCoinChanged) return;
    data->isCoinChanged = false;
    int shown = 0;
    // The old number is read back from the label, so a gain is measured against what the player
    // last saw: text 120 and a balance of 150 make a gain of 30. The label must therefore hold the
    // bare number.
    convertFromString(shown, label->string());
    showCoinChange(label, shown, data->getUserCoin());
}

void addBackKey(engine::Node* node, std::function<void()> back) {
    auto* keys = engine::KeyListener::create();
    // Returning false for other keys leaves them to the remaining listeners.
    keys->onKey = [back = std::move(back)](const engine::KeyEvent& e) {
        if (e.code != engine::KeyCode::Escape) return false;
        if (back) back();
        return true;
    };
    engine::Director::getInstance().eventDispatcher().addKeyListener(keys, node);
}
