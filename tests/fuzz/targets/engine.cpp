// The engine file: the check's verdict on a ScriptDragon.dll of these bytes.
// The whole verdict: its image, exports, imports, forwarders and the
// loader's model, the same bytes also standing as EngineHelper.dll beside
// it, so that imports and forwarders lead back into the bytes.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineExports.h"
#include "tests/fuzz/FuzzInput.h"
#include "tools/check/engine/EngineVerdict.h"
#include "tools/check/engine/PeImage.h"
#include "tools/check/engine/PeImports.h"

namespace {

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

void CheckImage(const uint8_t* data, size_t size) {
    Check::PeImage image = Check::ReadPeImage(data, size);
    if (image.refusal != Check::PeRefusal::None) {
        Fuzz::Require(image.sections.empty(), "a refused image has no sections");
        return;
    }
    // What a section takes from the file may run on to its file alignment
    // past the file's end (those bytes are then not there to read).
    for (const Check::PeSection& section : image.sections)
        Fuzz::Require(section.fileSize <= section.span,
                      "a section takes no more from the file than it maps");
    std::vector<Check::PeImport> imports;
    if (Check::ReadPeImports(image, imports))
        for (const Check::PeImport& import : imports)
            Fuzz::Require(import.library.find('\0') == std::string::npos,
                          "a library name ends at its NUL");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckImage(data, size);
    std::string engine = Fuzz::WriteFile("ScriptDragon.dll", data, size);
    Fuzz::WriteFile("EngineHelper.dll", data, size);
    Check::EngineVerdict verdict = Check::JudgeEngine(Wide(engine), Wide(Fuzz::Folder()));
    switch (verdict.outcome) {
    case Check::EngineOutcome::Complete:
        Fuzz::Require(verdict.missing.empty() && verdict.toDo.empty(),
                      "a complete engine misses nothing and asks for nothing");
        break;
    case Check::EngineOutcome::Incomplete: {
        Fuzz::Require(!verdict.missing.empty() && !verdict.toDo.empty(),
                      "an incomplete engine names what it misses and what to do");
        // In the plugin's lookup order, each once.
        size_t next = 0;
        for (const std::string& name : verdict.missing) {
            while (next < engineExportCount && name != engineExportNames[next]) ++next;
            Fuzz::Require(next < engineExportCount, "a missing name is one of the ten, in order");
            ++next;
        }
        break;
    }
    case Check::EngineOutcome::CannotLoad:
        Fuzz::Require(!verdict.why.empty() && !verdict.toDo.empty() && verdict.missing.empty(),
                      "an engine that cannot load says why and what to do");
        break;
    default: Fuzz::Require(false, "a file that was written is judged (outcome is defined)");
    }
    return 0;
}
