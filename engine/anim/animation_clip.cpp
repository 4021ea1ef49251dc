/*
 * Loads clips from JSON, evaluates their curves and events over time, and blends the results onto
 * game objects. FromJson checks the description and passes curves and events through AddCurve and
 * AddEvent, which keep them sorted as the binary search in Evaluate requires. For playback, a
 * ClipBinding resolves each curve to an object, component or field once, and Pose::Add evaluates
 * the curves through that binding and accumulates weighted values. Pose::Apply then divides by the
 * total weight and writes to the targets. Events take a separate path: CollectEvents returns
 * pointers into the clip, and SendAnimationEvents delivers them.
 */
#include "engine/anim/animation_clip.h"
#include "engine/core/json_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

// ---- curves ----

void AnimationCurve::Evaluate(float time, float out[4]) const {
    // Curves with fewer than four values leave the rest at 0, so callers can copy and sum all four
    // without looking at the size.
    for (int i = 0; i < 4; ++i) out[i] = 0;
    if (keys.empty()) return;
    // Finds the first key later than time, so the key before it is the one in force. With two keys
    // at the same time, the later in the list wins, which gives a clean jump in a linear curve.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationKeyframe& k) { return t < k.time; });
    if (it == keys.begin()) {
        std::copy_n(keys.front().value, 4, out);
        return;
    }
    if (it == keys.end()) {
        std::copy_n(keys.back().value, 4, out);
        return;
    }
    const AnimationKeyframe& a = *(it - 1);
    const AnimationKeyframe& b = *it;
    // A step curve holds the earlier key's value right up to the next key's time.
    if (discrete()) {
        std::copy_n(a.value, 4, out);
        return;
    }
    float span = b.time - a.time;
    float u = span > 0 ? (time - a.time) / span : 1.0f;
    // Rotations turn along the arc between the keys; mixing the four numbers separately would not
    // keep a unit quaternion.
    if (property == CurveProperty::LocalRotation) {
        Quaternion q = Quaternion::Slerp(Quaternion(a.value[0], a.value[1], a.value[2], a.value[3]),
                                         Quaternion(b.value[0], b.value[1], b.value[2], b.value[3]), u);
        out[0] = q.x;
        out[1] = q.y;
        out[2] = q.z;
        out[3] = q.w;
        return;
    }
    // For example, keys of 10 at 1 s and 20 at 3 s give u = 0.25 at 1.5 s, and so 12.5.
    for (int i = 0; i < size; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * u;
}

// ---- clip ----

float AnimationClip::length() const {
    // A negative length_ means that none was set, so an explicit length of 0 still counts as
    // explicit.
    if (length_ >= 0) return length_;
    float l = 0;
    for (const auto& c : curves)
        if (!c.keys.empty()) l = std::max(l, c.keys.back().time);
    for (const auto& e : events) l = std::max(l, e.time);
    return l;
}

double AnimationClip::WrapTime(double t, WrapMode mode) const {
    double len = length();
    // An empty clip has no span to wrap in, and fmod by zero would yield NaN.
    if (len <= 0) return 0;
    if (t < 0) t = 0;
    switch (mode) {
        // A time exactly at the length maps to 0, the start of the next pass, not to the last
        // frame.
        case WrapMode::Loop: return std::fmod(t, len);
        case WrapMode::PingPong: {
            // One cycle is a pass forward and a pass back: with a length of 2, time 3 lies in the
            // second half and gives 4 - 3 = 1.
            double m = std::fmod(t, 2 * len);
            return m <= len ? m : 2 * len - m;
        }
        default: return std::min(t, len);
    }
}

void AnimationClip::AddEvent(AnimationEvent e) {
    // Inserting after events of equal time keeps them in the order they were added, which is also
    // the order they fire in.
    auto it = std::upper_bound(events.begin(), events.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events.insert(it, std::move(e));
}

void AnimationClip::AddCurve(AnimationCurve c) {
    // The stable sort keeps keys of equal time in their given order, and Evaluate relies on that
    // order to pick the value after a jump.
    std::stable_sort(c.keys.begin(), c.keys.end(),
                     [](const AnimationKeyframe& a, const AnimationKeyframe& b) { return a.time < b.time; });
    curves.push_back(std::move(c));
}

// The pointers put in out refer to elements of this clip's events, so the clip must outlive them
// and its event list must not change while they are in use.
void AnimationClip::CollectEvents(double from, double to, bool includeFrom, std::vector<const AnimationEvent*>& out,
                                  bool looping) const {
    // An empty window still counts when from is included, so a first step of zero seconds can fire
    // an event at the start.
    if (events.empty() || to < from || (to == from && !includeFrom)) return;
    double len = length();
    auto inWindow = [&](double t) { return (t > from || (includeFrom && t == from)) && t <= to; };
    // A clip of zero length also takes this path, because the loop count below divides by the
    // length.
    if (!looping || len <= 0) {
        // Past the end nothing more happens; an event at the length fires once, at the end.
        for (const auto& e : events)
            if (inWindow(std::min<double>(e.time, std::max(len, 0.0)))) out.push_back(&e);
        return;
    }
    // Pass k covers the times from k * len on. With a length of 2 and a window from 3.5 to 4.5,
    // passes 1 and 2 are tried, and an event at 0.25 fires at 2 * 2 + 0.25 = 4.25.
    long long first = static_cast<long long>(std::floor(std::max(0.0, from) / len));
    long long last = static_cast<long long>(std::floor(to / len));
    // A window of many loops (a huge step) reports each event once per loop,
    // but never more than a bounded number of loops.
    first = std::max(first, last - 64);
    // Trying whole passes can offer events outside the window, so each one is tested again. An
    // event at the length belongs to the earlier pass and falls on the same moment as the next
    // pass's start.
    for (long long k = first; k <= last; ++k)
        for (const auto& e : events)
            if (inWindow(static_cast<double>(k) * len + e.time)) out.push_back(&e);
}

namespace {

std::string Where(const std::string& source, const std::string& what) { return source + ": " + what; }

// The finite check runs on the converted float, so it also refuses numbers too large for that
// type. A NaN or infinity let in here would spread through interpolation and blending.
float Number(const Json& j, const std::string& where) {
    if (!j.is_number()) throw AnimationFormatError(where + " must be a number");
    float v = j.get<float>();
    if (!std::isfinite(v)) throw AnimationFormatError(where + " must be finite");
    return v;
}

struct PropertyInfo {
    const char* name;
    CurveProperty property;
    int size;
};
// Maps the property names of the format to the number of values each key must have. Field curves
// are not listed, as their size comes from their data.
const PropertyInfo kProperties[] = {
    {"localPosition", CurveProperty::LocalPosition, 3}, {"localEulerAngles", CurveProperty::LocalEulerAngles, 3},
    {"localRotation", CurveProperty::LocalRotation, 4}, {"localScale", CurveProperty::LocalScale, 3},
    {"active", CurveProperty::Active, 1},               {"enabled", CurveProperty::Enabled, 1},
};

// Stores one key's value and holds all keys of a curve to one size. If a field curve's first key
// is a list of three numbers, a bare number in a later key is refused. Booleans become 1 or 0, so
// they share the float storage.
void ReadValue(const Json& v, AnimationCurve& c, AnimationKeyframe& k, const std::string& where) {
    if (c.size == 0) {  // a field curve takes the size of its first value
        if (v.is_boolean() || v.is_number()) c.size = 1;
        else if (v.is_array() && v.size() >= 1 && v.size() <= 4) c.size = static_cast<int>(v.size());
        else throw AnimationFormatError(where + ": a value is a number, a boolean or a list of 1 to 4 numbers");
    }
    if (v.is_boolean()) {
        if (c.size != 1) throw AnimationFormatError(where + ": expected " + std::to_string(c.size) + " numbers");
        k.value[0] = v.get<bool>() ? 1.0f : 0.0f;
        return;
    }
    if (v.is_number()) {
        if (c.size != 1) throw AnimationFormatError(where + ": expected " + std::to_string(c.size) + " numbers");
        k.value[0] = Number(v, where);
        return;
    }
    if (!v.is_array() || static_cast<int>(v.size()) != c.size)
        throw AnimationFormatError(where + ": expected " + std::to_string(c.size) + " numbers");
    for (int i = 0; i < c.size; ++i) k.value[i] = Number(v[static_cast<size_t>(i)], where);
    // Both slerp and the weighted blend expect unit quaternions, so hand-written values are
    // normalized once at load.
    if (c.property == CurveProperty::LocalRotation) {
        Quaternion q = Quaternion::Normalize(Quaternion(k.value[0], k.value[1], k.value[2], k.value[3]));
        k.value[0] = q.x;
        k.value[1] = q.y;
        k.value[2] = q.z;
        k.value[3] = q.w;
    }
}

}  // namespace

// Builds a clip or throws at the first error; the clip is returned only after the last check, so
// callers do not receive a half-read one. Each message carries the source and the index of the
// curve or event, counted from 0.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& j, const std::string& source) {
    if (!j.is_object()) throw AnimationFormatError(Where(source, "a clip is an object"));
    auto clip = std::make_shared<AnimationClip>();
    // Without a name the file's own is used, with both extensions taken off: walk.anim.json
    // becomes walk.
    clip->name = j.value("name", std::filesystem::path(source).stem().stem().string());
    if (j.contains("name") && !j["name"].is_string()) throw AnimationFormatError(Where(source, "'name' must be text"));
    if (j.contains("length")) {
        float l = Number(j["length"], Where(source, "'length'"));
        if (l < 0) throw AnimationFormatError(Where(source, "'length' may not be negative"));
        clip->length_ = l;
    }
    if (j.contains("frameRate")) clip->frameRate = Number(j["frameRate"], Where(source, "'frameRate'"));
    if (j.contains("wrapMode")) {
        const Json& w = j["wrapMode"];
        // A value that is not text becomes an empty string, matches no mode and ends in the error
        // below.
        std::string m = w.is_string() ? w.get<std::string>() : "";
        // Here \"default\" is stored as Once, so a loaded clip has a concrete mode to offer when
        // neither state nor component sets one.
        if (m == "once" || m == "default") clip->wrapMode = WrapMode::Once;
        else if (m == "loop") clip->wrapMode = WrapMode::Loop;
        else if (m == "pingPong") clip->wrapMode = WrapMode::PingPong;
        else if (m == "clampForever") clip->wrapMode = WrapMode::ClampForever;
        else throw AnimationFormatError(Where(source, "'wrapMode' is once, loop, pingPong or clampForever"));
    }
    if (j.contains("curves")) {
        if (!j["curves"].is_array()) throw AnimationFormatError(Where(source, "'curves' must be a list"));
        int index = 0;
        for (const Json& cj : j["curves"]) {
            std::string where = Where(source, "curve " + std::to_string(index++));
            if (!cj.is_object()) throw AnimationFormatError(where + " must be an object");
            AnimationCurve c;
            if (cj.contains("path")) {
                if (!cj["path"].is_string()) throw AnimationFormatError(where + ": 'path' must be text");
                c.path = cj["path"].get<std::string>();
            }
            if (cj.contains("component")) {
                if (!cj["component"].is_string()) throw AnimationFormatError(where + ": 'component' must be text");
                c.component = cj["component"].get<std::string>();
            }
            if (cj.contains("field")) {
                // This test needs the component name, so 'component' has to be read before
                // 'field'. When a field is given, 'property' is not looked at.
                if (!cj["field"].is_string() || c.component.empty())
                    throw AnimationFormatError(where + ": 'field' is text and needs a 'component'");
                c.field = cj["field"].get<std::string>();
                c.property = CurveProperty::Field;
                // Zero marks the size as unknown until ReadValue sees the first key.
                c.size = 0;
            } else {
                std::string p = cj.value("property", std::string());
                const PropertyInfo* info = nullptr;
                for (const auto& pi : kProperties)
                    if (p == pi.name) info = &pi;
                if (!info)
                    throw AnimationFormatError(where + ": 'property' is localPosition, localEulerAngles, "
                                                       "localRotation, localScale, active or enabled (or give "
                                                       "'component' and 'field')");
                if (info->property == CurveProperty::Enabled && c.component.empty())
                    throw AnimationFormatError(where + ": 'enabled' needs a 'component'");
                c.property = info->property;
                c.size = info->size;
            }
            std::string interp = cj.value("interpolation", std::string("linear"));
            if (interp != "linear" && interp != "constant")
                throw AnimationFormatError(where + ": 'interpolation' is linear or constant");
            c.constant = interp == "constant";
            // At least one key is required, because a curve without keys evaluates to zeros and
            // would write them to its target.
            if (!cj.contains("keys") || !cj["keys"].is_array() || cj["keys"].empty())
                throw AnimationFormatError(where + ": 'keys' must be a list with at least one key");
            for (const Json& kj : cj["keys"]) {
                AnimationKeyframe k;
                const Json* t = nullptr;
                const Json* v = nullptr;
                if (kj.is_array() && kj.size() == 2) {
                    t = &kj[0];
                    v = &kj[1];
                } else if (kj.is_object() && kj.contains("t") && kj.contains("v")) {
                    t = &kj["t"];
                    v = &kj["v"];
                } else {
                    throw AnimationFormatError(where + ": a key is [time, value] or {\"t\": time, \"v\": value}");
                }
                k.time = Number(*t, where + " key time");
                if (k.time < 0) throw AnimationFormatError(where + ": key times may not be negative");
                // The first key in file order, not in time order, fixes the size of a field curve,
                // since sorting comes later in AddCurve.
                ReadValue(*v, c, k, where);
                c.keys.push_back(k);
            }
            clip->AddCurve(std::move(c));
        }
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) throw AnimationFormatError(Where(source, "'events' must be a list"));
        int index = 0;
        for (const Json& ej : j["events"]) {
            std::string where = Where(source, "event " + std::to_string(index++));
            if (!ej.is_object() || !ej.contains("function") || !ej["function"].is_string() ||
                ej["function"].get<std::string>().empty())
                throw AnimationFormatError(where + " needs a 'function' name");
            AnimationEvent e;
            e.functionName = ej["function"].get<std::string>();
            e.time = ej.contains("time") ? Number(ej["time"], where + " time") : 0.0f;
            if (e.time < 0) throw AnimationFormatError(where + ": 'time' may not be negative");
            // Each argument kind overwrites the parameter, so the count is what exposes an event
            // that gives more than one.
            int args = 0;
            if (ej.contains("int")) {
                if (!ej["int"].is_number_integer()) throw AnimationFormatError(where + ": 'int' must be a whole number");
                e.parameter = Value(ej["int"].get<int>());
                ++args;
            }
            if (ej.contains("float")) {
                e.parameter = Value(Number(ej["float"], where + " 'float'"));
                ++args;
            }
            if (ej.contains("string")) {
                if (!ej["string"].is_string()) throw AnimationFormatError(where + ": 'string' must be text");
                e.parameter = Value(ej["string"].get<std::string>());
                ++args;
            }
            if (args > 1) throw AnimationFormatError(where + ": an event takes at most one of int, float, string");
            clip->AddEvent(std::move(e));
        }
    }
    // Events are checked only against an explicit length, since a derived one already covers them.
    // The small tolerance absorbs rounding in the stored times. Keys past the length are accepted
    // and still shape the interpolation up to it.
    if (clip->length_ >= 0) {
        for (const auto& e : clip->events)
            if (e.time > clip->length_ + 1e-4f)
                throw AnimationFormatError(Where(source, "event '" + e.functionName + "' lies past the clip's length"));
    }
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::FromFile(const std::string& file) {
    // The path is passed on as the source, so it appears in error messages and supplies the
    // default clip name.
    return FromJson(ReadJsonFileOr<AnimationFormatError>(file, "animation"), file);
}

std::string AnimationClip::FileFor(const std::string& resourcePath) {
    return Resources::FullPath(resourcePath + ".anim.json");
}

// Binds afresh on each call and mixes at full weight, so no playback state is involved and no
// events fire. The time is not wrapped; beyond the keys each curve holds its first or last value.
void AnimationClip::SampleAnimation(GameObject* root, float t) const {
    ClipBinding b;
    b.Bind(this, root);
    Pose p;
    p.Add(*this, b, root, t, 1);
    p.Apply();
}

// ---- binding ----

void ClipBinding::Bind(const AnimationClip* clip, GameObject* root) {
    clip_ = clip;
    root_ = root;
    targets_.clear();
    if (!clip || !root) return;
    // One target is stored per curve, even when nothing was found, because Pose::Add pairs
    // targets[i] with curves[i].
    for (const auto& c : clip->curves) {
        Target t;
        GameObject* go = root;
        if (!c.path.empty()) {
            Transform* tr = root->transform()->Find(c.path);
            go = tr ? tr->gameObject() : nullptr;
        }
        if (go) {
            t.object = go;
            if (c.property == CurveProperty::Field || c.property == CurveProperty::Enabled) {
                Component* comp = go->GetComponent(c.component);
                if (comp) {
                    t.component = comp;
                    if (c.property == CurveProperty::Field) {
                        t.field = comp->GetType().FindField(c.field);
                        t.valid = t.field != nullptr;
                    } else {
                        // Only behaviours have an enabled flag to write, so an Enabled curve on
                        // another kind of component stays invalid and is skipped.
                        t.valid = dynamic_cast<Behaviour*>(comp) != nullptr;
                    }
                }
            } else {
                t.valid = true;
            }
        }
        targets_.push_back(std::move(t));
    }
}

// Tells whether the resolved targets can be reused. Targets that were not found are passed over,
// so a missing child does not force a new search every frame; it is looked for again only at the
// next Bind.
bool ClipBinding::BoundTo(const AnimationClip* clip, const GameObject* root) const {
    if (clip != clip_ || root != root_) return false;
    for (const auto& t : targets_) {
        if (!t.valid) continue;
        // Transform and active-flag targets have no component at all, so an empty reference alone
        // does not make the binding stale; it must have been set before.
        if (!t.object || (t.component.life() && !t.component)) return false;
    }
    return true;
}

// ---- pose ----

void Pose::Add(const AnimationClip& clip, ClipBinding& binding, GameObject* root, float t, float w) {
    if (!binding.BoundTo(&clip, root)) binding.Bind(&clip, root);
    const auto& targets = binding.targets();
    for (size_t i = 0; i < clip.curves.size() && i < targets.size(); ++i) {
        const ClipBinding::Target& tg = targets[i];
        if (!tg.valid) continue;
        const AnimationCurve& c = clip.curves[i];
        float v[4];
        c.Evaluate(t, v);
        GameObject* go = tg.object.get();
        Component* comp = tg.component.get();
        if (!go) continue;
        // Clips that animate the same property of the same target share one entry, and that
        // sharing is what blends them.
        auto it = std::find_if(values_.begin(), values_.end(), [&](const Entry& e) {
            return e.object == go && e.component == comp && e.field == tg.field && e.property == c.property;
        });
        if (it == values_.end()) {
            // The first curve to reach a target decides whether the entry blends or steps.
            // Starting bestWeight at -1 lets the first contribution win even at weight 0.
            Entry e{go, comp, tg.field, c.property, c.size, c.discrete(), {0, 0, 0, 0}, 0, {0, 0, 0, 0}, -1,
                    Quaternion(v[0], v[1], v[2], v[3])};
            values_.push_back(e);
            it = values_.end() - 1;
        }
        Entry& e = *it;
        // On and off or stepped values cannot be averaged sensibly, so the heaviest clip wins
        // outright. On equal weights the earlier one stays.
        if (e.discrete) {
            if (w > e.bestWeight) {
                e.bestWeight = w;
                std::copy_n(v, 4, e.best);
            }
            continue;
        }
        // A quaternion and its negative are the same rotation, yet (0,0,0,1) and (0,0,0,-1) at
        // equal weight would sum to zero. Flipping those opposite the first one keeps the sum
        // meaningful.
        float sign = 1;
        if (c.property == CurveProperty::LocalRotation &&
            Quaternion::Dot(e.firstRotation, Quaternion(v[0], v[1], v[2], v[3])) < 0)
            sign = -1;
        for (int k = 0; k < 4; ++k) e.sum[k] += sign * v[k] * w;
        e.weight += w;
    }
}

namespace {

// Converts the blended floats to the type the field is registered with. Integers and enums round
// to the nearest, so 1.6 becomes 2, and booleans switch at 0.5. Types not listed receive the first
// number.
Value FieldValue(const FieldInfo& f, const float* v) {
    const std::string& t = f.typeName;
    if (t == "Single") return Value(v[0]);
    if (t == "Int32" || t == "Enum") return Value(static_cast<int>(std::lround(v[0])));
    if (t == "Boolean") return Value(v[0] >= 0.5f);
    if (t == "Color") return Value(Color(v[0], v[1], v[2], v[3]));
    if (t == "Vector2") return Value(Vector2(v[0], v[1]));
    if (t == "Vector3") return Value(Vector3(v[0], v[1], v[2]));
    if (t == "Vector4") return Value(Vector4(v[0], v[1], v[2], v[3]));
    return Value(v[0]);
}

}  // namespace

void Pose::Apply() const {
    for (const Entry& e : values_) {
        float v[4];
        if (e.discrete) {
            std::copy_n(e.best, 4, v);
        } else {
            if (e.weight <= 0) continue;
            // Weights need not add up to 1: 10 at weight 0.6 and 20 at weight 0.2 give (6 + 4) /
            // 0.8 = 12.5. A target moved by a single clip therefore gets its full value at any
            // positive weight.
            for (int k = 0; k < 4; ++k) v[k] = e.sum[k] / e.weight;
        }
        GameObject* go = e.object;
        switch (e.property) {
            case CurveProperty::LocalPosition: go->transform()->SetLocalPosition({v[0], v[1], v[2]}); break;
            case CurveProperty::LocalEulerAngles: go->transform()->SetLocalEulerAngles({v[0], v[1], v[2]}); break;
            case CurveProperty::LocalRotation:
                // A weighted average of unit quaternions is generally shorter than one, so it is
                // normalized again before use.
                go->transform()->SetLocalRotation(Quaternion::Normalize(Quaternion(v[0], v[1], v[2], v[3])));
                break;
            case CurveProperty::LocalScale: go->transform()->SetLocalScale({v[0], v[1], v[2]}); break;
            case CurveProperty::Active: go->SetActive(v[0] >= 0.5f); break;
            case CurveProperty::Enabled:
                if (auto* b = dynamic_cast<Behaviour*>(e.component)) b->SetEnabled(v[0] >= 0.5f);
                break;
            case CurveProperty::Field:
                // A setter that throws is logged for its field alone, so the remaining entries are
                // still written.
                try {
                    e.field->set(e.component, FieldValue(*e.field, v));
                } catch (const std::exception& ex) {
                    Log::Error(std::string("[Animation] cannot set ") + e.field->name + ": " + ex.what());
                }
                break;
        }
    }
}

bool SendAnimationEvents(GameObject* go, const std::vector<const AnimationEvent*>& events) {
    if (!go || events.empty()) return true;
    // A handler may destroy the object, so a Ref is checked after each call and the remaining
    // events are dropped once it is gone. The caller must keep the clip alive, as the events point
    // into it.
    Ref<GameObject> self(go);
    for (const AnimationEvent* e : events) {
        go->SendMessage(e->functionName, e->parameter, SendMessageOptions::RequireReceiver);
        if (!self || !self->IsAlive()) return false;
    }
    return true;
}

}  // namespace engine
