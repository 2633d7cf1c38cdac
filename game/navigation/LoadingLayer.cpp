#include "game/navigation/LoadingLayer.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/services/TextureCache.h"
#include "game/data/AchievementKinds.h"
#include "game/data/ContentFiles.h"
#include "game/data/ContentTables.h"
#include "game/data/GameData.h"
#include "game/data/HCSVFile.h"
#include "game/navigation/QuestScene.h"
#include "game/navigation/StageScene.h"
#include "game/ui/Creation.h"
#include "game/ui/DialogParts.h"
#include "game/ui/Routes.h"

namespace {

constexpr const char* kLayout = "images/animate/LoadinfPage2.csb";

// The frame images of the next scene, by target 1..3.
const std::array<std::vector<const char*>, 3> kPreload = {{
    {"images/StageScene/BackBtn.png", "images/StageScene/MoneyBg.png", "images/StageScene/StageBg.png"},
    {"images/QuestScene/BackBtn.png", "images/QuestScene/MoneyBg.png", "images/QuestScene/StageBg.png"},
    {"images/GameScene/BackBtn.png", "images/GameScene/HintBtn.png", "images/GameScene/PassBtn.png",
     "images/GameScene/DesBtn.png", "images/GameScene/VideoAdsBtn.png", "images/GameScene/MoneyBg.png",
     "images/GameScene/Bg.png"},
}};

bool isKnownTarget(int target) {
    return target >= 1 && target <= 3;
}

// The rest of what the next scene shows and reads, got ready while the overlay plays (nothing waits
// for it): the content tables it opens, parsed off the main thread, and the pictures beyond its frame
// images, decoded behind them: the stage list's first rows, the grid's thirty thumbnails, the board's
// quest picture.
void prepareNextScene(int target) {
    namespace cf = ContentFiles;
    GameData& data = *GameData::getInstance();
    ContentTables& content = ContentTables::of(data.languageCode);
    if (target == 1) content.prepare({cf::kStageFile, cf::kQuestFile});  // the list and its badge
    if (target == 2) content.prepare({cf::kStageFile});
    if (target == 3)
        content.prepare({cf::kStageFile, cf::kQuestFile, cf::kWordFile, cf::kCategoryFile,
                         cf::kPictureLinkFile, cf::kDescriptionFile});
    engine::TextureCache& cache = engine::Director::getInstance().textureCache();
    if (target == 1) {
        const int rows = std::min(content.stageCount(), StageScene::kFirstRows);
        for (int stage = 1; stage <= rows; ++stage) cache.prefetch(StageScene::stagePicturePath(stage));
        for (const char* row : {"images/StageScene/ClearBarBg.png", "images/StageScene/ClearBar.png",
                                "images/StageScene/LockMark.png"})
            cache.prefetch(row);
    }
    if (target == 2) {
        const HCSVFile& stages = content.table(cf::kStageFile);
        for (int q = 1; q <= cf::kQuestsPerStage; ++q)
            cache.prefetch(QuestScene::thumbnailPath(cf::pictureId(stages, data.currentStage, q)));
    }
    if (target == 3) {
        const HCSVFile& stages = content.table(cf::kStageFile);
        cache.prefetch(cf::picturePath(cf::pictureId(stages, data.currentStage, data.currentQuest)));
    }
}

}  // namespace

LoadingLayer* LoadingLayer::createLayer(int target) {
    return finishCreate(new LoadingLayer(), [target](LoadingLayer& d) { d.InitLayer(target); });
}

void LoadingLayer::InitLayer(int t) {
    target = t;
    addBlockingPage(0);
    addLayout(kLayout, 0);

    loadStart();
    if (isKnownTarget(target)) prepareNextScene(target);
    addBackKey(this, {});  // the overlay finishes by itself
    scheduleUpdate();
}

void LoadingLayer::loadStart() {
    if (!isKnownTarget(target)) return;
    const std::vector<const char*>& list = kPreload[static_cast<size_t>(target - 1)];
    expectedCount = static_cast<int>(list.size());
    loadedCount = 0;
    // The overlay may be gone (its scene torn down) before a decode comes back: the callbacks hold
    // only a flag that the destructor clears, never the layer itself.
    std::weak_ptr<bool> alive = alive_;
    for (const char* path : list) {
        engine::Director::getInstance().textureCache().loadAsync(path,
                                                                 [this, alive](engine::Texture* texture) {
                                                                     if (alive.lock())
                                                                         loadingCallBack(texture);
                                                                 });
    }
}

void LoadingLayer::loadingCallBack(engine::Ref*) {
    ++loadedCount;
}

void LoadingLayer::update(float) {
    if (isKnownTarget(target) && loadedCount == expectedCount) {
        loadSuccess();
        return;
    }
    // A frame spent waiting for the images: the stage list's achievement counts (a sum over every
    // cleared quest, 30,000 at 1,000 stages) are made now, and the list finds them kept.
    if (target == 1 && !countsMade_) {
        countsMade_ = true;
        std::array<int, kAchievementCount> counts{};
        GameData::getInstance()->getAchievementData(counts);
    }
}

void LoadingLayer::loadSuccess() {
    auto& director = engine::Director::getInstance();
    switch (target) {
        case 1:
            director.replaceScene(makeScene(SceneRoute::Stage));
            break;
        case 2:
            director.replaceScene(makeScene(SceneRoute::Quest));
            break;
        case 3:
            director.replaceScene(makeScene(SceneRoute::Game));
            break;
        default:
            break;
    }
    removeFromParent(true);
}
