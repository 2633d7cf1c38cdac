/*
 * Passes the login question to the Java host on each call, keeping no answer.
 */
#include "game/shell/FBData.h"

#include "game/shell/SDKInterfaceJNI.h"

FBData* FBData::getInstance() {
    static FBData instance;
    return &instance;
}

bool FBData::getIsFBLogined() {
    return SDKInterfaceJNI::getInstance()->CallJavaVoidBool("getIsFBLogined");
}
