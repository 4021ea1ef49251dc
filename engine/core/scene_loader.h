#pragma once
// Builds objects from the JSON of scene and template files
// (docs/SCENE_FORMAT.md). Objects are built dormant; the caller resolves
// references and activates them.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {

class Scene;

struct SceneFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SceneLoader {
public:
    // Builds one object (and its subtree) under parent or at the root of scene.
    // Raises SceneFormatError (or ValueError) on malformed data.
    static GameObject* BuildObject(const Json& j, Transform* parent, Scene* scene, LoadContext& ctx);
    // Applies the keys of an object entry (name, active, pose, components) to an existing object.
    static void ApplyObjectKeys(GameObject* go, const Json& j, LoadContext& ctx, bool isOverride);
    // Reads a file as JSON; raises SceneFormatError when missing or malformed.
    static Json ReadJsonFile(const std::string& path);
};

}  // namespace engine
