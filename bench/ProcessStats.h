#pragma once
// Whole-process figures for the benchmarks: CPU of every thread (the GL driver draws on threads of
// its own), the calling thread's CPU, and resident memory.
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstring>

namespace bench {

// User and system CPU seconds of the whole process so far.
inline double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// CPU seconds of the calling thread so far.
inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A field of /proc/self/status in MiB ("VmHWM" peak resident, "VmRSS" resident now); 0 if unknown.
inline double statusMegabytes(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            std::sscanf(line + n + 1, "%lf", &kb);
            break;
        }
    }
    std::fclose(f);
    return kb / 1024.0;
}

// Resets the peak so VmHWM measures from now on (Linux: writing 5 to clear_refs).
inline void resetPeakMemory() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

}  // namespace bench
