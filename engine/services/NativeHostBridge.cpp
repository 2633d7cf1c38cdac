#include "engine/services/NativeHostBridge.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>
#include <unordered_set>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr std::string_view kVoidSignature = "()V";
constexpr std::string_view kBoolSignature = "()Z";
constexpr std::string_view kIntSignature = "()I";
constexpr std::string_view kStringSignature = "(Ljava/lang/String;)V";

std::string methodKey(std::string_view classPath, std::string_view name, std::string_view signature) {
    std::string key;
    key.reserve(classPath.size() + name.size() + signature.size() + 1);
    key.append(classPath).append(".").append(name).append(signature);
    return key;
}

// What a local reference points at. Each reference owns its object, so deleting one twice or using
// one after deleting it is caught instead of silently working.
struct Object {
    enum class Kind { Class, String, ByteArray };
    Kind kind;
    std::string data;  // class path, UTF-8 text, or the bytes
};

const char* kindName(Object::Kind kind) {
    switch (kind) {
        case Object::Kind::Class:
            return "class";
        case Object::Kind::String:
            return "string";
        case Object::Kind::ByteArray:
            return "byte array";
    }
    return "object";
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

// Decodes `bytes` as java.lang.String(bytes, charset) would, giving UTF-8; nothing for an unknown
// charset. The GB family keeps the bytes as given: the game hands us UTF-8 text under that name,
// and without a GB table a decode could only garble it.
std::optional<std::string> decode(const std::string& bytes, std::string_view charset) {
    for (std::string_view kept : {"UTF-8", "UTF8", "GB2312", "GBK", "GB18030"}) {
        if (equalsIgnoreCase(charset, kept)) return bytes;
    }
    const bool latin1 = equalsIgnoreCase(charset, "ISO-8859-1") || equalsIgnoreCase(charset, "latin1");
    if (latin1 || equalsIgnoreCase(charset, "US-ASCII")) {
        std::string out;
        for (unsigned char b : bytes) appendUtf8(out, b < 0x80 || latin1 ? b : 0xfffd);
        return out;
    }
    return std::nullopt;
}

}  // namespace

struct NativeHostBridge::Method {
    enum class Shape { Void, Bool, Int, String };
    Shape shape;
    std::string key;
    // Empty once unregistered: the Method itself stays, since a caller may still hold its id.
    VoidFn voidFn;
    BoolFn boolFn;
    IntFn intFn;
    StringFn stringFn;

    [[nodiscard]] bool registered() const { return voidFn || boolFn || intFn || stringFn; }
};

class NativeHostBridge::Env : public JavaEnv {
public:
    explicit Env(NativeHostBridge& bridge) : bridge_(bridge) {}
    ~Env() override {
        for (Object* o : live_) delete o;
    }

    JavaObject newObject(Object::Kind kind, std::string data) {
        auto* o = new Object{kind, std::move(data)};
        std::lock_guard lock(mutex_);
        live_.insert(o);
        return o;
    }

    // A copy of the object behind `ref`, if it is a live reference of that kind.
    std::optional<std::string> read(JavaObject ref, Object::Kind kind, const char* what) const {
        std::lock_guard lock(mutex_);
        auto* o = static_cast<Object*>(ref);
        if (!ref || !live_.count(o)) {
            logError("java bridge: %s: not a live local reference", what);
            return std::nullopt;
        }
        if (o->kind != kind) {
            logError("java bridge: %s: expected a %s, got a %s", what, kindName(kind), kindName(o->kind));
            return std::nullopt;
        }
        return o->data;
    }

    void callStaticVoidMethod(JavaClass cls, JavaMethodId method) override {
        if (auto fn = function(cls, method, Method::Shape::Void, &Method::voidFn)) {
            guarded(*method_(method), [&] { (*fn)(); });
        }
    }

    bool callStaticBooleanMethod(JavaClass cls, JavaMethodId method) override {
        bool result = false;
        if (auto fn = function(cls, method, Method::Shape::Bool, &Method::boolFn)) {
            guarded(*method_(method), [&] { result = (*fn)(); });
        }
        return result;
    }

    int callStaticIntMethod(JavaClass cls, JavaMethodId method) override {
        int result = 0;
        if (auto fn = function(cls, method, Method::Shape::Int, &Method::intFn)) {
            guarded(*method_(method), [&] { result = (*fn)(); });
        }
        return result;
    }

    void callStaticVoidMethod(JavaClass cls, JavaMethodId method, JavaObject arg) override {
        auto fn = function(cls, method, Method::Shape::String, &Method::stringFn);
        if (!fn) return;
        // A null String argument arrives as "", the closest a std::string gets to null.
        std::string text;
        if (arg) {
            auto s = read(arg, Object::Kind::String, "string argument");
            if (!s) return;
            text = std::move(*s);
        }
        guarded(*method_(method), [&] { (*fn)(text); });
    }

    JavaObject newByteArray(const void* bytes, size_t length) override {
        if (!bytes && length) return nullptr;
        return newObject(Object::Kind::ByteArray,
                         length ? std::string(static_cast<const char*>(bytes), length) : std::string());
    }

    JavaObject newStringFromBytes(JavaObject byteArray, std::string_view charsetName) override {
        auto bytes = read(byteArray, Object::Kind::ByteArray, "newStringFromBytes");
        if (!bytes) return nullptr;
        auto text = decode(*bytes, charsetName);
        if (!text) {
            logError("java bridge: unsupported charset \"%.*s\"", static_cast<int>(charsetName.size()),
                     charsetName.data());
            return nullptr;
        }
        return newObject(Object::Kind::String, std::move(*text));
    }

