/*
 * Turns resource paths into files under one assets folder and hands out parsed JSON, objects built
 * from templates, and typed assets. Two process-wide caches, one for JSON and one for typed
 * assets, share ownership of what they hold with the callers, so a second request for the same
 * path returns the same object. Templates go through the JSON cache, but each instantiation builds
 * a fresh object. Typed loads need a loader registered for the type first. Changing the assets
 * folder empties both caches, as their keys do not include the folder.
 */
#include "engine/core/resources.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
std::string g_assets;
std::map<std::string, std::shared_ptr<const Json>>& JsonCache() {
    static std::map<std::string, std::shared_ptr<const Json>> c;
    return c;
}
// The type is part of the key, so one path loaded as two types gives two separate entries.
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>>& AssetCache() {
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> c;
    return c;
}
}  // namespace

// The first source that answers wins: the folder set by code, then the environment variable, then
// folders near the executable, then the build default. For /opt/game/bin/app the two candidates
// are /opt/game/bin/assets and /opt/game/share/yuvo/assets, and one counts only if it has a
// "scenes" folder.
std::string Resources::AssetsFolder() {
    if (!g_assets.empty()) return g_assets;
    if (const char* env = std::getenv("YUVO_ASSETS_DIR"); env && *env) return env;
    // An installed program finds assets beside it; a build tree uses the sources.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path p : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "share" / "yuvo" / "assets"})
            if (fs::is_directory(p / "scenes", ec)) return p.string();
    }
#ifdef YUVO_SOURCE_ASSETS_DIR
    return YUVO_SOURCE_ASSETS_DIR;
#else
    return "assets";
#endif
}

void Resources::SetAssetsFolder(const std::string& folder) {
    g_assets = folder;
    ClearCache();
}

std::string Resources::FullPath(const std::string& relative) { return (fs::path(AssetsFolder()) / relative).string(); }

// The extension is added before the lookup, so "a/b" and "a/b.json" share one entry. Failures are
// not cached: a file that appears or is repaired later is picked up by the next call. A missing
// file returns null without a log line; only a damaged one is logged here.
std::shared_ptr<const Json> Resources::LoadJson(const std::string& path) {
    std::string rel = path;
    if (rel.size() < 5 || rel.compare(rel.size() - 5, 5, ".json") != 0) rel += ".json";
    auto& cache = JsonCache();
    if (auto it = cache.find(rel); it != cache.end()) return it->second;
    std::string full = FullPath(rel);
    std::error_code ec;
    if (!fs::exists(full, ec)) return nullptr;
    Json data;
    std::string error;
    if (!TryReadJsonFile(full, "resource", data, error)) {
        Log::Error("[Resources] " + error);
        return nullptr;
    }
    auto j = std::make_shared<const Json>(std::move(data));
    cache[rel] = j;
    return j;
}

bool Resources::TemplateExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(FullPath("templates/" + path + ".json"), ec);
}

GameObject* Resources::InstantiateTemplate(const std::string& path, Transform* parent) {
    auto data = LoadJson("templates/" + path);
    if (!data) {
        Log::Error("[Resources] template '" + path + "' not found");
        return nullptr;
    }
    World& w = World::Get();
    Scene* scene = w.activeScene ? w.activeScene : SceneManager::CreateScene("Untitled");
    LoadContext ctx;
    ctx.source = "template " + path;
    GameObject* go = nullptr;
    // Raised while the object is incomplete; each way out must lower it again.
    ++w.buildDepth;
    try {
        go = SceneLoader::BuildObject(*data, nullptr, scene, ctx);
        ctx.roots = {go};
        ctx.ResolveAll();
    } catch (const std::exception& e) {
        --w.buildDepth;
        Log::Error("[Resources] template '" + path + "': " + e.what());
        // Set only if building succeeded and resolving references then threw; the finished object
        // must not stay in the scene.
        if (go) DestroyImmediate(go);
        return nullptr;
    }
    --w.buildDepth;
    if (parent) go->transform()->SetParent(parent, false);
    // Runs last, once the build depth is back down and the parent is set, so the object's active
    // state is worked out from its final place.
    w.RefreshActive(go);
    return go;
}

std::vector<std::string> Resources::ListTemplates(const std::string& folder) {
    std::vector<std::string> out;
    fs::path root = FullPath("templates");
    fs::path dir = root / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto& e : fs::recursive_directory_iterator(dir, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        // Relative to the templates root and not to the folder asked for, so a result such as
        // "GameItems/Door" can go straight to InstantiateTemplate.
        fs::path rel = fs::relative(e.path(), root, ec);
        rel.replace_extension();
        out.push_back(rel.generic_string());
    }
    // Directory iteration has no fixed order; sorting makes the list repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

std::unordered_map<std::type_index, Resources::Loader>& Resources::Loaders() {
    static std::unordered_map<std::type_index, Loader> l;
    return l;
}

// Load<T> casts the result to T without a check, so the loader registered for a type must return
// that very type. Null results and exceptions are logged and not cached, so the next call tries
// again.
std::shared_ptr<Asset> Resources::LoadTyped(std::type_index type, const std::string& path) {
    auto& cache = AssetCache();
    auto key = std::make_pair(type, path);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto lit = Loaders().find(type);
    if (lit == Loaders().end()) {
        Log::Error("[Resources] no loader for the asset type of '" + path + "'");
        return nullptr;
    }
    std::shared_ptr<Asset> a;
    try {
        a = lit->second(path);
    } catch (const std::exception& e) {
        Log::Error("[Resources] cannot load '" + path + "': " + e.what());
        return nullptr;
    }
    if (!a) {
        Log::Error("[Resources] cannot load '" + path + "'");
        return nullptr;
    }
    a->path = path;
    // A loader may set its own name; otherwise the file name with its extension is used.
    if (a->name.empty()) a->name = fs::path(path).filename().string();
    cache[key] = a;
    return a;
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
    auto dropUnheld = [](auto& cache) {
        bool dropped = false;
        for (auto it = cache.begin(); it != cache.end();) {
            // A count of 1 means that the cache is the only owner. If a texture is visited while
            // its material still holds it, it has count 2 and stays; the material then goes, the
            // next pass finds the texture at 1, and a last pass that drops nothing ends the loop.
            if (it->second.use_count() == 1) {
                it = cache.erase(it);
                dropped = true;
            } else {
                ++it;
            }
        }
        return dropped;
    };
    // A material dropped after its texture was looked at frees the texture: go again.
    while (dropUnheld(AssetCache()) | dropUnheld(JsonCache())) {
    }
    auto op = std::make_shared<AsyncOperation>();
    op->progress_ = 1;
    op->done_ = true;
    return op;
}

void Resources::ClearCache() {
    JsonCache().clear();
    AssetCache().clear();
}

}  // namespace engine
