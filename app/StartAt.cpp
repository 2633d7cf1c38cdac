#include "app/StartAt.h"

#include "game/data/GameData.h"
#include "game/data/Language.h"
#include "game/navigation/QuestScene.h"
#include "game/navigation/StageScene.h"
#include "game/navigation/StartScene.h"
#include "game/quiz/GameScene.h"

namespace app {

// One row per scene a run can start at. "start" is the launch itself.
// Scenes of the game join this table as they are written.
const std::vector<StartAtEntry>& startAtScenes() {
    static const std::vector<StartAtEntry> kScenes = {
        // The launch runs the start scene; a second one would repeat nothing of the first visit.
        {"start",
         [](int, int) -> engine::Scene* {
             return StartScene::getInstance() ? nullptr : StartScene::createScene();
         }},
        {"stage",
         [](int, int) -> engine::Scene* {
             if (GameData::getInstance()->languageCode == "NONE") chooseLanguageAtStart();
             return StageScene::createScene();
         }},
        {"quest",
         [](int stage, int) -> engine::Scene* {
             GameData* data = GameData::getInstance();
             if (data->languageCode == "NONE") chooseLanguageAtStart();
             data->currentStage = stage;
             return QuestScene::createScene();
         }},
        {"game",
         [](int stage, int quest) -> engine::Scene* {
             auto* data = GameData::getInstance();
             if (data->languageCode == "NONE") chooseLanguageAtStart();
             data->currentStage = stage;
             data->currentQuest = quest;
             return GameScene::createScene();
         }},
    };
    return kScenes;
}

const StartAtEntry* findStartAt(std::string_view name) {
    for (const StartAtEntry& e : startAtScenes())
        if (name == e.name) return &e;
    return nullptr;
}

std::string startAtNames() {
    std::string out;
    for (const StartAtEntry& e : startAtScenes()) {
        if (!out.empty()) out += ", ";
        out += e.name;
    }
    return out;
}

}  // namespace app
