// Programs run by the test main: a thread that outlives the tests a little is
// waited for, and one that never ends is reported instead of left running.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include "platform/Handles.h"

namespace {

constexpr DWORD lateByMs = 300;

DWORD WINAPI EndLate(LPVOID) {
    Sleep(lateByMs);
    std::printf("the late thread ended\n");
    std::fflush(stdout);
    return 0;
}

DWORD WINAPI NeverEnd(LPVOID) {
    Sleep(INFINITE);
    return 0;
}

TEST(TestMain, ThreadEndingAfterTheTests) {
    SCOPED_TRACE("a trace starts GoogleTest's own thread too");
    Platform::Handle thread(CreateThread(nullptr, 0, EndLate, nullptr, 0, nullptr));
    ASSERT_TRUE(thread);
}

TEST(TestMain, ThreadThatNeverEnds) {
    Platform::Handle thread(CreateThread(nullptr, 0, NeverEnd, nullptr, 0, nullptr));
    ASSERT_TRUE(thread);
}

}  // namespace
