/*
 * Joins the names of planned moves into one phrase for a sentence; no moves give an empty text.
 */
#include "tools/check/install/Move.h"

namespace Check {

std::wstring NamesOf(const Moves& moves) {
    std::wstring names;
    for (size_t i = 0; i < moves.size(); ++i)
        names += (i == 0 ? L"" : i + 1 == moves.size() ? L" and " : L", ") + moves[i].name;
    return names;
}

}  // namespace Check
