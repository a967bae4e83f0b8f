// Owners of what Windows and the C library hand out to be closed: each closes
// its handle when it goes, cannot be copied (a copy would close it twice) and
// can be moved. Header only, for the tools, the recorder, the sandbox and the
// tests: the plugin links nothing of it.
//   Handle        CloseHandle: a file, a process, a thread, an event, a pipe end
//   FindHandle    FindClose: a search of FindFirstFileW
//   LoadedModule  FreeLibrary: a library loaded by LoadLibrary
//   CFile         fclose: a stream of fopen or _wfopen
#pragma once

#include <windows.h>

#include <cstdio>
#include <utility>

namespace Platform {

template <typename Kind>
class Owned {
public:
    using Value = typename Kind::Value;

    Owned() = default;
    explicit Owned(Value value) : value_(value) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept : value_(other.Release()) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    ~Owned() { Close(); }

    Value get() const { return value_; }
    // Whether it holds a handle (not the kind's "none").
    bool IsOpen() const { return Kind::IsOpen(value_); }
    explicit operator bool() const { return IsOpen(); }

    // Closes what it holds and holds `value` instead.
    void Reset(Value value = Kind::None()) {
        Close();
        value_ = value;
    }
    // Gives the handle up without closing it.
    Value Release() { return std::exchange(value_, Kind::None()); }
    // Closes what it holds now: false when the close failed (for a stream,
    // a write that did not reach the file); true when it held nothing.
    bool Close() {
        if (!IsOpen()) return true;
        return Kind::Close(std::exchange(value_, Kind::None()));
    }

private:
    Value value_ = Kind::None();
};

namespace HandleKinds {

// Either "none" of Windows' functions: nullptr (OpenProcess, CreateThread,
// CreateEventW) or INVALID_HANDLE_VALUE (CreateFileW).
struct Handle {
    using Value = HANDLE;
    static Value None() { return nullptr; }
    static bool IsOpen(Value value) { return value != nullptr && value != INVALID_HANDLE_VALUE; }
    static bool Close(Value value) { return CloseHandle(value) != 0; }
};

struct Find {
    using Value = HANDLE;
    static Value None() { return INVALID_HANDLE_VALUE; }
    static bool IsOpen(Value value) { return value != INVALID_HANDLE_VALUE && value != nullptr; }
    static bool Close(Value value) { return FindClose(value) != 0; }
};

struct Module {
    using Value = HMODULE;
    static Value None() { return nullptr; }
    static bool IsOpen(Value value) { return value != nullptr; }
    static bool Close(Value value) { return FreeLibrary(value) != 0; }
};

struct Stream {
    using Value = FILE*;
    static Value None() { return nullptr; }
    static bool IsOpen(Value value) { return value != nullptr; }
    static bool Close(Value value) { return std::fclose(value) == 0; }
};

}  // namespace HandleKinds

using Handle = Owned<HandleKinds::Handle>;
using FindHandle = Owned<HandleKinds::Find>;
using LoadedModule = Owned<HandleKinds::Module>;
using CFile = Owned<HandleKinds::Stream>;

}  // namespace Platform
