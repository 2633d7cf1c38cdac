// The host bridge over real JNI: a JVM started here with AppActivity on its class path, the game
// library loaded into it (its JNI_OnLoad makes the bridge), and a headless Director on that bridge.
#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/jni/JniBridge.h"
#include "engine/scene/Application.h"
#include "game/bridge/AdmobHelper.h"
#include "game/bridge/FBData.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/GameData.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/Startup.h"
#include "tests/support/HeadlessHarness.h"

// The JVM uses SIGSEGV internally (safepoints, null checks): AddressSanitizer must let it through.
// Its own allocations live until exit, and zlib state is owned by Java objects LSan cannot see.
extern "C" const char* __asan_default_options() {
    // The sanitizer runtime looks this function up by name at start-up, so it needs C linkage and
    // this exact spelling. With handle_segv=0 AddressSanitizer installs no SIGSEGV handler of its
    // own, and the second option lets the JVM install one.
    return "handle_segv=0:allow_user_segv_handler=1";
}
// One suppression a line, each matched against the frames of a leak's stack, so a leak is ignored
// only when one of these libraries took part in the allocation.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjli.so\nleak:libjava.so\nleak:libzip.so\nleak:libz.so\n";
}

namespace {

// Slashes rather than dots, the form FindClass takes.
constexpr const char* kActivity = "org/lumo/game/AppActivity";

// Everything the JVM prints (with -Xcheck:jni: misuse of JNI and local reference overflow).
std::mutex gJvmOutputMutex;
// Guarded by gJvmOutputMutex, because the JVM may print from its own threads while the test reads.
std::string gJvmOutput;

// The JVM calls this in place of vfprintf, for whichever stream it would have written to. A single
// message longer than 2047 bytes is cut to fit the buffer, while the return value is still the
// full length, as vfprintf's callers expect.
jint JNICALL captureJvmOutput(FILE* /*stream*/, const char* format, va_list args) {
    char buffer[2048];
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    std::lock_guard lock(gJvmOutputMutex);
    gJvmOutput += buffer;
    return n;
}

// Empties the buffer under the same lock that reads it, so no message is lost or returned twice.
std::string takeJvmOutput() {
    std::lock_guard lock(gJvmOutputMutex);
    return std::exchange(gJvmOutput, {});
}

// Filled in by startJvm. A JNIEnv belongs to one thread, so this one and every helper that uses it
// may be used only from the thread that first called startJvm.
JNIEnv* mainEnv = nullptr;

// One JVM per process (HotSpot cannot make a second); each test runs in its own process.
JavaVM* startJvm() {
    // The static initialiser runs once, and later calls return the same pointer. A failed creation
    // is remembered as null too and is not tried again.
    static JavaVM* vm = [] {
        // Kept in a named, mutable string because the option holds a plain char pointer into it,
        // which must stay valid until JNI_CreateJavaVM returns.
        std::string classPath = std::string("-Djava.class.path=") + LUMO_JAVA_CLASS_PATH;
        JavaVMOption options[] = {
            {classPath.data(), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureJvmOutput)},
        };
        // The 3 must match the number of options above. JNI_FALSE makes the JVM refuse to start on
        // an option it does not know, rather than run without the checks.
        JavaVMInitArgs args{JNI_VERSION_1_8, 3, options, JNI_FALSE};
        JavaVM* created = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&mainEnv), &args) != JNI_OK) {
            return static_cast<JavaVM*>(nullptr);
        }
        // Load the game library the way the host does: System.load from a class of the app's loader.
        jclass driver = mainEnv->FindClass("org/lumo/game/HostTestDriver");
        jmethodID load = mainEnv->GetStaticMethodID(driver, "load", "(Ljava/lang/String;)V");
        jstring path = mainEnv->NewStringUTF(LUMO_JNI_GAME);
        mainEnv->CallStaticVoidMethod(driver, load, path);
        // A failed load is only printed and cleared here, and the JVM is still returned. The
        // fixture notices it because JniBridge::loaded() is then null.
        if (mainEnv->ExceptionCheck()) {
            mainEnv->ExceptionDescribe();
            mainEnv->ExceptionClear();
        }
        mainEnv->DeleteLocalRef(path);
        mainEnv->DeleteLocalRef(driver);
        return created;
    }();
    return vm;
}