    JavaObject newStringUTF(std::string_view utf8) override {
        return newObject(Object::Kind::String, std::string(utf8));
    }

    std::string toUtf8(JavaObject string) override {
        if (!string) return {};
        return read(string, Object::Kind::String, "toUtf8").value_or(std::string());
    }

    void deleteLocalRef(JavaObject ref) override {
        if (!ref) return;
        std::lock_guard lock(mutex_);
        auto* o = static_cast<Object*>(ref);
        if (live_.erase(o) == 0) {
            logError("java bridge: deleteLocalRef of a reference that is not live");
            return;
        }
        delete o;
    }

    size_t liveLocalRefs() const override {
        std::lock_guard lock(mutex_);
        return live_.size();
    }

private:
    static Method* method_(JavaMethodId id) { return static_cast<Method*>(id); }

    // A copy of the registered function, taken under the lock so it can run without it (the host's
    // function may call back into the bridge, or run while another thread re-registers).
    template <class Fn>
    std::optional<Fn> function(JavaClass cls, JavaMethodId id, Method::Shape shape, Fn Method::*member) {
        if (!read(cls, Object::Kind::Class, "static call")) return std::nullopt;
        std::lock_guard lock(bridge_.mutex_);
        Method* m = method_(id);
        if (!m || !bridge_.owns(m)) {
            logError("java bridge: static call with an unknown method id");
            return std::nullopt;
        }
        if (m->shape != shape) {
            logError("java bridge: %s called with the wrong call shape", m->key.c_str());
            return std::nullopt;
        }
        if (!(m->*member)) {
            logError("java bridge: %s is no longer registered", m->key.c_str());
            return std::nullopt;
        }
        return m->*member;
    }

    // What JNI does with a Java exception: clear it, log it, answer the default.
    template <class Call>
    static void guarded(const Method& m, Call&& call) {
        try {
            call();
        } catch (const std::exception& e) {
            logError("java bridge: %s threw: %s", m.key.c_str(), e.what());
        } catch (...) {
            logError("java bridge: %s threw", m.key.c_str());
        }
    }

    NativeHostBridge& bridge_;
    mutable std::mutex mutex_;
    std::unordered_set<Object*> live_;
};

NativeHostBridge::NativeHostBridge() : env_(std::make_unique<Env>(*this)) {}

NativeHostBridge::~NativeHostBridge() = default;

bool NativeHostBridge::owns(const Method* method) const {
    const auto it = methods_.find(method->key);
    return it != methods_.end() && it->second.get() == method;
}

void NativeHostBridge::registerMethod(std::string_view classPath, std::string_view name,
                                      std::string_view signature, const std::function<void(Method&)>& set) {
    std::string key = methodKey(classPath, name, signature);
    std::lock_guard lock(mutex_);
    auto& slot = methods_[key];
    if (!slot) {
        slot = std::make_unique<Method>();
        slot->key = std::move(key);
    }
    slot->voidFn = nullptr;
    slot->boolFn = nullptr;
    slot->intFn = nullptr;
    slot->stringFn = nullptr;
    set(*slot);
}

void NativeHostBridge::registerVoid(std::string_view classPath, std::string_view name, VoidFn fn) {
    registerMethod(classPath, name, kVoidSignature, [&](Method& m) {
        m.shape = Method::Shape::Void;
        m.voidFn = fn ? std::move(fn) : VoidFn([] {});
    });
}

void NativeHostBridge::registerBool(std::string_view classPath, std::string_view name, BoolFn fn) {
    registerMethod(classPath, name, kBoolSignature, [&](Method& m) {
        m.shape = Method::Shape::Bool;
        m.boolFn = fn ? std::move(fn) : BoolFn([] { return false; });
    });
}

void NativeHostBridge::registerInt(std::string_view classPath, std::string_view name, IntFn fn) {
    registerMethod(classPath, name, kIntSignature, [&](Method& m) {
        m.shape = Method::Shape::Int;
        m.intFn = fn ? std::move(fn) : IntFn([] { return 0; });
    });
}

void NativeHostBridge::registerString(std::string_view classPath, std::string_view name, StringFn fn) {
    registerMethod(classPath, name, kStringSignature, [&](Method& m) {
        m.shape = Method::Shape::String;
        m.stringFn = fn ? std::move(fn) : StringFn([](const std::string&) {});
    });
}

void NativeHostBridge::unregister(std::string_view classPath, std::string_view name,
                                  std::string_view signature) {
    std::lock_guard lock(mutex_);
    const auto it = methods_.find(methodKey(classPath, name, signature));
    if (it == methods_.end()) return;
    it->second->voidFn = nullptr;
    it->second->boolFn = nullptr;
    it->second->intFn = nullptr;
    it->second->stringFn = nullptr;
}

bool NativeHostBridge::getStaticMethodInfo(JavaMethodInfo& info, std::string_view classPath,
                                           std::string_view methodName, std::string_view signature) {
    info = JavaMethodInfo{env_.get(), nullptr, nullptr};
    Method* found = nullptr;
    {
        std::lock_guard lock(mutex_);
        const auto it = methods_.find(methodKey(classPath, methodName, signature));
        if (it == methods_.end() || !it->second->registered()) return false;
        found = it->second.get();
    }
    info.classId = env_->newObject(Object::Kind::Class, std::string(classPath));
    info.methodId = found;
    return true;
}

JavaEnv* NativeHostBridge::env() {
    return env_.get();
}

}  // namespace engine
