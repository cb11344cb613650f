#pragma once
// Crash tests: a child process does some work over and over and is killed with
// SIGKILL at a chosen moment after it has finished its first unit of work, so
// that the parent can check what the kill left on disk.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace testsupport {

/// In the child: tells the parent, once, that the first unit of work is done
/// (writes one byte to the pipe end `ready`, closes it and sets it to -1).
inline void signalReady(int& ready) {
    if (ready < 0) return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t sent = ::write(ready, &byte, 1);
    ::close(ready);
    ready = -1;
}

/// Forks a child running `work(readyFd)`, which must never return and must call
/// `signalReady(readyFd)` after its first unit of work; waits for that signal,
/// lets the child go on for `delay`, then kills and reaps it. A fatal test
/// failure when the child died before signalling (`what` names the child in the
/// message) or did not end by the kill. Check with `ASSERT_NO_FATAL_FAILURE`.
template <class Work>
void killChildAfterReady(Work work, std::chrono::microseconds delay, const char* what) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        work(pipeEnds[1]);
        ::_exit(1);  // not reached: the work runs until killed
    }
    ::close(pipeEnds[1]);
    char byte = 0;
    const ssize_t got = ::read(pipeEnds[0], &byte, 1);
    ::close(pipeEnds[0]);
    if (got == 1) std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(got, 1) << what << " died before its first unit of work";
    ASSERT_TRUE(WIFSIGNALED(status));
}

}  // namespace testsupport
