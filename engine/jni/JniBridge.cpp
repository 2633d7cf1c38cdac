/*
 * Carries calls from C++ into Java over JNI and turns Java failures into false, zero or null.
 * getStaticMethodInfo fills the caller's record with the thread's JavaEnv, a class reference and a
 * method id; the caller then invokes the method through that JavaEnv and deletes the class
 * reference. Per-thread state sits in a thread_local that jniEnv fills on first use, so the other
 * methods go through jniEnv before they read it. Found classes are kept as global references in a
 * map that threads share under a mutex.
 */
#include "engine/jni/JniBridge.h"

#include <climits>
#include <memory>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

// One JavaEnv per thread: JNIEnv pointers are only valid on the thread they belong to.
class JniEnv final : public JavaEnv {
public:
    // `env` must belong to the constructing thread, which is why the object is kept in that
    // thread's ThreadState.
    explicit JniEnv(JNIEnv* env) : env_(env) {}

    void callStaticVoidMethod(JavaClass cls, JavaMethodId method) override {
        env_->CallStaticVoidMethod(static_cast<jclass>(cls), static_cast<jmethodID>(method));
        // A pending exception would make the next ordinary JNI call undefined, so it is logged and
        // cleared before returning.
        JniBridge::clearException(env_, "static void call");
    }
    bool callStaticBooleanMethod(JavaClass cls, JavaMethodId method) override {
        jboolean result =
            env_->CallStaticBooleanMethod(static_cast<jclass>(cls), static_cast<jmethodID>(method));
        // After a throw `result` holds no meaningful value, so the exception is checked before it
        // is used.
        if (JniBridge::clearException(env_, "static boolean call")) {
            return false;
        }
        return result != JNI_FALSE;
    }
    int callStaticIntMethod(JavaClass cls, JavaMethodId method) override {
        jint result = env_->CallStaticIntMethod(static_cast<jclass>(cls), static_cast<jmethodID>(method));
        // A throw yields 0, which the caller cannot tell from a method that really returned 0.
        if (JniBridge::clearException(env_, "static int call")) {
            return 0;
        }
        return result;
    }
    // `arg` stays the caller's reference; it is neither deleted nor uncounted here.
    void callStaticVoidMethod(JavaClass cls, JavaMethodId method, JavaObject arg) override {
        env_->CallStaticVoidMethod(static_cast<jclass>(cls), static_cast<jmethodID>(method),
                                   static_cast<jobject>(arg));
        JniBridge::clearException(env_, "static void call with an argument");
    }

    JavaObject newByteArray(const void* bytes, size_t length) override {
        // Java array lengths are signed 32-bit, so a larger size_t would turn into a wrong length
        // in the cast below.
        if (length > static_cast<size_t>(INT_MAX)) {
            logError("jni: a byte array of %zu bytes is too large for Java", length);
            return nullptr;
        }
        auto size = static_cast<jsize>(length);
        jbyteArray array = env_->NewByteArray(size);
        // Null means the VM could not allocate the array and has an OutOfMemoryError pending.
        if (array == nullptr) {
            JniBridge::clearException(env_, "NewByteArray");
            return nullptr;
        }
        // With a length of 0 `bytes` is never read, so it may be null then.
        if (size > 0) {
            env_->SetByteArrayRegion(array, 0, size, static_cast<const jbyte*>(bytes));
        }
        return track(array);
    }

    // Calls new String(byte[], charset) so that Java does the decoding. `byteArray` remains the
    // caller's to delete, and a charset name Java does not know ends as null through the exception
    // check.
    JavaObject newStringFromBytes(JavaObject byteArray, std::string_view charsetName) override {
        if (byteArray == nullptr || !stringClass()) {
            return nullptr;
        }
        jstring charset = utf8ToJstring(env_, charsetName);
        if (charset == nullptr) {
            return nullptr;
        }
        jobject string =
            env_->NewObject(stringClass_, stringFromBytes_, static_cast<jobject>(byteArray), charset);
        // This reference is ours alone and was never tracked, so it is released directly and
        // leaves live_ as it was.
        env_->DeleteLocalRef(charset);
        if (JniBridge::clearException(env_, "new String(byte[], charset)")) {
            return nullptr;
        }
        return track(string);
    }

    JavaObject newStringUTF(std::string_view utf8) override { return track(utf8ToJstring(env_, utf8)); }

    std::string toUtf8(JavaObject string) override {
        return jstringToUtf8(env_, static_cast<jstring>(string));
    }

