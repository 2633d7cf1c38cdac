#include "game/bridge/SDKInterfaceJNI.h"

#include "engine/scene/Director.h"

namespace {
constexpr char kAppActivityClassPath[] = "org/lumo/game/AppActivity";
}  // namespace

const char* AppActivityClassName = kAppActivityClassPath;

namespace {

// Looks the method up on the host class; on success the caller calls it and deletes info.classId.
bool findHostMethod(engine::JavaMethodInfo& info, const std::string& name, const char* signature) {
    if (!engine::Director::exists()) {
        return false;
    }
    return engine::Director::getInstance().javaBridge().getStaticMethodInfo(info, AppActivityClassName, name,
                                                                            signature);
}

}  // namespace

SDKInterfaceJNI* SDKInterfaceJNI::getInstance() {
    static SDKInterfaceJNI instance;
    return &instance;
}

void SDKInterfaceJNI::CallJavaVoidVoid(const std::string& name) {
    engine::JavaMethodInfo info;
    if (!findHostMethod(info, name, "()V")) {
        return;
    }
    info.env->callStaticVoidMethod(info.classId, info.methodId);
    info.env->deleteLocalRef(info.classId);
}

bool SDKInterfaceJNI::CallJavaVoidBool(const std::string& name) {
    engine::JavaMethodInfo info;
    if (!findHostMethod(info, name, "()Z")) {
        return false;
    }
    bool result = info.env->callStaticBooleanMethod(info.classId, info.methodId);
    info.env->deleteLocalRef(info.classId);
    return result;
}

int SDKInterfaceJNI::CallJavaVoidInt(const std::string& name) {
    engine::JavaMethodInfo info;
    if (!findHostMethod(info, name, "()I")) {
        return 0;
    }
    int result = info.env->callStaticIntMethod(info.classId, info.methodId);
    info.env->deleteLocalRef(info.classId);
    return result;
}

void SDKInterfaceJNI::CallJavaStringVoid(const std::string& name, const std::string& text) {
    engine::JavaMethodInfo info;
    if (!findHostMethod(info, name, "(Ljava/lang/String;)V")) {
        return;
    }
    engine::JavaObject string = str2jstring(info.env, text);
    // A string that could not be made is not passed as null: the host would not expect it.
    if (string != nullptr) {
        info.env->callStaticVoidMethod(info.classId, info.methodId, string);
        info.env->deleteLocalRef(string);
    }
    info.env->deleteLocalRef(info.classId);
}

engine::JavaObject SDKInterfaceJNI::str2jstring(engine::JavaEnv* env, const std::string& text) {
    engine::JavaObject bytes = env->newByteArray(text.data(), text.size());
    if (bytes == nullptr) {
        return nullptr;
    }
    // The game's texts are UTF-8; any other charset here garbles every non-ASCII character.
    engine::JavaObject string = env->newStringFromBytes(bytes, "UTF-8");
    env->deleteLocalRef(bytes);
    return string;
}