// ---- access to AppActivity's test fields and record, from the test's main thread
void expectNoJavaException() {
    // Cleared before the failure is added, since most JNI calls are not allowed while an exception
    // is pending. ADD_FAILURE does not stop the test, so the calling helper carries on with
    // whatever value the Java call gave.
    if (mainEnv->ExceptionCheck()) {
        mainEnv->ExceptionDescribe();
        mainEnv->ExceptionClear();
        ADD_FAILURE() << "a test helper's Java call threw";
    }
}

// Returns a new local reference that the caller must delete. With no Java method on this thread's
// stack, FindClass uses the system class loader, which sees the class path given in startJvm.
jclass activity() {
    return mainEnv->FindClass(kActivity);
}

void setStaticInt(const char* field, int value) {
    jclass cls = activity();
    mainEnv->SetStaticIntField(cls, mainEnv->GetStaticFieldID(cls, field, "I"), value);
    mainEnv->DeleteLocalRef(cls);
}

void setStaticBool(const char* field, bool value) {
    jclass cls = activity();
    mainEnv->SetStaticBooleanField(cls, mainEnv->GetStaticFieldID(cls, field, "Z"),
                                   value ? JNI_TRUE : JNI_FALSE);
    mainEnv->DeleteLocalRef(cls);
}

// Names the host method that is to throw. The tests pass an empty string to have none of them
// throw.
void setThrowIn(const char* method) {
    jclass cls = activity();
    jstring name = mainEnv->NewStringUTF(method);
    mainEnv->SetStaticObjectField(cls, mainEnv->GetStaticFieldID(cls, "throwIn", "Ljava/lang/String;"), name);
    mainEnv->DeleteLocalRef(name);
    mainEnv->DeleteLocalRef(cls);
}

// Hands over the host calls recorded since the last take, in order. Tests compare the whole list,
// so a call that nobody expected fails them just as a missing one does.
std::vector<std::string> takeCalls() {
    jclass cls = activity();
    jmethodID take = mainEnv->GetStaticMethodID(cls, "takeCalls", "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(mainEnv->CallStaticObjectMethod(cls, take));
    // Must come before the array is touched: after a throw the result is not usable, and the
    // pending exception would make the next JNI call a misuse that -Xcheck:jni reports.
    expectNoJavaException();
    std::vector<std::string> calls;
    jsize n = mainEnv->GetArrayLength(array);
    calls.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(mainEnv->GetObjectArrayElement(array, i));
        calls.push_back(engine::jstringToUtf8(mainEnv, s));
        // This thread never returns to Java, which is what would normally free local references,
        // so each element is released inside the loop instead of piling up.
        mainEnv->DeleteLocalRef(s);
    }
    mainEnv->DeleteLocalRef(array);
    mainEnv->DeleteLocalRef(cls);
    return calls;
}

// The signature must name two String parameters and a void result, because both strings are always
// passed and nothing is read back.
void callDriver(const char* name, const char* signature, const std::string& a, const std::string& b) {
    jclass driver = mainEnv->FindClass("org/lumo/game/HostTestDriver");
    jmethodID method = mainEnv->GetStaticMethodID(driver, name, signature);
    // Goes through the engine's converter because NewStringUTF reads modified UTF-8, which differs
    // from standard UTF-8 for NUL and for characters outside the BMP.
    jstring ja = engine::utf8ToJstring(mainEnv, a);
    jstring jb = engine::utf8ToJstring(mainEnv, b);
    mainEnv->CallStaticVoidMethod(driver, method, ja, jb);
    expectNoJavaException();
    mainEnv->DeleteLocalRef(ja);
    mainEnv->DeleteLocalRef(jb);
    mainEnv->DeleteLocalRef(driver);
}

