// The few Windows functions and types that the readers of outside input
// call, for their native build with the sanitizers (build-fuzz). Only that
// build sees this header: each function here answers as Windows does for
// what the readers ask of it (files, code pages, the profile functions) or,
// where the fuzz targets never come, stops the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>

#define WINAPI
#define __cdecl

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using BOOL = int;
using LONG = int32_t;
using WCHAR = wchar_t;
using LPWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using HANDLE = void*;
struct HINSTANCE__;
using HMODULE = HINSTANCE__*;
using HLOCAL = void*;
using FARPROC = intptr_t (*)();

union LARGE_INTEGER {
    int64_t QuadPart;
};

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr DWORD MAX_PATH = 260;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(intptr_t(-1));
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1, FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 1, FILE_SHARE_WRITE = 2, FILE_SHARE_DELETE = 4;
constexpr DWORD CREATE_ALWAYS = 2, OPEN_EXISTING = 3;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2, ERROR_PATH_NOT_FOUND = 3, ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_SHARING_VIOLATION = 32, ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_FILE_TOO_LARGE = 223;
constexpr UINT CP_ACP = 0, CP_UTF8 = 65001;
constexpr int CSTR_LESS_THAN = 1, CSTR_EQUAL = 2, CSTR_GREATER_THAN = 3;
constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x100, FORMAT_MESSAGE_IGNORE_INSERTS = 0x200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;

DWORD GetLastError();

// Files, by their paths as UTF-8.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, void* security, DWORD creation,
                   DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* got, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written, void* overlapped);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
BOOL CloseHandle(HANDLE handle);
DWORD GetFileAttributesW(LPCWSTR path);
DWORD GetFullPathNameW(LPCWSTR path, DWORD capacity, LPWSTR buffer, LPWSTR* filePart);
FILE* _wfopen(const wchar_t* path, const wchar_t* mode);
int _wcsicmp(const wchar_t* a, const wchar_t* b);

// The system folder is Wine's folder of its 32-bit libraries, if there is
// one; no Windows folder and no PATH.
UINT GetSystemDirectoryW(LPWSTR buffer, UINT capacity);
UINT GetWindowsDirectoryW(LPWSTR buffer, UINT capacity);
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD capacity);

// UTF-8 as UTF-8; the ANSI code page as Windows-1252's Latin-1 part.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* bytes, int size, LPWSTR text,
                        int capacity);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int size, char* bytes,
                        int capacity, const char* defaultChar, BOOL* usedDefault);
int CompareStringOrdinal(LPCWSTR a, int aSize, LPCWSTR b, int bSize, BOOL ignoreCase);

// The profile functions, over the file taken apart as the check's settings
// reader takes it (tools/check/IniLines).
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, int defaultValue, LPCWSTR path);
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultText, LPWSTR buffer,
                               DWORD capacity, LPCWSTR path);
DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD capacity, LPCWSTR path);

DWORD FormatMessageW(DWORD flags, const void* source, DWORD id, DWORD language, LPWSTR buffer,
                     DWORD capacity, void* arguments);
HLOCAL LocalFree(HLOCAL memory);

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    wchar_t cFileName[MAX_PATH];
    wchar_t cAlternateFileName[14];
};
struct VS_FIXEDFILEINFO {
    DWORD dwSignature, dwStrucVersion, dwFileVersionMS, dwFileVersionLS;
};
constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr UINT MB_ICONERROR = 0x10;
inline WORD HIWORD(DWORD value) { return WORD(value >> 16); }
inline WORD LOWORD(DWORD value) { return WORD(value); }

// Memory by pages, for the tests that put a file's bytes before a page that
// may not be read.
struct SYSTEM_INFO {
    DWORD dwPageSize;
};
constexpr DWORD MEM_COMMIT = 0x1000, MEM_RESERVE = 0x2000, MEM_RELEASE = 0x8000;
constexpr DWORD PAGE_NOACCESS = 0x01, PAGE_READWRITE = 0x04;
void GetSystemInfo(SYSTEM_INFO* system);
void* VirtualAlloc(void* address, size_t size, DWORD type, DWORD protect);
BOOL VirtualProtect(void* address, size_t size, DWORD protect, DWORD* old);
BOOL VirtualFree(void* address, size_t size, DWORD type);
// A fault there is the sanitizers' to report: no filter is ever called.
struct EXCEPTION_RECORD {
    DWORD ExceptionCode;
};
struct EXCEPTION_POINTERS {
    EXCEPTION_RECORD* ExceptionRecord;
};
using LPTOP_LEVEL_EXCEPTION_FILTER = LONG (*)(EXCEPTION_POINTERS*);
constexpr LONG EXCEPTION_EXECUTE_HANDLER = 1;
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);
HANDLE GetCurrentProcess();
BOOL TerminateProcess(HANDLE process, UINT code);

// Never called by the fuzz targets: they stop the program.
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfThere);
BOOL DeleteFileW(LPCWSTR path);
BOOL RemoveDirectoryW(LPCWSTR path);
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);
// TMPDIR, or /tmp; a name made there as Windows makes it (PREFIXnnnn.tmp).
DWORD GetTempPathW(DWORD capacity, LPWSTR buffer);
UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR name);
// The combining marks of the common blocks are the nonspacing ones.
constexpr DWORD CT_CTYPE3 = 4;
constexpr WORD C3_NONSPACING = 1;
BOOL GetStringTypeW(DWORD infoType, LPCWSTR text, int size, WORD* types);
// No API set is on this machine: loading one fails.
constexpr DWORD LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x800;
HMODULE LoadLibraryExW(LPCWSTR name, HANDLE file, DWORD flags);
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* entry);
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* entry);
BOOL FindClose(HANDLE find);
// The VirtualStore's and the unread settings files' (never called).
struct FILETIME {
    DWORD dwLowDateTime, dwHighDateTime;
};
struct WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime, ftLastAccessTime, ftLastWriteTime;
    DWORD nFileSizeHigh, nFileSizeLow;
};
enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard };
BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, void* data);
constexpr DWORD SCS_32BIT_BINARY = 0;
BOOL GetBinaryTypeW(LPCWSTR path, DWORD* type);
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x2, LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x20;
using HRSRC = void*;
using HGLOBAL = void*;
inline LPCWSTR MAKEINTRESOURCEW(WORD id) { return reinterpret_cast<LPCWSTR>(uintptr_t(id)); }
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
void* LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC resource);
DWORD GetFileVersionInfoSizeW(LPCWSTR path, DWORD* ignored);
BOOL GetFileVersionInfoW(LPCWSTR path, DWORD ignored, DWORD size, void* bytes);
BOOL VerQueryValueW(const void* block, LPCWSTR query, void** value, UINT* length);
int MessageBoxA(void* window, const char* text, const char* caption, UINT type);
[[noreturn]] void ExitProcess(UINT code);
HMODULE LoadLibraryA(const char* name);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, const char* name);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD capacity);
short GetKeyState(int virtualKey);
BOOL GetKeyboardState(BYTE* keys);
BOOL SetKeyboardState(BYTE* keys);
void OutputDebugStringA(const char* text);
