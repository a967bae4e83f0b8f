/*
 * Carries out single file operations through the Windows API and reports each as true or false,
 * with the reason left in GetLastError. Paths pass through LongPathForm on their way to Windows.
 * WriteNew and Append share Open and WriteAll, so both succeed only once the data is flushed.
 * WrittenTime gives a file's time in the form CutTo takes back.
 */
#include "tools/check/fix/FileActions.h"

#include <windows.h>

#include "platform/Handles.h"
#include "tools/check/install/Folders.h"

namespace Check {

namespace {

constexpr DWORD readChunk = 1 << 16;

// The file opened as asked, closed when it goes.
Platform::Handle Open(const std::wstring& path, DWORD access, DWORD disposition,
                      DWORD share = FILE_SHARE_READ) {
    return Platform::Handle(CreateFileW(LongPathForm(path).c_str(), access, share, nullptr,
                                        disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool WriteAll(HANDLE file, const std::string& bytes) {
    // WriteFile may take fewer bytes than asked, so each round goes on from what is done.
    for (size_t done = 0; done < bytes.size();) {
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, DWORD(bytes.size() - done), &written, nullptr))
            return false;
        // A success that wrote nothing would repeat forever and sets no error, so it ends here as
        // a full disk.
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        done += written;
    }
    return FlushFileBuffers(file) != 0;
}

}  // namespace

bool FileActions::MakeFolder(const std::wstring& path) {
    return CreateDirectoryW(LongPathForm(path).c_str(), nullptr) != 0;
}

bool FileActions::RemoveFolder(const std::wstring& path) {
    return RemoveDirectoryW(LongPathForm(path).c_str()) != 0;
}

bool FileActions::Move(const std::wstring& from, const std::wstring& to) {
    return MoveFileExW(LongPathForm(from).c_str(), LongPathForm(to).c_str(),
                       MOVEFILE_WRITE_THROUGH) != 0;
}

bool FileActions::WriteNew(const std::wstring& path, const std::string& bytes) {
    Platform::Handle file = Open(path, GENERIC_WRITE, CREATE_NEW);
    if (!file) return false;
    if (WriteAll(file.get(), bytes)) return true;
    // The handle does not share deletion, so it must close before DeleteFileW. Both calls may
    // change the last error, hence the saved copy. CREATE_NEW ensures that the file deleted is one
    // this call made.
    DWORD error = GetLastError();
    file.Close();
    DeleteFileW(LongPathForm(path).c_str());
    SetLastError(error);
    return false;
}

bool FileActions::Append(const std::wstring& path, const std::string& bytes) {
    Platform::Handle file = Open(path, FILE_APPEND_DATA, OPEN_ALWAYS);
    return file && WriteAll(file.get(), bytes);
}

bool FileActions::CutTo(const std::wstring& path, uint64_t size, uint64_t written) {
    Platform::Handle file = Open(path, GENERIC_WRITE, OPEN_EXISTING);
    LARGE_INTEGER at{};
    at.QuadPart = LONGLONG(size);
    FILETIME time{DWORD(written), DWORD(written >> 32)};
    // SetEndOfFile cuts at the file pointer, so the seek comes first; the time comes last, since
    // the cut changes it.
    return file && SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) &&
           SetEndOfFile(file.get()) && FlushFileBuffers(file.get()) &&
           (written == 0 || SetFileTime(file.get(), nullptr, nullptr, &time));
}

uint64_t WrittenTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(LongPathForm(path).c_str(), GetFileExInfoStandard, &data)) return 0;
    return uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
}

bool FileActions::RemoveFile(const std::wstring& path) {
    return DeleteFileW(LongPathForm(path).c_str()) != 0;
}

bool ReadWhole(const std::wstring& path, std::string& bytes) {
    Platform::Handle file = Open(path, GENERIC_READ, OPEN_EXISTING,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (!file) return false;
    bytes.clear();
    std::string chunk(readChunk, '\0');
    DWORD got = 0;
    bool ok = true;
    // A successful read of zero bytes is the end of the file; a failed one leaves what was read so
    // far in `bytes`.
    while ((ok = ReadFile(file.get(), chunk.data(), readChunk, &got, nullptr) != 0) && got > 0)
        bytes.append(chunk.data(), got);
    return ok;
}

}  // namespace Check
