// The sandbox's --ini reader: the problems it finds with an INI file given.
#include <string>
#include <vector>

#include "sandbox/stage/files/IniCheck.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = Fuzz::WriteFile("given.ini", data, size);
    std::vector<std::string> problems = Stage::IniFileProblems(path);
    // Binary bytes, the [main] section or its keys, three lines named and
    // how many more.
    Fuzz::Require(problems.size() <= 6, "six problems at most");
    for (const std::string& problem : problems)
        Fuzz::Require(problem.rfind(path + ":", 0) == 0, "each problem begins with the file");
    return 0;
}
