// Minimising the editor's window goes through the display.

#include "engine/render/display.h"

namespace Tavrel {

void MinimizeEditorWindow() { engine::Display::Minimize(); }

}  // namespace Tavrel
