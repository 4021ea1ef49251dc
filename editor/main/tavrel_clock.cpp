/*
 * Asks the source on each call, so a replaced one counts at once.
 */
#include "editor/main/tavrel_clock.h"

namespace Tavrel {

engine::DateTime Clock::Now() { return source ? source() : engine::DateTime::Now(); }

}  // namespace Tavrel
