/*
 * Imitates JNI static calls in plain C++: host functions are registered under a class path, name
 * and signature, and a caller looks one up and calls it through the environment with the class
 * reference and method id it was given. The call goes through checks of the reference, the id, the
 * call shape and the registration before the host's function runs. A call that fails one is logged
 * and answered with false, 0 or nothing. The bridge's mutex guards the method table and the
 * environment's guards the live references; host functions run with neither held.
 */
#include "engine/services/NativeHostBridge.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>
#include <unordered_set>

#include "engine/core/Log.h"

namespace engine {

namespace {

// JNI descriptors of the four supported shapes: no argument returning void, boolean or int, and
// one String argument returning void. They are part of the table key, so a lookup must pass
// exactly this text.
constexpr std::string_view kVoidSignature = "()V";
constexpr std::string_view kBoolSignature = "()Z";
constexpr std::string_view kIntSignature = "()I";
constexpr std::string_view kStringSignature = "(Ljava/lang/String;)V";

// Joins the parts into one key: "app/Host", "isReady" and "()Z" give "app/Host.isReady()Z". With
// the signature in it, overloads of one name are separate entries.
std::string methodKey(std::string_view classPath, std::string_view name, std::string_view signature) {
    std::string key;
    key.reserve(classPath.size() + name.size() + signature.size() + 1);
    key.append(classPath).append(".").append(name).append(signature);
    return key;
}

// What a local reference points at. Each reference owns its object, so deleting one twice or using
// one after deleting it is caught instead of silently working.
struct Object {
    // read() compares this with the kind its caller expects, so a string is refused where a byte
    // array is needed.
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
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, which a plain char from
               // 0x80 up can be, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Encodes code points up to U+FFFF, as there is no four-byte form; the callers pass at most
// U+FFFD. For example 0xe9 takes the two-byte branch and gives c3 a9.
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

// The bytes as Java's UTF-8 decoder reads them: each maximal malformed part (a stray continuation
// byte, a cut or overlong sequence, an encoded surrogate, a lead byte beyond U+10FFFF) becomes one
// U+FFFD.
std::string decodeUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        // Most lead bytes allow any continuation byte second. The narrower ranges below shut out
        // overlong forms (after e0 and f0) and values beyond U+10FFFF (after f4). Bytes that
        // cannot lead, such as 80, c0 or f5, leave length at 0.
        unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
        if (b0 < 0x80)
            length = 1;
        else if (b0 >= 0xc2 && b0 <= 0xdf)
            length = 2;
        else if (b0 >= 0xe0 && b0 <= 0xef)
            length = 3, low = b0 == 0xe0 ? 0xa0 : 0x80, high = 0xbf;
        else if (b0 >= 0xf0 && b0 <= 0xf4)
            length = 4, low = b0 == 0xf0 ? 0x90 : 0x80, high = b0 == 0xf4 ? 0x8f : 0xbf;
        // Counts the bytes that form a valid beginning. In e2 82 41 it stops at 2, so e2 82
        // becomes one U+FFFD and 41 is then decoded as "A".
        size_t good = length > 0 ? 1 : 0;
        while (good > 0 && good < size_t(length) && i + good < bytes.size()) {
            const auto b = static_cast<unsigned char>(bytes[i + good]);
            const bool fits = good == 1 ? b >= low && b <= high : (b & 0xc0) == 0x80;
            if (!fits) break;
            ++good;
        }
        // A whole encoded surrogate is one malformed part to Java.
        const bool surrogate =
            length == 3 && good == 3 && b0 == 0xed && static_cast<unsigned char>(bytes[i + 1]) >= 0xa0;
        if (length > 0 && good == size_t(length) && !surrogate) {
            out.append(bytes, i, good);
        } else {
            appendUtf8(out, 0xfffd);
            // A byte that cannot lead has good at 0; stepping over at least one byte keeps the
            // loop moving.
            good = std::max<size_t>(good, 1);
        }
        i += good;
    }
    return out;
}

// Decodes `bytes` as java.lang.String(bytes, charset) would, giving UTF-8; nothing for a charset
// this stand-in cannot decode as Java would (the GB family among them: without its tables a
// "decode" would hand back other text than a JVM does), so a caller relying on one fails here too.
std::optional<std::string> decode(const std::string& bytes, std::string_view charset) {
    if (equalsIgnoreCase(charset, "UTF-8") || equalsIgnoreCase(charset, "UTF8")) return decodeUtf8(bytes);
    const bool latin1 = equalsIgnoreCase(charset, "ISO-8859-1") || equalsIgnoreCase(charset, "latin1");
    if (latin1 || equalsIgnoreCase(charset, "US-ASCII")) {
        std::string out;
        // An ISO-8859-1 byte is its own code point, so e9 becomes U+00E9. In US-ASCII a byte from
        // 0x80 up has no meaning and becomes U+FFFD.
        for (unsigned char b : bytes) appendUtf8(out, b < 0x80 || latin1 ? b : 0xfffd);
        return out;
    }
    return std::nullopt;
}

}  // namespace

// One table entry. A method id is the address of this object, so registering the same key again
// reuses it and ids already handed out reach the new function. Only the function that shape names
// is set.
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

