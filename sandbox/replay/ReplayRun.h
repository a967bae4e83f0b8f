#pragma once

#include <cstdio>
#include <string>

#include "sandbox/replay/TraceReader.h"
#include "sandbox/stage/command/Options.h"

namespace Replay {

// --replay FILE: the plugin run over the whole trace. `ini` is the path of
// brawlrune.ini beside the plugin, where the recorded settings go.
int RunReplay(const Stage::Options& options, const std::string& ini);

// --answers: what the game answered, per game function and argument.
void PrintAnswers(TraceReader& reader, const Stage::PassRange& range, std::FILE* out);

}  // namespace Replay
