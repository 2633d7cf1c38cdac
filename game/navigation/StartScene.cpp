#include "game/navigation/StartScene.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Audio.h"
#include "engine/time/Action.h"
#include "game/data/GameData.h"
#include "game/data/HCSVFile.h"
#include "game/data/Language.h"
#include "game/data/Messages.h"
#include "game/navigation/LoadingLayer.h"
#include "game/navigation/UpdateLayer.h"
#include "game/rewards/MoreGameLayer.h"
#include "game/settings/SettingLayer.h"
#include "game/shell/AdmobHelper.h"
#include "game/shell/ButtonTouch.h"
#include "game/shell/FBData.h"
#include "game/shell/SDKInterfaceJNI.h"

StartScene* StartScene::instance_ = nullptr;

namespace {

constexpr int kPlayIndex = 0;
constexpr int kInviteIndex = 1;
constexpr int kSettingIndex = 5;

// Cleared quests over the whole stages of the category file, and all of its rows.
std::string progressText(GameData* data) {
    HCSVFile quests(",");
    quests.openFile("data/" + data->languageCode + "/GuessWhatData.csv");
    const int total = quests.getRows();
    int cleared = 0;
    for (int s = 1; s <= total / 30; ++s)
        for (int q = 1; q <= 30; ++q)
            if (data->getIsStageQuestClear("Normal", s, q) == 1) ++cleared;
    return Convert2String(cleared) + "/" + Convert2String(total);
}

}  // namespace

engine::Scene* StartScene::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = StartScene::create()) scene->addChild(layer);
    return scene;
}

StartScene* StartScene::create() {
    auto* p = new StartScene();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

StartScene* StartScene::getInstance() { return instance_; }

StartScene::~StartScene() {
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

    if (data->languageCode == "NONE") chooseLanguageAtStart();
    const std::string code = data->languageCode;

    auto* progress = engine::Label::createWithTTF(progressText(data), "fonts/ARLRDBD_0.TTF", 36);
    progress->setPosition(W / 2, H / 2 - 353);
    progress->setColor({220, 10, 10});
    addChild(progress, 1);

    const std::string layoutPath = "images/animate/index_" + code + ".csb";
    engine::Node* layout = engine::LayoutLoader::loadNode(layoutPath);
    layout->setPosition(0, 0);
    addChild(layout, 0);
    engine::Timeline* timeline = engine::LayoutLoader::loadTimeline(layoutPath);
    layout->runAction(timeline);
    timeline->play(0, 60, false);

    if (engine::Node* play = layout->findByName("Btn_play")) setSpriteTouchListener(play, kPlayIndex);
    if (engine::Node* invite = layout->findByName("invite_btn")) setSpriteTouchListener(invite, kInviteIndex);
    if (engine::Node* fb = layout->findByName("FbBtn2")) fb->setVisible(false);
    if (engine::Node* guest = layout->findByName("Btn_guest2")) guest->setVisible(false);
    if (engine::Node* setting = layout->findByName("setting_btn")) setSpriteTouchListener(setting, kSettingIndex);

    if (auto* moreGames = MoreGameLayer::CreateLayer()) {
        moreGames->setVisible(true);
        addChild(moreGames, 1);
    }

    AdmobHelper::hideAd();

    if (data->isUpdateChecked == 0) {
        data->isUpdateChecked = 1;
        if (SDKInterfaceJNI::getInstance()->CallJavaVoidInt("IsNewVersionAvailable") > 0) {
            if (auto* notice = UpdateLayer::createLayer()) {
                notice->setVisible(true);
                addChild(notice, 3);
            }
        }
    }

    if (data->isLogoShown == 0) {
        data->isLogoShown = 1;
        logo_ = engine::Sprite::create("images/StartScene/LogoPic.png");
        logo_->setPosition(W / 2, H / 2);
        addChild(logo_, 2);
        engine::Sprite* logo = logo_;
        runAction(engine::Sequence::create(
            {engine::DelayTime::create(1.5f), engine::CallFunc::create([logo] { logo->setVisible(false); })}));
    }

    engine::Audio& audio = director.audio();
    audio.setMusicVolume(data->getIsMusicOn() == 1 ? 1.0f : 0.0f);
    audio.setEffectsVolume(data->getIsSoundOn() == 1 ? 1.0f : 0.0f);
    return true;
}

void StartScene::onExit() {
    if (isScheduled(kInvitePollKey)) unschedule(kInvitePollKey);
    engine::Layer::onExit();
}

void StartScene::setSpriteTouchListener(engine::Node* sprite, int index) {
    auto* listener = engine::TouchListener::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* t, engine::TouchEvent* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::TouchEvent* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this, index](engine::Touch* t, engine::TouchEvent* e) { onTouchEnded(t, e, index); };
    engine::Director::getInstance().eventDispatcher().addListenerWithSceneGraphPriority(listener, sprite);
}

bool StartScene::onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) {
    engine::Node* sprite = event->currentTarget();
    if (!sprite || !sprite->parent() || !isTouchInside(sprite, touch)) return false;
    touchBeginX = static_cast<int>(sprite->parent()->positionX());
    touchBeginY = static_cast<int>(sprite->parent()->positionY());
    return true;
}

void StartScene::onTouchMoved(engine::Touch*, engine::TouchEvent*) {}

void StartScene::onTouchEnded(engine::Touch*, engine::TouchEvent* event, int index) {
    engine::Node* sprite = event->currentTarget();
    // The buttons slide in with the layout: a touch while their parent still moves is no tap.
    if (!sprite || !sprite->parent() || !hasMovedAtMost(touchBeginX, touchBeginY, sprite->parent())) return;
    engine::Director::getInstance().audio().playEffect("sound/StartBtn.wav", false, 1.0f, 0.0f, 1.0f);
    switch (index) {
        case kPlayIndex: menuToStageScene(sprite); break;
        case kInviteIndex: menuOnFBInviteFriendsCheck(sprite); break;
        case kSettingIndex: menuOnBtnSetting(sprite); break;
        default: break;
    }
}

void StartScene::menuToStageScene(engine::Ref*) {
    if (auto* loading = LoadingLayer::createLayer(1)) {
        loading->setVisible(true);
        addChild(loading, 5);
    }
}

void StartScene::menuOnBtnSetting(engine::Ref*) {
    if (auto* setting = SettingLayer::CreateLayer()) {
        setting->setVisible(true);
        addChild(setting, 1);
    }
}

void StartScene::menuOnFBInviteFriendsCheck(engine::Ref* sender) {
    GameData* data = GameData::getInstance();
    if (data->isNetWork()) {
        menuOnFBLogin(sender);
        // A second tap while the poll waits asks for the login again but keeps the one poll.
        if (!isScheduled(kInvitePollKey)) schedule(kInvitePollKey, [this](float dt) { updateForFBInvite(dt); }, 0.1f);
        return;
    }
    showMessage(kMsgNoNetwork);
}

void StartScene::updateForFBInvite(float) {
    if (!FBData::getInstance()->getIsFBLogined()) return;
    menuOnFBInviteFriends(this);
    unschedule(kInvitePollKey);
}

void StartScene::menuOnFBInviteFriends(engine::Ref*) { SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("FBInviteFriend"); }

void StartScene::menuOnFBLogin(engine::Ref*) { SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("FBLogin"); }

void StartScene::refreshLanguage() {}
