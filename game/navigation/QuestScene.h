#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "game/data/ContentFiles.h"

namespace engine {
class Label;
class Sprite;
class Touch;
class TouchEvent;
class Ref;
}  // namespace engine
class HCSVFile;

// The thirty quests of the current stage as thumbnails in a scrolling three-column grid.
class QuestScene : public engine::Layer, public engine::ScrollViewDelegate {
public:
    static constexpr int kQuests = ContentFiles::kQuestsPerStage;
    // Room for ten rows of three: the last row's centre lies 118 + 9 * 196 = 1882 below the top,
    // which leaves 224 beneath it. More quests or a larger row step need a larger value.
    static constexpr float kContainerHeight = 2106;

    static engine::Scene* createScene();
    static QuestScene* create();
    // What the grid shows for a quest picture: its thumbnail where the asset build made one, else
    // the picture itself (drawn at 0.4).
    static std::string thumbnailPath(const std::string& pictureId);

    bool init() override;
    void onExit() override;
    void update(float dt) override;

    void setSpriteTouchListener(engine::Node* sprite, int index);
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event, int index);
    void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event, int index);
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event, int index);

    void menuToStageScene(engine::Ref* sender);
    void menuOnBtnShopDlg(engine::Ref* sender);
    void menuToGameScene(engine::Ref* sender, int index);

    [[nodiscard]] engine::Sprite* questPic(int k) const;
    [[nodiscard]] engine::ScrollView* gridScrollView() const { return scrollView; }
    [[nodiscard]] engine::Label* coins() const { return coinLabel; }
    [[nodiscard]] engine::Label* stageTitle() const { return stageLabel_; }

protected:
    // Defined in the source file, where HCSVFile is a complete type; the unique_ptr member could
    // not destroy it from the forward declaration alone.
    QuestScene();
    ~QuestScene() override;

private:
    int touchBeginX = 0;
    int touchBeginY = 0;
    std::array<engine::Sprite*, kQuests> questPics{};  // in the tree
    engine::Label* coinLabel = nullptr;
    engine::ScrollView* scrollView = nullptr;
    std::unique_ptr<HCSVFile> stageDataFile;
    engine::Label* stageLabel_ = nullptr;
};
