#pragma once
// Shaders by name (Shader::Find("Transparent/Diffuse")). Each name maps to a
// GLSL pair under assets/shaders with a few defines and the render state the
// shader asks for (queue, blending, depth writes, culling). Programs compile
// on first use; uniforms are named "u" + the material property name
// ("_Color" -> u_Color), textures bind to units fixed at link time.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl.h"

namespace engine {

enum class BlendMode { Opaque = 0, Alpha = 1, Additive = 2, Multiply = 3, Premultiplied = 4 };
enum class CullMode { Off = 0, Front = 1, Back = 2 };
enum class ShaderKind { Lit, Unlit, Particle, Skybox, Projector, Terrain, UI, Depth };

namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

class Shader {
public:
    // The built-in shader of that name; none (with an error line) when unknown.
    static Shader* Find(const std::string& name);
    static std::vector<std::string> BuiltinNames();
    // Folder with the GLSL sources (assets/shaders by default).
    static void SetSourceFolder(const std::string& folder);
    static std::string SourceFolder();
    // Forgets every compiled program (the context is going away).
    static void ReleaseAll();

    // A shader from source text, for tools and tests; compiled on first use.
    static std::unique_ptr<Shader> FromSource(std::string name, std::string vertex, std::string fragment,
                                              ShaderKind kind = ShaderKind::Unlit);

    const std::string& name() const { return name_; }
    ShaderKind kind() const { return kind_; }
    int renderQueue = RenderQueue::Geometry;
    BlendMode blend = BlendMode::Opaque;
    bool zWrite = true;
    CullMode cull = CullMode::Back;
    bool isSupported();

    // Makes the program current; false when it does not compile (logged once).
    bool Use();
    GLint Uniform(const std::string& name);
    // Texture unit of a sampler uniform, -1 when the shader has none of that name.
    int SamplerUnit(const std::string& uniformName) const;
    const std::vector<std::pair<std::string, int>>& samplers() const { return samplers_; }
    // The program's uniforms that come from a material (every active one but
    // samplers, arrays and those the renderer sets), by property name:
    // u_EmissionColor -> "_EmissionColor", u_MainTex_ST -> "_MainTex_ST".
    struct Property {
        std::string name;
        GLint location = -1;
        GLenum type = 0;
    };
    const std::vector<Property>& properties() const { return properties_; }
    GLuint program() const { return program_; }

private:
    Shader() = default;
    bool Build();
    std::string name_;
    std::string vertexFile_, fragmentFile_;
    std::string vertexSource_, fragmentSource_;  // when given as text
    std::vector<std::string> defines_;
    ShaderKind kind_ = ShaderKind::Lit;
    GLuint program_ = 0;
    unsigned gen_ = 0;
    bool failed_ = false;
    std::unordered_map<std::string, GLint> uniforms_;
    std::vector<std::pair<std::string, int>> samplers_;
    std::vector<Property> properties_;
    friend struct ShaderTable;
};

}  // namespace engine
