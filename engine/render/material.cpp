/*
 * Holds named colours, floats, vectors, textures and texture transforms in maps and turns them
 * into shader uniforms at draw time. Setters fill the maps, from code or from a JSON description;
 * Bind then walks the shader's own property and sampler lists and asks the maps for each name, so
 * the shader decides what is sent. Property names start with an underscore, and the matching
 * uniform has a "u" in front: "_MainTex" is sampled as "u_MainTex". The field traits at the end
 * load and save a material reference as null, a resource path or an object described in place.
 */
#include "engine/render/material.h"

#include <stdexcept>
#include <string_view>

#include "engine/core/log.h"

namespace engine {

// A null shader falls back to "Standard", so a failed Shader::Find passed in here still gives a
// drawable material as long as "Standard" is found.
Material::Material(Shader* shader) : shader_(shader ? shader : Shader::Find("Standard")) {}

// The maps are copied, so later Set calls on one material do not show in the other. The textures
// and the shader are held by pointer and stay shared.
Material::Material(const Material& o)
    : Asset(o), shader_(o.shader_), renderQueue_(o.renderQueue_), colors_(o.colors_), floats_(o.floats_),
      vectors_(o.vectors_), textures_(o.textures_), st_(o.st_) {}

std::shared_ptr<Material> Material::Create(const std::string& shaderName) {
    Shader* s = Shader::Find(shaderName);
    auto m = std::make_shared<Material>(s);
    m->name = shaderName;
    return m;
}

// Null is ignored and the old shader stays. Stored properties are kept as well, so values the new
// shader also names carry over.
void Material::SetShader(Shader* shader) {
    if (shader) shader_ = shader;
}

// The two tint names default to white because it leaves a multiplied colour unchanged; other unset
// names read as black.
Color Material::GetColor(const std::string& name) const {
    auto it = colors_.find(name);
    if (it != colors_.end()) return it->second;
    if (name == "_Color" || name == "_TintColor") return Color::white();
    return Color::black();
}

float Material::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

Vector4 Material::GetVector(const std::string& name) const {
    auto it = vectors_.find(name);
    return it == vectors_.end() ? Vector4{} : it->second;
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::SetTextureOffset(const std::string& name, Vector2 o) {
    // try_emplace leaves an existing entry alone, so a scale set earlier survives. A new entry
    // starts at scale one; starting at zero would collapse the texture to a single texel.
    auto [it, fresh] = st_.try_emplace(name, Vector4{1, 1, 0, 0});
    it->second.z = o.x;
    it->second.w = o.y;
}
Vector2 Material::GetTextureOffset(const std::string& name) const {
    auto it = st_.find(name);
    return it == st_.end() ? Vector2{} : Vector2{it->second.z, it->second.w};
}
void Material::SetTextureScale(const std::string& name, Vector2 s) {
    auto [it, fresh] = st_.try_emplace(name, Vector4{1, 1, 0, 0});
    it->second.x = s.x;
    it->second.y = s.y;
}
Vector2 Material::GetTextureScale(const std::string& name) const {
    auto it = st_.find(name);
    return it == st_.end() ? Vector2{1, 1} : Vector2{it->second.x, it->second.y};
}

// True for a value held here, even a null texture, or for a uniform the shader has. The program is
// checked before the uniform lookup; "_Color" is looked up as "u_Color".
bool Material::HasProperty(const std::string& name) const {
    if (colors_.count(name) || floats_.count(name) || vectors_.count(name) || textures_.count(name)) return true;
    return shader_ && shader_->program() && shader_->Uniform("u" + name) >= 0;
}

// Replaces the maps whole, so names missing in the source vanish here too. Shader and render queue
// stay as they were.
void Material::CopyPropertiesFromMaterial(const Material& o) {
    colors_ = o.colors_;
    floats_ = o.floats_;
    vectors_ = o.vectors_;
    textures_ = o.textures_;
    st_ = o.st_;
}

// The maps are searched in the order colours, vectors, floats, so a name held in two of them takes
// the earlier one. A float goes into x, where Bind reads scalar uniforms.
Vector4 Material::UniformValue(const std::string& name) const {
    if (auto c = colors_.find(name); c != colors_.end()) return {c->second.r, c->second.g, c->second.b, c->second.a};
    if (auto v = vectors_.find(name); v != vectors_.end()) return v->second;
    if (auto f = floats_.find(name); f != floats_.end()) return {f->second, 0, 0, 0};
    constexpr std::string_view st = "_ST";
    // "_MainTex_ST" is answered from the transform stored under "_MainTex", as scale in xy and
    // offset in zw. A vector set under the full "_MainTex_ST" name was already returned above and
    // wins. The length test keeps a bare "_ST" from giving an empty texture name.
    if (name.size() > st.size() && name.compare(name.size() - st.size(), st.size(), st) == 0) {
        auto it = st_.find(name.substr(0, name.size() - st.size()));
        return it == st_.end() ? Vector4{1, 1, 0, 0} : it->second;
    }
    if (name == "_Color" || name == "_TintColor") return {1, 1, 1, 1};
    return {};
}

// glUniform calls act on the program in use, so s must be made current before this call.
void Material::Bind(Shader& s) const {
    // Programs keep their uniforms from draw to draw, so every property
    // uniform is set: what this material does not hold gets its default,
    // never the value of the material drawn before.
    for (const auto& p : s.properties()) {
        Vector4 v = UniformValue(p.name);
        switch (p.type) {
            case GL_FLOAT: glUniform1f(p.location, v.x); break;
            case GL_FLOAT_VEC2: glUniform2f(p.location, v.x, v.y); break;
            case GL_FLOAT_VEC3: glUniform3f(p.location, v.x, v.y, v.z); break;
            case GL_FLOAT_VEC4: glUniform4f(p.location, v.x, v.y, v.z, v.w); break;
            case GL_INT:
            case GL_BOOL: glUniform1i(p.location, static_cast<GLint>(v.x)); break;
            default: break;  // matrices and the like are never material properties
        }
    }
    for (const auto& [uname, unit] : s.samplers()) {
        if (uname == "u_ShadowMap") continue;  // bound by the scene renderer
        // Dropping the leading "u" turns the sampler name into the property name: "u_MainTex"
        // becomes "_MainTex".
        auto it = textures_.find(uname.substr(1));
        // Uploading binds on the active unit, so the unit is chosen first.
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        GLuint tex = 0;
        if (it != textures_.end() && it->second) tex = it->second->GetNativeTexture();
        // White stands in for an unset, null or nameless texture, so a shader that multiplies by
        // the sample still shows its plain colour.
        if (!tex) tex = Texture2D::whiteTexture()->GetNativeTexture();
        glBindTexture(GL_TEXTURE_2D, tex);
    }
    // Leaves unit 0 active, so later code that binds a texture without choosing a unit does not
    // replace one bound here.
    glActiveTexture(GL_TEXTURE0);
}

namespace {
float F(const Json& v) {
    if (!v.is_number()) throw std::runtime_error("expected a number");
    return v.get<float>();
}
std::vector<float> Floats(const Json& v, std::size_t min, std::size_t max) {
    if (!v.is_array() || v.size() < min || v.size() > max) throw std::runtime_error("expected a list of numbers");
    std::vector<float> out;
    for (const auto& e : v) out.push_back(F(e));
    return out;
}
// Accepts "#RRGGBB", "#RRGGBBAA" or a list of three or four numbers. Alpha is 1 when not given.
// List values are taken as they are, not divided by 255.
Color JColor(const Json& v) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() != 7 && s.size() != 9) throw std::runtime_error("bad colour text " + s);
        if (s[0] != '#') throw std::runtime_error("bad colour text " + s);
        float ch[4] = {0, 0, 0, 1};
        // Each step reads two hex digits after the '#'. For "#FF8000" i runs 0, 2, 4 and gives 1,
        // 128/255 (about 0.5) and 0; the nine-character form adds i = 6 for alpha.
        for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
            char* end = nullptr;
            std::string part = s.substr(i + 1, 2);
            long n = std::strtol(part.c_str(), &end, 16);
            if (*end) throw std::runtime_error("bad colour text " + s);
            ch[i / 2] = n / 255.0f;
        }
        return {ch[0], ch[1], ch[2], ch[3]};
    }
    auto f = Floats(v, 3, 4);
    return {f[0], f[1], f[2], f.size() > 3 ? f[3] : 1.0f};
}
Vector2 JVec2(const Json& v) {
    auto f = Floats(v, 2, 2);
    return {f[0], f[1]};
}
// Missing trailing components become zero: [1, 2] gives (1, 2, 0, 0).
Vector4 JVec4(const Json& v) {
    auto f = Floats(v, 2, 4);
    f.resize(4, 0.0f);
    return {f[0], f[1], f[2], f[3]};
}
}  // namespace

