// Loaders of the render assets by resource path (Resources::Load<T>):
//   Mesh       "Cube", "Sphere", ... (primitives) or a path to an .obj under assets/
//   Texture2D  a path to a .png under assets/ (extension optional)
//   Sprite     the same, the whole texture as one sprite
//   Material   a path to a .mat.json under assets/ (Material::FromJson)

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/components.h"

namespace engine {

namespace {

std::string WithExtension(const std::string& path, const std::string& ext) {
    std::error_code ec;
    std::string full = Resources::FullPath(path);
    if (std::filesystem::is_regular_file(full, ec)) return full;
    return Resources::FullPath(path + ext);
}

std::shared_ptr<Asset> LoadMesh(const std::string& path) {
    static const std::pair<const char*, PrimitiveType> prims[] = {
        {"Sphere", PrimitiveType::Sphere}, {"Capsule", PrimitiveType::Capsule}, {"Cylinder", PrimitiveType::Cylinder},
        {"Cube", PrimitiveType::Cube},     {"Plane", PrimitiveType::Plane},     {"Quad", PrimitiveType::Quad}};
    for (const auto& [n, t] : prims)
        if (path == n || path == std::string("Primitives/") + n) return Mesh::BuiltinPrimitive(t);
    std::string err;
    auto m = Mesh::LoadOBJ(WithExtension(path, ".obj"), err);
    if (!m) throw std::runtime_error(err);
    return m;
}

std::shared_ptr<Asset> LoadTexture(const std::string& path) {
    std::string err;
    auto t = Texture2D::LoadFromFile(WithExtension(path, ".png"), &err);
    if (!t) throw std::runtime_error(err);
    return t;
}

std::shared_ptr<Asset> LoadSprite(const std::string& path) {
    auto t = Resources::Load<Texture2D>(path);
    if (!t) return nullptr;
    return Sprite::Create(t);
}

std::shared_ptr<Asset> LoadMaterial(const std::string& path) {
    std::string file = WithExtension(path, ".mat.json");
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot open " + file);
    Json j;
    try {
        j = Json::parse(in);
    } catch (const std::exception& e) {
        throw std::runtime_error(file + ": " + e.what());
    }
    return Material::FromJson(j, [](const std::string& p) -> std::shared_ptr<Texture> { return Resources::Load<Texture2D>(p); });
}

const bool g_loaders = [] {
    Resources::RegisterLoader<Mesh>(LoadMesh);
    Resources::RegisterLoader<Texture2D>(LoadTexture);
    Resources::RegisterLoader<Sprite>(LoadSprite);
    Resources::RegisterLoader<Material>(LoadMaterial);
    return true;
}();

}  // namespace

}  // namespace engine