    void deleteLocalRef(JavaObject ref) override {
        if (ref == nullptr) {
            return;
        }
        env_->DeleteLocalRef(static_cast<jobject>(ref));
        // The counter is unsigned: deleting a reference that track never saw must not wrap it
        // below 0.
        if (live_ > 0) {
            --live_;
        }
    }
    size_t liveLocalRefs() const override { return live_; }

    // A local reference handed to the caller, who deletes it.
    JavaObject track(jobject ref) {
        // Null is passed through uncounted, so callers can hand over the result of a failed
        // creation as it is.
        if (ref != nullptr) {
            ++live_;
        }
        return ref;
    }

private:
    // Resolves String and its constructor once per JniEnv. A failed attempt leaves stringClass_
    // null, so the next call tries again.
    bool stringClass() {
        if (stringClass_ != nullptr) {
            return true;
        }
        jclass local = env_->FindClass("java/lang/String");
        if (local == nullptr) {
            JniBridge::clearException(env_, "FindClass java/lang/String");
            return false;
        }
        // The constructor id is set before stringClass_, because a non-null stringClass_ is what
        // tells later calls that both are ready.
        stringFromBytes_ = env_->GetMethodID(local, "<init>", "([BLjava/lang/String;)V");
        if (stringFromBytes_ == nullptr) {
            JniBridge::clearException(env_, "String(byte[], String)");
            env_->DeleteLocalRef(local);
            return false;
        }
        // A local reference ends when the native method returns to Java; the cached class has to
        // outlive that, so it is made global.
        stringClass_ = static_cast<jclass>(env_->NewGlobalRef(local));
        env_->DeleteLocalRef(local);
        return stringClass_ != nullptr;
    }

    JNIEnv* env_;
    // References handed out through track and not yet given back to deleteLocalRef.
    size_t live_ = 0;
    jclass stringClass_ = nullptr;  // global, kept for the thread's life (java.lang.String never unloads)
    jmethodID stringFromBytes_ = nullptr;
};

// What one thread knows of its VM. The destructor runs at thread exit and detaches before `env` is
// freed, which works because JniEnv's own destruction makes no JNI call.
struct ThreadState {
    JavaVM* vm = nullptr;
    JNIEnv* jni = nullptr;
    bool attachedHere = false;
    std::unique_ptr<JniEnv> env;

    ~ThreadState() {
        // Only threads we attached are detached; Java's own threads and the VM's creator stay.
        if (attachedHere && vm != nullptr) {
            vm->DetachCurrentThread();
        }
    }
};

thread_local ThreadState tThread;

// Not owned. setLoaded sets it, and the destructor of the bridge it points to resets it.
JniBridge* gLoaded = nullptr;

// Appends one code point in one to four bytes. U+20AC takes the three-byte branch: 0xE0 | 0x2,
// 0x80 | 0x02, 0x80 | 0x2C, giving E2 82 AC. Callers replace surrogates by U+FFFD first, as UTF-8
// has no form for them.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `i`, advancing it; U+FFFD for a malformed one.
uint32_t decodeUtf8(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    uint32_t cp = 0;
    uint32_t min = 0;
    // The lead byte gives the number of continuation bytes, the top bits of the code point and the
    // smallest value that needs this length. For C3 A9: extra 1, cp 3, then (3 << 6) | 0x29 =
    // 0xE9.
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    // Fewer bytes remain than the lead byte announced, so the whole tail becomes one U+FFFD. E2 82
    // alone: 0 + 2 >= 2.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        i = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            // Stops on the offending byte instead of past it, so it is decoded on its own: C3 41
            // gives U+FFFD, then "A".
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += extra + 1;
    // Refuses overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF and encoded
    // surrogates. `i` is already past the sequence, so it costs one U+FFFD.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0xFFFD;
    }
    return cp;
}

}  // namespace

