/*
 * Builds mixers, either the built-in one or one read from JSON, and handles gain queries and
 * parameter changes on them. Both ways of building add a parent before its children and bind an
 * exposed name only once its group exists. SetFloat writes straight into a group's fields, and the
 * Effective methods walk up to the master on each call, so nothing is cached and a change counts
 * from the next query. The mixer owns its groups; LoadGroup and GroupHandle hand them out in a
 * form that keeps the mixer alive.
 */
#include "engine/audio/audio_mixer.h"
#include "engine/core/json_file.h"

#include <fstream>
#include <sstream>

#include "engine/audio/audio_math.h"
#include "engine/core/log.h"

namespace engine {

// ---- groups ----

std::string AudioMixerGroup::Path() const {
    return parent_ ? parent_->Path() + "/" + groupName : groupName;
}

// Decibels are converted first and the linear gains multiplied: a group at -20 dB under a master
// at -20 dB gives 0.1 x 0.1 = 0.01. One silent ancestor contributes exactly 0 and so silences the
// whole branch.
float AudioMixerGroup::EffectiveGain() const {
    float g = DecibelsToLinear(volumeDb);
    return parent_ ? g * parent_->EffectiveGain() : g;
}

// An open filter contributes 1. A cutoff of 5000 Hz gives about 0.71, so the same cutoff on both
// group and parent gives about 0.5.
float AudioMixerGroup::EffectiveGainHF() const {
    float g = LowPassGainHF(lowPassCutoff);
    return parent_ ? g * parent_->EffectiveGainHF() : g;
}

float AudioMixerGroup::EffectiveGainLF() const {
    float g = HighPassGainLF(highPassCutoff);
    return parent_ ? g * parent_->EffectiveGainLF() : g;
}

// ---- mixer ----

AudioMixerGroup* AudioMixer::AddGroup(const std::string& name, AudioMixerGroup* parent) {
    auto g = std::make_unique<AudioMixerGroup>();
    g->groupName = name;
    g->name = name;
    g->mixer_ = this;
    g->parent_ = parent;
    // The raw pointer has to be taken before g is moved from below. It stays valid as groups_
    // grows, since the vector holds unique_ptrs and the groups themselves don't move.
    if (parent) parent->children_.push_back(g.get());
    groups_.push_back(std::move(g));
    return groups_.back().get();
}

// The default is read from the group's present value, so the group's volume and cutoffs must be
// set before this call. Exposing a name a second time replaces the earlier binding.
void AudioMixer::Expose(const std::string& name, AudioMixerGroup* group, Target target) {
    float def = target == Target::Volume ? group->volumeDb
                : target == Target::LowPass ? group->lowPassCutoff
                                            : group->highPassCutoff;
    exposed_[name] = Exposed{group, target, def};
}

std::shared_ptr<AudioMixer> AudioMixer::CreateDefault() {
    auto m = std::make_shared<AudioMixer>();
    m->name = "MainMixer";
    m->path = "MainMixer";
    AudioMixerGroup* master = m->AddGroup("Master", nullptr);
    m->Expose("MasterVolume", master, Target::Volume);
    for (const char* g : {"Music", "Sounds", "Ambience", "Voice"}) {
        AudioMixerGroup* group = m->AddGroup(g, master);
        m->Expose(std::string(g) + "Volume", group, Target::Volume);
    }
    for (auto& g : m->groups_) g->path = "MainMixer:" + g->groupName;
    return m;
}

std::shared_ptr<AudioMixer> AudioMixer::Default() {
    // Built on the first call and shared from then on, so a parameter set through one pointer is
    // heard by every source routed to this mixer.
    static std::shared_ptr<AudioMixer> mixer = CreateDefault();
    return mixer;
}

namespace {
// A missing key gives def, but a key that is present with another type, null included, throws.
float NumberOr(const Json& j, const char* key, float def, const std::string& where) {
    if (!j.contains(key)) return def;
    if (!j[key].is_number()) throw AudioMixerError(where + ": '" + key + "' must be a number");
    return j[key].get<float>();
}
}  // namespace

std::shared_ptr<AudioMixer> AudioMixer::FromJson(const Json& j, const std::string& name) {
    if (!j.is_object()) throw AudioMixerError("mixer '" + name + "': expected an object");
    if (!j.contains("groups") || !j["groups"].is_array() || j["groups"].size() != 1)
        throw AudioMixerError("mixer '" + name + "': 'groups' must hold exactly one master group");
    auto m = std::make_shared<AudioMixer>();
    m->name = name;
    m->path = name;
    // A std::function rather than auto, because the lambda has to call itself by name. The master
    // is depth 0, so depths 0 to 16 are accepted and a seventeenth level below the master throws.
    std::function<void(const Json&, AudioMixerGroup*, int)> add = [&](const Json& g, AudioMixerGroup* parent,
                                                                     int depth) {
        if (depth > 16) throw AudioMixerError("mixer '" + name + "': groups nest too deep");
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string() || g["name"].get<std::string>().empty())
            throw AudioMixerError("mixer '" + name + "': every group needs a name");
        std::string gname = g["name"].get<std::string>();
        // LoadGroup splits at ':' and Path joins with '/', so either character in a name would
        // make lookups ambiguous.
        if (gname.find_first_of(":/") != std::string::npos)
            throw AudioMixerError("mixer '" + name + "': group name '" + gname + "' may not hold ':' or '/'");
        std::string where = "mixer '" + name + "' group '" + gname + "'";
        AudioMixerGroup* group = m->AddGroup(gname, parent);
        group->volumeDb = std::clamp(NumberOr(g, "volume", 0, where), kSilentDecibels, 20.0f);
        // Cutoffs are stored as given; the shelf gain functions bound them when a gain is worked
        // out.
        group->lowPassCutoff = NumberOr(g, "lowPass", kFilterOpenLowPassHz, where);
        group->highPassCutoff = NumberOr(g, "highPass", kFilterOpenHighPassHz, where);
        group->path = name + ":" + gname;
        if (g.contains("children")) {
            if (!g["children"].is_array()) throw AudioMixerError(where + ": 'children' must be a list");
            for (const Json& c : g["children"]) add(c, group, depth + 1);
        }
    };
    // The whole tree must stand before the exposed parameters are read, since they look their
    // groups up by name or path.
    add(j["groups"][0], nullptr, 0);
    if (j.contains("exposed")) {
        if (!j["exposed"].is_array()) throw AudioMixerError("mixer '" + name + "': 'exposed' must be a list");
        for (const Json& e : j["exposed"]) {
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("group") ||
                !e["group"].is_string())
                throw AudioMixerError("mixer '" + name + "': an exposed parameter needs 'name' and 'group'");
            AudioMixerGroup* g = m->FindGroup(e["group"].get<std::string>());
            if (!g)
                throw AudioMixerError("mixer '" + name + "': exposed parameter '" + e["name"].get<std::string>() +
                                      "' names the unknown group '" + e["group"].get<std::string>() + "'");
            std::string target = e.value("target", std::string("volume"));
            Target t = target == "volume"     ? Target::Volume
                       : target == "lowPass"  ? Target::LowPass
                       : target == "highPass" ? Target::HighPass
                                              : throw AudioMixerError("mixer '" + name + "': unknown target '" +
                                                                      target + "'");
            m->Expose(e["name"].get<std::string>(), g, t);
        }
    }
    return m;
}

