// Helpers for the tests of the game rules: a fresh simulated engine, compact
// views of its call log, the keyboard, the debugger output and real files.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Handles.h"
#include "rules/Settings.h"
#include "sandbox/sim/Engine.h"
#include "sandbox/stage/files/Utf8Path.h"
#include "tests/support/CaseName.h"

namespace RulesTest {

// A fresh world and log, the simulated engine in EngineExports, all keys up.
void InstallFreshSim();

// One call as "Class.Function(self, args...)", "GetAttackState(player)",
// "Console(\"text\")", "WaitMs(n)", "BSString_Create(\"text\")" or
// "BSString_Free"; results are left out. Form ids print as 8-digit hex, floats
// in their shortest exact form.
std::string Brief(const Sim::CallRecord& call);

// The calls of one pass (pass -1: every call), without the engine string calls
// unless withStrings.
std::vector<std::string> Briefs(int pass = -1, bool withStrings = false);

// The logged native or condition calls named "Class.Function" or "Condition",
// or "WaitMs", "Console".
std::vector<const Sim::CallRecord*> CallsNamed(const std::string& name, int pass = -1);

uint32_t Bits(float value);
float FromBits(uint32_t bits);
float FloatArg(const Sim::CallRecord& call, size_t index);  // args[index] as a float

// Exactly these keys down on this thread, for GetKeyState.
void SetKeysDown(const std::vector<int>& keys);

// Every text sent to OutputDebugStringA since the capture started.
void StartCapturingDebugOutput();
std::vector<std::string> CapturedDebugOutput();
// For each of those texts, how many engine calls the log held when it was sent.
std::vector<size_t> CapturedDebugOutputLogSizes();

// Files. Paths are UTF-8 texts, used through the wide Windows functions, so
// that folders of any name can be made (a test's own folder is a
// TestSupport::ScratchFolder).
void MakeFolderChain(const std::string& path);  // every missing folder along the path
void WriteTextFile(const std::string& path, const std::string& text);
// Copies ini_probe_module.dll (built beside the test program) into the folder
// under fileName and loads it with LoadLibraryW; returns its handle.
Platform::LoadedModule LoadProbeModuleIn(const std::string& folder,
                                         const std::string& fileName = "ini_probe_module.dll");
// UTF-8 paths to and from the wide Windows functions, as the sandbox takes them.
using Stage::Utf16;
using Stage::Utf8;

// An INI text: the section header, then "key=value" lines.
using IniLines = std::vector<std::pair<std::string, std::string>>;

// The settings a test gives, key by key, kept and derived as the plugin keeps
// them. Every key of the settings table must be given: a key the table gained
// fails the test by its name, not by a symptom of its value 0.
using SettingValues = std::vector<std::pair<std::string, int32_t>>;
Settings SettingsOf(const SettingValues& values);
std::string IniText(const IniLines& lines, const std::string& section = "main");

// Test names of parameterised cases, from the case's own name.
using TestSupport::CaseName;

}  // namespace RulesTest