// Returns the total the Java side paid. Callers step one frame afterwards and expect that whole
// total, so they rely on all payments having been handed over by the time this returns.
long long payFromJavaThreads(int threads, int perThread) {
    jclass driver = mainEnv->FindClass("org/lumo/game/HostTestDriver");
    jmethodID pay = mainEnv->GetStaticMethodID(driver, "payFromThreads", "(II)J");
    jlong sum = mainEnv->CallStaticLongMethod(driver, pay, threads, perThread);
    expectNoJavaException();
    mainEnv->DeleteLocalRef(driver);
    return sum;
}

// A static int method of AppActivity (purchaseCompleted, redeliverPending, pendingPurchases).
int activityInt(const char* method, const char* signature, int argument = 0) {
    jclass cls = activity();
    jmethodID m = mainEnv->GetStaticMethodID(cls, method, signature);
    // The argument is passed even for methods declared "()I". The call is variadic and reads only
    // as many values as the signature names, so the extra one is ignored.
    jint value = mainEnv->CallStaticIntMethod(cls, m, argument);
    expectNoJavaException();
    mainEnv->DeleteLocalRef(cls);
    return value;
}

// The result is one of the kPay answers below: recorded, to be tried again, or refused.
int purchaseCompleted(int coins) {
    return activityInt("purchaseCompleted", "(I)I", coins);
}
// Returns how many purchases are still waiting after the attempt, so 0 means that all were taken.
int redeliverPending() {
    return activityInt("redeliverPending", "()I");
}
int pendingPurchases() {
    return activityInt("pendingPurchases", "()I");
}

// AppActivity's answers of nativePaySuccess.
constexpr int kPayRecorded = 1, kPayRetry = 0, kPayRefused = -1;

// Deliveries again only when a test asks (redeliverPending), not on the host's timer.
void redeliverOnlyWhenAsked() {
    jclass cls = activity();
    mainEnv->SetStaticLongField(cls, mainEnv->GetStaticFieldID(cls, "redeliverMillis", "J"), 0);
    mainEnv->DeleteLocalRef(cls);
}

// Asks the Java driver for the amount of one purchase, so that the expected messages are built
// from the same rule that made the payments and not from a copy of it.
int javaAmount(int thread, int i) {
    jclass driver = mainEnv->FindClass("org/lumo/game/HostTestDriver");
    jmethodID amount = mainEnv->GetStaticMethodID(driver, "amount", "(II)I");
    jint value = mainEnv->CallStaticIntMethod(driver, amount, thread, i);
    expectNoJavaException();
    mainEnv->DeleteLocalRef(driver);
    return value;
}

// A headless Director whose Java bridge is the one the game library made at JNI_OnLoad.
class JniBridgeTest : public ::testing::Test {
protected:
    // Static because it runs while the harness member is being initialised, before SetUp. This is
    // also where the JVM gets started, since the bridge must exist before the Director is built on
    // it.
    static test::HarnessOptions options() {
        test::HarnessOptions o;
        JavaVM* vm = startJvm();
        o.javaBridge = vm != nullptr ? engine::JniBridge::loaded() : nullptr;
        return o;
    }

    void SetUp() override {
        // A fatal check, so the setup below and the test body do not run without a bridge.
        ASSERT_NE(engine::JniBridge::loaded(), nullptr)
            << "the JVM did not start or did not load " << LUMO_JNI_GAME;
        GameData::getInstance()->resetRunState();
        setStaticBool("network", true);
        setStaticInt("newVersion", 0);
        setThrowIn("");
        // These two come last to throw away host calls and JVM output left from starting up, so
        // that each test compares only what it caused itself.
        takeCalls();
        takeJvmOutput();
    }

    // These checks hold for every test of the fixture, including those that provoke missing
    // methods and Java exceptions: such paths must also clear the exception and release their
    // references.
    void TearDown() override {
        EXPECT_FALSE(mainEnv->ExceptionCheck()) << "a Java exception was left pending";
        EXPECT_EQ(takeJvmOutput(), "") << "the JVM (-Xcheck:jni) reported misuse";
        EXPECT_EQ(bridge().env()->liveLocalRefs(), 0u);
    }

