// The folder the trace files go in, beside the plugin: the names of a
// session's files, never given twice, and the room within the bound, made by
// removing the oldest trace files first.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/Handles.h"

namespace Recorder::Internal {

// The folder of `module`, for the session that started at `sessionStart`
// (FILETIME, UTC); false when its path is too long.
bool SetTraceFolder(HMODULE module, uint64_t sessionStart);

// Removes the oldest trace files (by their last write, whatever their names)
// until a new file of `want` bytes fits with the others within `bound`, and
// gives the room the new file has then (at most `want`). Never removed: a
// file held open (it stays and counts), the file the session writes now
// (when `ownBytes` is not 0: it has that many bytes), and the files of the
// session before this one, save that when they leave less than `least`, all
// of that session's files but its newest may go.
uint64_t MakeRoom(uint64_t want, uint64_t bound, uint64_t least, uint64_t ownBytes);

// Makes the session's next file, where no file is: brawlrune-trace.log when
// the one there can be moved to brawlrune-trace.1.log without replacing a
// file, else under the names of the session's start. None, with Windows'
// error, when no file can be made.
Platform::Handle MakeNextFile(DWORD& error);

// The path of the file MakeNextFile made last.
const wchar_t* CurrentFile();

}  // namespace Recorder::Internal
