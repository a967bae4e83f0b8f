#include "sandbox/stage/scenario/FormNames.h"

#include "sandbox/stage/scenario/Tokens.h"

namespace Stage {

namespace {

struct FormName {
    const char* name;
    int32_t id;
};

const FormName formNames[] = {
    {"sneak-attack", 0x00058210},       {"armsman-1", armsmanRankPerks[0]},
    {"armsman-2", armsmanRankPerks[1]}, {"armsman-3", armsmanRankPerks[2]},
    {"armsman-4", armsmanRankPerks[3]}, {"armsman-5", armsmanRankPerks[4]},
    {"khajit-claws", 0x0010C4E7},       {"exemption", 0x0006BBD2},
};

}  // namespace

std::optional<int32_t> ParseForm(const std::string& word) {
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
