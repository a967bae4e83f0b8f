// brawlrune.ini beside the plugin, where the plugin reads it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "sandbox/stage/scenario/Scenario.h"

namespace Stage {

// The full path of brawlrune.ini in the folder of `module`, in UTF-8; empty if unknown.
std::string IniBeside(HMODULE module);

// Writes the settings given (only those) as section [main]. Empty on success, else the problem.
std::string WriteSettings(const std::string& path, const std::vector<Setting>& settings,
                          const std::string& source);
// Copies an INI file into place. Empty on success, else the problem.
std::string CopyIni(const std::string& from, const std::string& to);

// The calibrate key as the plugin will see it: the low 8 bits of calibrateKey.
int CalibrateKeyIn(const std::string& path);

}  // namespace Stage
