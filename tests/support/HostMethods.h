/*
 * Pairs a table of the host activity's static methods with a function that calls one of them
 * through a JavaBridge. A test can walk the table and pass each name and signature to callHost,
 * which looks the method up on AppActivityClassName and picks the kind of call from the signature.
 * Both work against whichever bridge is passed in, as only the JavaBridge interface is used.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/services/JavaBridge.h"
#include "game/bridge/SDKInterfaceJNI.h"

namespace test {

struct HostMethod {
    const char* name;
    const char* signature;
};
// Every static method the game calls on its host activity.
inline const HostMethod kHostMethods[] = {
    {"FBLogin", "()V"},
    {"getIsFBLogined", "()Z"},
    {"FBPostWithDialog", "(Ljava/lang/String;)V"},
    {"FBInviteFriend", "()V"},
    {"isNetwork", "()Z"},
    {"IsNewVersionAvailable", "()I"},
    {"showAd", "()V"},
    {"hideAd", "()V"},
    {"showUnityAds", "()V"},
    {"displayInterstitial", "()V"},
    {"buy300Coins", "()V"},
    {"buy945Coins", "()V"},
    {"buy1725Coins", "()V"},
    {"buy3750Coins", "()V"},
    {"buy13500Coins", "()V"},
    {"buy60000Coins", "()V"},
    {"LikeOnFB", "()V"},
    {"ShareOnAndroid", "()V"},
    {"IsDownloadProjectRowan", "()I"},
    {"IsDownloadProjectHazel", "()I"},
    {"IsDownloadProjectWillow", "()I"},
    {"IsDownloadProjectCedar", "()I"},
    {"IsDownloadProjectLarch", "()I"},
    {"IsDownloadProjectMaple", "()I"},
    {"IsDownloadProjectAlder", "()I"},
    {"IsDownloadProjectBirch", "()I"},
    {"DownloadProjectAlder", "()V"},
    {"DownloadProjectBirch", "()V"},
    {"DownloadProjectCedar", "()V"},
    {"DownloadProjectHazel", "()V"},
    {"DownloadProjectMaple", "()V"},
    {"DownloadProjectLumo", "()V"},
    {"OpenMoreGame", "()V"},
};

// Calls a host method the way the game does; the int result for ()Z and ()I.
inline int callHost(engine::JavaBridge& bridge, const std::string& name, const std::string& signature,
                    const std::string& text = "") {
    engine::JavaMethodInfo info;
    if (!bridge.getStaticMethodInfo(info, AppActivityClassName, name, signature)) {
        ADD_FAILURE() << name << signature << " not found";
        // A failed lookup fails the test and gives -1; a void call that went through gives 0.
        return -1;
    }
    int result = 0;
    if (signature == "()V") {
        info.env->callStaticVoidMethod(info.classId, info.methodId);
    } else if (signature == "()Z") {
        // The boolean becomes 1 or 0 so that it fits the same int result as ()I.
        result = info.env->callStaticBooleanMethod(info.classId, info.methodId) ? 1 : 0;
    } else if (signature == "()I") {
        result = info.env->callStaticIntMethod(info.classId, info.methodId);
    } else {
        // Any signature other than the three above ends up here and is called with one string and
        // no result. The text travels as bytes with a named encoding, so Java decodes it as UTF-8.
        engine::JavaObject bytes = info.env->newByteArray(text.data(), text.size());
        engine::JavaObject string = info.env->newStringFromBytes(bytes, "UTF-8");
        info.env->callStaticVoidMethod(info.classId, info.methodId, string);
        info.env->deleteLocalRef(string);
        info.env->deleteLocalRef(bytes);
    }
    // The class reference came from the lookup and is released on each path where the lookup
    // succeeded, after the last use of classId.
    info.env->deleteLocalRef(info.classId);
    return result;
}

}  // namespace test