std::shared_ptr<Material> Material::FromJson(
    const Json& j, const std::function<std::shared_ptr<Texture>(const std::string&)>& loadTexture) {
    if (!j.is_object()) throw std::runtime_error("a material must be a JSON object");
    std::string shaderName = j.value("shader", std::string("Standard"));
    Shader* s = Shader::Find(shaderName);
    if (!s) throw std::runtime_error("unknown shader \"" + shaderName + "\"");
    auto m = std::make_shared<Material>(s);
    // Runs fn on the entries of one section. An absent section is skipped, while one that is
    // present but not an object is an error.
    auto each = [&](const char* key, auto fn) {
        if (!j.contains(key)) return;
        const Json& o = j.at(key);
        if (!o.is_object()) throw std::runtime_error(std::string("\"") + key + "\" must be an object");
        for (auto it = o.begin(); it != o.end(); ++it) fn(it.key(), it.value());
    };
    // Read before "colors", so a "_Color" entry there overrides this short form.
    if (j.contains("color")) m->SetColor(JColor(j.at("color")));
    each("colors", [&](const std::string& k, const Json& v) { m->SetColor(k, JColor(v)); });
    each("floats", [&](const std::string& k, const Json& v) { m->SetFloat(k, F(v)); });
    each("vectors", [&](const std::string& k, const Json& v) { m->SetVector(k, JVec4(v)); });
    each("offsets", [&](const std::string& k, const Json& v) { m->SetTextureOffset(k, JVec2(v)); });
    each("scales", [&](const std::string& k, const Json& v) { m->SetTextureScale(k, JVec2(v)); });
    each("textures", [&](const std::string& k, const Json& v) {
        if (!v.is_string()) throw std::runtime_error("texture paths must be strings");
        // A texture that cannot be loaded is a warning, not an error. The null is still stored
        // under its name, and Bind draws it white.
        auto t = loadTexture ? loadTexture(v.get<std::string>()) : nullptr;
        if (!t) Log::Warning("[Material] texture \"" + v.get<std::string>() + "\" not found");
        m->SetTexture(k, t);
    });
    if (j.contains("renderQueue")) {
        if (!j.at("renderQueue").is_number_integer()) throw std::runtime_error("renderQueue must be an integer");
        // A negative number keeps the shader's queue, since renderQueue() takes just values from
        // zero up as an override.
        m->SetRenderQueue(j.at("renderQueue").get<int>());
    }
    return m;
}

