#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Opaque Java handles, as JNI has them (jclass, jmethodID, jobject under the real bridge).
using JavaClass = void*;
using JavaMethodId = void*;
using JavaObject = void*;

// The Java environment of the calling thread. Every JavaObject/JavaClass it returns is a local
// reference the caller deletes with deleteLocalRef. A Java exception thrown by a call is cleared and
// logged, and the call answers its default (nothing, false, 0, null).
class JavaEnv {
public:
    virtual ~JavaEnv() = default;

    virtual void callStaticVoidMethod(JavaClass cls, JavaMethodId method) = 0;
    [[nodiscard]] virtual bool callStaticBooleanMethod(JavaClass cls, JavaMethodId method) = 0;
    [[nodiscard]] virtual int callStaticIntMethod(JavaClass cls, JavaMethodId method) = 0;
    // One object argument (the game passes a java.lang.String).
    virtual void callStaticVoidMethod(JavaClass cls, JavaMethodId method, JavaObject arg) = 0;

    // byte[] holding `length` bytes.
    [[nodiscard]] virtual JavaObject newByteArray(const void* bytes, size_t length) = 0;
    // new java.lang.String(bytes, charsetName); null (with the exception cleared) on a bad charset.
    [[nodiscard]] virtual JavaObject newStringFromBytes(JavaObject byteArray,
                                                        std::string_view charsetName) = 0;
    // new java.lang.String from modified UTF-8.
    [[nodiscard]] virtual JavaObject newStringUTF(std::string_view utf8) = 0;
    // The bytes of a java.lang.String in UTF-8; "" for null.
    [[nodiscard]] virtual std::string toUtf8(JavaObject string) = 0;
    virtual void deleteLocalRef(JavaObject ref) = 0;
    // Local references made and not yet deleted (for leak tests).
    [[nodiscard]] virtual size_t liveLocalRefs() const = 0;
};

// A static method found by the bridge. `classId` is a local reference the caller deletes.
struct JavaMethodInfo {
    JavaEnv* env = nullptr;
    JavaClass classId = nullptr;
    JavaMethodId methodId = nullptr;
};

// Finds static methods of Java classes by class path ("org/lumo/game/AppActivity"), name and JNI
// signature ("()V", "()Z", "()I", "(Ljava/lang/String;)V").
class JavaBridge {
public:
    virtual ~JavaBridge() = default;
    // False (and nothing to delete) when the class or method does not exist; any pending
    // NoSuchMethodError is cleared.
    [[nodiscard]] virtual bool getStaticMethodInfo(JavaMethodInfo& info, std::string_view classPath,
                                                   std::string_view methodName,
                                                   std::string_view signature) = 0;
    // The environment of the calling thread (attached on first use).
    [[nodiscard]] virtual JavaEnv* env() = 0;
};

}  // namespace engine
