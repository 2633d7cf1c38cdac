/*
 * Builds the title screen from a layout chosen by language code and handles its buttons. init
 * settles the language first, because the progress text and the layout name depend on it, then
 * lays the panel, the version question and the logo over the screen. The flags for the question
 * and the logo live in GameData, not in the scene, so they outlast a rebuilt screen. An invite
 * takes two steps: a tap asks for the login and starts a poll, and the poll sends the invite once
 * the login is reported.
 */
#include "game/navigation/StartScene.h"

#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Audio.h"
#include "game/bridge/AdmobHelper.h"
#include "game/bridge/FBData.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/ContentFiles.h"
#include "game/data/ContentTables.h"
#include "game/data/GameData.h"
#include "game/data/HCSVFile.h"
#include "game/data/Language.h"
#include "game/data/Messages.h"
#include "game/navigation/LoadingLayer.h"
#include "game/navigation/NavigationLayout.h"
#include "game/navigation/UpdateLayer.h"
#include "game/ui/Creation.h"
#include "game/ui/DialogParts.h"
#include "game/ui/Routes.h"

StartScene* StartScene::instance_ = nullptr;

namespace {

// The number is the touch index that onButtonTapped receives, not the position in this table, so
// gaps such as 1 to 5 do no harm.
constexpr DialogButton<StartScene> kButtons[] = {
    {"Btn_play", 0, &StartScene::menuToStageScene},
    {"invite_btn", 1, &StartScene::menuOnFBInviteFriendsCheck},
    {"setting_btn", 5, &StartScene::menuOnBtnSetting},
};

// Cleared quests over the whole stages of the category file, and all of its rows.
std::string progressText(GameData* data) {
    const int total =
        ContentFiles::perQuestCount(ContentTables::of(data->languageCode).table(ContentFiles::kCategoryFile));
    // The division drops a remainder: were a stage 10 quests long, 25 rows would count clears over
    // 2 stages, while the total after the slash stays 25.
    const int cleared = data->clearedInStages(total / ContentFiles::kQuestsPerStage);
    return Convert2String(cleared) + "/" + Convert2String(total);
}

}  // namespace

engine::Scene* StartScene::createScene() {
    return sceneOf<StartScene>();
}

StartScene* StartScene::create() {
    return finishCreate(new StartScene());
}

StartScene* StartScene::getInstance() {
    return instance_;
}

StartScene::~StartScene() {
    // A new start scene may be set up before the old one is destroyed; the check keeps the old one
    // from wiping the new one's pointer.
    if (instance_ == this) instance_ = nullptr;
}

bool StartScene::init() {
    if (!engine::Layer::init()) return false;
    instance_ = this;
    auto& director = engine::Director::getInstance();
    const engine::Size visible = director.visibleSize();
    const float W = visible.width;
    const float H = visible.height;
    GameData* data = GameData::getInstance();

    // "NONE" means no language has been picked yet. This must come before the code is copied and
    // before progressText, which looks up its table by the same language code.
    if (data->languageCode == "NONE") chooseLanguageAtStart();
    const std::string code = data->languageCode;

    auto* progress = engine::Label::createWithTTF(progressText(data), "fonts/ARLRDBD_0.TTF",
                                                  StartLayout::kProgressFontSize);
    progress->setPosition(W / 2 + StartLayout::kProgressOffset.x, H / 2 + StartLayout::kProgressOffset.y);
    progress->setColor(StartLayout::kProgressColour);
    addChild(progress, StartLayout::kProgressZ);

    engine::Node* layout = addLayout("images/animate/index_" + code + ".csb", StartLayout::kLayoutZ);
    bindButtons(kButtons);
    // Both lookups tolerate a layout without the node, so a language's layout may leave it out.
    if (engine::Node* fb = layout->findByName("FbBtn2")) fb->setVisible(false);
    if (engine::Node* guest = layout->findByName("Btn_guest2")) guest->setVisible(false);

    showDialog(this, makeDialog(DialogRoute::MoreGames), StartLayout::kMoreGamesZ);

    AdmobHelper::hideAd();

    if (data->isUpdateChecked == 0) {
        // Set before the bridge is asked, so a rebuilt scene skips the question whatever the
        // answer was.
        data->isUpdateChecked = 1;
        if (SDKInterfaceJNI::getInstance()->CallJavaVoidInt("IsNewVersionAvailable") > 0) {
            showDialog(this, UpdateLayer::createLayer(), StartLayout::kUpdateZ);
        }
    }

    if (data->isLogoShown == 0) {
        data->isLogoShown = 1;
        logo_ = engine::Sprite::create("images/StartScene/LogoPic.png");
        logo_->setPosition(W / 2, H / 2);
        addChild(logo_, StartLayout::kLogoZ);
        engine::Sprite* logo = logo_;
        // The scene runs the delay, and after 1.5 seconds the logo is hidden rather than removed,
        // so logo_ still points at a node in the tree.
        runAction(engine::Sequence::create({engine::DelayTime::create(1.5f),
                                            engine::CallFunc::create([logo] { logo->setVisible(false); })}));
    }

    engine::Audio& audio = director.audio();
    // The stored setting counts as on only when it is exactly 1; any other value mutes by volume,
    // without stopping playback.
    audio.setMusicVolume(data->getIsMusicOn() == 1 ? 1.0f : 0.0f);
    audio.setEffectsVolume(data->getIsSoundOn() == 1 ? 1.0f : 0.0f);
    return true;
}

void StartScene::onExit() {
    // The poll's callback captures this scene, so it ends when the scene leaves; it runs only
    // after an invite tap, hence the check.
    if (isScheduled(kInvitePollKey)) unschedule(kInvitePollKey);
    engine::Layer::onExit();
}

void StartScene::onButtonTapped(int index, engine::Node* sprite) {
    engine::Director::getInstance().audio().playEffect("sound/StartBtn.wav", false, 1.0f, 0.0f, 1.0f);
    DialogLayer::onButtonTapped(index, sprite);
}

void StartScene::menuToStageScene(engine::Ref*) {
    showDialog(this, LoadingLayer::createLayer(1), StartLayout::kLoadingZ);
}

void StartScene::menuOnBtnSetting(engine::Ref*) {
    showDialog(this, makeDialog(DialogRoute::Settings), StartLayout::kSettingsZ);
}

void StartScene::menuOnFBInviteFriendsCheck(engine::Ref* sender) {
    GameData* data = GameData::getInstance();
    if (data->isNetWork()) {
        menuOnFBLogin(sender);
        // A second tap while the poll waits asks for the login again but keeps the one poll.
        if (!isScheduled(kInvitePollKey))
            schedule(
                kInvitePollKey, [this](float dt) { updateForFBInvite(dt); }, 0.1f);
        return;
    }
    showMessage(kMsgNoNetwork);
}

void StartScene::updateForFBInvite(float) {
    // Called about every 0.1 seconds. Until the login is reported it just returns and waits for
    // the next call; a player already logged in gets the invite on the first one.
    if (!FBData::getInstance()->getIsFBLogined()) return;
    menuOnFBInviteFriends(this);
    unschedule(kInvitePollKey);
}

void StartScene::menuOnFBInviteFriends(engine::Ref*) {
    SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("FBInviteFriend");
}

void StartScene::menuOnFBLogin(engine::Ref*) {
    SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("FBLogin");
}

void StartScene::refreshLanguage() {}
