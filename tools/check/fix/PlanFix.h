// The fix of the findings the check can put right itself, planned from the
// install it found: the settings file the player edited put in the place of
// the one the plugin reads; the archive's files moved into the game's asi
// folder (made when missing) and the engine beside the game's program, as
// the layout's moves say; each extra copy the engine would run moved out of
// the asi folder into the backup folder; the shipped lines of missing
// settings added to [main] of the settings file the plugin reads.
#pragma once

#include "tools/check/fix/FixPlan.h"
#include "tools/check/install/Layout.h"

namespace Check {

// `settingsMoves`: the moves that put the player's edit in place;
// `settingsReadInPlace`: the game reads the settings file beside the plugin
// (not a copy it is redirected to), so lines may be added to it.
FixPlan PlanFix(const Layout& layout, const Moves& settingsMoves, bool settingsReadInPlace);

}  // namespace Check
