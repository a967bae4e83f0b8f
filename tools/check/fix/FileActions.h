// The file operations a fix makes, each one Windows call or a few, so that a
// test can make one of them fail as a full disk, a held file or a refused
// right would. Each returns false with Windows' error (GetLastError) set.
#pragma once

#include <cstdint>
#include <string>

namespace Check {

class FileActions {
public:
    FileActions() = default;
    virtual ~FileActions() = default;
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    virtual bool MakeFolder(const std::wstring& path);
    // Only an empty folder.
    virtual bool RemoveFolder(const std::wstring& path);
    // A rename on the same drive: never onto an existing file, never a copy.
    virtual bool Move(const std::wstring& from, const std::wstring& to);
    // A new file of these bytes, written through to the disk; never over an
    // existing one. A file it could not write whole is not left behind.
    virtual bool WriteNew(const std::wstring& path, const std::string& bytes);
    // Bytes added at the end of the file (made when missing), written
    // through to the disk.
    virtual bool Append(const std::wstring& path, const std::string& bytes);
    // The file cut to its first `size` bytes, and given back the time it
    // was last written (a FILETIME; 0 leaves the time the cut gives).
    virtual bool CutTo(const std::wstring& path, uint64_t size, uint64_t written);
    virtual bool RemoveFile(const std::wstring& path);
};

// When the file was last written, as a FILETIME; 0 when it cannot be told.
uint64_t WrittenTime(const std::wstring& path);

// The whole file, or false with Windows' error set.
bool ReadWhole(const std::wstring& path, std::string& bytes);

}  // namespace Check
