// keep-desktop.exe FILE: keeps Wine's desktop open while FILE exists (an hour
// at most). Wine ends its desktop program (explorer.exe) a moment after the
// last program using the desktop ends, and the next one to use it starts it
// again with that program's error output, which it holds until it ends: a
// test's output file could not be removed meanwhile. The test run starts
// this beside its wineserver, with no output, so that the desktop stays.
#include <windows.h>

namespace {
constexpr int mostSeconds = 3600;
constexpr DWORD pollMs = 1000;
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    if (!GetDesktopWindow()) return 1;
    for (int second = 0; second < mostSeconds; ++second) {
        if (GetFileAttributesA(argv[1]) == INVALID_FILE_ATTRIBUTES) return 0;
        Sleep(pollMs);
    }
    return 0;
}
