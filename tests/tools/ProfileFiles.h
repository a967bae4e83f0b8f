// Settings files written for a test, and what Windows' own profile functions
// make of them: the one opinion the check's findings are held against.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace ToolsTest {

// Settings files in a scratch folder of their own.
class IniFolder {
public:
    IniFolder() : folder("profile-files") {}
    std::wstring Path() const { return folder.WidePath(); }  // with a trailing backslash
    // Writes the bytes under a name never used before in this folder (the
    // profile functions keep recently read files), and returns its path.
    std::wstring Write(const std::string& bytes);
    // Writes the bytes under that name, and returns its path.
    std::wstring WriteAs(const std::wstring& name, const std::string& bytes) const;

private:
    TestSupport::ScratchFolder folder;
    unsigned written = 0;
};

// The text in each encoding a player's editor may save it in.
enum class Encoding { Ansi, Utf8WithMark, Utf16LeWithMark, Utf16BeWithMark };
std::string Encoded(const std::wstring& text, Encoding encoding);

// A file put together at random from the pieces players get wrong: section
// lines, keys, values, spaces and line ends of every kind. The same seed
// gives the same files, so that a failure comes back.
std::wstring RandomFile(std::mt19937& random);

// Windows' answers for one file.
std::vector<std::wstring> WindowsSectionNames(const std::wstring& path);
std::vector<std::wstring> WindowsSection(const std::wstring& path, const std::wstring& section);
// GetPrivateProfileStringW's text, or `absent` when it gives the default.
std::wstring WindowsString(const std::wstring& path, const std::wstring& section,
                           const std::wstring& key);
constexpr const wchar_t* absent = L"\x01(absent)";

// A text with its control characters and non-ASCII letters escaped, for a
// failure message.
std::string Escaped(const std::wstring& text);

}  // namespace ToolsTest
