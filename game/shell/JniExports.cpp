// The game library's JNI entry points: JNI_OnLoad and the native methods of the host activity.
// Built only into the JNI shared library (it needs jni.h).
#include <jni.h>

#include "engine/jni/JniBridge.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/shell/HostCallbacks.h"
#include "game/shell/Startup.h"

// The bridge made at load; it caches the class loader of the host activity for native threads.
// Then the start-up hook, as the engine's Android side runs it when the library starts, so the host
// finds the application delegate in place.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    // Kept for the life of the process: the VM outlives every native frame.
    static auto* bridge = new engine::JniBridge(vm, AppActivityClassName);
    engine::JniBridge::setLoaded(bridge);
    static const bool started = (lumoStartup(), true);
    (void)started;
    return JNI_VERSION_1_6;
}

// Answers AppActivity's PAY_RECORDED, PAY_RETRY or PAY_REFUSED.
extern "C" JNIEXPORT jint JNICALL Java_org_lumo_game_AppActivity_nativePaySuccess(JNIEnv* /*env*/,
                                                                                  jclass /*caller*/,
                                                                                  jint amount) {
    switch (HostCallbacks::nativePaySuccess(amount)) {
        case HostCallbacks::Delivery::Recorded:
            return 1;
        case HostCallbacks::Delivery::Refused:
            return -1;
        case HostCallbacks::Delivery::Retry:
            break;
    }
    return 0;
}

extern "C" JNIEXPORT void JNICALL Java_org_lumo_game_AppActivity_MessageBox(JNIEnv* env, jclass /*caller*/,
                                                                            jstring text, jstring title) {
    HostCallbacks::MessageBox(engine::jstringToUtf8(env, text), engine::jstringToUtf8(env, title));
}
