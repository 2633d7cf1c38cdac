/*
 * Asks a yes or no question over a blocking page. Yes hands the download to the Java side and
 * closes the layer, while No and the back key just close it.
 */
#include "game/navigation/UpdateLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/GameData.h"
#include "game/data/Messages.h"
#include "game/ui/Creation.h"
#include "game/ui/DialogParts.h"
#include "game/ui/InfoPanel.h"

namespace {

constexpr DialogButton<UpdateLayer> kButtons[] = {
    {"YesBtn", 0, &UpdateLayer::menuOnBtnYes},
    {"NoBtn", 1, &UpdateLayer::menuOnBtnNo},
};

}  // namespace

UpdateLayer* UpdateLayer::createLayer() {
    return finishCreate(new UpdateLayer(), [](UpdateLayer& d) { d.initLayer(); });
}

bool UpdateLayer::initLayer() {
    const std::string& code = GameData::getInstance()->languageCode;

    addBlockingPage(InfoPanel::kPageZ);
    engine::Node* layout = addLayout("images/animate/info_" + code + ".csb", InfoPanel::kLayoutZ);
    bindButtons(kButtons);

    if (engine::Node* panel = layout->findByName("info_panel"))
        panel->addChild(InfoPanel::makeQuestion(messageText(kTextUpdateQuestion, code)), InfoPanel::kTextZ);

    // Back counts as No, so leaving the dialog this way starts no download.
    addBackKey(this, [this] { menuOnBtnNo(nullptr); });
    return true;
}

void UpdateLayer::menuOnBtnYes(engine::Ref*) {
    // The bridge call gives back no result, so the layer closes without knowing whether the
    // download began.
    onUpdate();
    removeFromParent(true);
}

void UpdateLayer::onUpdate() {
    SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("DownloadProjectLumo");
}

void UpdateLayer::menuOnBtnNo(engine::Ref*) {
    removeFromParent(true);
}
