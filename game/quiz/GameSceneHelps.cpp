#include "engine/scene/Action.h"
#include "game/bridge/FBData.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/ContentFiles.h"
#include "game/data/GameData.h"
#include "game/data/Messages.h"
#include "game/quiz/GameScene.h"
#include "game/quiz/GameSceneParts.h"
#include "game/quiz/MsgLayer.h"
#include "game/quiz/QuizLayout.h"
#include "game/ui/DialogParts.h"

// The board's helps (a letter, a pass, asking friends) and its calls for ads and the store page.

using namespace gamescene;

namespace {

constexpr const char* kHintSound = "sound/Hint.wav";

}  // namespace

bool GameScene::letterWalk() {
    const auto letters = answerLetters();
    for (size_t m = 0; m < letters.size() && int(m) < answerLength; ++m) {
        if (!ansLabel[m]->string().empty()) continue;
        const std::string& letter = letters[m];
        for (int t = 0; t < kTiles; ++t) {
            if (questLabel[t]->string() == letter) {
                menuOnBtnDownQuest(nullptr, t, true);
                return true;
            }
        }
        // Only a misplaced copy may move: taking a correct one would charge for no progress. One
        // exists whenever no tile holds the letter and slot m is free.
        for (int s = 0; s < answerLength; ++s) {
            const bool misplaced = size_t(s) >= letters.size() || letters[size_t(s)] != letter;
            if (ansLabel[s]->string() == letter && misplaced) {
                ansLabel[s]->setString("");
                ansLabel[s]->setColor(Color3B::kWhite);
                slotOrigin_[m] = slotOrigin_[s];
                slotOrigin_[s] = -1;
                ansLabel[m]->setString(letter);
                ansLabel[m]->setColor(BoardLayout::kHintGreen);
                refreshBtnColor(false);
                return true;
            }
        }
    }
    showMessage(kMsgAnswerAreaFull);
    return false;
}

void GameScene::menuOnBtnHint(Ref* /*sender*/) {
    playEffect(kButtonSound);
    showDialog(this, MsgLayer::createLayer(ConfirmMode::RevealLetter), BoardLayout::kDialogZ);
}

void GameScene::menuOnBtnPass(Ref* /*sender*/) {
    playEffect(kButtonSound);
    showDialog(this, MsgLayer::createLayer(ConfirmMode::PassQuest), BoardLayout::kDialogZ);
}

void GameScene::onBtnHint() {
    playEffect(kHintSound);
    if (data().getUserCoin() < kHintPrice) {
        showMessage(kMsgNotEnoughCoins);
        return;
    }
    data().setUserCoinDiff(-kHintPrice);
    if (!letterWalk()) data().setUserCoinDiff(kHintPrice);
}

void GameScene::onBtnHintFree() {
    letterWalk();
}

void GameScene::onBtnPass() {
    playEffect(kHintSound);
    if (data().getUserCoin() < kPassPrice) {
        showMessage(kMsgNotEnoughCoins);
        return;
    }
    // The charge, the clear it buys and the first-clear reward reach the disk in one transaction.
    GameData::ProgressBatch batch;
    data().setUserCoinDiff(-kPassPrice);
    // Retain: the last letter opens the result dialog, which may lead to the board's removal later.
    engine::RefPtr<GameScene> keep(this);
    for (int m = 0; m < answerLength; ++m) menuOnBtnUpQuest(nullptr, m);
    const int n = answerLength;
    for (int i = 0; i < n; ++i) onBtnHintFree();
}

void GameScene::menuOnBtnAskCheck(Ref* /*sender*/) {
    if (!data().isNetWork()) {
        showMessage(kMsgNoNetwork);
        return;
    }
    menuOnFBLogin(nullptr);
    schedule(
        kFBPollKey, [this](float dt) { updateForFBPost(dt); }, 0.1f);
}

void GameScene::menuOnFBLogin(Ref* /*sender*/) {
    SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("FBLogin");
}

void GameScene::updateForFBPost(float /*dt*/) {
    if (!FBData::getInstance()->getIsFBLogined()) return;
    unschedule(kFBPollKey);
    menuOnBtnAsk(nullptr);
}

void GameScene::menuOnBtnAsk(Ref* /*sender*/) {
    SDKInterfaceJNI::getInstance()->CallJavaStringVoid(
        "FBPostWithDialog", ContentFiles::pictureLink(picRULDataFile, globalQuest()));
}

void GameScene::menuOnBtnVideoAds(Ref* /*sender*/) {
    playEffect(kButtonSound);
    SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("showUnityAds");
}

void GameScene::showFullAds() {
    runAction(engine::Sequence::create({engine::DelayTime::create(0.3f), engine::CallFunc::create([] {
                                            SDKInterfaceJNI::getInstance()->CallJavaVoidVoid(
                                                "displayInterstitial");
                                        })}));
}

void GameScene::onRate() {
    SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("DownloadProjectLumo");
}
