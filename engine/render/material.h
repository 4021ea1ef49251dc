#pragma once
// Materials: a shader and named properties (colours, floats, vectors,
// textures with offset and scale). Renderers share a material until one asks
// for its own copy (Renderer::material()).

#include <map>
#include <memory>
#include <string>

#include "engine/core/resources.h"
#include "engine/math/color.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

class Material : public Asset {
public:
    // A null shader means "Standard".
    explicit Material(Shader* shader = nullptr);
    Material(const Material& other);
    Material& operator=(const Material&) = delete;
    static std::shared_ptr<Material> Create(const std::string& shaderName);

    Shader* shader() const { return shader_; }
    void SetShader(Shader* shader);

    // "_Color" (white when unset).
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    // "_MainTex" and its offset and scale.
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(Vector2 o) { SetTextureOffset("_MainTex", o); }
    Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(Vector2 s) { SetTextureScale("_MainTex", s); }

    void SetColor(const std::string& name, Color c) { colors_[name] = c; }
    Color GetColor(const std::string& name) const;
    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    float GetFloat(const std::string& name) const;
    void SetInt(const std::string& name, int v) { floats_[name] = static_cast<float>(v); }
    int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
    void SetVector(const std::string& name, Vector4 v) { vectors_[name] = v; }
    Vector4 GetVector(const std::string& name) const;
    void SetTexture(const std::string& name, std::shared_ptr<Texture> t) { textures_[name] = std::move(t); }
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;
    void SetTextureOffset(const std::string& name, Vector2 o);
    Vector2 GetTextureOffset(const std::string& name) const;
    void SetTextureScale(const std::string& name, Vector2 s);
    Vector2 GetTextureScale(const std::string& name) const;
    bool HasProperty(const std::string& name) const;

    // -1 means the shader's queue.
    int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : (shader_ ? shader_->renderQueue : 2000); }
    void SetRenderQueue(int q) { renderQueue_ = q; }
    void CopyPropertiesFromMaterial(const Material& other);

    // Sets every property uniform of the current program and binds the
    // textures. What the material does not hold gets its default (_Color and
    // _TintColor white, texture scale one, everything else zero; samplers get
    // white), so nothing carries over from the material drawn before.
    void Bind(Shader& program) const;

    // A material described as JSON: {"shader": "...", "color": [r,g,b,a],
    // "colors": {..}, "floats": {..}, "vectors": {..}, "textures": {"_MainTex": "path"},
    // "offsets": {..}, "scales": {..}, "renderQueue": n}. Textures load through
    // loadTexture. Throws std::runtime_error on a malformed description.
    static std::shared_ptr<Material> FromJson(const Json& j,
                                              const std::function<std::shared_ptr<Texture>(const std::string&)>& loadTexture);

    const std::map<std::string, Color>& colors() const { return colors_; }
    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, std::shared_ptr<Texture>>& textures() const { return textures_; }

private:
    // The value of a property uniform, its default when the material has none.
    Vector4 UniformValue(const std::string& name) const;

    Shader* shader_ = nullptr;
    int renderQueue_ = -1;
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, Vector4> vectors_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::map<std::string, Vector4> st_;  // scale xy, offset zw
};

// Material fields: a resource path, or the material described in place
// ({"shader": "Standard", "color": [1, 0, 0]}).
template <>
struct FieldTraits<std::shared_ptr<Material>> {
    static std::string TypeName() { return "Asset"; }
    static Value ToValue(const std::shared_ptr<Material>& v) { return Value(v ? v->path : std::string()); }
    static void FromValue(std::shared_ptr<Material>& d, const Value& v) {
        d = v.AsString().empty() ? nullptr : Resources::Load<Material>(v.AsString());
    }
    static void FromJson(std::shared_ptr<Material>& d, const Json& j, LoadContext& ctx);
    static Json ToJson(const std::shared_ptr<Material>& v);
    static void Copy(std::shared_ptr<Material>& d, const std::shared_ptr<Material>& s, const CloneContext&) { d = s; }
};

}  // namespace engine