    static engine::JniBridge& bridge() { return *engine::JniBridge::loaded(); }

    test::HeadlessHarness harness{options()};
    SDKInterfaceJNI* sdk = SDKInterfaceJNI::getInstance();
};

TEST_F(JniBridgeTest, LoadingTheLibraryRanTheStartUpHook) {
    engine::Application* app = engine::Application::getInstance();
    ASSERT_NE(app, nullptr) << "no application delegate after the library's load";
    EXPECT_NE(dynamic_cast<AppDelegate*>(app), nullptr);
    EXPECT_EQ(app, &lumoStartup()) << "one delegate for the process";
}

TEST_F(JniBridgeTest, EachCallShapeReachesTheJavaMethod) {
    sdk->CallJavaVoidVoid("showAd");
    EXPECT_TRUE(sdk->CallJavaVoidBool("isNetwork"));
    setStaticBool("network", false);
    EXPECT_FALSE(sdk->CallJavaVoidBool("isNetwork"));
    // One above the smallest int. A value this far out would show any narrowing or loss of sign on
    // the way from Java.
    setStaticInt("newVersion", -2147483647);
    EXPECT_EQ(sdk->CallJavaVoidInt("IsNewVersionAvailable"), -2147483647)
        << "a negative int arrives unchanged";
    setStaticInt("newVersion", 3);
    EXPECT_EQ(sdk->CallJavaVoidInt("IsNewVersionAvailable"), 3);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"showAd", "isNetwork", "isNetwork",
                                                     "IsNewVersionAvailable", "IsNewVersionAvailable"}));

    // Strings are built from UTF-8 bytes: empty, Korean, Chinese and a character outside the BMP intact.
    const std::string texts[] = {"", "Lumo", "금화 945 지급 — 루모", "恭喜獲得945金幣，我答對了！",
                                 "🎵 K-pop"};
    std::vector<std::string> expected;
    for (const std::string& text : texts) {
        sdk->CallJavaStringVoid("FBPostWithDialog", text);
        // The host records the method name, a colon and the text, so the empty string is expected
        // as "FBPostWithDialog:" with nothing after it.
        expected.push_back("FBPostWithDialog:" + text);
    }
    EXPECT_EQ(takeCalls(), expected);
}

TEST_F(JniBridgeTest, FacebookAndBannerGoThroughTheHost) {
    setStaticBool("loggedIn", false);
    EXPECT_FALSE(FBData::getInstance()->getIsFBLogined());
    sdk->CallJavaVoidVoid("FBLogin");
    EXPECT_TRUE(FBData::getInstance()->getIsFBLogined());
    // Hiding first puts the flag in a known state, so the later true can only come from showAd.
    AdmobHelper::hideAd();
    EXPECT_FALSE(AdmobHelper::isAdShowing);
    AdmobHelper::showAd();
    EXPECT_TRUE(AdmobHelper::isAdShowing);
    // getIsFBLogined appears twice because the login state is asked of the host on each query and
    // not remembered on the native side.
    EXPECT_EQ(takeCalls(),
              (std::vector<std::string>{"getIsFBLogined", "FBLogin", "getIsFBLogined", "hideAd", "showAd"}));
}

