// A scenario played pass by pass: its settings put beside the plugin, its
// world set up, its timeline carried out, each pass traced, and at the end
// the summary and the verdict on its expectations.
#pragma once

#include <string>

#include "sandbox/stage/command/Options.h"

namespace Stage {

// `ini` is the path of brawlrune.ini beside the plugin. Returns one of the
// exit statuses of ExitStatus.h.
int RunScenario(const Options& options, const std::string& ini);

}  // namespace Stage