// Works from the UTF-16 units because JNI's own UTF functions produce modified UTF-8, which
// encodes NUL and characters above U+FFFF differently.
std::string jstringToUtf8(JNIEnv* env, jstring string) {
    if (string == nullptr) {
        return {};
    }
    jsize length = env->GetStringLength(string);
    std::vector<jchar> units(static_cast<size_t>(length));
    if (length > 0) {
        env->GetStringRegion(string, 0, length, units.data());
    }
    if (JniBridge::clearException(env, "GetStringRegion")) {
        return {};
    }
    std::string out;
    // Enough for any input: a single unit takes at most 3 bytes, and a surrogate pair takes 4 for
    // its two units.
    out.reserve(units.size() * 3);
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t u = units[i];
        // A high surrogate counts only with a low one right behind it. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, and ++i consumes the second unit.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            uint32_t low = units[++i];
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

// Builds UTF-16 and calls NewString, since NewStringUTF expects modified UTF-8 rather than the
// standard form.
jstring utf8ToJstring(JNIEnv* env, std::string_view utf8) {
    std::vector<jchar> units;
    // An upper bound, as no sequence yields more units than it has bytes (four bytes make two
    // units).
    units.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = decodeUtf8(utf8, i);
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D
            // and whose lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(cp));
        }
    }
    if (units.size() > static_cast<size_t>(INT_MAX)) {
        return nullptr;
    }
    jstring string = env->NewString(units.data(), static_cast<jsize>(units.size()));
    if (string == nullptr) {
        JniBridge::clearException(env, "NewString");
    }
    return string;
}

// Leaves classLoader_ null when any step fails, and findClass takes that as the sign to use
// FindClass.
JniBridge::JniBridge(JavaVM* vm, std::string_view anchorClassPath) : vm_(vm) {
    JNIEnv* env = jniEnv();
    if (env == nullptr) {
        return;
    }
    // classLoader_ is still null at this point, so this lookup goes through FindClass and sees
    // what the calling thread sees.
    jclass anchor = findClass(env, anchorClassPath);
    if (anchor == nullptr) {
        logWarning("jni: class %.*s not found; lookups from native threads see only system classes",
                   static_cast<int>(anchorClassPath.size()), anchorClassPath.data());
        return;
    }
    jclass classClass = env->FindClass("java/lang/Class");
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (classClass != nullptr && loaderClass != nullptr) {
        jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
        loadClass_ = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        if (getLoader != nullptr && loadClass_ != nullptr) {
            jobject loader = env->CallObjectMethod(anchor, getLoader);
            if (!clearException(env, "Class.getClassLoader") && loader != nullptr) {
                classLoader_ = env->NewGlobalRef(loader);
            }
            if (loader != nullptr) {
                env->DeleteLocalRef(loader);
            }
        }
    }
    // Whatever a failed FindClass or GetMethodID above raised must not stay pending for the
    // caller's next JNI call.
    clearException(env, "ClassLoader lookup");
    // A natively attached thread has no return to Java that would free local references, so they
    // are deleted by hand.
    for (jobject ref : {static_cast<jobject>(classClass), static_cast<jobject>(loaderClass),
                        static_cast<jobject>(anchor)}) {
        if (ref != nullptr) {
            env->DeleteLocalRef(ref);
        }
    }
}

JniBridge::~JniBridge() {
    // Keeps loaded() from handing out a destroyed bridge; another bridge set since then stays.
    if (gLoaded == this) {
        gLoaded = nullptr;
    }
    JNIEnv* env = jniEnv();
    if (env == nullptr) {
        return;
    }
    for (auto& [path, cls] : classes_) {
        env->DeleteGlobalRef(cls);
    }
    if (classLoader_ != nullptr) {
        env->DeleteGlobalRef(classLoader_);
    }
}

JniBridge* JniBridge::loaded() {
    return gLoaded;
}
void JniBridge::setLoaded(JniBridge* bridge) {
    gLoaded = bridge;
}

// Asks the VM once per thread and answers from the thread's state afterwards. A failure stores
// nothing, so the next call tries again.
JNIEnv* JniBridge::jniEnv() {
    ThreadState& t = tThread;
    // An env belongs to one VM, so the stored one is used only when this bridge has the same VM.
    if (t.jni != nullptr && t.vm == vm_) {
        return t.jni;
    }
    JNIEnv* env = nullptr;
    jint status = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    bool attached = false;
    // JNI_EDETACHED is the ordinary answer for a native thread. Only this branch sets `attached`,
    // which makes the thread detach when it ends.
    if (status == JNI_EDETACHED) {
        JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("lumo-native"), nullptr};
        if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            logError("jni: could not attach this thread to the Java VM");
            return nullptr;
        }
        attached = true;
    } else if (status != JNI_OK) {
        logError("jni: GetEnv failed (%d)", static_cast<int>(status));
        return nullptr;
    }
    t.vm = vm_;
    t.jni = env;
    t.attachedHere = attached;
    t.env = std::make_unique<JniEnv>(env);
    return env;
}

JavaEnv* JniBridge::env() {
    // Called for its effect too: it fills tThread.env, which is read below.
    if (jniEnv() == nullptr) {
        return nullptr;
    }
    return tThread.env.get();
}