TEST_F(JniBridgeTest, AMissingMethodGivesTheDefaultAndLeavesNoException) {
    // Wrong names, and right names under the wrong signature.
    sdk->CallJavaVoidVoid("noSuchMethod");
    EXPECT_FALSE(sdk->CallJavaVoidBool("noSuchMethod"));
    EXPECT_EQ(sdk->CallJavaVoidInt("noSuchMethod"), 0);
    sdk->CallJavaStringVoid("noSuchMethod", "text");
    // From here the names exist but the shapes do not match: a String method called without one, a
    // void method given one, and the bool and int getters swapped.
    sdk->CallJavaVoidVoid("FBPostWithDialog");
    sdk->CallJavaStringVoid("showAd", "text");
    EXPECT_FALSE(sdk->CallJavaVoidBool("IsNewVersionAvailable"));
    EXPECT_EQ(sdk->CallJavaVoidInt("isNetwork"), 0);
    EXPECT_FALSE(mainEnv->ExceptionCheck());
    // Nothing recorded proves that no mismatched call reached a Java method by accident.
    EXPECT_TRUE(takeCalls().empty());

    engine::JavaMethodInfo info;
    EXPECT_FALSE(bridge().getStaticMethodInfo(info, "org/lumo/game/NoSuchClass", "showAd", "()V"));
    EXPECT_EQ(info.classId, nullptr);
    EXPECT_FALSE(mainEnv->ExceptionCheck());
}

