#pragma once

// Shared by the quiz scene tests: the game driver (the desktop host in recording mode), a board opened
// at a stage and quest, and the player's moves on it (taps at the board's positions).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/data/ContentFiles.h"
#include "game/data/GameData.h"
#include "game/data/HCSVFile.h"
#include "game/quiz/GameScene.h"
#include "game/quiz/MsgLayer.h"
#include "game/quiz/QuizLayout.h"
#include "game/quiz/ResultLayer.h"
#include "game/shell/HostCallbacks.h"
#include "game/ui/TopBar.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/GameDriver.h"

namespace quiz {

// A content folder written for one test: data/<code>/*.csv under a temporary root.
class Fixture : public test::ContentFolder {
public:
    using ContentFolder::write;
    void write(const std::string& code, const std::string& file, const std::string& text) {
        ContentFolder::write(ContentFiles::path(code, file), text);
    }
    // One stage; quests given as (first answer line, second answer line) of ten cells each, with
    // quest numbers that match unless `badNumberAt` names one (1-based).
    void writeQuests(const std::string& code, const std::vector<std::pair<std::string, std::string>>& answers,
                     const std::string& words = "X,Y,Z", int badNumberAt = 0) {
        std::string quests, des, guess, links, stage = "1";
        for (size_t i = 0; i < 30; ++i) {
            const int q = int(i) + 1;
            const auto line =
                i < answers.size() ? answers[i] : std::make_pair(std::string("Q"), std::string());
            quests += std::to_string(q == badNumberAt ? 99 : q) + ",level1\n" + line.first + "\n" +
                      line.second + "\n";
            des += std::to_string(q) + ",Line of quest " + std::to_string(q) + "\nA,B,0,C\n";
            guess += std::to_string(q) + ",artist\n";
            links += std::to_string(q) + ",https://pic.example/" + std::to_string(q) + ".png\n";
            stage += ",m_orra_suni";
        }
        write(code, "QuestDataNormal.csv", quests);
        write(code, "QuestDesDataNormal.csv", des);
        write(code, "GuessWhatData.csv", guess);
        write(code, "PicRULData.csv", links);
        write(code, "StageDataNormal.csv", stage + "\n");
        write(code, "WordData.csv", words + "\n");
    }
    [[nodiscard]] const std::string& root() const { return path(); }
};

struct BoardOptions {
    std::string code = "EN";
    std::string fixtureFolder;
    long seed = 1;
    bool network = true;
};

// The game as a player meets it, minus the scenes before the board.
class Quiz {
public:
    explicit Quiz(BoardOptions options = {})
        : options_(options),
          driver(driverOptions(options)),
          harness(&driver.harness()),
          hostApp(&driver.host()) {
        GameData::getInstance()->languageCode = options.code;
    }

    GameData& data() { return *GameData::getInstance(); }

    void open(int stage = 1, int quest = 1) {
        data().currentStage = stage;
        data().currentQuest = quest;
        driver.runScene(GameScene::createScene());
    }
    GameScene* board() { return GameScene::getInstance(); }

    // ---- where things are (design units)
    static engine::Vec2 tilePos(int i) { return BoardLayout::tileAt(TopBar::kDesignCentre, i); }
    engine::Vec2 slotPos(int m) { return board()->ansBtn[m]->position(); }
    static constexpr engine::Vec2 kBack = TopBar::kBack;
    static constexpr engine::Vec2 kHint = BoardLayout::kHint;
    static constexpr engine::Vec2 kPass = BoardLayout::kPass;
    static constexpr engine::Vec2 kAsk = BoardLayout::kAsk;
    static constexpr engine::Vec2 kVideo = BoardLayout::kVideoAds;

    // ---- the board as shown
    std::string tile(int i) { return board()->questLabel[i]->string(); }
    std::string slot(int m) { return board()->ansLabel[m]->string(); }
    std::vector<std::string> slots() {
        std::vector<std::string> out;
        for (int m = 0; m < board()->answerLength; ++m) out.push_back(slot(m));
        return out;
    }
    std::vector<std::string> tiles() {
        std::vector<std::string> out;
        for (int i = 0; i < GameScene::kTiles; ++i) out.push_back(tile(i));
        return out;
    }
    std::string slotImage(int m) { return board()->ansBtn[m]->normalImage()->texture()->path(); }
    engine::Color3B slotColor(int m) { return board()->ansLabel[m]->color(); }
    int tileWith(const std::string& letter, bool highest = false) {
        int found = -1;
        for (int i = 0; i < GameScene::kTiles; ++i) {
            if (tile(i) != letter) continue;
            found = i;
            if (!highest) break;
        }
        return found;
    }

    // ---- the player's moves
    void tap(engine::Vec2 p) { harness->tap(p); }
    void tapTile(int i) { harness->tap(tilePos(i)); }
    void tapLetter(const std::string& letter) {
        const int i = tileWith(letter);
        ASSERT_GE(i, 0) << "no tile shows " << letter;
        tapTile(i);
    }
    void tapSlot(int m) { harness->tap(slotPos(m)); }
    // Taps the answer of the current quest letter by letter.
    void solve() {
        for (const std::string& letter :
             ContentFiles::answerLetters(board()->questDataFile, currentGlobalQuest()))
            tapLetter(letter);
    }
    int currentGlobalQuest() { return ContentFiles::globalQuest(data().currentStage, data().currentQuest); }
    // Lets a dialog's entry animation finish (frames 0..60 of its timeline).
    void settle() { harness->step(70); }
    // Taps a named node of a dialog at its current world position.
    void tapNode(const std::string& name) { driver.tapNamed(name); }
    void confirmYes() {
        settle();
        tapNode("YesBtn");
    }

    template <class T>
    T* dialog() {
        return driver.find<T>();
    }
    void setCoins(int coins) { data().setUserCoinDiff(coins - data().getUserCoin()); }
    std::vector<std::string> hostCalls() { return driver.hostCalls(); }
    size_t hostCount(const std::string& name) { return driver.host().count(name); }
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const auto& r : harness->messageBoxes()) out.push_back(r.text + " | " + r.title);
        return out;
    }

private:
    static test::GameDriverOptions driverOptions(const BoardOptions& options) {
        test::GameDriverOptions o;
        o.launch = false;
        o.fixtureFolder = options.fixtureFolder;
        o.randomSeed = options.seed;
        o.host.network = options.network;
        return o;
    }
    BoardOptions options_;

public:
    test::GameDriver driver;
    // The driver's parts, under the names the suites use.
    test::HeadlessHarness* harness;
    host::DesktopHost* hostApp;
};

inline const engine::Color3B kGreen{116, 214, 0};

}  // namespace quiz
