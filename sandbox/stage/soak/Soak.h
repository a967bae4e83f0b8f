// The soak: a seeded random world and timeline over many passes, every call
// checked by the engine and every pass by the monitor. Only the first pass
// with a breach is shown in full; the rest is counted.
#pragma once

#include <string>

#include "sandbox/stage/command/Options.h"

namespace Stage {

// `ini` is the path of brawlrune.ini beside the plugin. Returns one of the
// exit statuses of ExitStatus.h.
int RunSoak(const Options& options, const std::string& ini);

}  // namespace Stage
