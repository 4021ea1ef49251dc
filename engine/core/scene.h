#pragma once
// Scenes are JSON files, assets/scenes/NAME.scene.json (docs/SCENE_FORMAT.md).
// They load whole or additively, at once or over frames with progress and held
// activation, and unload. Loads asked in a row finish in the order asked.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Scene {
public:
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    int handle() const { return handle_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend struct SceneAccess;
    std::string name_;
    int handle_ = 0;
    bool loaded_ = false;
    bool dontDestroyOnLoad_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

enum class LoadSceneMode { Single, Additive };

// Progress of a load or unload over frames. A load with
// allowSceneActivation false stops at 0.9 until it is set to true.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    // Runs once when the operation is done.
    std::function<void()> completed;
    bool failed() const { return failed_; }

private:
    friend class SceneManager;
    friend class World;
    friend class Resources;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

class SceneManager {
public:
    // Synchronous; a missing or damaged scene file is logged and nothing changes.
    static Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    static bool UnloadScene(const std::string& name);  // at once

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    // A new empty scene (tests, tools).
    static Scene* CreateScene(const std::string& name);
    static void MoveGameObjectToScene(GameObject* go, Scene* scene);
    // Advances the first queued load or unload by one step; later ones wait
    // their turn. The main loop calls it once per frame.
    static void Tick();

    // Folder of scene files; defaults to the assets folder's scenes/.
    static void SetSceneFolder(const std::string& folder);
    static std::string SceneFolder();
    // Unloads everything (tests).
    static void Reset();

    // Listeners called after a scene was loaded and its objects are awake, and
    // after a scene was unloaded (with the unloaded scene's name). Each returns an
    // id for removal.
    static int AddSceneLoadedListener(std::function<void(Scene*, LoadSceneMode)> fn);
    static int AddSceneUnloadedListener(std::function<void(const std::string&)> fn);
    static void RemoveListener(int id);
};

}  // namespace engine
