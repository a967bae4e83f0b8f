// A library's version resource, read as data (no code of the library runs):
// its strings in the language it names, and its version numbers.
#pragma once

#include <string>
#include <vector>

#include "tools/check/install/PluginFiles.h"

namespace Check {

class VersionResource {
public:
    explicit VersionResource(const std::wstring& path);
    // The string `field` ("ProductName"); empty where there is none.
    std::wstring Text(const wchar_t* field) const;
    // The file version; false where the resource has none it can be read by.
    bool Fixed(Version& version) const;

private:
    std::vector<unsigned char> bytes;
    unsigned long language;
};

}  // namespace Check
