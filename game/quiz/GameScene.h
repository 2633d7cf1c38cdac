#pragma once

#include <string>
#include <vector>

#include "engine/input/KeyEvent.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/data/HCSVFile.h"

// The quiz board: one quest's picture, its answer slots and the letter tiles. One scene plays one
// quest; moving to another quest builds a new scene. One class in four files by concern: the board
// (GameScene.cpp), quest setup and answer entry (GameSceneEntry.cpp), helps and ads
// (GameSceneHelps.cpp), typing on the desktop (GameSceneTyping.cpp).
class GameScene : public engine::Layer {
public:
    static constexpr int kMaxSlots = 20;
    static constexpr int kTiles = 21;
    static constexpr int kHintPrice = 30;
    static constexpr int kPassPrice = 200;

    static engine::Scene* createScene();
    // Null (and nothing left behind) when init fails.
    static GameScene* create();
    // The board most recently set up, or null once that board is gone.
    static GameScene* getInstance();

    bool init() override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    // ---- buttons of the board
    void menuOnBtnBack(engine::Ref* sender);
    void menuOnBtnShopDlg(engine::Ref* sender);
    void menuOnBtnHint(engine::Ref* sender);
    void menuOnBtnPass(engine::Ref* sender);
    void menuOnBtnAskCheck(engine::Ref* sender);
    void menuOnBtnVideoAds(engine::Ref* sender);

    // ---- quest setup and answer entry (GameSceneEntry.cpp)
    void gameStatusResetRound();
    // A tile tap (isHint false), or a hint placing the letter of `tileIndex` (green).
    void menuOnBtnDownQuest(engine::Ref* sender, int tileIndex, bool isHint);
    // An answer slot tap: its letter goes back to the first empty tile.
    void menuOnBtnUpQuest(engine::Ref* sender, int slotIndex);
    void refreshBtnColor(bool isWin);
    [[nodiscard]] bool isWinCheck();

    // ---- helps and ads (GameSceneHelps.cpp)
    void onBtnHint();
    void onBtnHintFree();
    void onBtnPass();
    void menuOnFBLogin(engine::Ref* sender);
    void updateForFBPost(float dt);
    void menuOnBtnAsk(engine::Ref* sender);
    void showFullAds();
    void onRate();

    // The five tables of the current language, opened in init.
    HCSVFile stageDataFile;
    HCSVFile questDataFile;
    HCSVFile wordDataFile;
    HCSVFile guessWhatDataFile;
    HCSVFile picRULDataFile;

    int answerLength = 0;
    // Nodes owned by the tree (the menu or this layer); valid while the board lives.
    engine::ImageButton* ansBtn[kMaxSlots] = {};
    engine::Label* ansLabel[kMaxSlots] = {};
    engine::ImageButton* questBtn[kTiles] = {};
    engine::Label* questLabel[kTiles] = {};
    engine::ImageButton* askBtn = nullptr;
    engine::Menu* menu = nullptr;
    engine::Label* stageClearLabel = nullptr;
    engine::Label* coinLabel = nullptr;

protected:
    GameScene() = default;
    ~GameScene() override;

private:
    static GameScene* instance_;

    // The letters of the current quest's answer, in slot order (empty cells and marks skipped).
    [[nodiscard]] std::vector<std::string> answerLetters() const;
    // Places at most one correct letter in green; false (after the full-area message) when none fits.
    bool letterWalk();
    [[nodiscard]] int globalQuest() const;
    void setSlotImage(int slot, const char* image);
    // Feedback only: what the board shows, never what it holds.
    void shakeAnswerRow();
    // The fixed marks of the answer rows, which shake with the slots.
    std::vector<engine::Node*> rowMarks_;  // owned by the tree
    // True while a dialog lies over the board (typing must not reach it then).
    [[nodiscard]] bool isCovered() const;
    bool onKey(const engine::KeyEvent& event);
    // Typing only: the tile each slot's letter was taken from (-1 when unknown), so Backspace puts a
    // letter back in its own hole. The board's state stays in the labels; taps never read this.
    int slotOrigin_[kMaxSlots] = {};
    // False when no slot holds a letter.
    bool takeBackLastLetter();
};
