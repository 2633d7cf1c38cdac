#pragma once

#include <jni.h>

#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/services/JavaBridge.h"

namespace engine {

// engine::JavaBridge on real JNI. One per JavaVM; usable from any thread (each thread gets its own
// JavaEnv, attached on first use and detached when a thread we attached ends).
//
// Class lookups go through the ClassLoader of the anchor class, cached as a global reference when the
// bridge is made: FindClass from a natively attached thread only sees the system classes.
class JniBridge : public JavaBridge {
public:
    // `anchorClassPath` is found from the calling thread (a JNI_OnLoad or the thread that made the
    // VM); when it cannot be found, lookups fall back to FindClass.
    JniBridge(JavaVM* vm, std::string_view anchorClassPath);
    ~JniBridge() override;
    JniBridge(const JniBridge&) = delete;
    JniBridge& operator=(const JniBridge&) = delete;

    bool getStaticMethodInfo(JavaMethodInfo& info, std::string_view classPath, std::string_view methodName,
                             std::string_view signature) override;
    JavaEnv* env() override;

    [[nodiscard]] JavaVM* vm() const { return vm_; }
    // The JNIEnv of the calling thread (attached on first use); null when the VM refuses.
    [[nodiscard]] JNIEnv* jniEnv();

    // The bridge made by the game library's JNI_OnLoad, if any.
    static JniBridge* loaded();
    static void setLoaded(JniBridge* bridge);

    // Clears a pending exception, logging its class and message with `what`. True if there was one.
    static bool clearException(JNIEnv* env, std::string_view what);

private:
    jclass findClass(JNIEnv* env, std::string_view classPath);  // a new local reference or null

    JavaVM* vm_;
    jobject classLoader_ = nullptr;  // global
    jmethodID loadClass_ = nullptr;
    std::mutex mutex_;
    std::map<std::string, jclass, std::less<>> classes_;  // global references
};

}  // namespace engine

namespace engine {

// The text of a java.lang.String as UTF-8 (surrogate pairs joined, a lone surrogate as U+FFFD);
// "" for null.
[[nodiscard]] std::string jstringToUtf8(JNIEnv* env, jstring string);
// A new java.lang.String (local reference) from UTF-8; invalid bytes become U+FFFD. Null on failure.
[[nodiscard]] jstring utf8ToJstring(JNIEnv* env, std::string_view utf8);

}  // namespace engine
