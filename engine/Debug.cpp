#include "engine/CallShapes.h"
#include "engine/GameApi.h"

namespace Debug {

// The handle stays in this parameter word, whose address the call carries.
void Notification(uint32_t text) {
    CallWordFromWord("Debug", "Notification", 0, WordFromStringHandle(&text));
}

}  // namespace Debug
