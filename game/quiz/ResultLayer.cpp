/*
 * Shows the result of a solved quest, pays a first clear and leads on to the next scene. The clear
 * must be stored before the dialog is created, because InitLayer counts the stage's cleared quests
 * from the saved data; the earlier flag comes in separately as wasCleared. InitLayer pauses the
 * music, and both ways out resume it before they replace the scene.
 */
#include "game/quiz/ResultLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Audio.h"
#include "game/data/ClearRules.h"
#include "game/data/ContentFiles.h"
#include "game/data/ContentTables.h"
#include "game/data/GameData.h"
#include "game/data/HCSVFile.h"
#include "game/quiz/GameScene.h"
#include "game/quiz/MsgLayer.h"
#include "game/quiz/QuizLayout.h"
#include "game/ui/Creation.h"
#include "game/ui/DialogParts.h"
#include "game/ui/Feel.h"
#include "game/ui/Routes.h"

using engine::Director;

namespace {
using ContentFiles::kMode;
using ContentFiles::kQuestsPerStage;
GameData& data() {
    return *GameData::getInstance();
}

// The first clear of a stage's last open quest: a "stage complete" ribbon over the result's own
// title. It stays as long as the result does, so an ad or a notice laid over the result first never
// hides it; it comes in with the title (as its child) and lies under the dialogs a clear raises.
void markStageComplete(engine::Node* dialog, engine::Node* layout, const std::string& lang) {
    Director::getInstance().audio().playEffect("sound/StageComplete.wav", false, 1.0f, 0.0f, 1.0f);
    auto* banner = engine::Sprite::create("images/Feel/StageComplete_" + lang + ".png");
    banner->setName(ResultLayout::kBannerName);
    // As a child of the title the ribbon is placed in the title's own coordinates, where half the
    // size is the middle. Without a title it is placed from the screen's centre instead.
    if (engine::Node* title = layout->findByName(ResultLayout::kTitleName)) {
        const engine::Size s = title->contentSize();
        banner->setPosition(s.width / 2, s.height / 2);
        title->addChild(banner);
        return;
    }
    const engine::Size vs = Director::getInstance().visibleSize();
    banner->setPosition(vs.width / 2 + ResultLayout::kBannerOffset.x,
                        vs.height / 2 + ResultLayout::kBannerOffset.y);
    dialog->addChild(banner, ResultLayout::kBannerZ);
}
constexpr DialogButton<ResultLayer> kButtons[] = {
    {"Btn_back", 0, &ResultLayer::menuOnBtnBack},
    {"Btn_next", 1, &ResultLayer::menuOnBtnNextStage},
};

}  // namespace

ResultLayer* ResultLayer::CreateLayer(int wasCleared) {
    return finishCreate(new ResultLayer(), [wasCleared](ResultLayer& d) { return d.InitLayer(wasCleared); });
}

