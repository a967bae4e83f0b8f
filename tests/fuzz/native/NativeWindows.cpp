// The Windows functions of native/windows/windows.h for the native build.
// Paths come as Windows names them for Wine: Z:\a\b is /a/b here.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "text/IniLines.h"

namespace {

// Set when an open, read, write or attribute call here fails and not reset by success, so it says
// something only right after such a failure.
thread_local DWORD lastError = 0;

// Being noreturn, it lets the stubs below do without a return value. The abort makes a target that
// strays into one of them stop at once with the function's name.
[[noreturn]] void NotForFuzzing(const char* what) {
    std::fprintf(stderr, "native build: %s is not for the fuzz targets\n", what);
    std::abort();
}

// Takes each wchar_t as one whole code point, not as UTF-16: surrogates and values over 0x10FFFF
// become U+FFFD. The size is a count, so zeros inside the text are kept.
std::string Utf8Of(const wchar_t* text, size_t size) {
    std::string bytes;
    for (size_t i = 0; i < size; ++i) {
        auto c = uint32_t(text[i]);
        if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = 0xFFFD;
        if (c < 0x80) {
            bytes += char(c);
        } else if (c < 0x800) {
            // U+00E9 gives C3 A9: E9 >> 6 is 3, and the low six bits are 29.
            bytes += char(0xC0 | c >> 6);
            bytes += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += char(0xE0 | c >> 12);
            bytes += char(0x80 | (c >> 6 & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        } else {
            bytes += char(0xF0 | c >> 18);
            bytes += char(0x80 | (c >> 12 & 0x3F));
            bytes += char(0x80 | (c >> 6 & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

// Code points of UTF-8, each bad sequence one U+FFFD.
std::wstring FromUtf8(const char* bytes, size_t size) {
    std::wstring text;
    for (size_t i = 0; i < size;) {
        auto lead = uint8_t(bytes[i]);
        // Length 0 marks a byte that cannot begin a character: the continuation bytes 80 to BF, C0
        // and C1, which could only begin overlong forms, and F5 upwards.
        size_t length = lead < 0x80                   ? 1
                        : lead >= 0xC2 && lead < 0xE0 ? 2
                        : lead >= 0xE0 && lead < 0xF0 ? 3
                        : lead >= 0xF0 && lead < 0xF5 ? 4
                                                      : 0;
        uint32_t c = length == 1   ? lead
                     : length == 2 ? lead & 0x1F
                     : length == 3 ? lead & 0x0F
                                   : lead & 0x07;
        // The length is checked against the end before the loop reads on, so a character cut off
        // at the end counts as bad.
        bool good = length > 0 && i + length <= size;
        for (size_t k = 1; good && k < length; ++k) {
            auto next = uint8_t(bytes[i + k]);
            good = (next & 0xC0) == 0x80;
            c = c << 6 | (next & 0x3F);
        }
        // The bit pattern alone lets through overlong forms, surrogates and values past 0x10FFFF.
        // E0 80 80, for one, decodes to 0, which is under 0x800.
        if (good && ((length == 3 && (c < 0x800 || (c >= 0xD800 && c < 0xE000))) ||
                     (length == 4 && (c < 0x10000 || c > 0x10FFFF))))
            good = false;
        text += good ? wchar_t(c) : wchar_t(0xFFFD);
        // After a bad lead only one byte is passed over, so E2 41 gives U+FFFD and then A; the A
        // is not lost.
        i += good ? length : 1;
    }
    return text;
}

std::string PathOf(const wchar_t* path) {
    std::string name = Utf8Of(path, std::wcslen(path));
    if (name.size() >= 2 && (name[0] == 'Z' || name[0] == 'z') && name[1] == ':') name.erase(0, 2);
    for (char& c : name)
        if (c == '\\') c = '/';
    // File names in capital or small letters alike, as far as the names of
    // the system's libraries go: their files have small ones.
    struct stat about {};
    if (stat(name.c_str(), &about) != 0) {
        std::string lower = name;
        // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole name is made
        // small.
        for (size_t i = lower.find_last_of('/') + 1; i < lower.size(); ++i)
            if (lower[i] >= 'A' && lower[i] <= 'Z') lower[i] = char(lower[i] - 'A' + 'a');
        if (stat(lower.c_str(), &about) == 0) return lower;
    }
    return name;
}

// Codes not listed here come out as ERROR_INVALID_NAME. Callers pass errno straight after the
// failed call, before anything else can change it.
DWORD ErrorOf(int error) {
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: return ERROR_ACCESS_DENIED;
    default: return ERROR_INVALID_NAME;
    }
}

// Undoes the +1 of CreateFileW. INVALID_HANDLE_VALUE, which is -1, turns into -2, a descriptor the
// system refuses.
int DescriptorOf(HANDLE handle) { return int(reinterpret_cast<intptr_t>(handle)) - 1; }

// The file's lines as the check's reader takes them; none when it cannot be read.
std::vector<Text::IniLine> ProfileOf(const wchar_t* path) {
    std::FILE* file = std::fopen(PathOf(path).c_str(), "rb");
    if (!file) return {};
    std::string bytes;
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.append(chunk, got);
    std::fclose(file);
    // The readers ask for key after key of one file: it is taken apart once.
    static std::string lastBytes;
    // Kept by content and not by path: the file is read on each call and only the parsing is
    // saved, so a file rewritten under the same name is never answered from old lines.
    static std::vector<Text::IniLine> lastLines;
    if (lastLines.empty() || bytes != lastBytes) {
        lastLines = Text::ProfileLines(Text::ProfileText(bytes));
        lastBytes = bytes;
    }
    // A copy, so that a later call for another file does not change the lines a caller is still
    // walking through.
    return lastLines;
}

// The value of the key in the first section of that name, if it is there.
bool ProfileValueOf(const wchar_t* section, const wchar_t* key, const wchar_t* path,
                    std::wstring& value) {
    bool inSection = false;
    for (const Text::IniLine& line : ProfileOf(path)) {
        if (line.kind == Text::LineKind::Section) {
            // The next section header ends the search, even one of the same name, so a repeated
            // section is not looked into. Keys before the first header are passed over, and of two
            // equal keys the first one counts.
            if (inSection) return false;
            inSection = Text::SameName(line.name, section);
        } else if (inSection && line.kind == Text::LineKind::Key &&
                   Text::SameName(line.name, key)) {
            value = Text::ProfileValue(line.value);
            return true;
        }
    }
    return false;
}

}  // namespace

DWORD GetLastError() { return lastError; }

// Sharing, security and attribute arguments are ignored. Only CREATE_ALWAYS makes or empties a
// file; with other values the file must already be there. Any request with GENERIC_WRITE opens for
// writing alone.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, void*, DWORD creation, DWORD, HANDLE) {
    int flags = access & GENERIC_WRITE ? O_WRONLY : O_RDONLY;
    if (creation == CREATE_ALWAYS) flags |= O_CREAT | O_TRUNC;
    int descriptor = open(PathOf(path).c_str(), flags, 0644);
    if (descriptor < 0) {
        lastError = ErrorOf(errno);
        return INVALID_HANDLE_VALUE;
    }
    // One more than the descriptor, so that descriptor 0 does not become a null handle.
    return reinterpret_cast<HANDLE>(intptr_t(descriptor) + 1);
}

// The end of the file is a success with *got at 0; only a negative result of read is a failure.
// The count pointer is written in both cases and must not be null.
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* got, void*) {
    ssize_t read = ::read(DescriptorOf(file), buffer, count);
    *got = read > 0 ? DWORD(read) : 0;
    if (read < 0) lastError = ErrorOf(errno);
    return read >= 0;
}

// One write call, so fewer bytes than asked may still return true: the caller has to compare
// *written with its count.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written, void*) {
    ssize_t wrote = ::write(DescriptorOf(file), buffer, count);
    *written = wrote > 0 ? DWORD(wrote) : 0;
    if (wrote < 0) lastError = ErrorOf(errno);
    return wrote >= 0;
}

// On failure lastError stays as it was.
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
    struct stat about {};
    if (fstat(DescriptorOf(file), &about) != 0) return FALSE;
    size->QuadPart = about.st_size;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) { return close(DescriptorOf(handle)) == 0; }

// Tells folders from everything else and no more; a read-only file also comes back as
// FILE_ATTRIBUTE_NORMAL.
DWORD GetFileAttributesW(LPCWSTR path) {
    struct stat about {};
    if (stat(PathOf(path).c_str(), &about) != 0) {
        lastError = ErrorOf(errno);
        return INVALID_FILE_ATTRIBUTES;
    }
    return S_ISDIR(about.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

// Gives the path back as it came, without making a relative one absolute. A result above the
// capacity is the room needed with the closing zero: five characters in a buffer of five return 6
// and write nothing, in a buffer of six they return 5.
DWORD GetFullPathNameW(LPCWSTR path, DWORD capacity, LPWSTR buffer, LPWSTR*) {
    size_t length = std::wcslen(path);
    if (length >= capacity) return DWORD(length + 1);
    std::wmemcpy(buffer, path, length + 1);
    return DWORD(length);
}

FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
    return std::fopen(PathOf(path).c_str(), Utf8Of(mode, std::wcslen(mode)).c_str());
}

// If only one text has ended, its 0 differs from the other's letter, so the loop never runs past
// the shorter one. Which letters fold depends on the C locale.
int _wcsicmp(const wchar_t* a, const wchar_t* b) {
    for (;; ++a, ++b) {
        wint_t x = std::towlower(wint_t(*a)), y = std::towlower(wint_t(*b));
        if (x != y || x == 0) return int(x) - int(y);
    }
}

// Wine's own 32-bit system libraries, where this machine has them: the
// libraries an engine imports from the system are read as under Wine.
UINT GetSystemDirectoryW(LPWSTR buffer, UINT capacity) {
    const wchar_t* folder = L"Z:\\usr\\lib\\i386-linux-gnu\\wine\\i386-windows";
    size_t length = std::wcslen(folder);
    // 0 stands both for a missing folder and for a buffer too small; the room needed is not
    // reported here.
    if (GetFileAttributesW(folder) != FILE_ATTRIBUTE_DIRECTORY || length >= capacity) return 0;
    std::wmemcpy(buffer, folder, length + 1);
    return UINT(length);
}
// 0 is the failure result of this call and the next: there is no Windows folder, and each variable
// looks unset.
UINT GetWindowsDirectoryW(LPWSTR, UINT) { return 0; }
DWORD GetEnvironmentVariableW(LPCWSTR, LPWSTR, DWORD) { return 0; }

// A negative size takes in the closing zero, which is then counted in the result; with a given
// size no zero is added. Capacity 0 asks for the length alone. Outside CP_UTF8 each byte becomes
// the code point of the same number, so E9 is U+00E9.
int MultiByteToWideChar(UINT codePage, DWORD, const char* bytes, int size, LPWSTR text,
                        int capacity) {
    if (size < 0) size = int(std::strlen(bytes)) + 1;
    std::wstring wide;
    if (codePage == CP_UTF8)
        wide = FromUtf8(bytes, size_t(size));
    else
        for (int i = 0; i < size; ++i) wide += wchar_t(uint8_t(bytes[i]));
    if (capacity == 0) return int(wide.size());
    if (wide.size() > size_t(capacity)) return 0;
    std::wmemcpy(text, wide.data(), wide.size());
    return int(wide.size());
}

// Writes UTF-8 whatever code page is asked for. Results count bytes: U+00E9 with size -1 needs 3,
// two for the letter and one for the zero. A buffer too small returns 0 and is left untouched.
int WideCharToMultiByte(UINT, DWORD, LPCWSTR text, int size, char* bytes, int capacity, const char*,
                        BOOL*) {
    if (size < 0) size = int(std::wcslen(text)) + 1;
    std::string narrow = Utf8Of(text, size_t(size));
    if (capacity == 0) return int(narrow.size());
    if (narrow.size() > size_t(capacity)) return 0;
    std::memcpy(bytes, narrow.data(), narrow.size());
    return int(narrow.size());
}

// Compares by code point value, folded to capitals on request. When one text begins the other, the
// shorter is less: "ab" against "abc" gives CSTR_LESS_THAN.
int CompareStringOrdinal(LPCWSTR a, int aSize, LPCWSTR b, int bSize, BOOL ignoreCase) {
    size_t m = aSize < 0 ? std::wcslen(a) : size_t(aSize),
           n = bSize < 0 ? std::wcslen(b) : size_t(bSize);
    for (size_t i = 0; i < m && i < n; ++i) {
        wint_t x = wint_t(a[i]), y = wint_t(b[i]);
        if (ignoreCase) x = std::towupper(x), y = std::towupper(y);
        if (x != y) return x < y ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
    }
    return m == n ? CSTR_EQUAL : m < n ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, int defaultValue, LPCWSTR path) {
    std::wstring value;
    if (!ProfileValueOf(section, key, path, value)) return UINT(defaultValue);
    // The default serves only for a missing key. A value without leading digits gives 0, "12abc"
    // gives 12, and 4294967295 wraps to -1 as an int32_t and returns as 0xFFFFFFFF.
    return UINT(int32_t(std::wcstoll(value.c_str(), nullptr, 10)));
}

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultText, LPWSTR buffer,
                               DWORD capacity, LPCWSTR path) {
    std::wstring value;
    if (!ProfileValueOf(section, key, path, value)) value = defaultText ? defaultText : L"";
    // Must come before capacity - 1, which would wrap round to a huge number. Longer values are
    // cut: "abcdef" with capacity 4 leaves "abc" and returns 3.
    if (capacity == 0) return 0;
    size_t length = value.size() < capacity - 1 ? value.size() : capacity - 1;
    std::wmemcpy(buffer, value.data(), length);
    buffer[length] = L'\0';
    return DWORD(length);
}

DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD capacity, LPCWSTR path) {
    std::wstring list;
    for (const Text::IniLine& line : ProfileOf(path))
        if (line.kind == Text::LineKind::Section) list += line.name + L'\0';
    // Two places are kept for the closing zeros, so a smaller capacity has to leave before the
    // subtraction. Sections A and B give A, 0, B, 0 and return 4, with the closing zeros after
    // them.
    if (capacity < 2) return 0;
    if (list.size() > capacity - 2) list.resize(capacity - 2);
    std::wmemcpy(buffer, list.data(), list.size());
    buffer[list.size()] = buffer[list.size() + 1] = L'\0';
    return DWORD(list.size());
}

// No words for an error: the readers then give its number alone.
DWORD FormatMessageW(DWORD, const void*, DWORD, DWORD, LPWSTR, DWORD, void*) { return 0; }

// Null means success. FormatMessageW hands out no buffer, so there is nothing to free.
HLOCAL LocalFree(HLOCAL) { return nullptr; }

void GetSystemInfo(SYSTEM_INFO* system) { system->dwPageSize = DWORD(sysconf(_SC_PAGESIZE)); }

// The size of each block, kept before it, for VirtualFree.
void* VirtualAlloc(void*, size_t size, DWORD, DWORD) {
    size_t page = size_t(sysconf(_SC_PAGESIZE));
    // A whole extra page goes in front, so that the address returned stays page-aligned and
    // protecting the block leaves the stored size readable. With pages of 4096, a request for 100
    // maps 4196 bytes, stores 4196 and returns the address 4096 further on. The wanted address,
    // type and protection are ignored: the block is zeroed and can be read and written at once.
    void* block =
        mmap(nullptr, size + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    *static_cast<size_t*>(block) = size + page;
    return static_cast<uint8_t*>(block) + page;
}

BOOL VirtualProtect(void* address, size_t size, DWORD protect, DWORD* old) {
    *old = PAGE_READWRITE;
    // Only PAGE_NOACCESS closes the pages; other values make them readable and writable, never
    // executable. mprotect needs an address at the start of a page and covers whole pages.
    return mprotect(address, size, protect == PAGE_NOACCESS ? PROT_NONE : PROT_READ | PROT_WRITE) ==
           0;
}

BOOL VirtualFree(void* address, size_t, DWORD) {
    // Takes only an address VirtualAlloc returned, since the size is read one page before it. The
    // whole mapping goes, whatever size is passed.
    auto* block = static_cast<uint8_t*>(address) - sysconf(_SC_PAGESIZE);
    return munmap(block, *reinterpret_cast<size_t*>(block)) == 0;
}

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER) {
    return nullptr;
}
HANDLE GetCurrentProcess() { return nullptr; }
// Ends this process whatever the handle, and _Exit runs no atexit functions.
BOOL TerminateProcess(HANDLE, UINT code) { std::_Exit(int(code)); }

HMODULE LoadLibraryA(const char*) { NotForFuzzing("LoadLibraryA"); }
FARPROC GetProcAddress(HMODULE, const char*) { NotForFuzzing("GetProcAddress"); }
DWORD GetModuleFileNameW(HMODULE, LPWSTR, DWORD) { NotForFuzzing("GetModuleFileNameW"); }
short GetKeyState(int) { NotForFuzzing("GetKeyState"); }
BOOL GetKeyboardState(BYTE*) { NotForFuzzing("GetKeyboardState"); }
BOOL SetKeyboardState(BYTE*) { NotForFuzzing("SetKeyboardState"); }
void OutputDebugStringA(const char*) { NotForFuzzing("OutputDebugStringA"); }
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfThere) {
    // This check and the opening of the source come before the target is opened, because "wb"
    // empties it: a missing source leaves an existing target as it was.
    if (failIfThere && GetFileAttributesW(to) != INVALID_FILE_ATTRIBUTES) return FALSE;
    std::FILE* in = std::fopen(PathOf(from).c_str(), "rb");
    if (!in) return FALSE;
    std::FILE* out = std::fopen(PathOf(to).c_str(), "wb");
    bool ok = out != nullptr;
    char chunk[4096];
    for (size_t got; ok && (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
        ok = std::fwrite(chunk, 1, got, out) == got;
    std::fclose(in);
    // The target is closed even after a failed write, and an error that shows only at closing
    // fails the copy too.
    if (out) ok = std::fclose(out) == 0 && ok;
    return ok;
}

BOOL DeleteFileW(LPCWSTR path) { return unlink(PathOf(path).c_str()) == 0; }

// The folder keeps its forward slashes and gets no drive letter; PathOf takes it as it is. "/tmp/"
// needs a capacity of 6, and with less that 6 is returned.
DWORD GetTempPathW(DWORD capacity, LPWSTR buffer) {
    const char* temp = std::getenv("TMPDIR");
    std::string folder = std::string(temp && *temp ? temp : "/tmp") + "/";
    std::wstring wide = FromUtf8(folder.data(), folder.size());
    if (wide.size() >= capacity) return DWORD(wide.size() + 1);
    std::wmemcpy(buffer, wide.c_str(), wide.size() + 1);
    return DWORD(wide.size());
}

// The folder must end with a separator, as GetTempPathW gives it, because the name is joined
// straight on. Prefix "abcd" and number 26 make abc001A.tmp.
UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT, LPWSTR name) {
    for (UINT number = 1; number < 0x10000; ++number) {
        wchar_t file[32];
        std::swprintf(file, 32, L"%.3ls%04X.tmp", prefix, number);
        std::wstring path = std::wstring(folder) + file;
        // O_EXCL makes the test and the creation one step, so two processes cannot get the same
        // file. Any failure moves on to the next number, so a folder that cannot be written to
        // runs through them all and returns 0.
        int made = open(PathOf(path.c_str()).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (made < 0) continue;
        close(made);
        std::wmemcpy(name, path.c_str(), path.size() + 1);
        return number;
    }
    return 0;
}

// Knows only C3_NONSPACING, set for five blocks of combining marks, whichever type is asked for: e
// followed by U+0301 gives 0 and C3_NONSPACING. The size must be a real count; a negative one
// fills in nothing.
BOOL GetStringTypeW(DWORD, LPCWSTR text, int size, WORD* types) {
    for (int i = 0; i < size; ++i) {
        auto c = uint32_t(text[i]);
        bool combining = (c >= 0x300 && c < 0x370) || (c >= 0x1AB0 && c < 0x1B00) ||
                         (c >= 0x1DC0 && c < 0x1E00) || (c >= 0x20D0 && c < 0x2100) ||
                         (c >= 0xFE20 && c < 0xFE30);
        types[i] = combining ? C3_NONSPACING : 0;
    }
    return TRUE;
}

// Returns null as for a library that cannot be loaded, where LoadLibraryA aborts, so a caller can
// go on without it. No module is handed out here, hence FreeLibrary may abort.
HMODULE LoadLibraryExW(LPCWSTR, HANDLE, DWORD) { return nullptr; }
BOOL FreeLibrary(HMODULE) { NotForFuzzing("FreeLibrary"); }
HANDLE FindFirstFileW(LPCWSTR, WIN32_FIND_DATAW*) { NotForFuzzing("FindFirstFileW"); }
BOOL FindNextFileW(HANDLE, WIN32_FIND_DATAW*) { NotForFuzzing("FindNextFileW"); }
BOOL FindClose(HANDLE) { NotForFuzzing("FindClose"); }
BOOL GetFileAttributesExW(LPCWSTR, GET_FILEEX_INFO_LEVELS, void*) {
    NotForFuzzing("GetFileAttributesExW");
}
BOOL GetBinaryTypeW(LPCWSTR, DWORD*) { NotForFuzzing("GetBinaryTypeW"); }
HRSRC FindResourceW(HMODULE, LPCWSTR, LPCWSTR) { NotForFuzzing("FindResourceW"); }
HGLOBAL LoadResource(HMODULE, HRSRC) { NotForFuzzing("LoadResource"); }
void* LockResource(HGLOBAL) { NotForFuzzing("LockResource"); }
DWORD SizeofResource(HMODULE, HRSRC) { NotForFuzzing("SizeofResource"); }
BOOL RemoveDirectoryW(LPCWSTR) { NotForFuzzing("RemoveDirectoryW"); }
BOOL SetFileAttributesW(LPCWSTR, DWORD) { NotForFuzzing("SetFileAttributesW"); }
DWORD GetFileVersionInfoSizeW(LPCWSTR, DWORD*) { NotForFuzzing("GetFileVersionInfoSizeW"); }
BOOL GetFileVersionInfoW(LPCWSTR, DWORD, DWORD, void*) { NotForFuzzing("GetFileVersionInfoW"); }
BOOL VerQueryValueW(const void*, LPCWSTR, void**, UINT*) { NotForFuzzing("VerQueryValueW"); }
int MessageBoxA(void*, const char*, const char*, UINT) { NotForFuzzing("MessageBoxA"); }
void ExitProcess(UINT) { NotForFuzzing("ExitProcess"); }
