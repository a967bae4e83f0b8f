// Files the sandbox reads and writes for its caller, and why one cannot be:
// every path is as the caller named it (a Linux path lies on Wine's Z:).
#pragma once

#include <cstddef>
#include <string>

namespace Stage {

// Why the file cannot be read ("no such file", "it is a folder",
// "permission denied", ...); empty when it can.
std::string ReadProblem(const std::string& path);

// Why a file cannot be made at `path`, seen without making it: the path is a
// folder, or the folder it would go in does not exist. Empty otherwise.
std::string WriteProblem(const std::string& path);

// A Windows error code in the system's words, with the code.
std::string SystemErrorText(unsigned long error);

// Writes `text` as the whole file. Empty on success, else why not.
std::string WriteTextFile(const std::string& path, const std::string& text);

// Reads the file's first `most` bytes (all of a smaller file) into `text`.
// Empty on success, else why not.
std::string ReadFileStart(const std::string& path, size_t most, std::string& text);

}  // namespace Stage
