// A settings file at a path too long for Windows' profile functions, copied
// byte for byte to a temporary file at a short path, where they read it as
// they would beside the plugin. The copy goes when this does.
#pragma once

#include <string>

namespace Check {

// The profile functions read no file from a path of MAX_PATH characters or
// more (the plugin's own is never that long).
bool TooLongForProfiles(const std::wstring& path);

class ShortCopy {
public:
    explicit ShortCopy(const std::wstring& path);
    ~ShortCopy();
    ShortCopy(const ShortCopy&) = delete;
    ShortCopy& operator=(const ShortCopy&) = delete;
    // The copy's path; empty when no copy could be made.
    const std::wstring& Path() const { return copy; }

private:
    std::wstring copy;
};

}  // namespace Check
