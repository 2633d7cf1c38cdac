/*
 * Puts a yes/no question over the board and passes a yes on to whichever board is current at that
 * moment. The mode given at creation is kept in msgMode and decides both the text shown and the
 * action run. The back key counts as a no, which closes the dialog and does nothing else.
 */
#include "game/quiz/MsgLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "game/data/GameData.h"
#include "game/data/Messages.h"
#include "game/quiz/GameScene.h"
#include "game/ui/Creation.h"
#include "game/ui/DialogParts.h"
#include "game/ui/InfoPanel.h"

using engine::Director;

namespace {

// Gives null for a number outside the enum, such as 2, and initLayer then shows an empty question.
const MessageTable* questionTable(int mode) {
    switch (static_cast<ConfirmMode>(mode)) {
        case ConfirmMode::RevealLetter:
            return &kTextConfirmHint;
        case ConfirmMode::PassQuest:
            return &kTextConfirmPass;
        case ConfirmMode::RateGame:
            return &kTextConfirmRate;
    }
    return nullptr;
}

constexpr DialogButton<MsgLayer> kButtons[] = {
    {"YesBtn", 0, &MsgLayer::menuOnBtnYes},
    {"NoBtn", 1, &MsgLayer::menuOnBtnNo},
};

}  // namespace

MsgLayer* MsgLayer::createLayer(int mode) {
    return finishCreate(new MsgLayer(), [mode](MsgLayer& d) { return d.initLayer(mode); });
}

bool MsgLayer::initLayer(int mode) {
    msgMode = mode;
    const std::string lang = GameData::getInstance()->languageCode;

    addBlockingPage(InfoPanel::kPageZ);
    engine::Node* layout = addLayout("images/animate/info_" + lang + ".csb", InfoPanel::kLayoutZ);
    bindButtons(kButtons);
    engine::Node* panel = layout->findByName("info_panel");

    const MessageTable* table = questionTable(mode);
    auto* question = InfoPanel::makeQuestion(table ? messageText(*table, lang) : std::string());
    (panel ? panel : layout)->addChild(question, InfoPanel::kTextZ);

    addBackKey(this, [this] { menuOnBtnNo(nullptr); });
    return true;
}

void MsgLayer::menuOnBtnYes(engine::Ref* /*sender*/) {
    // Keeps the dialog alive through the board's action and its own removal.
    engine::RefPtr<MsgLayer> keep(this);
    // Without a board the yes just closes the dialog. With one, the action runs before the
    // removal, so a pass can open the result while this question is still up.
    if (auto* board = GameScene::getInstance()) {
        switch (static_cast<ConfirmMode>(msgMode)) {
            case ConfirmMode::RevealLetter:
                board->onBtnHint();
                break;
            case ConfirmMode::PassQuest:
                board->onBtnPass();
                break;
            case ConfirmMode::RateGame:
                board->onRate();
                break;
        }
    }
    removeFromParent();
}

void MsgLayer::menuOnBtnNo(engine::Ref* /*sender*/) {
    removeFromParent();
}
