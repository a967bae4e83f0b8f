/*
 * Loads a file's version resource once, in the constructor, and answers later queries from that
 * copy in memory. An empty buffer stands for "no resource": both query methods test it first and
 * report nothing found.
 */
#include "tools/check/install/VersionResource.h"

#include <windows.h>

#include <cwchar>

namespace Check {

namespace {

// US English in Unicode, where a resource names no language of its own.
constexpr DWORD usEnglishUnicode = 0x040904B0;

}  // namespace

VersionResource::VersionResource(const std::wstring& path) : language(usEnglishUnicode) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return;
    bytes.resize(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, bytes.data())) {
        // The buffer has its size already, so it must be emptied again for the queries to see that
        // the read failed.
        bytes.clear();
        return;
    }
    // Only the first language and code page pair is used: 0x0409 and 0x04B0 become 0x040904B0.
    WORD* pair = nullptr;
    UINT length = 0;
    if (VerQueryValueW(bytes.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&pair),
                       &length) &&
        length >= 2 * sizeof(WORD))
        language = DWORD(pair[0]) << 16 | pair[1];
}

std::wstring VersionResource::Text(const wchar_t* field) const {
    if (bytes.empty()) return L"";
    wchar_t query[64];
    std::swprintf(query, 64, L"\\StringFileInfo\\%08lX\\%ls", static_cast<unsigned long>(language),
                  field);
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(bytes.data(), query, reinterpret_cast<void**>(&value), &length) ||
        value == nullptr)
        return L"";
    // The value points into the buffer, so it is copied, up to its first null character.
    return std::wstring(value, wcsnlen(value, length));
}

bool VersionResource::Fixed(Version& version) const {
    if (bytes.empty()) return false;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(bytes.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
        length < sizeof *fixed || fixed->dwSignature != VS_FFI_SIGNATURE)
        return false;
    // The fourth part is left out: 0x00010002 and 0x00030004 give 1, 2, 3.
    version = {int(HIWORD(fixed->dwFileVersionMS)), int(LOWORD(fixed->dwFileVersionMS)),
               int(HIWORD(fixed->dwFileVersionLS))};
    return true;
}

}  // namespace Check
