// What every fuzz target shares: the input as a file of the process's own
// folder (the readers read files), and a check of what must hold that stops
// the program with the broken rule, so that the fuzzer keeps the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Fuzz {

// The folder of this process's files, with its separator at the end; made
// on first use and removed with its files when the program ends.
const std::string& Folder();

// Writes the bytes as the file `name` in Folder(); its path.
std::string WriteFile(const std::string& name, const uint8_t* data, size_t size);

// Stops the program with `rule` when `holds` is false.
void Require(bool holds, const char* rule);

}  // namespace Fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
