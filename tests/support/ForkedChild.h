#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <functional>

namespace test {

// A child process that reports to the test through a pipe: `child` runs in the fork with the write
// end and should end the process itself (an _exit or a kill; _exit(0) follows if it returns); the
// parent gets the pid and the read end. pid is -1 when the pipe or the fork failed.
struct ForkedChild {
    pid_t pid = -1;
    int fromChild = -1;
};

inline ForkedChild forkWithPipe(const std::function<void(int toParent)>& child) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return {};
    }
    if (pid == 0) {
        close(fds[0]);
        child(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

}  // namespace test
