// Compiled by the build tests with one set of options each: platform/Compiler.h
// must accept the build's own and refuse the others with its message.
#include "platform/Compiler.h"
