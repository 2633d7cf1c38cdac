/*
 * Builds the answer row and the letter tiles for the current quest, then moves letters between
 * them until the row spells the answer. The labels themselves are the state: an empty string on a
 * tile or slot means free, and slotOrigin_ remembers which tile a slot's letter came from.
 * gameStatusResetRound has to run first, because it sets answerLength, which bounds the later
 * loops over the slots. A placed letter goes through menuOnBtnDownQuest, which tests for a win and
 * either opens the result dialog or recolours the row.
 */
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Tween.h"
#include "engine/services/Random.h"
#include "game/data/ContentFiles.h"
#include "game/data/GameData.h"
#include "game/data/Messages.h"
#include "game/quiz/GameScene.h"
#include "game/quiz/GameSceneParts.h"
#include "game/quiz/QuizLayout.h"
#include "game/quiz/ResultLayer.h"
#include "game/ui/DialogParts.h"
#include "game/ui/Feel.h"

// Quest setup and answer entry of the board.

using namespace gamescene;

namespace {

using ContentFiles::kMode;

constexpr const char* kSlotOff = "images/GameScene/AnsBgOff.png";
constexpr const char* kSlotOn = "images/GameScene/AnsBgOn.png";
constexpr const char* kSlotWrong = "images/GameScene/AnsBgWrong.png";

}  // namespace

// ---- quest setup

std::vector<std::string> GameScene::answerLetters() const {
    return ContentFiles::answerLetters(questDataFile, globalQuest());
}

// Lays out a round from the quest table: slots first, then the tile letters, which are the
// answer's own letters topped up with fillers and shuffled. The tile labels must already exist,
// since the last loop writes into them.
void GameScene::gameStatusResetRound() {
    auto& director = Director::getInstance();
    std::fill(std::begin(slotOrigin_), std::end(slotOrigin_), -1);
    const int stage = data().currentStage;
    engine::log("關卡%d", stage);

    // A mismatch between the table's own number and the row asked for is reported, but the round
    // is still built from that row.
    const int q = globalQuest();
    if (ContentFiles::questNumber(questDataFile, q) != q) showMessage(kMsgQuestNumberError);

    // The cells are counted per line before anything is placed, because the shift of a line
    // depends on its total. Index 12 falls in the second line, column 2. Special marks count too,
    // as they take up a place.
    std::string cells[kMaxSlots];
    int lineCount[2] = {0, 0};
    for (int i = 0; i < kMaxSlots; ++i) {
        cells[i] = ContentFiles::answerCell(questDataFile, q, i);
        if (!cells[i].empty()) ++lineCount[i / BoardLayout::kSlotsPerLine];
    }

    const engine::Size vs = director.visibleSize();
    const float cx = vs.width / 2;
    const float cy = vs.height / 2;
    std::string tileLetters[kTiles];
    // Counts the letter slots alone, so slot numbers have no gaps: cells "A", empty, a mark, "B"
    // give slots 0 and 1 and an answerLength of 2.
    int m = 0;
    for (int i = 0; i < kMaxSlots; ++i) {
        const int line = i / BoardLayout::kSlotsPerLine;
        const int column = i % BoardLayout::kSlotsPerLine;
        // Ten cells run from -315 to 315 around the centre. Nine in columns 0 to 8 would end at
        // 245, and the shift of 35 centres them from -280 to 280.
        const float shift = lineCount[line] % 2 == 1 ? BoardLayout::kOddLineShift : 0;
        const engine::Vec2 at(cx + BoardLayout::kSlotLeft + float(column) * BoardLayout::kSlotStepX + shift,
                              cy + BoardLayout::kSlotTop - float(line) * BoardLayout::kSlotStepY);
        const std::string& cell = cells[i];
        if (cell.empty()) continue;
        // A mark is a fixed picture, not something to fill in: it gets no button and no slot
        // number, and is kept in rowMarks_ so that it shakes with the row.
        if (const int mark = ContentFiles::specialMarkIndex(cell); mark >= 0) {
            auto* sprite = Sprite::create("images/GameScene/SpecialMark/" + decimal(mark) + ".png");
            sprite->setPosition(at);
            addChild(sprite, BoardLayout::kMenuZ);
            rowMarks_.push_back(sprite);
            continue;
        }
        // Puts the answer's letter among the tiles, so the quest can be solved whatever the
        // fillers turn out to be.
        tileLetters[m] = cell;
        const int slot = m;
        ansBtn[m] = ImageButton::create(kSlotOff, kSlotOff,
                                        [this, slot](Ref* sender) { menuOnBtnUpQuest(sender, slot); });
        ansBtn[m]->setPosition(at);
        menu->addButton(ansBtn[m]);
        ansLabel[m] = Label::createWithSystemFont("", "", BoardLayout::kLetterFontSize, {},
                                                  TextHAlign::Center, TextVAlign::Top);
        ansLabel[m]->setPosition(at);
        ansLabel[m]->setColor(Color3B::kWhite);
        addChild(ansLabel[m], BoardLayout::kMenuZ);
        ++m;
    }
    answerLength = m;

    // A word table without candidates would leave nothing to draw from: fall back to the answer's own
    // letters so every tile still shows something, and never divide by zero.
    const int candidates = ContentFiles::fillerCount(wordDataFile);
    if (candidates <= 0)
        engine::logWarning("WordData.csv has no filler letters in row 0; using answer letters");
    for (int i = answerLength; i < kTiles; ++i) {
        const uint32_t r = director.random().strong();
        if (candidates > 0)
            tileLetters[i] = ContentFiles::filler(wordDataFile, int(r % uint32_t(candidates)));
        else if (answerLength > 0)
            tileLetters[i] = tileLetters[r % uint32_t(answerLength)];
    }

    // Swaps position i with a random one from 0 to i. Without this the answer would stand in order
    // on the first tiles.
    for (int i = 1; i < kTiles; ++i) {
        const long j = director.random().lrand48() % (i + 1);
        std::swap(tileLetters[i], tileLetters[j]);
    }
    for (int i = 0; i < kTiles; ++i) questLabel[i]->setString(tileLetters[i]);
}

