/*
 * Exercises a bridge that lets JNI-style calls reach C++ functions. A test registers a function
 * under a class, a name and a signature, looks it up to get an environment, a class reference and
 * a method id, then calls through these. Class references, strings and byte arrays are counted as
 * local references and must be deleted by whoever received them. Errors go to the log instead of
 * being thrown, so the fixture collects error lines for the tests to count and checks at the end
 * that no reference is left.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/NativeHostBridge.h"

using engine::JavaMethodInfo;
using engine::NativeHostBridge;

namespace {

// Class names use slashes, as JNI writes them, and the lookup compares this form.
constexpr const char* kActivity = "org/lumo/game/AppActivity";

// Gives each test a fresh bridge and an error list of its own. A test that keeps a reference fails
// in TearDown even when its own checks pass.
class NativeHostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture is destroyed; a later log line would otherwise write into a dead vector.
        previousSink_ = engine::setLogSink([this](const engine::LogLine& line) {
            if (line.level == engine::LogLevel::Error) errors_.push_back(line.text);
        });
    }
    void TearDown() override {
        engine::setLogSink(previousSink_);
        EXPECT_EQ(bridge_.env()->liveLocalRefs(), 0u) << "a local reference leaked";
    }

    // Finds the method, runs `call` with it and deletes the class reference, as the game does.
    template <class Call>
    void withMethod(const char* name, const char* signature, Call call) {
        JavaMethodInfo info;
        // ASSERT leaves only this helper: when the lookup fails, the call is skipped, there is no
        // class reference to delete, and the test itself goes on.
        ASSERT_TRUE(bridge_.getStaticMethodInfo(info, kActivity, name, signature)) << name << signature;
        // A failed ASSERT inside the lambda returns to here, so the class reference is still
        // deleted.
        call(info);
        info.env->deleteLocalRef(info.classId);
    }

    NativeHostBridge bridge_;
    // Texts of error-level lines only, in the order logged; other levels are dropped.
    std::vector<std::string> errors_;
    engine::LogSink previousSink_;
};

TEST_F(NativeHostBridgeTest, FindsMethodsByClassNameAndSignature) {
    bridge_.registerVoid(kActivity, "showBanner", [] {});
    bridge_.registerInt(kActivity, "getCoins", [] { return 1; });

    struct LookupCase {
        const char* cls;
        const char* name;
        const char* signature;
        bool found;
    };
    // All three parts must match exactly. The same name with another return type or parameter is a
    // different method, and letter case counts, so "showbanner" is not found.
    const LookupCase kCases[] = {
        {kActivity, "showBanner", "()V", true},
        {kActivity, "getCoins", "()I", true},
        {kActivity, "showBanner", "()I", false},
        {kActivity, "showBanner", "(Ljava/lang/String;)V", false},
        {kActivity, "showbanner", "()V", false},
        {kActivity, "", "()V", false},
        {"org/lumo/game/Other", "showBanner", "()V", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.name + c.signature);
        JavaMethodInfo info;
        EXPECT_EQ(bridge_.getStaticMethodInfo(info, c.cls, c.name, c.signature), c.found);
        // A failed lookup leaves the class reference null and hands out nothing to delete, which
        // is why the deletion below depends on the expected result.
        EXPECT_EQ(info.classId != nullptr, c.found);
        if (c.found) info.env->deleteLocalRef(info.classId);
    }

    // Removal takes the same three parts as the lookup, so an overload with another signature
    // would need its own call.
    bridge_.unregister(kActivity, "showBanner", "()V");
    JavaMethodInfo info;
    EXPECT_FALSE(bridge_.getStaticMethodInfo(info, kActivity, "showBanner", "()V"));
}

// The register function used decides the signature to look up: registerVoid gives ()V,
// registerBool ()Z, registerInt ()I, and registerString a void method with one String parameter.
TEST_F(NativeHostBridgeTest, CallsEachShape) {
    int shown = 0;
    std::string received;
    bridge_.registerVoid(kActivity, "showBanner", [&] { ++shown; });
    bridge_.registerBool(kActivity, "isNetworkAvailable", [] { return true; });
    bridge_.registerBool(kActivity, "isFalse", [] { return false; });
    bridge_.registerInt(kActivity, "negative", [] { return -12345; });
    // The lowest int shows that the whole range passes through, with no value kept back to signal
    // an error.
    bridge_.registerInt(kActivity, "minimum", [] { return INT_MIN; });
    bridge_.registerString(kActivity, "buy", [&](const std::string& s) { received = s; });

    withMethod("showBanner", "()V",
               [](JavaMethodInfo& m) { m.env->callStaticVoidMethod(m.classId, m.methodId); });
    EXPECT_EQ(shown, 1);
    withMethod("isNetworkAvailable", "()Z",
               [](JavaMethodInfo& m) { EXPECT_TRUE(m.env->callStaticBooleanMethod(m.classId, m.methodId)); });
    withMethod("isFalse", "()Z", [](JavaMethodInfo& m) {
        EXPECT_FALSE(m.env->callStaticBooleanMethod(m.classId, m.methodId));
    });
    withMethod("negative", "()I", [](JavaMethodInfo& m) {
        EXPECT_EQ(m.env->callStaticIntMethod(m.classId, m.methodId), -12345);
    });
    withMethod("minimum", "()I", [](JavaMethodInfo& m) {
        EXPECT_EQ(m.env->callStaticIntMethod(m.classId, m.methodId), INT_MIN);
    });
    withMethod("buy", "(Ljava/lang/String;)V", [](JavaMethodInfo& m) {
        // The argument is a local reference owned by the caller. The call does not consume it, so
        // it is deleted afterwards, while the received std::string lives on.
        engine::JavaObject arg = m.env->newStringUTF("coins_500");
        m.env->callStaticVoidMethod(m.classId, m.methodId, arg);
        m.env->deleteLocalRef(arg);
    });
    EXPECT_EQ(received, "coins_500");

    // Registering again replaces the function behind a method id already handed out.
    JavaMethodInfo info;
    ASSERT_TRUE(bridge_.getStaticMethodInfo(info, kActivity, "negative", "()I"));
    bridge_.registerInt(kActivity, "negative", [] { return -1; });
    // The id is resolved at call time, not at lookup: the same id gave the old function -12345 and
    // now gives -1. Once the method is unregistered, the id stays usable and gives the int
    // default, 0.
    EXPECT_EQ(info.env->callStaticIntMethod(info.classId, info.methodId), -1);
    bridge_.unregister(kActivity, "negative", "()I");
    EXPECT_EQ(info.env->callStaticIntMethod(info.classId, info.methodId), 0);
    info.env->deleteLocalRef(info.classId);
}

TEST_F(NativeHostBridgeTest, StringsKeepTheirText) {
    std::vector<std::string> received;
    bridge_.registerString(kActivity, "share", [&](const std::string& s) { received.push_back(s); });

    struct TextCase {
        const char* text;
        const char* charset;
    };
    // Charset names are accepted in either letter case, and UTF-8 with or without its hyphen. The
    // empty text must give a real, empty string, not null.
    const TextCase kCases[] = {
        {"코인이 부족해요", "UTF-8"},  {"金幣不足，金币不足", "UTF8"},
        {"コインが足りない", "utf-8"}, {"", "UTF-8"},
        {"plain ascii", "US-ASCII"},
    };
    withMethod("share", "(Ljava/lang/String;)V", [&](JavaMethodInfo& m) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(c.text);
            const std::string text = c.text;
            engine::JavaObject bytes = m.env->newByteArray(text.data(), text.size());
            engine::JavaObject str = m.env->newStringFromBytes(bytes, c.charset);
            ASSERT_NE(str, nullptr);
            // Checks the text on both ways out: read back through the environment, and as the
            // registered function receives it.
            EXPECT_EQ(m.env->toUtf8(str), text);
            m.env->callStaticVoidMethod(m.classId, m.methodId, str);
            EXPECT_EQ(received.back(), text);
            m.env->deleteLocalRef(str);
            m.env->deleteLocalRef(bytes);
        }
        engine::JavaObject utf = m.env->newStringUTF("안녕 你好");
        EXPECT_EQ(m.env->toUtf8(utf), "안녕 你好");
        m.env->deleteLocalRef(utf);
        // A null string reads as empty text and logs nothing; the error count further down relies
        // on that.
        EXPECT_EQ(m.env->toUtf8(nullptr), "");
    });

    engine::JavaEnv* env = bridge_.env();
    // In ISO-8859-1 each byte is one character, so 0xE9 is é, which takes two bytes in UTF-8:
    // three bytes go in and five come out.
    engine::JavaObject bytes = env->newByteArray("\xE9t\xE9", 3);
    engine::JavaObject latin = env->newStringFromBytes(bytes, "ISO-8859-1");
    EXPECT_EQ(env->toUtf8(latin), "\xC3\xA9t\xC3\xA9");
    // What it cannot decode as a JVM would, it refuses: a caller naming the GB family fails here too.
    for (const char* charset : {"NO-SUCH-CHARSET", "GB2312", "GBK", "GB18030"})
        EXPECT_EQ(env->newStringFromBytes(bytes, charset), nullptr) << charset;
    // One error for each of the four refused charsets, so the conversions before them logged none.
    // A refusal returns null and leaves no reference to delete.
    EXPECT_EQ(errors_.size(), 4u);
    env->deleteLocalRef(latin);
    env->deleteLocalRef(bytes);
}

// What matters is how many replacements each fault gives, since a different count would change the
// length of the text.
TEST_F(NativeHostBridgeTest, MalformedUtf8BecomesReplacementCharactersAsInJava) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    // A cut but valid beginning counts as one fault, so F0 9F before A gives one replacement and A
    // survives. C0 can never start a sequence, so C0 AF gives two, one for each byte. The first
    // and seventh literals are split because a hex escape would swallow the b or A after it as
    // another digit.
    const Case kCases[] = {
        {"a\xFF"
         "b",
         "a" + r + "b"},
        {"\x80", r},                          // a stray continuation byte
        {"\xE9\x87", r},                      // a cut sequence: one replacement
        {"\xC0\xAF", r + r},                  // overlong
        {"\xED\xA0\x80", r},                  // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // beyond U+10FFFF
        {"\xF0\x9F"
         "A",
         r + "A"},
        {"\xF0\x9F\x8E\xB5 ok", "\xF0\x9F\x8E\xB5 ok"},
    };
    engine::JavaEnv* env = bridge_.env();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        engine::JavaObject bytes = env->newByteArray(c.bytes.data(), c.bytes.size());
        engine::JavaObject str = env->newStringFromBytes(bytes, "UTF-8");
        EXPECT_EQ(env->toUtf8(str), c.text);
        env->deleteLocalRef(str);
        env->deleteLocalRef(bytes);
    }
}

TEST_F(NativeHostBridgeTest, CountsLocalReferencesUntilDeleted) {
    bridge_.registerVoid(kActivity, "showBanner", [] {});
    engine::JavaEnv* env = bridge_.env();
    JavaMethodInfo info;
    ASSERT_TRUE(bridge_.getStaticMethodInfo(info, kActivity, "showBanner", "()V"));
    engine::JavaObject bytes = env->newByteArray("abc", 3);
    engine::JavaObject str = env->newStringFromBytes(bytes, "UTF-8");
    // The class reference, the byte array and the string make three; the method id is not a
    // reference and is not counted.
    EXPECT_EQ(env->liveLocalRefs(), 3u);
    env->deleteLocalRef(bytes);
    env->deleteLocalRef(str);
    env->deleteLocalRef(info.classId);
    EXPECT_EQ(env->liveLocalRefs(), 0u);

    // Use after delete and a double delete are reported, not followed.
    EXPECT_EQ(errors_.size(), 0u);
    // The class reference is already deleted, so the call logs one error and the second deletion
    // another. The live count must stay at zero, or the check in TearDown fails.
    env->callStaticVoidMethod(info.classId, info.methodId);
    env->deleteLocalRef(info.classId);
    EXPECT_EQ(errors_.size(), 2u);
}

// Exceptions stop at the bridge: the caller gets 0 or false and an error is logged. The thrown int
// covers a type outside std::exception, which has no message to report.
TEST_F(NativeHostBridgeTest, ThrowingFunctionGivesTheDefault) {
    bridge_.registerInt(kActivity, "getVersion", []() -> int { throw std::runtime_error("no network"); });
    bridge_.registerBool(kActivity, "isInstalled", []() -> bool { throw 42; });
    withMethod("getVersion", "()I",
               [](JavaMethodInfo& m) { EXPECT_EQ(m.env->callStaticIntMethod(m.classId, m.methodId), 0); });
    withMethod("isInstalled", "()Z", [](JavaMethodInfo& m) {
        EXPECT_FALSE(m.env->callStaticBooleanMethod(m.classId, m.methodId));
    });
    // ASSERT, because the checks below index into the list.
    ASSERT_EQ(errors_.size(), 2u);
    EXPECT_NE(errors_[0].find("getVersion"), std::string::npos);
    EXPECT_NE(errors_[0].find("no network"), std::string::npos);
}

// Four threads look up and call 500 times each while this thread keeps replacing the function.
// Each replacement adds to the same counter, so it doesn't matter which one a call reaches.
TEST_F(NativeHostBridgeTest, HostThreadsCallWhileMethodsChange) {
    std::atomic<int> calls = 0;
    bridge_.registerVoid(kActivity, "tick", [&] { ++calls; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                JavaMethodInfo info;
                // A failed lookup skips its call, so the total below would fall short of 2000.
                // Registering again must therefore replace the entry in one step, with no moment
                // when the method is absent.
                if (!bridge_.getStaticMethodInfo(info, kActivity, "tick", "()V")) continue;
                engine::JavaObject s = info.env->newStringUTF("x");
                info.env->callStaticVoidMethod(info.classId, info.methodId);
                info.env->deleteLocalRef(s);
                info.env->deleteLocalRef(info.classId);
            }
        });
    }
    for (int i = 0; i < 200; ++i) bridge_.registerVoid(kActivity, "tick", [&] { ++calls; });
    // The threads use the counter and the bridge, so they have to end before the total is read and
    // TearDown counts references.
    for (auto& t : threads) t.join();
    EXPECT_EQ(calls.load(), 2000);
}

}  // namespace
