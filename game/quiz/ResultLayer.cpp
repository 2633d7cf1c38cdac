#include "game/quiz/ResultLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/services/Audio.h"
#include "game/data/GameData.h"
#include "game/data/HCSVFile.h"
#include "game/quiz/GameScene.h"
#include "game/quiz/MsgLayer.h"
#include "game/ui/ButtonTouch.h"
#include "game/ui/DialogParts.h"
#include "game/ui/Routes.h"

using engine::Director;

namespace {
constexpr const char* kMode = "Normal";
GameData& data() {
    return *GameData::getInstance();
}
}  // namespace

ResultLayer* ResultLayer::CreateLayer(int wasCleared) {
    auto* p = new ResultLayer();
    if (p->InitLayer(wasCleared)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool ResultLayer::InitLayer(int wasCleared) {
    if (!engine::Layer::init()) return false;
    auto& director = Director::getInstance();
    const engine::Size vs = director.visibleSize();
    const std::string lang = data().languageCode;

    HCSVFile stageDataFile;
    HCSVFile questDesDataFile;
    stageDataFile.openFile("data/" + lang + "/StageDataNormal.csv");
    questDesDataFile.openFile("data/" + lang + "/QuestDesDataNormal.csv");

    director.audio().pauseMusic();
    director.audio().playEffect("sound/ResultLayer.wav", false, 1.0f, 0.0f, 1.0f);

    addBlockingPage(this, 0);
    engine::Node* layout = loadLayoutAndPlay(this, "images/animate/Result_" + lang + ".csb", 0);

    if (auto* back = layout->findByName("Btn_back")) setSpriteTouchListener(back, 0);
    if (auto* next = layout->findByName("Btn_next")) setSpriteTouchListener(next, 1);

    engine::Node* coinAdd = layout->findByName("coin_add5");
    if (wasCleared != 0) {
        if (coinAdd) coinAdd->setVisible(false);
    } else {
        if (coinAdd) coinAdd->setVisible(true);
        data().setUserCoinDiff(5);
    }

    const int stage = data().currentStage;
    const int q = (stage - 1) * 30 + data().currentQuest;
    const std::string line1 = questDesDataFile.getData(2 * (q - 1), 1);
    std::string line2 = questDesDataFile.getData(2 * (q - 1) + 1, 0);
    for (int col = 1; col <= 11; ++col) {
        const std::string cell = questDesDataFile.getData(2 * (q - 1) + 1, col);
        if (cell.empty() || cell == "0") break;
        line2 += "," + cell;
    }
    const float lineY[2] = {vs.height / 2 + 131, vs.height / 2 + 68};
    const std::string* lines[2] = {&line1, &line2};
    for (int i = 0; i < 2; ++i) {
        auto* label = engine::Label::createWithSystemFont(*lines[i], "", 35, {}, engine::TextHAlign::Center,
                                                          engine::TextVAlign::Top);
        label->setPosition(vs.width / 2, lineY[i]);
        label->setColor(engine::Color3B::kWhite);
        addChild(label, 2);
    }

    const int stages = stageDataFile.getRows();
    int total = 0;
    for (int s = 1; s <= stages; ++s)
        for (int k = 1; k <= 30; ++k) total += data().getIsStageQuestClear(kMode, s, k);

    if (stage == 1 && total == 3) {
        showDialog(this, MsgLayer::createLayer(3), 3);
    }
    if (total % 3 == 0) {
        if (auto* board = GameScene::getInstance()) board->showFullAds();
    }
    if (total % 15 == 0) {
        const int n = total / 15 + 1;
        if (n > 1 && data().isStageUnlock(kMode, n) == 0 && n <= stages) {
            showDialog(this, makeDialog(DialogRoute::Unlock, n), 3);
        }
    }

    scheduleUpdate();
    return true;
}

void ResultLayer::update(float /*dt*/) {}

void ResultLayer::onExit() {
    unscheduleUpdate();
    engine::Layer::onExit();
}

void ResultLayer::setSpriteTouchListener(engine::Node* sprite, int index) {
    bindSpriteTouch(this, sprite, index);
}

bool ResultLayer::onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) {
    return beginTap(event->currentTarget(), event->currentTarget(), touch, touchBeginX, touchBeginY);
}

void ResultLayer::onTouchMoved(engine::Touch* /*touch*/, engine::TouchEvent* /*event*/) {}

void ResultLayer::onTouchEnded(engine::Touch* /*touch*/, engine::TouchEvent* event, int index) {
    if (!endsAsTap(touchBeginX, touchBeginY, event->currentTarget())) return;
    if (index == 0)
        menuOnBtnBack(nullptr);
    else if (index == 1)
        menuOnBtnNextStage(nullptr);
}

void ResultLayer::menuOnBtnBack(engine::Ref* /*sender*/) {
    // Removing the dialog drops the tree's reference; stay alive to the end of the handler.
    engine::RefPtr<ResultLayer> keep(this);
    auto& director = Director::getInstance();
    director.audio().resumeMusic();
    removeFromParent();
    director.replaceScene(makeScene(SceneRoute::Quest));
}

void ResultLayer::menuOnBtnNextStage(engine::Ref* /*sender*/) {
    engine::RefPtr<ResultLayer> keep(this);
    auto& director = Director::getInstance();
    const int stage = data().currentStage;
    bool found = false;
    for (int step = 1; step <= 30; ++step) {
        data().currentQuest = data().currentQuest % 30 + 1;
        if (data().getIsStageQuestClear(kMode, stage, data().currentQuest) != 1) {
            found = step < 30;
            break;
        }
    }
    director.audio().resumeMusic();
    removeFromParent();
    director.replaceScene(found ? makeScene(SceneRoute::Game) : makeScene(SceneRoute::Stage));
}

void ResultLayer::menuOnBtnNull(engine::Ref* /*sender*/) {}
