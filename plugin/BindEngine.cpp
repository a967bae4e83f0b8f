/*
 * Loads the engine library, fills EngineExports by name and registers the plugin. Resolving comes
 * first because registration itself goes through the table. A failure ends in FatalError, which
 * does not return, so the code after each check can rely on what was checked.
 */
#include "plugin/BindEngine.h"

#include "engine/EngineExports.h"
#include "plugin/FatalError.h"

const char* const engineDownloadPage = "https://alexander.sannybuilder.com/";
const char* const engineLibraryName = "ScriptDragon.dll";
const char* const loadFailureFormat = "Can't load %s, download latest version from %s";
const char* const incompleteEngineFormat =
    "ScriptDragon engine dll `%s` has not all needed functions inside, exiting";

namespace {

// The table's fields in lookup order, as the untyped slots GetProcAddress fills.
FARPROC* ExportSlot(int index) { return reinterpret_cast<FARPROC*>(&EngineExports) + index; }

}  // namespace

// ExportSlot walks the struct as an array of FARPROC, so padding or a field without a matching
// name must stop the build.
static_assert(sizeof(EngineExportTable) == engineExportCount * sizeof(FARPROC),
              "EngineExports holds exactly the ten function addresses");

void ResolveEngine() {
    HMODULE engine = LoadLibraryA(engineLibraryName);
    if (engine == nullptr) FatalError(loadFailureFormat, engineLibraryName, engineDownloadPage);

    for (int i = 0; i < engineExportCount; ++i)
        *ExportSlot(i) = GetProcAddress(engine, engineExportNames[i]);
    // One missing export is enough to end the process, so no partly filled table gets past this
    // loop.
    for (int i = 0; i < engineExportCount; ++i)
        if (*ExportSlot(i) == nullptr) FatalError(incompleteEngineFormat, engineLibraryName);
}

void BindEngine(HMODULE module) {
    ResolveEngine();
    EngineExports.RegisterPlugin(module);
}
