/*
 * Asks the host anew on each call; without a Director the answer is false.
 */
#include "game/bridge/FBData.h"

#include "game/bridge/SDKInterfaceJNI.h"

FBData* FBData::getInstance() {
    static FBData instance;
    return &instance;
}

bool FBData::getIsFBLogined() {
    return SDKInterfaceJNI::getInstance()->CallJavaVoidBool("getIsFBLogined");
}
