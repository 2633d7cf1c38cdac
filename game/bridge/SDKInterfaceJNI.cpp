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

// Looks `name` up with `signature`, runs `call` on it and deletes the class reference the lookup
// made; `fallback` when the host has no such method.
template <class Result, class Call>
Result withHostMethod(const std::string& name, const char* signature, Result fallback, Call call) {
    engine::JavaMethodInfo info;
    if (!findHostMethod(info, name, signature)) {
        return fallback;
    }
    Result result = call(info);
    info.env->deleteLocalRef(info.classId);
    return result;
}

}  // namespace

SDKInterfaceJNI* SDKInterfaceJNI::getInstance() {
    static SDKInterfaceJNI instance;
    return &instance;
}

void SDKInterfaceJNI::CallJavaVoidVoid(const std::string& name) {
    (void)tryCallVoid(name);
}

bool SDKInterfaceJNI::tryCallVoid(const std::string& name) {
    return withHostMethod(name, "()V", false, [](engine::JavaMethodInfo& info) {
        info.env->callStaticVoidMethod(info.classId, info.methodId);
        return true;
    });
}

bool SDKInterfaceJNI::CallJavaVoidBool(const std::string& name) {
    return withHostMethod(name, "()Z", false, [](engine::JavaMethodInfo& info) {
        return static_cast<bool>(info.env->callStaticBooleanMethod(info.classId, info.methodId));
    });
}

int SDKInterfaceJNI::CallJavaVoidInt(const std::string& name) {
    return withHostMethod(name, "()I", 0, [](engine::JavaMethodInfo& info) {
        return static_cast<int>(info.env->callStaticIntMethod(info.classId, info.methodId));
    });
}

void SDKInterfaceJNI::CallJavaStringVoid(const std::string& name, const std::string& text) {
    (void)withHostMethod(name, "(Ljava/lang/String;)V", false, [&text](engine::JavaMethodInfo& info) {
        engine::JavaObject string = str2jstring(info.env, text);
        // A string that could not be made is not passed as null: the host would not expect it.
        if (string != nullptr) {
            info.env->callStaticVoidMethod(info.classId, info.methodId, string);
            info.env->deleteLocalRef(string);
        }
        return true;
    });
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
