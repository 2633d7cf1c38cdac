#include <string>

#include "engine/input/CaseFold.h"
#include "engine/input/KeyEvent.h"
#include "engine/scene/Label.h"
#include "game/quiz/GameScene.h"
#include "game/quiz/GameSceneParts.h"

// Typing on the desktop: a letter key places the first tile showing it, Backspace takes the last
// letter back to its own tile, Escape goes back. Taps never read what this keeps.

using namespace gamescene;

namespace {

// A typed key matches a tile letter exactly or regardless of case, in any script ("ü" places "Ü").
bool sameTypedLetter(const std::string& typed, const std::string& tile) {
    return typed == tile || engine::foldCase(typed) == engine::foldCase(tile);
}

}  // namespace

bool GameScene::isCovered() const {
    auto covers = [this](const engine::Node* node) {
        if (!node) return false;
        for (const engine::Node* child : node->children()) {
            if (child != this && child->isVisible() && dynamic_cast<const engine::Layer*>(child)) return true;
        }
        return false;
    };
    return covers(this) || covers(parent());
}

bool GameScene::onKey(const engine::KeyEvent& event) {
    if (isCovered()) return false;
    switch (event.code) {
        case engine::KeyCode::Character:
            for (int t = 0; t < kTiles; ++t) {
                if (!questLabel[t]->string().empty() &&
                    sameTypedLetter(event.text, questLabel[t]->string())) {
                    menuOnBtnDownQuest(nullptr, t, false);
                    return true;
                }
            }
            return false;
        case engine::KeyCode::Backspace:
            return takeBackLastLetter();
        case engine::KeyCode::Escape:
            menuOnBtnBack(nullptr);
            return true;
        default:
            return false;
    }
}

bool GameScene::takeBackLastLetter() {
    int m = answerLength - 1;
    while (m >= 0 && ansLabel[m]->string().empty()) --m;
    if (m < 0) return false;
    const int origin = slotOrigin_[m];
    // Its own hole when that is still free; otherwise wherever a tap on the slot would put it.
    if (origin < 0 || origin >= kTiles || !questLabel[origin]->string().empty()) {
        menuOnBtnUpQuest(nullptr, m);
        return true;
    }
    questLabel[origin]->setString(ansLabel[m]->string());
    ansLabel[m]->setString("");
    ansLabel[m]->setColor(Color3B::kWhite);
    slotOrigin_[m] = -1;
    refreshBtnColor(false);
    return true;
}
