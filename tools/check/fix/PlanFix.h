// The fix of the findings the check can put right itself, planned from the
// install it found: the archive's files moved into the game's asi folder
// (made when missing), each extra copy the engine would run moved out of it
// into the backup folder, the shipped lines of missing settings added to
// [main] of the settings file the plugin reads.
#pragma once

#include "tools/check/fix/FixPlan.h"
#include "tools/check/install/Layout.h"

namespace Check {

FixPlan PlanFix(const Layout& layout);

}  // namespace Check
