#pragma once
// OpenGL entry points through libepoxy. The renderer keeps to the subset of
// OpenGL 3.3 core that OpenGL ES 3.0 also has, so that one code path serves
// both (no geometry shaders, no border clamping, no glGetTexImage).

#include <epoxy/gl.h>

#include <string>

namespace engine::gl {

// Logs (once per call site text) and clears any pending GL error; returns true when there was one.
bool CheckError(const char* where);
// True when the current context is OpenGL ES.
bool IsES();
// "#version ..." line and precision qualifiers for the current context.
std::string ShaderPreamble();
// Bumped whenever a context is made or destroyed; GL objects made under an
// older generation are gone with their context and are not deleted again.
unsigned Generation();
// A GL context is current and usable.
bool Ready();

}  // namespace engine::gl
