#pragma once

#include <string>

#include "engine/services/JavaBridge.h"

// The host activity's class path, for every call the game makes into its host.
extern const char* AppActivityClassName;

// Calls static methods of the host activity by name, in four shapes. A method that does not exist
// (wrong name or signature) makes the call a no-op with the default result.
class SDKInterfaceJNI {
public:
    static SDKInterfaceJNI* getInstance();

    void CallJavaVoidVoid(const std::string& name);  // "()V"
    // "()V" as CallJavaVoidVoid; true when the host has the method (and it was called).
    [[nodiscard]] bool tryCallVoid(const std::string& name);
    bool CallJavaVoidBool(const std::string& name);                             // "()Z"; false if missing
    int CallJavaVoidInt(const std::string& name);                               // "()I"; 0 if missing
    void CallJavaStringVoid(const std::string& name, const std::string& text);  // "(Ljava/lang/String;)V"

    // A java.lang.String from the bytes of `text` (UTF-8); a local reference the caller deletes.
    static engine::JavaObject str2jstring(engine::JavaEnv* env, const std::string& text);

private:
    SDKInterfaceJNI() = default;
};