bool JniBridge::clearException(JNIEnv* env, std::string_view what) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    // Order matters: the throwable is fetched while still pending, then cleared, because the
    // FindClass and toString calls that describe it are not allowed with an exception pending.
    jthrowable error = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = "(unknown)";
    if (error != nullptr) {
        jclass throwable = env->FindClass("java/lang/Throwable");
        jmethodID toString =
            throwable != nullptr ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
        if (toString != nullptr) {
            auto string = static_cast<jstring>(env->CallObjectMethod(error, toString));
            // A toString that throws itself is cleared without another report, and the text stays
            // "(unknown)".
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
            } else {
                text = jstringToUtf8(env, string);
            }
            if (string != nullptr) {
                env->DeleteLocalRef(string);
            }
        }
        env->ExceptionClear();
        if (throwable != nullptr) {
            env->DeleteLocalRef(throwable);
        }
        env->DeleteLocalRef(error);
    }
    logError("jni: %.*s threw %s", static_cast<int>(what.size()), what.data(), text.c_str());
    return true;
}

// Tries the cache, then the class loader or FindClass, and caches what it found. Failures are not
// cached, so an absent class is looked up again on the next call.
jclass JniBridge::findClass(JNIEnv* env, std::string_view classPath) {
    {
        std::lock_guard lock(mutex_);
        auto it = classes_.find(classPath);
        if (it != classes_.end()) {
            // The caller gets a local reference of its own to delete, while the global one stays
            // in the map.
            return static_cast<jclass>(env->NewLocalRef(it->second));
        }
    }
    jclass local = nullptr;
    if (classLoader_ != nullptr) {
        // loadClass wants dots where JNI paths have slashes: "java/lang/String" becomes
        // "java.lang.String". FindClass below takes the slashes as they are.
        std::string dotted(classPath);
        for (char& c : dotted) {
            if (c == '/') {
                c = '.';
            }
        }
        jstring name = utf8ToJstring(env, dotted);
        if (name != nullptr) {
            local = static_cast<jclass>(env->CallObjectMethod(classLoader_, loadClass_, name));
            env->DeleteLocalRef(name);
        }
    } else {
        std::string path(classPath);
        local = env->FindClass(path.c_str());
    }
    if (env->ExceptionCheck()) {
        // ClassNotFoundException / NoClassDefFoundError: an absent host class is an ordinary "not found".
        env->ExceptionClear();
        if (local != nullptr) {
            env->DeleteLocalRef(local);
        }
        logTagged(LogLevel::Debug, "jni", "class %.*s not found", static_cast<int>(classPath.size()),
                  classPath.data());
        return nullptr;
    }
    if (local == nullptr) {
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    if (global != nullptr) {
        std::lock_guard lock(mutex_);
        auto [it, inserted] = classes_.emplace(std::string(classPath), global);
        // The lock is not held during the lookup, so another thread may have cached the same class
        // meanwhile. Its entry stays and our extra global reference is dropped.
        if (!inserted) {
            env->DeleteGlobalRef(global);
        }
    }
    return local;
}

bool JniBridge::getStaticMethodInfo(JavaMethodInfo& info, std::string_view classPath,
                                    std::string_view methodName, std::string_view signature) {
    // Reset first, so a failed lookup never leaves an earlier result in `info`.
    info = {};
    JNIEnv* env = jniEnv();
    if (env == nullptr) {
        return false;
    }
    // A caller's leftover exception would make every JNI call below undefined.
    clearException(env, "an earlier call");
    jclass cls = findClass(env, classPath);
    if (cls == nullptr) {
        return false;
    }
    // JNI takes NUL-terminated strings, which a string_view does not promise.
    std::string name(methodName);
    std::string sig(signature);
    jmethodID method = env->GetStaticMethodID(cls, name.c_str(), sig.c_str());
    // GetStaticMethodID may also run the class's static initializer, so an exception here can mean
    // more than a missing method.
    if (method == nullptr || env->ExceptionCheck()) {
        env->ExceptionClear();  // NoSuchMethodError
        env->DeleteLocalRef(cls);
        logTagged(LogLevel::Debug, "jni", "no static method %.*s.%s%s", static_cast<int>(classPath.size()),
                  classPath.data(), name.c_str(), sig.c_str());
        return false;
    }
    auto* javaEnv = tThread.env.get();
    info.env = javaEnv;
    // The class reference is counted only now that it goes to the caller, who gives it back
    // through deleteLocalRef. The failure paths above delete it themselves.
    info.classId = javaEnv->track(cls);
    info.methodId = method;
    return true;
}

}  // namespace engine
