// One readable line per logged call, for traces and failure messages.
#include <cmath>
#include <cstdio>

#include "sandbox/sim/Internal.h"
#include "text/Numbers.h"

namespace Sim::Internal {

// Puts engine calls into words from a CallRecord and the World, changing neither. Describe chooses
// the form by call type; a native call goes on to DescribeNative, which looks up the function's
// table entry to learn how to print its arguments and result. Handles are named by the World
// passed in, so the text depends on that World as well as on the record. FunctionKinds gives
// callers the same table's kinds.
std::string CallName(const char* name, const char* function) {
    std::string text = name ? name : "(null)";
    if (function) text += std::string(".") + function;
    return text;
}

}  // namespace Sim::Internal

namespace Sim {

namespace {

using namespace Internal;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string DescribeArg(const LoggedArg& arg, const World& world) {
    switch (arg.kind) {
    case ArgKind::Handle: return world.NameOf(arg.word);
    case ArgKind::Int: return std::to_string(int32_t(arg.word));
    case ArgKind::Float: return Text::ShortestText(Text::FloatOfBits(arg.word));
    case ArgKind::Bool:
        // A bool argument should be exactly 0 or 1; another word, such as 2, is shown in hex
        // instead of being taken for true.
        return arg.word == 0 ? "false" : arg.word == 1 ? "true" : "bool " + Text::HexWord(arg.word);
    case ArgKind::String:
        if (arg.live) return Quoted(arg.text);
        return "<no live string at " + Text::HexWord(arg.word) + ">";
    }
    return Text::HexWord(arg.word);
}

std::string DescribeResult(ResultKind kind, uint32_t word, const World& world) {
    switch (kind) {
    case ResultKind::Handle: return world.NameOf(word);
    case ResultKind::Int: return std::to_string(int32_t(word));
    case ResultKind::Float:
        return Text::ShortestText(Text::FloatOfBits(word)) + " (" + Text::HexWord(word) + ")";
    case ResultKind::Bool: {
        // Only the low byte decides, unlike for an argument. With boolResultNoise a false result
        // is 0xA5A5A500, whose low byte is 0, so it prints as false with the whole word in
        // brackets.
        std::string text = (word & 0xFFu) ? "true" : "false";
        if (word > 1) text += " (" + Text::HexWord(word) + ")";
        return text;
    }
    case ResultKind::None: break;
    }
    return Text::HexWord(word);
}

std::string DescribeNative(const CallRecord& call, const World& world) {
    // Null for a function that is not in the table: its arguments are then printed as plain hex
    // words and its result is left out.
    const FunctionInfo* function = FindFunction(call.className.c_str(), call.functionName.c_str());
    std::string text = call.className + "." + call.functionName + "(";
    bool first = true;
    auto add = [&](const std::string& part) {
        if (!first) text += ", ";
        text += part;
        first = false;
    };
    // These classes are called without an object, so a self of 0 is left out. A nonzero self is
    // still printed, since it would otherwise go unseen.
    bool selfless = call.className == "Game" || call.className == "Debug";
    if (!selfless || call.self != 0) add(world.NameOf(call.self));
    bool formId = TakesFormId(call.className, call.functionName);
    for (const LoggedArg& arg : call.args)
        add(function && !formId ? DescribeArg(arg, world) : Text::HexWord(arg.word));
    text += ")";
    // argCount includes self while args does not, so GetActorValue with its one argument normally
    // has argCount 2. The count is printed only when the two disagree.
    if (size_t(call.argCount) != call.args.size() + 1)
        text += " [argCount " + std::to_string(call.argCount) + "]";
    if (call.hasResult && function)
        text += " -> " + DescribeResult(function->result, call.result, world);
    return text;
}

}  // namespace

bool TakesFormId(const std::string& className, const std::string& functionName) {
    return className == "Game" && functionName == "GetForm";
}

bool FunctionKinds(const std::string& className, const std::string& functionName,
                   std::vector<ArgKind>& kinds, bool& hasResult, ArgKind* resultKind) {
    const FunctionInfo* function = FindFunction(className.c_str(), functionName.c_str());
    kinds.clear();
    // The outputs are cleared before the lookup's answer is tested, so an unknown function leaves
    // no kinds and no result; *resultKind is then left untouched.
    hasResult = false;
    if (!function) return false;
    kinds.assign(function->argKinds, function->argKinds + function->argKindCount);
    hasResult = function->result != ResultKind::None;
    // A function without a result also ends up as Handle here, so hasResult has to be checked
    // before this kind is used.
    if (resultKind)
        *resultKind = function->result == ResultKind::Float  ? ArgKind::Float
                      : function->result == ResultKind::Bool ? ArgKind::Bool
                      : function->result == ResultKind::Int  ? ArgKind::Int
                                                             : ArgKind::Handle;
    return true;
}

std::string CallRecord::Describe(const World& world) const {
    switch (type) {
    case CallType::Native: return DescribeNative(*this, world);
    case CallType::Condition: {
        char value[48];
        // 17 significant digits are enough to read the same double back, and even the longest such
        // text fits well within 48 characters.
        std::snprintf(value, sizeof value, "%.17g", conditionValue);
        return functionName + "(" + world.NameOf(self) + ") -> " + value;
    }
    case CallType::Console:
        return "ExecuteConsoleCommand(" + Quoted(text) + ", " + Text::HexWord(extra[0]) + ")";
    case CallType::Wait: return "WaitMs(" + std::to_string(milliseconds) + ")";
    case CallType::StringCreate:
        return "BSString_Create(" + Quoted(text) + ") -> " + Text::HexWord(stringHandle);
    case CallType::StringFree:
        return "BSString_Free(" + Text::HexWord(stringHandle) +
               (text.empty() ? "" : " " + Quoted(text)) + ")";
    case CallType::Register: return "RegisterPlugin(" + Text::HexWord(extra[0]) + ")";
    case CallType::Unused: return functionName + "()";
    }
    return "?";
}

}  // namespace Sim
