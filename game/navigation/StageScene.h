#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "game/data/ClearRules.h"

namespace engine {
class Label;
class Sprite;
class Touch;
class TouchEvent;
class Ref;
}  // namespace engine

// The stage list: one button per stage in a scrolling column, a top bar with back, coins (the shop)
// and the achievement icon, whose badge animates while a reward can be collected.
class StageScene : public engine::Layer, public engine::ScrollViewDelegate {
public:
    // Stage buttons held in the fixed array; a longer stage file keeps the rest beside it.
    static constexpr int kMaxStages = 100;
    static constexpr int kAchievementIndex = 1000;
    // Every row the fixed array holds is built with the scene; a longer list builds its rows as
    // they scroll near the view (stageButton(i) is null until then).
    static constexpr int kEagerRows = kMaxStages;

    static engine::Scene* createScene();
    static StageScene* create();
    // The picture of stage `stage`'s button (1-based).
    static std::string stagePicturePath(int stage);
    // The rows the list shows first, with the top of the list in view (and half a view below it).
    static constexpr int kFirstRows = 10;

    bool init() override;
    void onExit() override;
    void update(float dt) override;

    void refreshAchievementBtn();
    void setSpriteTouchListener(engine::Node* sprite, int index);
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event, int index);
    void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event, int index);
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event, int index);

    void menuToStartScene(engine::Ref* sender);
    void menuOnBtnShopDlg(engine::Ref* sender);
    void openAchievementLayer();
    void menuToQuestScene(engine::Ref* sender, int index);

    // For tests and tools: what init() built.
    [[nodiscard]] int stageCount() const { return stageCount_; }
    [[nodiscard]] int totalClearedCount() const { return totalCleared; }
    [[nodiscard]] engine::Sprite* stageButton(int i) const;
    [[nodiscard]] engine::ScrollView* stageScrollView() const { return scrollView; }
    [[nodiscard]] engine::Label* coins() const { return coinLabel; }
    [[nodiscard]] engine::Node* achievementButton() const { return achievementIcon; }
    [[nodiscard]] bool isBadgeOn() const { return badgeOn_; }

protected:
    StageScene() = default;
    ~StageScene() override = default;

private:
    [[nodiscard]] bool isOpen(int index) const { return totalCleared >= ClearRules::clearsToOpen(index); }
    void buildStageRow(int i);

    int touchBeginX = 0;
    int touchBeginY = 0;
    int totalCleared = 0;
    std::array<engine::Sprite*, kMaxStages> stageButtons{};  // in the tree
    std::vector<engine::Sprite*> laterStageButtons_;         // stages past kMaxStages, in the tree
    engine::Label* coinLabel = nullptr;
    engine::ScrollView* scrollView = nullptr;
    engine::Node* achievementIcon = nullptr;
    engine::Node* column_ = nullptr;  // in the tree
    float columnHeight_ = 0;
    int stageCount_ = 0;
    bool badgeOn_ = false;
};