// ---- answer entry

void GameScene::setSlotImage(int slot, const char* image) {
    ansBtn[slot]->setNormalImage(image);
    ansBtn[slot]->setSelectedImage(image);
}

// Moves tile t's letter into the first free slot; taps, typed keys and hints all end here. A bad
// index or an already emptied tile is ignored.
void GameScene::menuOnBtnDownQuest(Ref* /*sender*/, int t, bool isHint) {
    if (t < 0 || t >= kTiles) return;
    const std::string letter = questLabel[t]->string();
    if (letter.empty()) return;
    for (int m = 0; m < answerLength; ++m) {
        if (!ansLabel[m]->string().empty()) continue;
        ansLabel[m]->setString(letter);
        questLabel[t]->setString("");
        ansLabel[m]->setColor(isHint ? BoardLayout::kHintGreen : Color3B::kWhite);
        slotOrigin_[m] = t;
        break;
    }
    if (isWinCheck()) {
        refreshBtnColor(true);
        const int stage = data().currentStage;
        const int quest = data().currentQuest;
        // Read before setStageQuestClear changes it, since the result dialog needs to know whether
        // this is a first clear.
        const int wasCleared = data().getIsStageQuestClear(kMode, stage, quest);
        // The clear and the first-clear reward the result dialog pays are stored together.
        GameData::ProgressBatch batch;
        data().setStageQuestClear(kMode, stage, quest);
        showDialog(this, ResultLayer::CreateLayer(wasCleared), BoardLayout::kDialogZ);
    } else {
        refreshBtnColor(false);
    }
}

// Puts slot m's letter on the first empty tile, which need not be the one it came from. A hole
// exists because placing the letter emptied a tile.
void GameScene::menuOnBtnUpQuest(Ref* /*sender*/, int m) {
    if (m < 0 || m >= answerLength) return;
    const std::string letter = ansLabel[m]->string();
    if (letter.empty()) return;
    for (int i = 0; i < kTiles; ++i) {
        if (!questLabel[i]->string().empty()) continue;
        questLabel[i]->setString(letter);
        ansLabel[m]->setString("");
        ansLabel[m]->setColor(Color3B::kWhite);
        slotOrigin_[m] = -1;
        break;
    }
    refreshBtnColor(false);
}

// Shows free and filled slots. A full row that is not a win is then painted wrong, with a sound
// and a shake.
void GameScene::refreshBtnColor(bool isWin) {
    bool anyFree = false;
    for (int m = 0; m < answerLength; ++m) {
        const bool free = ansLabel[m]->string().empty();
        anyFree = anyFree || free;
        setSlotImage(m, free ? kSlotOff : kSlotOn);
    }
    if (anyFree || isWin) return;
    playEffect("sound/Wrong.wav");
    for (int m = 0; m < answerLength; ++m) setSlotImage(m, kSlotWrong);
    shakeAnswerRow();
}

void GameScene::shakeAnswerRow() {
    if (isReducedMotion()) return;
    auto shake = [](engine::Node* node) {
        // Ends a shake still running and clears its offset, so a quick second mistake starts from
        // the resting place.
        node->stopAllActions();
        node->setDrawOffset({0, 0});
        node->runAction(engine::motion::shake(0.4f, 14, 4));
    };
    for (int m = 0; m < answerLength; ++m) {
        shake(ansBtn[m]);
        shake(ansLabel[m]);
    }
    for (engine::Node* mark : rowMarks_) shake(mark);
}

// Compares slot by slot with the stored answer. A free slot holds an empty string and so fails
// against its letter, as does an answer with more letters than there are slots.
bool GameScene::isWinCheck() {
    const auto letters = answerLetters();
    for (size_t m = 0; m < letters.size(); ++m) {
        if (int(m) >= answerLength || letters[m] != ansLabel[m]->string()) return false;
    }
    return true;
}
