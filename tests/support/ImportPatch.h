// Watching a Windows function that the program's own code calls: its entry in
// the program's import table is pointed at a stand-in that records the call
// and then calls the real function, which still does the work.
#pragma once

namespace TestSupport {

class ImportPatch {
public:
    // Points this program's import of `function` from `library` (for example
    // "KERNEL32.dll") at `replacement`. original() is the real function, or
    // null when the program does not import it.
    ImportPatch(const char* library, const char* function, void* replacement);
    ~ImportPatch();
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

    void* original() const { return real; }

private:
    void** slot = nullptr;
    void* real = nullptr;
};

}  // namespace TestSupport
