#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/services/JavaBridge.h"

namespace engine {

// A JavaBridge whose "Java" methods are C++ functions registered by class path, name and signature:
// the desktop host and the tests use it. Strings and byte arrays are real objects behind local
// references, which it counts, so reference leaks show up in tests as they would under JNI.
// Thread-safe: the host may register and call from its own threads; a registered function runs
// without the bridge's lock held, so it may call back into the bridge. A function that throws is
// treated as a Java exception: logged, and the call answers its default. Method ids stay valid for
// the bridge's lifetime (unregistering only empties them). newStringFromBytes decodes as a JVM does
// "UTF-8" (malformed bytes become U+FFFD), "ISO-8859-1" and "US-ASCII"; any other charset, the GB
// family included, gives null (logged), since it could not give the text a JVM would.
class NativeHostBridge : public JavaBridge {
public:
    using VoidFn = std::function<void()>;
    using BoolFn = std::function<bool()>;
    using IntFn = std::function<int()>;
    using StringFn = std::function<void(const std::string&)>;

    NativeHostBridge();
    ~NativeHostBridge() override;

    // Registering a name and signature again replaces it. The signature must fit the function:
    // "()V", "()Z", "()I" or "(Ljava/lang/String;)V".
    void registerVoid(std::string_view classPath, std::string_view name, VoidFn fn);
    void registerBool(std::string_view classPath, std::string_view name, BoolFn fn);
    void registerInt(std::string_view classPath, std::string_view name, IntFn fn);
    void registerString(std::string_view classPath, std::string_view name, StringFn fn);
    void unregister(std::string_view classPath, std::string_view name, std::string_view signature);

    bool getStaticMethodInfo(JavaMethodInfo& info, std::string_view classPath, std::string_view methodName,
                             std::string_view signature) override;
    JavaEnv* env() override;

    struct Method;
    class Env;

private:
    void registerMethod(std::string_view classPath, std::string_view name, std::string_view signature,
                        const std::function<void(Method&)>& set);
    // Whether `method` is one of ours (method ids come back from callers). Under mutex_.
    [[nodiscard]] bool owns(const Method* method) const;

    mutable std::mutex mutex_;
    std::map<std::string, std::unique_ptr<Method>, std::less<>> methods_;
    std::unique_ptr<Env> env_;
};

}  // namespace engine