// Null clears the field, an object builds a new material owned by this field, and a string loads
// one by resource path.
void FieldTraits<std::shared_ptr<Material>>::FromJson(std::shared_ptr<Material>& d, const Json& j, LoadContext&) {
    if (j.is_null()) {
        d.reset();
        return;
    }
    if (j.is_object()) {
        try {
            d = Material::FromJson(j, [](const std::string& p) -> std::shared_ptr<Texture> {
                return Resources::Load<Texture2D>(p);
            });
        } catch (const std::runtime_error& e) {
            // Rethrown through the loader's own error path, so a bad description is reported like
            // other field errors.
            detail::ThrowJson(std::string("bad material: ") + e.what());
        }
        return;
    }
    if (!j.is_string()) detail::ThrowJson("expected a material path or description");
    d = Resources::Load<Material>(j.get<std::string>());
}

// A material with a path is written as that path, so a later load refers to the same asset rather
// than a private copy. One built in code is described in place, with empty sections left out.
Json FieldTraits<std::shared_ptr<Material>>::ToJson(const std::shared_ptr<Material>& v) {
    if (!v) return nullptr;
    if (!v->path.empty()) return v->path;
    Json j = Json::object();
    j["shader"] = v->shader() ? v->shader()->name() : "Standard";
    Json colors = Json::object();
    for (const auto& [n, c] : v->colors()) colors[n] = Json::array({c.r, c.g, c.b, c.a});
    if (!colors.empty()) j["colors"] = colors;
    Json floats = Json::object();
    for (const auto& [n, f] : v->floats()) floats[n] = f;
    if (!floats.empty()) j["floats"] = floats;
    Json textures = Json::object();
    for (const auto& [n, t] : v->textures())
        if (t && !t->path.empty()) textures[n] = t->path;
    if (!textures.empty()) j["textures"] = textures;
    return j;
}

}  // namespace engine
