#pragma once
// Resources loaded by path from the assets folder: object templates
// ("GameItems/NAME" -> assets/templates/GameItems/NAME.json), JSON catalogues
// and configuration, and typed assets (meshes, textures, clips) through the
// loaders that the render and audio layers register.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/field_traits.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {

// Base of typed assets; `path` is the resource path it was loaded from.
class Asset {
public:
    virtual ~Asset() = default;
    std::string path;
    std::string name;
};

class Resources {
public:
    static std::string AssetsFolder();
    static void SetAssetsFolder(const std::string& folder);
    static std::string FullPath(const std::string& relative);

    // JSON file assets/PATH (".json" added when missing); cached; none when
    // missing or damaged (logged).
    static std::shared_ptr<const Json> LoadJson(const std::string& path);

    static bool TemplateExists(const std::string& path);
    // A new object built from the template, under parent (or at the root of
    // the active scene); none when the template is missing or damaged.
    static GameObject* InstantiateTemplate(const std::string& path, Transform* parent = nullptr);
    // Template paths under a folder ("GameItems"), for catalogues that search.
    static std::vector<std::string> ListTemplates(const std::string& folder);

    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::static_pointer_cast<T>(LoadTyped(std::type_index(typeid(T)), path));
    }
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& path)>;
    template <class T>
    static void RegisterLoader(Loader loader) {
        Loaders()[std::type_index(typeid(T))] = std::move(loader);
    }
    // Drops cached assets and JSON files that nothing else holds, and then
    // those that only the dropped ones held. The work is done at once; the
    // operation is returned done, so a loader can wait on it like on a scene
    // unload.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
    static void ClearCache();

private:
    static std::shared_ptr<Asset> LoadTyped(std::type_index type, const std::string& path);
    static std::unordered_map<std::type_index, Loader>& Loaders();
};

// Asset fields: a resource path in scene files.
template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static std::string TypeName() { return "Asset"; }
    static Value ToValue(const std::shared_ptr<T>& v) { return Value(v ? v->path : std::string()); }
    static void FromValue(std::shared_ptr<T>& d, const Value& v) {
        d = v.AsString().empty() ? nullptr : Resources::Load<T>(v.AsString());
    }
    static void FromJson(std::shared_ptr<T>& d, const Json& j, LoadContext&) {
        if (j.is_null()) {
            d.reset();
            return;
        }
        if (!j.is_string()) detail::ThrowJson("expected an asset path");
        d = Resources::Load<T>(j.get<std::string>());
    }
    static Json ToJson(const std::shared_ptr<T>& v) { return v ? Json(v->path) : Json(nullptr); }
    static void Copy(std::shared_ptr<T>& d, const std::shared_ptr<T>& s, const CloneContext&) { d = s; }
};

}  // namespace engine
