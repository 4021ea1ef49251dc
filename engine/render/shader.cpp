/*
 * Keeps the table of built-in shaders and turns shader sources into GL programs. Find creates a
 * Shader with its render settings but compiles nothing; the first Use with GL ready calls Build,
 * which reads the files, resolves includes, compiles, links and records samplers and material
 * properties. Use has to come before uniforms are set or SamplerUnit is asked, since both depend
 * on the built program. ReleaseAll drops programs but keeps the objects, so pointers from Find
 * stay valid and the next Use builds again.
 */
#include "engine/render/shader.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/resources.h"


namespace engine {

struct ShaderTable {
    // Find adds entries on demand and nothing here erases them, which keeps the raw pointers it
    // returns valid.
    std::map<std::string, std::unique_ptr<Shader>> byName;
    std::string folderOverride;
    std::string folder() const { return folderOverride.empty() ? Resources::AssetsFolder() + "/shaders" : folderOverride; }

    static ShaderTable& Get() {
        static ShaderTable t;
        return t;
    }

    struct Def {
        const char* name;
        const char* file;
        const char* defines;  // space separated
        ShaderKind kind;
        int queue;
        BlendMode blend;
        bool zWrite;
        CullMode cull;
    };

    static const std::vector<Def>& Defs() {
        using B = BlendMode;
        using C = CullMode;
        using K = ShaderKind;
        // SceneRenderer leaves shaders with a queue of 2500 or more out of the shadow map, so the
        // cutout entry at 2450 still casts shadows while the blended ones at 3000 do not.
        static const std::vector<Def> defs = {
            {"Standard", "lit", "", K::Lit, 2000, B::Opaque, true, C::Back},
            {"Diffuse", "lit", "", K::Lit, 2000, B::Opaque, true, C::Back},
            {"Legacy Shaders/Diffuse", "lit", "", K::Lit, 2000, B::Opaque, true, C::Back},
            {"VertexLit", "lit", "", K::Lit, 2000, B::Opaque, true, C::Back},
            {"Transparent/Diffuse", "lit", "TRANSPARENT", K::Lit, 3000, B::Alpha, false, C::Back},
            {"Legacy Shaders/Transparent/Diffuse", "lit", "TRANSPARENT", K::Lit, 3000, B::Alpha, false, C::Back},
            {"Transparent/Cutout/Diffuse", "lit", "ALPHA_TEST", K::Lit, 2450, B::Opaque, true, C::Back},
            {"Unlit/Color", "unlit", "", K::Unlit, 2000, B::Opaque, true, C::Back},
            {"Unlit/Texture", "unlit", "", K::Unlit, 2000, B::Opaque, true, C::Back},
            {"Unlit/Transparent", "unlit", "TRANSPARENT", K::Unlit, 3000, B::Alpha, false, C::Back},
            {"Unlit/Additive", "unlit", "TRANSPARENT", K::Unlit, 3000, B::Additive, false, C::Off},
            {"Sprites/Default", "unlit", "TRANSPARENT FOG_OFF", K::Unlit, 3000, B::Alpha, false, C::Off},
            {"Particles/Standard Unlit", "particle", "", K::Particle, 3000, B::Alpha, false, C::Off},
            {"Particles/Alpha Blended", "particle", "", K::Particle, 3000, B::Alpha, false, C::Off},
            {"Legacy Shaders/Particles/Alpha Blended", "particle", "", K::Particle, 3000, B::Alpha, false, C::Off},
            {"Particles/Additive", "particle", "ADDITIVE", K::Particle, 3000, B::Additive, false, C::Off},
            {"Legacy Shaders/Particles/Additive", "particle", "ADDITIVE", K::Particle, 3000, B::Additive, false, C::Off},
            {"Skybox/Procedural", "skybox", "", K::Skybox, 1000, B::Opaque, false, C::Off},
            {"Skybox/Gradient", "skybox", "", K::Skybox, 1000, B::Opaque, false, C::Off},
            {"Skybox/Panoramic", "skybox", "PANORAMIC", K::Skybox, 1000, B::Opaque, false, C::Off},
            {"Projector/Multiply", "projector", "", K::Projector, 2500, B::Multiply, false, C::Back},
            {"Projector/Light", "projector", "ADDITIVE", K::Projector, 2500, B::Additive, false, C::Back},
            {"Nature/Terrain/Diffuse", "terrain", "", K::Terrain, 2000, B::Opaque, true, C::Back},
            {"UI/Default", "ui", "", K::UI, 4000, B::Alpha, false, C::Off},
            {"Hidden/Depth", "depth", "", K::Depth, 2000, B::Opaque, true, C::Back},
        };
        return defs;
    }
};

namespace {

// Uniforms the renderer sets per view, per shader or per draw; a material never does.
bool RendererOwned(const std::string& uniform) {
    // Build keeps these names out of properties_. A new plain uniform that the renderer sets
    // belongs here, or it would be listed as a material property; arrays are already left out by
    // their bracket.
    static const std::set<std::string> owned = {
        "u_Model",     "u_ViewProj",     "u_NormalMatrix", "u_CameraPos",    "u_CameraRight", "u_CameraUp",
        "u_Ambient",   "u_LightCount",   "u_FogParams",    "u_FogColor",     "u_ShadowMatrix", "u_ShadowParams",
        "u_Projector", "u_ProjectorDir", "u_InvViewProj",  "u_ScreenSize",
    };
    return owned.count(uniform) > 0;
}

std::string ReadText(const std::string& file, std::string& error) {
    std::ifstream f(file, std::ios::binary);
    if (!f) {
        // Callers judge failure by whether error was filled, so an empty file counts as read.
        error = "cannot open " + file;
        return {};
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Resolves `#include "name"` lines against the shader folder (one level deep is enough).
std::string Expand(const std::string& src, const std::string& folder, std::string& error, int depth = 0) {
    std::istringstream in(src);
    std::string line, out;
    while (std::getline(in, line)) {
        auto pos = line.find("#include");
        // At depth 4 an include line is copied as it stands, which stops files that include each
        // other from recursing without end.
        if (pos != std::string::npos && depth < 4) {
            // The file name lies between the first quote after the directive and the last quote on
            // the line. With a single quote b equals a, and the line is refused.
            auto a = line.find('"', pos), b = line.rfind('"');
            if (a == std::string::npos || b <= a) {
                error = "bad include line: " + line;
                return {};
            }
            std::string inc = ReadText(folder + "/" + line.substr(a + 1, b - a - 1), error);
            if (!error.empty()) return {};
            out += Expand(inc, folder, error, depth + 1);
            if (!error.empty()) return {};
        } else {
            out += line;
            out += '\n';
        }
    }
    return out;
}

GLuint CompileStage(GLenum stage, const std::string& src, std::string& log) {
    GLuint s = glCreateShader(stage);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Longer messages are cut to 4095 characters; n does not count the terminating zero.
        char buf[4096];
        GLsizei n = 0;
        glGetShaderInfoLog(s, sizeof buf, &n, buf);
        log = std::string(buf, static_cast<std::size_t>(n));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

Shader* Shader::Find(const std::string& name) {
    auto& t = ShaderTable::Get();
    auto it = t.byName.find(name);
    if (it != t.byName.end()) return it->second.get();
    for (const auto& d : ShaderTable::Defs()) {
        if (name != d.name) continue;
        std::unique_ptr<Shader> s(new Shader());
        s->name_ = d.name;
        s->vertexFile_ = std::string(d.file) + ".vert";
        s->fragmentFile_ = std::string(d.file) + ".frag";
        // Splits at spaces, so "TRANSPARENT FOG_OFF" gives two defines and an empty string none.
        std::istringstream defs(d.defines);
        std::string def;
        while (defs >> def) s->defines_.push_back(def);
        s->kind_ = d.kind;
        s->renderQueue = d.queue;
        s->blend = d.blend;
        s->zWrite = d.zWrite;
        s->cull = d.cull;
        Shader* raw = s.get();
        t.byName.emplace(name, std::move(s));
        return raw;
    }
    // Each unknown name is logged once, so a lookup repeated every frame does not flood the log.
    static std::set<std::string> reported;
    if (reported.insert(name).second) Log::Error("[Shader] unknown shader \"" + name + "\"");
    return nullptr;
}

std::vector<std::string> Shader::BuiltinNames() {
    std::vector<std::string> out;
    for (const auto& d : ShaderTable::Defs()) out.push_back(d.name);
    return out;
}

void Shader::SetSourceFolder(const std::string& folder) {
    ShaderTable::Get().folderOverride = folder;
    // Programs already built came from the old folder; dropping them makes the next Use read the
    // new one. An empty folder brings back the default.
    ReleaseAll();
}
std::string Shader::SourceFolder() { return ShaderTable::Get().folder(); }

void Shader::ReleaseAll() {
    for (auto& [n, s] : ShaderTable::Get().byName) {
        // An id from another context generation must not be deleted, as it could name a different
        // program by now. Clearing failed_ below gives shaders that did not build another try.
        if (s->program_ && s->gen_ == gl::Generation() && gl::Ready()) glDeleteProgram(s->program_);
        s->program_ = 0;
        s->failed_ = false;
        s->uniforms_.clear();
        s->samplers_.clear();
        s->properties_.clear();
    }
}

// The caller owns the result, and Find does not know it. Includes in the given text are still
// resolved against the shader folder.
std::unique_ptr<Shader> Shader::FromSource(std::string name, std::string vertex, std::string fragment, ShaderKind kind) {
    std::unique_ptr<Shader> s(new Shader());
    s->name_ = std::move(name);
    s->vertexSource_ = std::move(vertex);
    s->fragmentSource_ = std::move(fragment);
    s->kind_ = kind;
    return s;
}

// Asking may compile the shader, and on success leaves it as the current program.
bool Shader::isSupported() { return Use(); }

bool Shader::Build() {
    // The first error is kept here, and each later step is skipped once it is set.
    std::string err;
    const std::string folder = ShaderTable::Get().folder();
    std::string vs = vertexSource_.empty() ? ReadText(folder + "/" + vertexFile_, err) : vertexSource_;
    std::string fs;
    if (err.empty()) fs = fragmentSource_.empty() ? ReadText(folder + "/" + fragmentFile_, err) : fragmentSource_;
    if (err.empty()) vs = Expand(vs, folder, err);
    if (err.empty()) fs = Expand(fs, folder, err);
    if (!err.empty()) {
        Log::Error("[Shader] " + name_ + ": " + err);
        return false;
    }
    std::string head = gl::ShaderPreamble();
    // The defines stand before the source so that its conditionals see them; FOG_OFF becomes the
    // line "#define FOG_OFF 1".
    for (const auto& d : defines_) head += "#define " + d + " 1\n";
    std::string log;
    GLuint v = CompileStage(GL_VERTEX_SHADER, head + vs, log);
    if (!v) {
        Log::Error("[Shader] " + name_ + " vertex stage: " + log);
        return false;
    }
    GLuint f = CompileStage(GL_FRAGMENT_SHADER, head + fs, log);
    if (!f) {
        glDeleteShader(v);
        Log::Error("[Shader] " + name_ + " fragment stage: " + log);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Stages still attached are only marked for deletion, and GL frees them together with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[4096];
        GLsizei n = 0;
        glGetProgramInfoLog(p, sizeof buf, &n, buf);
        Log::Error("[Shader] " + name_ + " link: " + std::string(buf, static_cast<std::size_t>(n)));
        glDeleteProgram(p);
        return false;
    }
    program_ = p;
    gen_ = gl::Generation();
    // Cached locations belong to the previous program, or are -1 from a lookup made before there
    // was one.
    uniforms_.clear();
    samplers_.clear();
    properties_.clear();
    // The sampler assignments below act on the program in use.
    glUseProgram(p);
    GLint count = 0;
    glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char nm[256];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p, static_cast<GLuint>(i), sizeof nm, &len, &size, &type, nm);
        std::string un(nm, static_cast<std::size_t>(len));
        if (type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW || type == GL_SAMPLER_CUBE) {
            // Each sampler gets its own texture unit in the order GL lists them, so three samplers
            // take 0, 1 and 2. The program remembers the assignment, so once per build is enough.
            glUniform1i(glGetUniformLocation(p, un.c_str()), unit);
            samplers_.push_back({un, unit});
            ++unit;
        } else if (size == 1 && un.find('[') == std::string::npos && un.rfind("u_", 0) == 0 && !RendererOwned(un)) {
            // Only the leading u is dropped: u_Color becomes the property _Color.
            properties_.push_back({un.substr(1), glGetUniformLocation(p, un.c_str()), type});
        }
    }
    gl::CheckError(("Shader::Build " + name_).c_str());
    return true;
}

bool Shader::Use() {
    if (!gl::Ready()) return false;
    // An id from an older context means nothing in the new one, so it is forgotten without a
    // delete call.
    if (program_ && gen_ != gl::Generation()) {
        program_ = 0;
        failed_ = false;
    }
    if (!program_) {
        // Keeps a broken shader from being compiled and logged again at every draw.
        if (failed_) return false;
        if (!Build()) {
            failed_ = true;
            return false;
        }
    }
    glUseProgram(program_);
    return true;
}

GLint Shader::Uniform(const std::string& name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint loc = program_ ? glGetUniformLocation(program_, name.c_str()) : -1;
    // A missing name is cached as -1 too, so GL is asked once per build. Uploads to location -1
    // are ignored by GL.
    uniforms_.emplace(name, loc);
    return loc;
}

int Shader::SamplerUnit(const std::string& uniformName) const {
    for (const auto& [n, u] : samplers_)
        if (n == uniformName) return u;
    // Also the answer before the first successful build, when samplers_ is still empty.
    return -1;
}

}  // namespace engine
