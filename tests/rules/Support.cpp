/*
 * Gives the rule tests a simulated engine to run against and readable views of what was called.
 * InstallFreshSim starts a test; the calls made afterwards collect in the simulator's log, which
 * Brief, Briefs and CallsNamed read back as text or records. Debugger output is gathered
 * separately, by an exception handler that also notes the log's length so that texts can be placed
 * among the calls. The remaining helpers set the keyboard, write files, load a module copy and
 * build settings.
 */
#include "tests/rules/Support.h"

#include "rules/SettingsTable.h"

#include <charconv>
#include <cmath>

#include "engine/EngineExports.h"
#include "rules/SettingsTable.h"
#include "sandbox/sim/Install.h"
#include "text/Numbers.h"

namespace RulesTest {

namespace {

std::string FloatText(float value) {
    if (std::isnan(value)) return "nan";
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(text, end);
}

// Arguments other than strings are logged as a raw 32-bit word, and the kind decides how to read
// it: as an Int, 0xFFFFFFFF prints as -1.
std::string ArgText(const Sim::CallRecord& call, const Sim::LoggedArg& arg,
                    const Sim::World& world) {
    switch (arg.kind) {
    case Sim::ArgKind::Handle: return world.NameOf(arg.word);
    case Sim::ArgKind::Int:
        if (call.functionName == "GetForm") return Text::HexWord(arg.word);
        return std::to_string(int32_t(arg.word));
    case Sim::ArgKind::Float: return FloatText(FromBits(arg.word));
    case Sim::ArgKind::Bool: return arg.word ? "true" : "false";
    case Sim::ArgKind::String: return "\"" + arg.text + "\"";
    }
    return "?";
}

std::vector<std::string>& DebugOutput() {
    static std::vector<std::string> texts;
    return texts;
}

// Entry i belongs to text i of DebugOutput, so the two lists are filled and cleared together.
std::vector<size_t>& DebugOutputLogSizes() {
    static std::vector<size_t> sizes;
    return sizes;
}

// OutputDebugStringA raises this exception with the text's address as its second parameter. The
// text is copied at once because the pointer belongs to the caller. Continuing the search leaves
// the exception to the handlers that would otherwise have dealt with it.
LONG CALLBACK CaptureDebugOutput(EXCEPTION_POINTERS* exception) {
    constexpr DWORD debugPrint = 0x40010006;  // DBG_PRINTEXCEPTION_C
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    if (record.ExceptionCode == debugPrint && record.NumberParameters >= 2) {
        DebugOutput().emplace_back(reinterpret_cast<const char*>(record.ExceptionInformation[1]));
        DebugOutputLogSizes().push_back(Sim::State().log.size());
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

std::string ProgramFolder() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string text(path, length);
    // The trailing backslash is kept, so a file name can be appended directly.
    return text.substr(0, text.rfind('\\') + 1);
}

}  // namespace

void InstallFreshSim() {
    Sim::Reset();
    Sim::InstallInto(EngineExports);
    // The key state belongs to the Windows thread, not to the simulator, so keys from an earlier
    // test would otherwise stay down.
    SetKeysDown({});
}

std::string Brief(const Sim::CallRecord& call) {
    const Sim::World& world = Sim::State().world;
    switch (call.type) {
    case Sim::CallType::Native: {
        std::string text = call.className + "." + call.functionName + "(";
        std::vector<std::string> parts;
        // Calls on Game and Debug are shown without a self; for other classes it comes first, as
        // in "Actor.GetEquippedItemType(player, 0)".
        if (call.className != "Game" && call.className != "Debug")
            parts.push_back(world.NameOf(call.self));
        for (const Sim::LoggedArg& arg : call.args) parts.push_back(ArgText(call, arg, world));
        for (size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : "") + parts[i];
        return text + ")";
    }
    case Sim::CallType::Condition: return call.functionName + "(" + world.NameOf(call.self) + ")";
    case Sim::CallType::Console: return "Console(\"" + call.text + "\")";
    case Sim::CallType::Wait: return "WaitMs(" + std::to_string(call.milliseconds) + ")";
    case Sim::CallType::StringCreate: return "BSString_Create(\"" + call.text + "\")";
    case Sim::CallType::StringFree: return "BSString_Free";
    case Sim::CallType::Register: return "RegisterPlugin";
    case Sim::CallType::Unused: return call.functionName + "()";
    }
    return "?";
}

std::vector<std::string> Briefs(int pass, bool withStrings) {
    std::vector<std::string> briefs;
    for (const Sim::CallRecord& call : Sim::State().log) {
        if (pass >= 0 && call.pass != pass) continue;
        bool stringCall =
            call.type == Sim::CallType::StringCreate || call.type == Sim::CallType::StringFree;
        if (stringCall && !withStrings) continue;
        briefs.push_back(Brief(call));
    }
    return briefs;
}

// The pointers lead into the log itself, so use them before the next InstallFreshSim resets it.
std::vector<const Sim::CallRecord*> CallsNamed(const std::string& name, int pass) {
    std::vector<const Sim::CallRecord*> calls;
    for (const Sim::CallRecord& call : Sim::State().log) {
        if (pass >= 0 && call.pass != pass) continue;
        std::string callName;
        switch (call.type) {
        case Sim::CallType::Native: callName = call.className + "." + call.functionName; break;
        case Sim::CallType::Condition: callName = call.functionName; break;
        case Sim::CallType::Wait: callName = "WaitMs"; break;
        case Sim::CallType::Console: callName = "Console"; break;
        // The other call types keep an empty name and so match no real one.
        default: break;
        }
        if (callName == name) calls.push_back(&call);
    }
    return calls;
}

uint32_t Bits(float value) { return Text::FloatBits(value); }

float FromBits(uint32_t bits) { return Text::FloatOfBits(bits); }

float FloatArg(const Sim::CallRecord& call, size_t index) {
    // at() throws on a missing argument instead of reading past the end.
    return FromBits(call.args.at(index).word);
}

void SetKeysDown(const std::vector<int>& keys) {
    BYTE state[256] = {};
    // The high bit marks a key as down, and the mask keeps the index within the 256 entries. The
    // whole table is replaced, so keys not listed are released.
    for (int key : keys) state[key & 0xFF] = 0x80;
    SetKeyboardState(state);
}

void StartCapturingDebugOutput() {
    // The static registers the handler once per process; a second registration would record each
    // text twice.
    static PVOID handler = AddVectoredExceptionHandler(1, CaptureDebugOutput);
    (void)handler;
    DebugOutput().clear();
    DebugOutputLogSizes().clear();
}

std::vector<std::string> CapturedDebugOutput() { return DebugOutput(); }
std::vector<size_t> CapturedDebugOutputLogSizes() { return DebugOutputLogSizes(); }

void MakeFolderChain(const std::string& path) {
    // The search starts behind the drive root: for "C:\a\b" it finds the backslash at 4 and makes
    // "C:\a", and the last call makes the full path. Folders that already exist just make the call
    // fail, which is ignored.
    for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
        CreateDirectoryW(Utf16(path.substr(0, at)).c_str(), nullptr);
    CreateDirectoryW(Utf16(path).c_str(), nullptr);
}

void WriteTextFile(const std::string& path, const std::string& text) {
    Platform::Handle file(CreateFileW(Utf16(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return;
    }
    DWORD written = 0;
    WriteFile(file.get(), text.data(), DWORD(text.size()), &written, nullptr);
}

Platform::LoadedModule LoadProbeModuleIn(const std::string& folder, const std::string& fileName) {
    std::string copy = folder + "\\" + fileName;
    // FALSE lets the copy replace a file of the same name.
    if (!CopyFileW(Utf16(ProgramFolder() + "ini_probe_module.dll").c_str(), Utf16(copy).c_str(),
                   FALSE)) {
        std::fprintf(stderr, "cannot copy the probe module to %s\n", copy.c_str());
        return {};
    }
    // The wide call: the ANSI loader stops at MAX_PATH.
    return Platform::LoadedModule(LoadLibraryW(Utf16(copy).c_str()));
}

// Checks both ways: a given name that is no key fails in the loop, and a key without a value fails
// in the lookup. Neither failure stops the function, so one run reports them all. If a key is
// given twice, its first value counts.
Settings SettingsOf(const SettingValues& values) {
    for (const auto& [key, value] : values)
        EXPECT_TRUE(IsSettingKey(key)) << "\"" << key << "\" is no settings key";
    return SettingsFrom([&](const SettingKey& key) {
        for (const auto& [name, value] : values)
            if (name == key.name) return value;
        ADD_FAILURE() << "the test gives no value for the settings key " << key.name;
        return absentKeyValue;
    });
}

// Lines keep their order and duplicates, so {"a", "1"} under "main" gives "[main]", then "a=1",
// each ended by CR LF.
std::string IniText(const IniLines& lines, const std::string& section) {
    std::string text = "[" + section + "]\r\n";
    for (const auto& [key, value] : lines) text += key + "=" + value + "\r\n";
    return text;
}

}  // namespace RulesTest
