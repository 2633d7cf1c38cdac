// The cost of one host call of each shape, as the game makes it (lookup, call, release of the class
// reference), through the desktop host's NativeHostBridge and through real JNI into a JVM.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/services/NativeHostBridge.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "host/desktop/DesktopHost.h"

#ifdef LUMO_BENCH_JNI
#include "engine/jni/JniBridge.h"
#endif

namespace {

const char* const kClass = AppActivityClassName;

// The values double as indexes into the tables in callOnce and as the benchmarks' range argument,
// so their order must match both.
enum class Shape { VoidVoid, VoidBool, VoidInt, StringVoid };

void callOnce(engine::JavaBridge& bridge, Shape shape, const std::string& text) {
    static const char* const names[] = {"showAd", "isNetwork", "IsNewVersionAvailable", "FBPostWithDialog"};
    static const char* const signatures[] = {"()V", "()Z", "()I", "(Ljava/lang/String;)V"};
    auto index = static_cast<int>(shape);
    engine::JavaMethodInfo info;
    // On a failed lookup there is nothing to call and no class reference to release.
    if (!bridge.getStaticMethodInfo(info, kClass, names[index], signatures[index])) {
        return;
    }
    switch (shape) {
        case Shape::VoidVoid:
            info.env->callStaticVoidMethod(info.classId, info.methodId);
            break;
        case Shape::VoidBool:
            benchmark::DoNotOptimize(info.env->callStaticBooleanMethod(info.classId, info.methodId));
            break;
        case Shape::VoidInt:
            benchmark::DoNotOptimize(info.env->callStaticIntMethod(info.classId, info.methodId));
            break;
        case Shape::StringVoid: {
            // The text crosses as raw bytes with a named charset, and both temporaries are
            // released here. A native loop that doesn't return to Java gets no automatic cleanup
            // of local references, so they would pile up with each iteration.
            engine::JavaObject bytes = info.env->newByteArray(text.data(), text.size());
            engine::JavaObject string = info.env->newStringFromBytes(bytes, "UTF-8");
            info.env->deleteLocalRef(bytes);
            info.env->callStaticVoidMethod(info.classId, info.methodId, string);
            info.env->deleteLocalRef(string);
            break;
        }
    }
    info.env->deleteLocalRef(info.classId);
}

// kIsRate divides the value by the elapsed seconds and kInvert flips the result, leaving
// microseconds per call: 2,000,000 iterations in 1 s give 2 / 1, inverted to 0.5.
void report(benchmark::State& state) {
    state.counters["us_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DesktopHostCall(benchmark::State& state) {
    engine::NativeHostBridge bridge;
    host::DesktopHostOptions options;
    options.classPath = kClass;
    options.recording = true;
    host::DesktopHost host(bridge, options, {});
    auto shape = static_cast<Shape>(state.range(0));
    const std::string text = "Lumo 루모 露莫";
    int n = 0;
    for (auto _ : state) {
        callOnce(bridge, shape, text);
        // The clearing stays inside the timed loop, its cost spread over 10,000 calls.
        if (++n == 10000) {  // keep the call record from growing without bound
            n = 0;
            host.clearCalls();
        }
    }
    report(state);
}
// DenseRange includes both ends, so this registers four runs, one for each Shape from 0 to 3.
BENCHMARK(BM_DesktopHostCall)->DenseRange(0, 3)->ArgNames({"shape"});

#ifdef LUMO_BENCH_JNI
JavaVM* startJvm() {
    // A process can create only one JVM, so the static initializer runs once and later runs share
    // its result, including a null after a failure.
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + LUMO_HOST_JAR;
        // The option points into classPath's own buffer, which must stay alive and unchanged until
        // JNI_CreateJavaVM returns.
        JavaVMOption options[] = {{classPath.data(), nullptr}};
        JavaVMInitArgs args{JNI_VERSION_1_8, 1, options, JNI_FALSE};
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            return static_cast<JavaVM*>(nullptr);
        }
        return created;
    }();
    return vm;
}

void BM_JniCall(benchmark::State& state) {
    JavaVM* vm = startJvm();
    if (vm == nullptr) {
        state.SkipWithError("no JVM");
        return;
    }
    // Static, so the runs for all four shapes share one bridge on the one JVM.
    static engine::JniBridge bridge(vm, kClass);
    JNIEnv* env = bridge.jniEnv();
    jclass cls = env->FindClass("org/lumo/game/AppActivity");
    jmethodID take = env->GetStaticMethodID(cls, "takeCalls", "()[Ljava/lang/String;");
    auto shape = static_cast<Shape>(state.range(0));
    const std::string text = "Lumo 루모 露莫";
    int n = 0;
    for (auto _ : state) {
        callOnce(bridge, shape, text);
        if (++n == 10000) {
            n = 0;
            // Fetching the record is a JNI call itself, so it is kept out of the measured time.
            state.PauseTiming();
            env->DeleteLocalRef(env->CallStaticObjectMethod(cls, take));
            state.ResumeTiming();
        }
    }
    // Takes what the last calls left, up to 9,999 of them, before the next shape runs.
    env->DeleteLocalRef(env->CallStaticObjectMethod(cls, take));
    env->DeleteLocalRef(cls);
    report(state);
}
BENCHMARK(BM_JniCall)->DenseRange(0, 3)->ArgNames({"shape"});
#endif

}  // namespace

BENCHMARK_MAIN();
