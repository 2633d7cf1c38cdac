/*
 * Forwards banner calls to the host and changes the flag only when the host has the called method.
 */
#include "game/bridge/AdmobHelper.h"

#include "game/bridge/SDKInterfaceJNI.h"

bool AdmobHelper::isAdShowing = true;

void AdmobHelper::showAd() {
    if (SDKInterfaceJNI::getInstance()->tryCallVoid("showAd")) {
        isAdShowing = true;
    }
}

void AdmobHelper::hideAd() {
    if (SDKInterfaceJNI::getInstance()->tryCallVoid("hideAd")) {
        isAdShowing = false;
    }
}