// Hands out references as Object pointers and owns them through live_ until they are deleted.
class NativeHostBridge::Env : public JavaEnv {
public:
    explicit Env(NativeHostBridge& bridge) : bridge_(bridge) {}
    // Frees the references that callers did not delete.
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
        // Membership is tested before the pointer is followed, so a deleted reference is looked up
        // by address and not read.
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
            // The id is used again here only for the key in the log; the key does not change after
            // the entry is created.
            guarded(*method_(method), [&] { (*fn)(); });
        }
    }

    bool callStaticBooleanMethod(JavaClass cls, JavaMethodId method) override {
        // Stays false when a check fails or the function throws.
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
            // With a bad argument the host's function is not called at all, not even with "".
            if (!s) return;
            text = std::move(*s);
        }
        guarded(*method_(method), [&] { (*fn)(text); });
    }

    JavaObject newByteArray(const void* bytes, size_t length) override {
        // Null with a length of 0 is accepted and gives an empty array.
        if (!bytes && length) return nullptr;
        return newObject(Object::Kind::ByteArray,
                         length ? std::string(static_cast<const char*>(bytes), length) : std::string());
    }

    // The byte array stays live; the caller deletes it and the new string separately.
    JavaObject newStringFromBytes(JavaObject byteArray, std::string_view charsetName) override {
        auto bytes = read(byteArray, Object::Kind::ByteArray, "newStringFromBytes");
        if (!bytes) return nullptr;
        auto text = decode(*bytes, charsetName);
        if (!text) {
            // A string_view need not end in a zero byte, so its length is passed to the format.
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
        // Null gives "" without a log line; a dead reference or one of another kind also gives ""
        // but is logged.
        if (!string) return {};
        return read(string, Object::Kind::String, "toUtf8").value_or(std::string());
    }

    void deleteLocalRef(JavaObject ref) override {
        if (!ref) return;
        std::lock_guard lock(mutex_);
        auto* o = static_cast<Object*>(ref);
        // Removal and delete happen under one lock, so a read() on another thread finds the object
        // whole or not at all.
        if (live_.erase(o) == 0) {
            logError("java bridge: deleteLocalRef of a reference that is not live");
            return;
        }
        delete o;
    }

    // Class references made by getStaticMethodInfo() count too.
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
        // read() has let go of the environment's mutex by now, so the two mutexes are not held
        // together.
        std::lock_guard lock(bridge_.mutex_);
        Method* m = method_(id);
        if (!m || !bridge_.owns(m)) {
            logError("java bridge: static call with an unknown method id");
            return std::nullopt;
        }
        // Tested before the function itself: the slot of another shape is empty, and the log would
        // wrongly say the method was unregistered.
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
        // The second handler takes whatever is not a std::exception, so nothing the host's
        // function throws reaches the caller.
        try {
            call();
        } catch (const std::exception& e) {
            logError("java bridge: %s threw: %s", m.key.c_str(), e.what());
        } catch (...) {
            logError("java bridge: %s threw", m.key.c_str());
        }
    }

    NativeHostBridge& bridge_;
    // Mutable because the const methods lock it as well.
    mutable std::mutex mutex_;
    std::unordered_set<Object*> live_;
};

NativeHostBridge::NativeHostBridge() : env_(std::make_unique<Env>(*this)) {}

// Defined here because unique_ptr needs Method and Env complete to delete them.
NativeHostBridge::~NativeHostBridge() = default;

// Finds the entry by the method's own key and compares addresses. Call with mutex_ held, since it
// searches the table.
bool NativeHostBridge::owns(const Method* method) const {
    const auto it = methods_.find(method->key);
    return it != methods_.end() && it->second.get() == method;
}

// Creates or reuses the entry for the key, empties it and lets set fill in the shape and function.
// All of it runs under mutex_, so a call on another thread sees the old registration or the new
// one, not a mixture.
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
        // An empty fn is replaced by one that does nothing, so the method still counts as
        // registered and lookups find it.
        m.voidFn = fn ? std::move(fn) : VoidFn([] {});
    });
}

void NativeHostBridge::registerBool(std::string_view classPath, std::string_view name, BoolFn fn) {
    registerMethod(classPath, name, kBoolSignature, [&](Method& m) {
        m.shape = Method::Shape::Bool;
        // The replacement answers false, as a failed call does.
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

// Empties the entry but keeps it in the table, so an id held by a caller stays valid to check and
// its next call is logged as no longer registered. An unknown key is ignored.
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

// On success the caller gets a new class reference and must release it with deleteLocalRef(). On
// failure info holds the environment with null ids, and no reference is made.
bool NativeHostBridge::getStaticMethodInfo(JavaMethodInfo& info, std::string_view classPath,
                                           std::string_view methodName, std::string_view signature) {
    info = JavaMethodInfo{env_.get(), nullptr, nullptr};
    Method* found = nullptr;
    {
        // The lock ends with this block, before newObject() takes the environment's mutex.
        std::lock_guard lock(mutex_);
        const auto it = methods_.find(methodKey(classPath, methodName, signature));
        if (it == methods_.end() || !it->second->registered()) return false;
        found = it->second.get();
    }
    info.classId = env_->newObject(Object::Kind::Class, std::string(classPath));
    info.methodId = found;
    return true;
}

// The bridge keeps ownership; the pointer is valid only as long as the bridge.
JavaEnv* NativeHostBridge::env() {
    return env_.get();
}

}  // namespace engine