TEST_F(JniBridgeTest, AMethodThatThrowsGivesTheDefaultAndIsLogged) {
    struct Case {
        const char* method;
        std::function<void()> call;
    };
    // A value other than the default, so the 0 expected below can only come from the failure path.
    // The network flag is true from SetUp for the same reason.
    setStaticInt("newVersion", 9);
    const Case cases[] = {
        {"showAd", [&] { sdk->CallJavaVoidVoid("showAd"); }},
        {"isNetwork", [&] { EXPECT_FALSE(sdk->CallJavaVoidBool("isNetwork")); }},
        {"IsNewVersionAvailable", [&] { EXPECT_EQ(sdk->CallJavaVoidInt("IsNewVersionAvailable"), 0); }},
        {"FBPostWithDialog", [&] { sdk->CallJavaStringVoid("FBPostWithDialog", "텍스트"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        setThrowIn(c.method);
        // Cleared for each case so that a line logged by an earlier one cannot satisfy the check.
        // For showAd the expected text is "IllegalStateException: host method showAd failed".
        harness.clearLog();
        c.call();
        EXPECT_FALSE(mainEnv->ExceptionCheck());
        EXPECT_TRUE(
            harness.logged("IllegalStateException: host method " + std::string(c.method) + " failed"));
    }
    setThrowIn("");
    EXPECT_TRUE(sdk->CallJavaVoidBool("isNetwork")) << "calls after an exception work as before";
}

TEST_F(JniBridgeTest, IsOfflineWithAHostThatLacksIsNetwork) {
    EXPECT_TRUE(GameData::getInstance()->isNetWork());
    const char* activity = AppActivityClassName;
    // Points the game's calls at another host class. The helpers here use kActivity and are not
    // affected. The old pointer is put back before the test ends, because it is a global that
    // outlives this test body.
    AppActivityClassName = "org/lumo/game/BareActivity";
    EXPECT_FALSE(GameData::getInstance()->isNetWork());
    AppActivityClassName = activity;
    EXPECT_FALSE(mainEnv->ExceptionCheck());
}

TEST_F(JniBridgeTest, NativeThreadsFindTheHostClassThroughItsLoader) {
    setStaticInt("newVersion", 4);
    int answer = 0;
    bool network = false;
    std::thread worker([&] {
        // A natively attached thread: FindClass alone would only see the system classes.
        answer = sdk->CallJavaVoidInt("IsNewVersionAvailable");
        network = sdk->CallJavaVoidBool("isNetwork");
    });
    // The worker writes both results through references, so they may be read only after the join.
    worker.join();
    EXPECT_EQ(answer, 4);
    EXPECT_TRUE(network);
}

TEST_F(JniBridgeTest, MessageBoxFromAJavaThreadShowsOnTheMainThread) {
    // The text goes first and the title second. Both calls are made before any frame runs, and the
    // checks below expect the boxes in the order of the calls.
    callDriver("messageBoxFromThread", "(Ljava/lang/String;Ljava/lang/String;)V", "연결되었습니다 网络",
               "데이터");
    callDriver("messageBoxFromThread", "(Ljava/lang/String;Ljava/lang/String;)V", "no title", "");
    EXPECT_TRUE(harness.messageBoxes().empty()) << "presented at the next frame";
    harness.step();
    ASSERT_EQ(harness.messageBoxes().size(), 2u);
    EXPECT_EQ(harness.messageBoxes()[0].text, "연결되었습니다 网络");
    EXPECT_EQ(harness.messageBoxes()[0].title, "데이터");
    EXPECT_EQ(harness.messageBoxes()[1].text, "no title");
    EXPECT_EQ(harness.messageBoxes()[1].title, "");
}

// Reads and clears the coins-changed flag each frame, as the coin-showing scenes do.
class CoinWatcher : public engine::Scene {
public:
    // The scene is handed to the autorelease pool, so the caller must give it to the Director
    // before the pool drains. The tests keep only a raw pointer, which stays valid while the
    // Director holds the scene.
    static CoinWatcher* create() {
        auto* scene = new CoinWatcher();
        scene->init();
        scene->autorelease();
        return scene;
    }
    bool init() override {
        scheduleUpdate();
        return true;
    }
    void update(float) override {
        // The flag carries no count: however many credits arrive between two updates, a single
        // entry is added, holding the balance at that moment.
        if (GameData::getInstance()->isCoinChanged) {
            GameData::getInstance()->isCoinChanged = false;
            seen.push_back(GameData::getInstance()->getUserCoin());
        }
    }
    std::vector<int> seen;
};

TEST_F(JniBridgeTest, PurchasesFromJavaThreadsCreditExactlyTheirSum) {
    GameData* data = GameData::getInstance();
    data->languageCode = "EN";
    auto* watcher = CoinWatcher::create();
    harness.director().runWithScene(watcher);
    harness.step();
    // Read after the first step, so that the scene is already running and anything pending at the
    // start is not counted as part of the purchases.
    int before = data->getUserCoin();

    long long sum = payFromJavaThreads(4, 250);
    EXPECT_EQ(data->getUserCoin(), before) << "credits happen on the main thread";
    harness.step();
    EXPECT_EQ(data->getUserCoin(), before + sum);
    EXPECT_TRUE(watcher->seen.empty()) << "this frame's update ran before the handover";
    harness.step();
    // A single entry for all 1000 purchases (4 threads of 250), because they were credited in one
    // handover.
    EXPECT_EQ(watcher->seen, std::vector<int>{static_cast<int>(before + sum)})
        << "the scene sees it on the next frame";

    // Each credit is followed by its own message.
    std::map<std::string, int> expected;
    // Counted by text rather than listed in order, since the threads interleave freely and several
    // purchases may have the same amount.
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 250; ++i) {
            ++expected["Received " + std::to_string(javaAmount(t, i)) + " coins"];
        }
    }
    std::map<std::string, int> shown;
    for (const auto& box : harness.messageBoxes()) {
        EXPECT_EQ(box.title, "Message");
        ++shown[box.text];
    }
    EXPECT_EQ(shown, expected);
}

TEST_F(JniBridgeTest, APurchaseUnderALanguageWithoutAMessageIsCreditedSilently) {
    GameData* data = GameData::getInstance();
    // A code with no purchase message. The coins must not depend on there being a text to show.
    data->languageCode = "XX";
    int before = data->getUserCoin();
    long long sum = payFromJavaThreads(2, 5);
    harness.step();
    EXPECT_EQ(data->getUserCoin(), before + sum);
    EXPECT_TRUE(harness.messageBoxes().empty());
}

TEST_F(JniBridgeTest, PurchasesFromJavaThreadsWhileFramesRunBalanceTheLedger) {
    GameData* data = GameData::getInstance();
    data->languageCode = "EN";
    redeliverOnlyWhenAsked();
    auto* watcher = CoinWatcher::create();
    harness.director().runWithScene(watcher);
    harness.step();
    const int start = data->getUserCoin();

    jclass driver = mainEnv->FindClass("org/lumo/game/HostTestDriver");
    jmethodID startBuying = mainEnv->GetStaticMethodID(driver, "startBuying", "(II)J");
    jmethodID buying = mainEnv->GetStaticMethodID(driver, "buying", "()Z");
    jmethodID recorded = mainEnv->GetStaticMethodID(driver, "recordedAnswers", "()I");
    constexpr int kThreads = 8, kEach = 300;
    // Returns the total to expect while the threads are still buying, unlike payFromJavaThreads,
    // so the loop below runs frames alongside them.
    const jlong credits = mainEnv->CallStaticLongMethod(driver, startBuying, kThreads, kEach);
    expectNoJavaException();
    // Frames run, and credit, while the Java threads buy.
    for (;;) {
        const bool more = mainEnv->CallStaticBooleanMethod(driver, buying);
        expectNoJavaException();
        if (!more) break;
        harness.step();
    }
    // Purchases may have come in after the loop's last frame, or with no frame run at all, so one
    // more is needed before counting.
    harness.step();
    const jint answers = mainEnv->CallStaticIntMethod(driver, recorded);
    expectNoJavaException();
    mainEnv->DeleteLocalRef(driver);

    EXPECT_EQ(answers, kThreads * kEach) << "every purchase was recorded and acknowledged";
    EXPECT_EQ(pendingPurchases(), 0);
    EXPECT_EQ(data->getUserCoin(), start + credits);
    EXPECT_EQ(harness.messageBoxes().size(), size_t(kThreads * kEach));
    // A record stays on disk only until its coins are credited. One left here would be a purchase
    // still owed.
    EXPECT_TRUE(harness.store().recordedPurchases().empty());
    // The watcher's update runs before the credits within a frame, so it needs another frame to
    // see the last of them. Only its final value is checked, as the number of entries depends on
    // timing.
    harness.step();
    ASSERT_FALSE(watcher->seen.empty());
    EXPECT_EQ(watcher->seen.back(), start + credits);
}

TEST_F(JniBridgeTest, TheJavaHostKeepsWhatTheGameCouldNotRecordAndDeliversItAgain) {
    GameData* data = GameData::getInstance();
    data->languageCode = "EN";
    redeliverOnlyWhenAsked();
    const int start = data->getUserCoin();
    // Casting to a reference throws std::bad_cast if the harness uses another kind of store, so
    // the test cannot go on without the SQLite switch it needs.
    auto& store = dynamic_cast<engine::SqliteKeyValueStore&>(harness.store());

    // With query_only set, SQLite refuses every write on this connection while reads still work.
    ASSERT_TRUE(store.executeForTesting("PRAGMA query_only=1"));  // as a read-only or full disk
    EXPECT_EQ(purchaseCompleted(300), kPayRetry);
    EXPECT_EQ(purchaseCompleted(-300), kPayRefused) << "refused, and not kept";
    EXPECT_EQ(pendingPurchases(), 1);
    EXPECT_EQ(redeliverPending(), 1) << "still not recorded";
    harness.step();
    EXPECT_EQ(data->getUserCoin(), start) << "nothing credited that is not on disk";
    EXPECT_TRUE(harness.messageBoxes().empty());

    ASSERT_TRUE(store.executeForTesting("PRAGMA query_only=0"));
    // The kept 300 is now recorded and leaves the host's queue. The coins follow only with the
    // next frame, which is why the step comes before the balance check.
    EXPECT_EQ(redeliverPending(), 0);
    harness.step();
    EXPECT_EQ(data->getUserCoin(), start + 300);
    ASSERT_EQ(harness.messageBoxes().size(), 1u);
    EXPECT_EQ(harness.messageBoxes()[0].text, "Received 300 coins");
    // With an empty queue this must do nothing. The balance after another frame shows that the
    // purchase was not delivered a second time.
    EXPECT_EQ(redeliverPending(), 0);
    harness.step();
    EXPECT_EQ(data->getUserCoin(), start + 300) << "credited once";
}

TEST_F(JniBridgeTest, TheJavaHostsTimerDeliversAgainOnItsOwn) {
    GameData* data = GameData::getInstance();
    data->languageCode = "EN";
    const int start = data->getUserCoin();
    jclass cls = activity();
    // Five milliseconds between attempts, so the timer may fire several times while the store is
    // still read-only. Those attempts must leave the purchase waiting.
    mainEnv->SetStaticLongField(cls, mainEnv->GetStaticFieldID(cls, "redeliverMillis", "J"), 5);
    mainEnv->DeleteLocalRef(cls);
    auto& store = dynamic_cast<engine::SqliteKeyValueStore&>(harness.store());
    ASSERT_TRUE(store.executeForTesting("PRAGMA query_only=1"));
    EXPECT_EQ(purchaseCompleted(1725), kPayRetry);
    // Writes are allowed again only after the first answer was a retry. From then on the test
    // calls nothing but pendingPurchases, so an empty queue is the timer's work.
    ASSERT_TRUE(store.executeForTesting("PRAGMA query_only=0"));
    // No frame runs meanwhile: recording needs none, only the credit waits for one.
    for (int i = 0; i < 10000 && pendingPurchases() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The wait gives up after 10000 sleeps of at least a millisecond, so a timer that never fires
    // fails here after ten seconds or more instead of hanging.
    EXPECT_EQ(pendingPurchases(), 0) << "the timer did not deliver it again";
    harness.step();
    EXPECT_EQ(data->getUserCoin(), start + 1725);
    // Sets the interval back to zero so that the timer does not keep working after the test.
    redeliverOnlyWhenAsked();
}

TEST_F(JniBridgeTest, ManyCallsInOneNativeFrameDoNotOverflowTheLocalReferences) {
    // All on this thread without returning to Java: every reference must be deleted as it goes.
    // -Xcheck:jni reports a frame that outgrows its capacity (checked in TearDown).
    for (int i = 0; i < 25000; ++i) {
        sdk->CallJavaVoidVoid("showAd");
        (void)sdk->CallJavaVoidBool("isNetwork");
        (void)sdk->CallJavaVoidInt("IsNewVersionAvailable");
        sdk->CallJavaStringVoid("FBPostWithDialog", "루모");
        // The Java side stores a string for each call, 20000 in 5000 passes, so the record is
        // emptied now and then to keep it from growing to 100000.
        if (i % 5000 == 0) {
            takeCalls();
        }
    }
    takeCalls();
    EXPECT_EQ(bridge().env()->liveLocalRefs(), 0u);
}

// No fixture: the library is loaded, but no Director exists yet.
TEST(JniBeforeTheGameStarts, APurchaseWaitsInTheJavaHostUntilTheGameCanRecordIt) {
    ASSERT_NE(startJvm(), nullptr);
    // The whole test rests on this: a Director left by something earlier would let the purchase be
    // recorded at once.
    ASSERT_FALSE(engine::Director::exists());
    redeliverOnlyWhenAsked();
    EXPECT_EQ(purchaseCompleted(945), kPayRetry);
    EXPECT_EQ(pendingPurchases(), 1);

    // The harness is built by hand, and only now, because the fixture would have made the Director
    // before the purchase could be attempted.
    test::HarnessOptions o;
    o.javaBridge = engine::JniBridge::loaded();
    test::HeadlessHarness harness(o);
    GameData* data = GameData::getInstance();
    data->resetRunState();
    data->languageCode = "EN";
    // No frame has run yet, so this shows that recording alone is enough for the host to drop its
    // copy. The credit waits for the step below.
    EXPECT_EQ(redeliverPending(), 0);
    EXPECT_EQ(harness.store().recordedPurchases().size(), 1u) << "on disk before the host was told";
    harness.step();
    // The run state was reset above, so the balance is the starting amount plus this one purchase.
    EXPECT_EQ(data->getUserCoin(), GameData::kStartingCoins + 945);
    ASSERT_EQ(harness.messageBoxes().size(), 1u);
    EXPECT_EQ(harness.messageBoxes()[0].text, "Received 945 coins");
    // The fixture's TearDown does not run for this test, so the JVM's output is checked here.
    EXPECT_EQ(takeJvmOutput(), "");
}

}  // namespace
