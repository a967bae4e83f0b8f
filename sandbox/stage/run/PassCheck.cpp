/*
 * Checks the recorded calls of one pass against what the plugin is allowed to do. CheckPass walks
 * the calls once: Outside compares each with the tables of permitted functions and commands, while
 * the same loop counts the WaitMs(0) calls and tracks strings made but not released. What concerns
 * the pass as a whole, its ending and its leaked strings, is judged after the loop. Problems are
 * appended to the caller's list, which is not cleared here.
 */
#include "sandbox/stage/run/PassCheck.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Stage {

namespace {

struct Operation {
    const char* className;
    const char* functionName;
};

// The game's script functions that the plugin calls.
const Operation gameOperations[] = {
    {"Game", "GetPlayer"},
    {"Game", "GetForm"},
    {"Game", "FindClosestActor"},
    {"Game", "AdvanceSkill"},
    {"Debug", "Notification"},
    {"Actor", "GetActorValue"},
    {"Actor", "GetActorValuePercentage"},
    {"Actor", "SetActorValue"},
    {"Actor", "DamageActorValue"},
    {"Actor", "HasPerk"},
    {"Actor", "HasMagicEffect"},
    {"Actor", "WornHasKeyword"},
    {"Actor", "IsInCombat"},
    {"Actor", "IsSneaking"},
    {"Actor", "IsWeaponDrawn"},
    {"Actor", "GetEquippedItemType"},
    {"Actor", "GetEquippedWeapon"},
    {"Actor", "GetEquippedShield"},
    {"Actor", "UnequipItem"},
    {"ObjectReference", "GetPositionX"},
    {"ObjectReference", "GetPositionY"},
    {"ObjectReference", "GetPositionZ"},
    {"ObjectReference", "GetHeadingAngle"},
    {"ObjectReference", "PushActorAway"},
    {"ObjectReference", "KnockAreaEffect"},
    {"ObjectReference", "DropObject"},
};

const char* const conditionFunctions[] = {"GetAttackState", "IsBlocking", "IsStaggered",
                                          "IsPowerAttacking"};

// Compared as whole texts, so the same setting written with "6.0" would be reported.
const char* const consoleCommands[] = {"setgs fCombatSneakHandMult 6",
                                       "setgs fCombatSneakHandMult 3"};

// Both names must match: a listed function called under another class does not pass.
bool IsGameOperation(const Sim::CallRecord& call) {
    for (const Operation& operation : gameOperations)
        if (call.functionName == operation.functionName && call.className == operation.className)
            return true;
    return false;
}

// Taking the array by reference lets the compiler supply its length, so a table can grow without a
// separate count.
template <size_t count>
bool OneOf(const std::string& text, const char* const (&known)[count]) {
    for (const char* name : known)
        if (text == name) return true;
    return false;
}

// The call outside the game operations, or empty.
std::string Outside(const Sim::CallRecord& call) {
    switch (call.type) {
    case Sim::CallType::Native:
        if (IsGameOperation(call)) return {};
        return "Nativecall of " + call.className + "." + call.functionName +
               ", which is no game operation of the plugin";
    case Sim::CallType::Condition:
        if (OneOf(call.functionName, conditionFunctions)) return {};
        return "Obscriptcall of " + call.functionName +
               ", which is no condition function of the plugin";
    case Sim::CallType::Console:
        if (OneOf(call.text, consoleCommands)) return {};
        return "console command \"" + call.text + "\", which is neither of the plugin's two";
    case Sim::CallType::Register:
    case Sim::CallType::Unused: return {};  // the engine reports these itself
    case Sim::CallType::Wait:
        // Zero is valid, being the wait that ends a pass; a negative time such as -5 is reported.
        if (call.milliseconds >= 0) return {};
        return "WaitMs given " + std::to_string(call.milliseconds) + " ms";
    case Sim::CallType::StringCreate:
    case Sim::CallType::StringFree: return {};
    }
    // Reached only by a value that is none of the cases above.
    return "a call of an unknown kind";
}

}  // namespace

// `liveBefore` is the live string count at the end of the previous pass, so strings that were
// already alive then are not held against this one.
void CheckPass(const std::vector<Sim::CallRecord>& calls, int liveStrings, int liveBefore,
               std::vector<std::string>& problems) {
    int endings = 0;
    // Strings made in this pass and not released in it, by handle.
    std::vector<std::pair<uint32_t, const std::string*>> unreleased;
    for (const Sim::CallRecord& call : calls) {
        if (call.type == Sim::CallType::Wait && call.milliseconds == 0) ++endings;
        if (call.type == Sim::CallType::StringCreate)
            unreleased.emplace_back(call.stringHandle, &call.text);
        // Freeing a string made in an earlier pass finds no entry here and changes nothing.
        if (call.type == Sim::CallType::StringFree)
            std::erase_if(unreleased,
                          [&](const auto& made) { return made.first == call.stringHandle; });
        std::string outside = Outside(call);
        if (!outside.empty()) problems.push_back(outside);
    }
    // The empty check must come first, because back() on an empty vector is undefined.
    if (calls.empty() || calls.back().type != Sim::CallType::Wait || calls.back().milliseconds != 0)
        problems.push_back("the pass does not end with WaitMs(0)");
    // Separate from the check above: a pass with WaitMs(0) in its middle and at its end does end
    // properly, yet holds two.
    if (endings != 1)
        problems.push_back("the pass holds " + std::to_string(endings) +
                           " WaitMs(0) calls, not one");
    // Either sign is enough. A new string left alive while an older one is freed does not raise
    // the live count, and a raised count may have no matching creation in the log.
    if (!unreleased.empty() || liveStrings > liveBefore) {
        std::string texts;
        for (const auto& [handle, text] : unreleased)
            texts += (texts.empty() ? " (\"" : ", \"") + *text + "\"";
        if (!texts.empty()) texts += ")";
        // The larger figure is reported: one unreleased string in the log and a live count up from
        // 2 to 5 give 3, though just one text can be quoted.
        int left = std::max(int(unreleased.size()), liveStrings - liveBefore);
        problems.push_back(std::to_string(left) +
                           " engine string(s) still alive at the end of the pass" + texts);
    }
}

}  // namespace Stage
