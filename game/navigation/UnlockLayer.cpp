/*
 * Shows a notice with the number of the opened stage on a language-specific layout, above a page
 * that blocks the screen below. The button and the back key both end in menuOnBtnYes, which
 * removes the layer.
 */
#include "game/navigation/UnlockLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "game/data/GameData.h"
#include "game/data/Messages.h"
#include "game/ui/Creation.h"
#include "game/ui/DialogParts.h"
#include "game/ui/InfoPanel.h"

namespace {

constexpr DialogButton<UnlockLayer> kButtons[] = {
    {"YesBtn", 0, &UnlockLayer::menuOnBtnYes},
};

}  // namespace

UnlockLayer* UnlockLayer::createLayer(int stage) {
    return finishCreate(new UnlockLayer(), [stage](UnlockLayer& d) { return d.initLayer(stage); });
}

bool UnlockLayer::initLayer(int stage) {
    const std::string lang = GameData::getInstance()->languageCode;

    addBlockingPage(InfoPanel::kPageZ);
    engine::Node* layout = addLayout("images/animate/infoUnlock_" + lang + ".csb", InfoPanel::kLayoutZ);
    bindButtons(kButtons);
    engine::Node* panel = layout->findByName("infoUnlock_panel");

    // The text goes into the named panel when the layout has one, otherwise straight into the
    // layout, so the notice appears either way.
    auto* label = InfoPanel::makeNotice(messageText(kTextUnlockNotice, lang, stage));
    (panel ? panel : layout)->addChild(label, InfoPanel::kTextZ);

    addBackKey(this, [this] { menuOnBtnYes(nullptr); });
    return true;
}

void UnlockLayer::menuOnBtnYes(engine::Ref* /*sender*/) {
    removeFromParent(true);
}