// Builds the dialog and settles what the clear brings: coins, ribbon, rate question, ad and unlock
// notice. Creating it therefore changes saved data, not just the screen.
bool ResultLayer::InitLayer(int wasCleared) {
    auto& director = Director::getInstance();
    const engine::Size vs = director.visibleSize();
    const std::string lang = data().languageCode;

    ContentTables& content = ContentTables::of(lang);
    const HCSVFile& stageDataFile = content.table(ContentFiles::kStageFile);
    const HCSVFile& questDesDataFile = content.table(ContentFiles::kDescriptionFile);

    director.audio().pauseMusic();
    director.audio().playEffect("sound/ResultLayer.wav", false, 1.0f, 0.0f, 1.0f);

    addBlockingPage(ResultLayout::kPageZ);
    engine::Node* layout = addLayout("images/animate/Result_" + lang + ".csb", ResultLayout::kLayoutZ);
    bindButtons(kButtons);

    const int stage = data().currentStage;
    engine::Node* coinAdd = layout->findByName("coin_add5");
    // The coin picture is optional in the layout. Where it exists, a replay hides it, as the
    // reward belongs to the first clear.
    if (coinAdd) coinAdd->setVisible(wasCleared == 0);
    if (const int coins = ClearRules::coinsFor(wasCleared == 0); coins > 0) {
        // The starting point for the coins is set before they are added. A layout without the
        // picture still pays.
        if (coinAdd) setCoinSource(centreOf(coinAdd));
        // The key names mode, stage and quest, so the payment is recorded for this one quest.
        data().markPaidAndAddCoins(GameData::questClearKey(kMode, stage, data().currentQuest), coins);
    }

    // The description table is read by the number that runs across stages, not by the quest's
    // number within its stage.
    const int q = ContentFiles::globalQuest(stage, data().currentQuest);
    const std::string line1 = ContentFiles::descriptionLine(questDesDataFile, q);
    const std::string line2 = ContentFiles::descriptionList(questDesDataFile, q);
    engine::TextStyle descriptionStyle;
    descriptionStyle.size = ResultLayout::kDescriptionFontSize;
    descriptionStyle.hAlign = engine::TextHAlign::Center;
    const float lineY[2] = {vs.height / 2 + ResultLayout::kDescriptionTop,
                            vs.height / 2 + ResultLayout::kDescriptionBottom};
    const std::string* lines[2] = {&line1, &line2};
    for (int i = 0; i < 2; ++i) {
        auto* label = engine::Label::create(*lines[i], descriptionStyle);
        label->setPosition(vs.width / 2, lineY[i]);
        label->setColor(engine::Color3B::kWhite);
        addChild(label, ResultLayout::kDescriptionZ);
    }

    const int stages = ContentFiles::stageCount(stageDataFile);
    int clearedInStage = 0;
    // Quests are numbered from 1 here, and a flag of exactly 1 counts as cleared.
    for (int k = 1; k <= kQuestsPerStage; ++k)
        clearedInStage += data().getIsStageQuestClear(kMode, stage, k) == 1;
    // A full count together with wasCleared == 0 means that this very win completed the stage.
    // Replaying a quest in a finished stage also finds a full count, but its flag was already set.
    if (wasCleared == 0 && clearedInStage == kQuestsPerStage) markStageComplete(this, layout, lang);

    // The rules get the stage, the total of clears and a test for open stages. The answers are
    // handled independently, so one clear can raise more than one notice.
    const ClearRules::Outcome outcome =
        ClearRules::afterClear(stage, data().clearedInStages(stages), stages,
                               [](int n) { return data().isStageUnlock(kMode, n) != 0; });
    if (outcome.rateQuestion)
        showDialog(this, MsgLayer::createLayer(ConfirmMode::RateGame), ResultLayout::kDialogZ);
    if (outcome.fullScreenAd) {
        // The ad is started through the board, so it is skipped when there is none.
        if (auto* board = GameScene::getInstance()) board->showFullAds();
    }
    if (outcome.unlockStage > 0)
        showDialog(this, makeDialog(DialogRoute::Unlock, outcome.unlockStage), ResultLayout::kDialogZ);

    addBackKey(this, [this] { menuOnBtnBack(nullptr); });
    return true;
}

void ResultLayer::menuOnBtnBack(engine::Ref* /*sender*/) {
    // Removing the dialog drops the tree's reference; stay alive to the end of the handler.
    engine::RefPtr<ResultLayer> keep(this);
    auto& director = Director::getInstance();
    director.audio().resumeMusic();
    removeFromParent();
    director.replaceScene(makeScene(SceneRoute::Quest));
}

// Looks for the stage's next uncleared quest, wrapping past the last one, and goes to the stage
// list if no other is left. The choice stays in the shared currentQuest, as makeScene is given no
// quest number.
void ResultLayer::menuOnBtnNextStage(engine::Ref* /*sender*/) {
    engine::RefPtr<ResultLayer> keep(this);
    auto& director = Director::getInstance();
    const int stage = data().currentStage;
    bool found = false;
    for (int step = 1; step <= kQuestsPerStage; ++step) {
        // Steps through 1 to kQuestsPerStage and round again: with ten quests, 9 leads to 10 and
        // 10 % 10 + 1 leads to 1.
        data().currentQuest = data().currentQuest % kQuestsPerStage + 1;
        if (data().getIsStageQuestClear(kMode, stage, data().currentQuest) != 1) {
            // The last step lands on the quest the search started from, which does not count as a
            // next one even if its flag is unset.
            found = step < kQuestsPerStage;
            break;
        }
    }
    director.audio().resumeMusic();
    removeFromParent();
    director.replaceScene(found ? makeScene(SceneRoute::Game) : makeScene(SceneRoute::Stage));
}
