// A folder name as a program of the narrow Windows functions would see it.
#pragma once

#include <string>

namespace TestSupport {

// The name as it comes back through a narrow text of the system code page:
// '?' or a look-alike letter for whatever that code page lacks.
std::wstring ThroughCodePage(const std::wstring& name);

}  // namespace TestSupport
