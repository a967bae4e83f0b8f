// A thread of the host that watches for a message box of this process (the
// plugin's fatal error box, shown while it loads): it prints the box's
// caption and text and closes it by ending the process with status 4, so
// that a run never waits for a click no one can give.
#pragma once

namespace Host {

struct BoxWatch {
    bool iconAndButtons = false;  // also report the icon and buttons
    bool leaveOpen = false;       // print, then leave the box to another program
};

// Starts the watcher and returns once it runs: the plugin may be loaded
// then, as the watcher needs nothing of the loader. False when it cannot start.
bool StartErrorBoxWatch(const BoxWatch& watch);

// Ends the watcher, for a run that showed no box.
void StopErrorBoxWatch();

}  // namespace Host
