// The one scratch folder of the tests.
#pragma once

#include <string>

namespace TestSupport {

// A fresh folder under the temporary folder ("brawlrune-TAG-..."), or under
// `parent` (UTF-8, with its trailing backslash), removed with all it holds
// when it goes, read-only files too.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& tag = "test", const std::string& parent = "");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // In UTF-8, with a trailing backslash.
    const std::string& Path() const { return path; }
    // Without the trailing backslash.
    std::string Bare() const { return path.substr(0, path.size() - 1); }
    std::wstring WidePath() const;
    // Writes the bytes as the file `name` in the folder; its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // Makes the folder `name` in the folder; its path, with a trailing backslash.
    std::string MakeFolder(const std::string& name) const;

private:
    std::string path;
};

}  // namespace TestSupport
