/*
 * Shows or hides the host's ad through one shared call helper, and changes isAdShowing only when
 * the host method was found and called.
 */
#include "game/bridge/AdmobHelper.h"

#include "engine/scene/Director.h"
#include "game/bridge/SDKInterfaceJNI.h"

bool AdmobHelper::isAdShowing = true;

namespace {

bool callHost(const char* name) {
    if (!engine::Director::exists()) {
        return false;
    }
    engine::JavaMethodInfo info;
    if (!engine::Director::getInstance().javaBridge().getStaticMethodInfo(info, AppActivityClassName, name,
                                                                          "()V")) {
        return false;
    }
    info.env->callStaticVoidMethod(info.classId, info.methodId);
    // The lookup hands over classId as a local reference, which must be deleted after each
    // successful lookup.
    info.env->deleteLocalRef(info.classId);
    return true;
}

}  // namespace

void AdmobHelper::showAd() {
    if (callHost("showAd")) {
        isAdShowing = true;
    }
}

void AdmobHelper::hideAd() {
    if (callHost("hideAd")) {
        isAdShowing = false;
    }
}
