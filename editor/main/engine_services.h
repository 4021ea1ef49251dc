#pragma once
// The Engine's calls into the renderer, audio and physics (engine_render.cpp).

#include <functional>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine { class Transform; }

namespace Tavrel::detail {

void SilenceAndSetLights();
engine::Vector2 ScreenSize();
void RequestScreenshot(const std::string& path, std::function<void(bool, const std::string&)> done);
engine::Vector3 CenterOf(const std::vector<engine::Transform*>& objects);

}  // namespace Tavrel::detail
