// The sandbox's exit statuses, alike for the host and the engine's run.
#pragma once

namespace Stage {

// The run kept the engine contract.
constexpr int exitClean = 0;
// The plugin broke the engine contract (in the damage table: it also left a
// step without its "unarmedDamage").
constexpr int exitBreach = 1;
// A bad command line or scenario.
constexpr int exitBadInput = 2;
// A file could not be read or written: a scenario, an INI file, a chart, the
// game folder.
constexpr int exitFileError = 3;
// The plugin did not come to run: it showed an error box (read, printed and
// closed by the host), it could not be loaded, it did not register, or the
// engine is not the sandbox's.
constexpr int exitCannotRun = 4;
// The run kept the engine contract, but the plugin did not do what the
// scenario expects.
constexpr int exitUnmet = 5;
// A replay kept to the trace up to a damage in it: the passes after the
// damage were not replayed.
constexpr int exitDamagedTrace = 6;
// A replay kept to the trace up to where the recording stopped (a full disk,
// no right to write, the bound of the trace files): the trace says so.
constexpr int exitRecordingStopped = 7;

}  // namespace Stage
