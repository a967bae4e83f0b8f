#pragma once

#include <cstdint>

// The actor that a bare-handed blow of the player has just struck, or 0.
// Both hands must hold an accepted item type. While hitLatched is set the
// swing is already handled: the latch clears once the attack state leaves
// the blow state, and no search is made either way.
uint32_t FindStruckActor(uint32_t player, bool& hitLatched);
