// The main of every test program. GoogleTest on Windows starts a thread that
// waits for the end of each thread that uses SCOPED_TRACE or fails an
// assertion, and Wine 8 now and then dies of SIGSEGV when a process ends while
// a second thread lives. So the tests run on a thread of their own, and the
// program ends only once every other thread of it has ended; one that does not
// end in time is named, stopped, and fails the program.
#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdio>
#include "platform/Handles.h"

namespace {

constexpr DWORD threadsEndWithinMs = 5000;
constexpr int exitThreadLeftRunning = 3;

struct Arguments {
    int argc;
    char** argv;
    int result;
};

DWORD WINAPI RunTests(LPVOID parameter) {
    Arguments& arguments = *static_cast<Arguments*>(parameter);
    testing::InitGoogleTest(&arguments.argc, arguments.argv);
    arguments.result = RUN_ALL_TESTS();
    return 0;
}

// The id of a thread of this process other than the calling one, or 0.
DWORD AnotherThread() {
    const DWORD self = GetCurrentThreadId();
    const DWORD process = GetCurrentProcessId();
    Platform::Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot) return 0;
    DWORD other = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more && !other;
         more = Thread32Next(snapshot.get(), &entry))
        if (entry.th32OwnerProcessID == process && entry.th32ThreadID != self)
            other = entry.th32ThreadID;
    return other;
}

// Waits for every thread of this process but the calling one to end; gives the
// id of one still running when they have not all ended in time, else 0.
DWORD WaitForTheOtherThreads() {
    const ULONGLONG deadline = GetTickCount64() + threadsEndWithinMs;
    for (;;) {
        DWORD running = AnotherThread();
        if (!running) return 0;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return running;
        Platform::Handle thread(OpenThread(SYNCHRONIZE, FALSE, running));
        if (thread) {
            WaitForSingleObject(thread.get(), DWORD(deadline - now));
        } else {
            Sleep(10);
        }
    }
}

// Ends the threads that would not end by themselves, so that the process does
// not end while they live.
void EndTheOtherThreads() {
    while (DWORD running = AnotherThread()) {
        Platform::Handle thread(OpenThread(THREAD_TERMINATE | SYNCHRONIZE, FALSE, running));
        if (!thread) return;
        bool ended = TerminateThread(thread.get(), exitThreadLeftRunning) &&
                     WaitForSingleObject(thread.get(), threadsEndWithinMs) == WAIT_OBJECT_0;
        if (!ended) return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments{argc, argv, 1};
    Platform::Handle tests(CreateThread(nullptr, 0, RunTests, &arguments, 0, nullptr));
    if (!tests) {
        std::fprintf(stderr, "test main: CreateThread failed (Windows error %lu)\n",
                     GetLastError());
        return 1;
    }
    WaitForSingleObject(tests.get(), INFINITE);
    std::fflush(stdout);
    if (DWORD running = WaitForTheOtherThreads()) {
        std::fprintf(stderr, "test main: thread %lu still runs %lu ms after the tests ended\n",
                     running, threadsEndWithinMs);
        EndTheOtherThreads();
        return exitThreadLeftRunning;
    }
    return arguments.result;
}
