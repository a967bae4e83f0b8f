/*
 * Translates between form ids and the text a scenario uses for them, through one table that
 * ParseForm searches and FormNames lists.
 */
#include "sandbox/stage/scenario/FormNames.h"

#include "sandbox/stage/scenario/Tokens.h"
#include "text/Numbers.h"

namespace Stage {

namespace {

struct FormName {
    const char* name;
    int32_t id;
};

const FormName formNames[] = {
    {"sneak-attack", sneakAttackPerk},    {"armsman-1", ArmsmanPerkAddedAt(1)},
    {"armsman-2", ArmsmanPerkAddedAt(2)}, {"armsman-3", ArmsmanPerkAddedAt(3)},
    {"armsman-4", ArmsmanPerkAddedAt(4)}, {"armsman-5", ArmsmanPerkAddedAt(5)},
    {"khajit-claws", racialClawsEffect},  {"exemption", exemptionKeyword},
};

}  // namespace

// The cast keeps an id with its top bit set from being treated as negative.
std::string FormDigits(int32_t form) { return Text::HexDigits(uint32_t(form)); }

std::string FormIdForm() { return "8 hex digits, like " + FormDigits(sneakAttackPerk); }

std::optional<int32_t> ParseForm(const std::string& word) {
    // Names go first; a word that matches none is left to ParseFormId, whose failure becomes this
    // function's.
    for (const FormName& form : formNames)
        if (word == form.name) return form.id;
    return ParseFormId(word);
}

std::vector<std::string> FormNames() {
    std::vector<std::string> names;
    for (const FormName& form : formNames) names.emplace_back(form.name);
    return names;
}

}  // namespace Stage
