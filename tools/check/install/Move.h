// The moves the check plans, as data: each file it tells the player to move
// into another folder or to rename. The report's words are made from this
// list, and a tool that makes the moves itself takes the same list.
#pragma once

#include <string>
#include <vector>

namespace Check {

struct Move {
    std::wstring from;     // the folder the file stands in, with its trailing backslash
    std::wstring name;     // its name there
    std::wstring to;       // the folder it goes to: `from` again for a rename
    std::wstring newName;  // its name there: `name` again for a move
};

// The moves in the order they are to be made.
using Moves = std::vector<Move>;

inline bool IsRename(const Move& move) { return move.from == move.to; }

// "a, b and c": the names of the files the moves take along.
std::wstring NamesOf(const Moves& moves);

}  // namespace Check
