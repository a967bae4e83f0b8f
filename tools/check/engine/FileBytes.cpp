/*
 * Loads a file into the caller's buffer, turning away one over 1 GiB before any memory is taken
 * for it.
 */
#include "tools/check/engine/FileBytes.h"
#include "platform/Handles.h"

namespace Check {

namespace {

// No 32-bit process maps a library larger than this.
constexpr uint64_t largestLibrary = uint64_t(1) << 30;

}  // namespace

bool ReadFileBytes(const std::wstring& path, std::vector<uint8_t>& bytes, DWORD& error) {
    // Full sharing keeps the open from failing merely because another program has the file open
    // for writing.
    Platform::Handle file(CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        error = GetLastError();
        return false;
    }
    LARGE_INTEGER size{};
    bool read = GetFileSizeEx(file.get(), &size) != 0;
    error = read ? 0 : GetLastError();
    if (read && uint64_t(size.QuadPart) > largestLibrary) {
        read = false;
        error = ERROR_FILE_TOO_LARGE;
    }
    // The limit above keeps this cast lossless where size_t has 32 bits; an empty file skips the
    // loop and succeeds.
    if (read) bytes.resize(size_t(size.QuadPart));
    for (size_t done = 0; read && done < bytes.size();) {
        DWORD got = 0;
        // At most 16 MiB a call: 40 MiB is read as 16, 16 and 8.
        DWORD chunk = DWORD(bytes.size() - done < (1u << 24) ? bytes.size() - done : 1u << 24);
        // A read of zero bytes means the file ended before its measured size; without this test
        // the loop would never finish.
        read = ReadFile(file.get(), bytes.data() + done, chunk, &got, nullptr) && got > 0;
        if (!read) error = GetLastError();
        done += got;
    }
    return read;
}

}  // namespace Check