std::shared_ptr<AudioMixer> AudioMixer::FromFile(const std::string& file) {
    return FromJson(ReadJsonFileOr<AudioMixerError>(file, "mixer"), file);
}

std::shared_ptr<AudioMixerGroup> AudioMixer::LoadGroup(const std::string& resourcePath) {
    // Splits at the last colon, so the mixer part may hold colons itself while the group part
    // can't. "MainMixer:Music" gives "MainMixer" and "Music".
    auto colon = resourcePath.rfind(':');
    if (colon == std::string::npos) {
        Log::Error("[Audio] a mixer group path needs 'MIXER:GROUP': '" + resourcePath + "'");
        return nullptr;
    }
    std::string mixerPath = resourcePath.substr(0, colon);
    std::string groupPath = resourcePath.substr(colon + 1);
    std::shared_ptr<AudioMixer> mixer =
        mixerPath == "MainMixer" ? Default() : Resources::Load<AudioMixer>(mixerPath);
    if (!mixer) return nullptr;
    AudioMixerGroup* g = mixer->FindGroup(groupPath);
    if (!g) {
        Log::Error("[Audio] mixer '" + mixerPath + "' has no group '" + groupPath + "'");
        return nullptr;
    }
    return mixer->GroupHandle(g);
}

std::shared_ptr<AudioMixerGroup> AudioMixer::GroupHandle(AudioMixerGroup* group) {
    // A group of another mixer is refused, because the handle would keep the wrong mixer alive.
    if (!group || group->mixer_ != this) return nullptr;
    // This pointer shares the mixer's reference count but points at the group, so releasing it
    // never deletes the group on its own. The mixer must already be owned by a shared_ptr, or
    // shared_from_this throws.
    return std::shared_ptr<AudioMixerGroup>(shared_from_this(), group);
}

bool AudioMixer::SetFloat(const std::string& pname, float value) {
    auto it = exposed_.find(pname);
    if (it == exposed_.end()) return false;
    AudioMixerGroup* g = it->second.group;
    switch (it->second.target) {
        case Target::Volume: g->volumeDb = std::clamp(value, kSilentDecibels, 20.0f); break;
        case Target::LowPass: g->lowPassCutoff = std::clamp(value, 10.0f, 22000.0f); break;
        case Target::HighPass: g->highPassCutoff = std::clamp(value, 10.0f, 22000.0f); break;
    }
    return true;
}

bool AudioMixer::GetFloat(const std::string& pname, float& value) const {
    auto it = exposed_.find(pname);
    if (it == exposed_.end()) return false;
    const AudioMixerGroup* g = it->second.group;
    switch (it->second.target) {
        case Target::Volume: value = g->volumeDb; break;
        case Target::LowPass: value = g->lowPassCutoff; break;
        case Target::HighPass: value = g->highPassCutoff; break;
    }
    return true;
}

bool AudioMixer::ClearFloat(const std::string& pname) {
    auto it = exposed_.find(pname);
    if (it == exposed_.end()) return false;
    // Goes through SetFloat, so the default passes the same clamping as any other value.
    return SetFloat(pname, it->second.defaultValue);
}

std::vector<std::string> AudioMixer::ExposedParameters() const {
    std::vector<std::string> out;
    // The names come out sorted, as the map is ordered by key.
    for (const auto& [k, v] : exposed_) out.push_back(k);
    return out;
}

// The first match in creation order wins, parents before their children. When two groups share a
// name, the later one can be reached only by its full path, such as "Master/Music".
AudioMixerGroup* AudioMixer::FindGroup(const std::string& nameOrPath) const {
    for (const auto& g : groups_)
        if (g->groupName == nameOrPath || g->Path() == nameOrPath) return g.get();
    return nullptr;
}

// A path includes its ancestors, so "Master" matches the master and everything below it. An empty
// subPath matches all groups.
std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(const std::string& subPath) const {
    std::vector<AudioMixerGroup*> out;
    for (const auto& g : groups_)
        if (g->Path().find(subPath) != std::string::npos) out.push_back(g.get());
    return out;
}

}  // namespace engine
