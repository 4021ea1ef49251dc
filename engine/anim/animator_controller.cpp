/*
 * Turns JSON into animator controllers and answers which clip a state plays. FromFile passes the
 * parsed file to FromJson, which builds either a full controller or, when 'base' is given, an
 * override that swaps the clips of another one. A full controller ends in Validate, which checks
 * names and types and turns destination names into the state indices used at run time, so states
 * must not be reordered afterwards. Data that fails these checks is reported as an
 * AnimationFormatError with the source in its text.
 */
#include "engine/anim/animator_controller.h"
#include "engine/core/json_file.h"

#include <fstream>
#include <set>
#include <sstream>

namespace engine {

// Goes through ClipFor and not the states' motion, so an override lists its replacements. States
// without a clip are left out, and a clip played by two states appears twice.
std::vector<std::shared_ptr<AnimationClip>> RuntimeAnimatorController::animationClips() const {
    std::vector<std::shared_ptr<AnimationClip>> out;
    const AnimatorController* c = controller();
    if (!c) return out;
    for (size_t i = 0; i < c->states.size(); ++i)
        if (auto clip = ClipFor(static_cast<int>(i))) out.push_back(clip);
    return out;
}

std::shared_ptr<AnimationClip> AnimatorController::ClipFor(int state) const {
    if (state < 0 || state >= static_cast<int>(states.size())) return nullptr;
    return states[static_cast<size_t>(state)].motion;
}

// The animator refers to a state by this index from then on; -1 means not found. The first exact
// match is returned, which is the only one once Validate has refused duplicate names.
int AnimatorController::FindState(const std::string& stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

const AnimatorControllerParameter* AnimatorController::FindParameter(const std::string& paramName) const {
    for (const auto& p : parameters)
        if (p.name == paramName) return &p;
    return nullptr;
}

// A replacement under the state's name wins over one under the clip's name, and a null entry
// counts as none. With overrides 'Run' -> A and 'run_clip' -> B, the state Run playing run_clip
// gets A, while Sprint playing the same clip gets B.
std::shared_ptr<AnimationClip> AnimatorOverrideController::ClipFor(int state) const {
    if (!runtimeAnimatorController) return nullptr;
    const AnimatorController* c = controller();
    // Asks the base through its own ClipFor, so a base that is itself an override is applied
    // first, and the name looked up further down is that of its result.
    std::shared_ptr<AnimationClip> original = runtimeAnimatorController->ClipFor(state);
    // This lookup does not need an original clip, so a state left empty in the base can still be
    // given one.
    if (c && state >= 0 && state < static_cast<int>(c->states.size())) {
        auto it = overrides.find(c->states[static_cast<size_t>(state)].name);
        if (it != overrides.end() && it->second) return it->second;
    }
    if (original) {
        auto it = overrides.find(original->name);
        if (it != overrides.end() && it->second) return it->second;
    }
    return original;
}

void AnimatorController::Validate(const std::string& source) {
    // Update enters a state as soon as it has a controller, so an empty list would leave it
    // nothing to index.
    if (states.empty()) throw AnimationFormatError(source + ": a controller needs at least one state");
    std::set<std::string> names;
    for (const auto& s : states)
        if (!names.insert(s.name).second) throw AnimationFormatError(source + ": two states are named '" + s.name + "'");
    std::set<std::string> params;
    for (const auto& p : parameters)
        if (!params.insert(p.name).second)
            throw AnimationFormatError(source + ": two parameters are named '" + p.name + "'");
    auto check = [&](AnimatorStateTransition& t, const std::string& from) {
        std::string where = source + ": transition " + from + " -> " + t.destinationState;
        // Resolved here and not while reading, so a transition may name a state that comes later
        // in the list.
        t.destination = FindState(t.destinationState);
        if (t.destination < 0) throw AnimationFormatError(where + ": no such state");
        // With neither, ConditionsHold would pass on the empty list and the transition would be
        // taken at the first check.
        if (t.conditions.empty() && !t.hasExitTime)
            throw AnimationFormatError(where + ": needs conditions or an exit time");
        if (t.duration < 0 || t.exitTime < 0) throw AnimationFormatError(where + ": negative duration or exit time");
        for (const auto& c : t.conditions) {
            const AnimatorControllerParameter* p = FindParameter(c.parameter);
            if (!p) throw AnimationFormatError(where + ": unknown parameter '" + c.parameter + "'");
            using T = AnimatorControllerParameterType;
            using M = AnimatorConditionMode;
            // ConditionsHold does not check types itself: Equals on a float parameter would
            // compare its unused int field. So If and IfNot take bools and triggers, Greater and
            // Less take floats and ints, and the two equality modes take only ints.
            bool ok = (c.mode == M::If || c.mode == M::IfNot) ? (p->type == T::Bool || p->type == T::Trigger)
                      : (c.mode == M::Greater || c.mode == M::Less) ? (p->type == T::Float || p->type == T::Int)
                                                                     : p->type == T::Int;
            if (!ok) throw AnimationFormatError(where + ": the condition does not fit parameter '" + c.parameter + "'");
        }
    };
    for (auto& s : states)
        for (auto& t : s.transitions) check(t, s.name);
    for (auto& t : anyStateTransitions) check(t, "any state");
    for (const auto& s : states)
        if (!s.speedParameter.empty()) {
            // StateSpeed looks this parameter up as a float without a warning, so a wrong name or
            // type would otherwise go unnoticed at run time.
            const AnimatorControllerParameter* p = FindParameter(s.speedParameter);
            if (!p || p->type != AnimatorControllerParameterType::Float)
                throw AnimationFormatError(source + ": state '" + s.name + "' speed parameter '" + s.speedParameter +
                                           "' is not a float parameter");
        }
}

namespace {

float Num(const Json& j, const std::string& where) {
    if (!j.is_number()) throw AnimationFormatError(where + " must be a number");
    return j.get<float>();
}

std::string Text(const Json& j, const char* key, const std::string& where) {
    // contains comes first because a const Json may not be indexed by a missing key. An empty
    // string is refused just like a missing one.
    if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty())
        throw AnimationFormatError(where + " needs '" + key + "'");
    return j[key].get<std::string>();
}

// Null is a valid result that means no clip, so a path that does not load has to throw; returning
// null would pass for a state left empty on purpose.
std::shared_ptr<AnimationClip> ReadClip(const Json& j, const std::string& where) {
    if (j.is_null()) return nullptr;
    if (j.is_object()) return AnimationClip::FromJson(j, where);
    if (!j.is_string()) throw AnimationFormatError(where + ": a clip is a resource path or an inline clip");
    auto clip = Resources::Load<AnimationClip>(j.get<std::string>());
    if (!clip) throw AnimationFormatError(where + ": clip '" + j.get<std::string>() + "' cannot be loaded");
    return clip;
}

AnimatorStateTransition ReadTransition(const Json& j, const std::string& where) {
    if (!j.is_object()) throw AnimationFormatError(where + " must be an object");
    AnimatorStateTransition t;
    t.destinationState = Text(j, "to", where);
    if (j.contains("exitTime")) {
        t.exitTime = Num(j["exitTime"], where + " 'exitTime'");
        t.hasExitTime = true;
    }
    // Read after exitTime so that it has the last word: exitTime 0.9 with hasExitTime false keeps
    // the number but does not wait for it.
    if (j.contains("hasExitTime")) {
        if (!j["hasExitTime"].is_boolean()) throw AnimationFormatError(where + ": 'hasExitTime' must be true or false");
        t.hasExitTime = j["hasExitTime"].get<bool>();
    }
    if (j.contains("duration")) t.duration = Num(j["duration"], where + " 'duration'");
    if (j.contains("fixedDuration")) {
        if (!j["fixedDuration"].is_boolean()) throw AnimationFormatError(where + ": 'fixedDuration' must be true or false");
        t.hasFixedDuration = j["fixedDuration"].get<bool>();
    }
    if (j.contains("offset")) t.offset = Num(j["offset"], where + " 'offset'");
    if (j.contains("canTransitionToSelf")) {
        if (!j["canTransitionToSelf"].is_boolean())
            throw AnimationFormatError(where + ": 'canTransitionToSelf' must be true or false");
        t.canTransitionToSelf = j["canTransitionToSelf"].get<bool>();
    }
    if (j.contains("conditions")) {
        if (!j["conditions"].is_array()) throw AnimationFormatError(where + ": 'conditions' must be a list");
        for (const Json& c : j["conditions"]) {
            if (!c.is_object()) throw AnimationFormatError(where + ": a condition is an object");
            AnimatorCondition cond;
            cond.parameter = Text(c, "parameter", where + " condition");
            // The mode may be left out: a condition with just the parameter 'jump' asks for that
            // bool or trigger to be set.
            std::string mode = c.value("mode", std::string("if"));
            if (mode == "if") cond.mode = AnimatorConditionMode::If;
            else if (mode == "ifNot") cond.mode = AnimatorConditionMode::IfNot;
            else if (mode == "greater") cond.mode = AnimatorConditionMode::Greater;
            else if (mode == "less") cond.mode = AnimatorConditionMode::Less;
            else if (mode == "equals") cond.mode = AnimatorConditionMode::Equals;
            else if (mode == "notEqual") cond.mode = AnimatorConditionMode::NotEqual;
            else throw AnimationFormatError(where + ": unknown condition mode '" + mode + "'");
            if (c.contains("threshold")) cond.threshold = Num(c["threshold"], where + " 'threshold'");
            t.conditions.push_back(std::move(cond));
        }
    }
    return t;
}

}  // namespace

std::shared_ptr<RuntimeAnimatorController> AnimatorController::FromJson(const Json& j, const std::string& source) {
    if (!j.is_object()) throw AnimationFormatError(source + ": a controller is an object");
    // With 'base', the parameters, states and transitions are those of the base; such keys in this
    // object are not read.
    if (j.contains("base")) {
        if (!j["base"].is_string()) throw AnimationFormatError(source + ": 'base' is a controller's resource path");
        auto base = Resources::Load<RuntimeAnimatorController>(j["base"].get<std::string>());
        if (!base) throw AnimationFormatError(source + ": base controller '" + j["base"].get<std::string>() + "' cannot be loaded");
        auto o = std::make_shared<AnimatorOverrideController>(base);
        if (j.contains("overrides")) {
            if (!j["overrides"].is_object()) throw AnimationFormatError(source + ": 'overrides' maps names to clips");
            // Names are not checked against the base: one that fits no state or clip is simply not
            // found by ClipFor. A null value leaves the base's clip in place.
            for (auto it = j["overrides"].begin(); it != j["overrides"].end(); ++it)
                o->SetOverride(it.key(), ReadClip(it.value(), source + " override '" + it.key() + "'"));
        }
        return o;
    }
    auto c = std::make_shared<AnimatorController>();
    if (j.contains("parameters")) {
        if (!j["parameters"].is_array()) throw AnimationFormatError(source + ": 'parameters' must be a list");
        for (const Json& pj : j["parameters"]) {
            if (!pj.is_object()) throw AnimationFormatError(source + ": a parameter is an object");
            AnimatorControllerParameter p;
            p.name = Text(pj, "name", source + " parameter");
            std::string type = Text(pj, "type", source + " parameter '" + p.name + "'");
            std::string where = source + " parameter '" + p.name + "'";
            // A missing default and an explicit null both become null here and count as no default
            // given. A trigger does not look at it.
            const Json def = pj.contains("default") ? pj["default"] : Json();
            if (type == "trigger") {
                p.type = AnimatorControllerParameterType::Trigger;
            } else if (type == "bool") {
                p.type = AnimatorControllerParameterType::Bool;
                if (!def.is_null() && !def.is_boolean()) throw AnimationFormatError(where + ": default must be true or false");
                p.defaultBool = def.is_boolean() && def.get<bool>();
            } else if (type == "float") {
                p.type = AnimatorControllerParameterType::Float;
                if (!def.is_null()) p.defaultFloat = Num(def, where + " default");
            } else if (type == "int") {
                p.type = AnimatorControllerParameterType::Int;
                // A default written as 1.0 parses as a floating-point number and is refused here,
                // while a float parameter also accepts a plain 1.
                if (!def.is_null() && !def.is_number_integer()) throw AnimationFormatError(where + ": default must be a whole number");
                if (!def.is_null()) p.defaultInt = def.get<int>();
            } else {
                throw AnimationFormatError(where + ": type is trigger, bool, float or int");
            }
            c->parameters.push_back(std::move(p));
        }
    }
    if (!j.contains("states") || !j["states"].is_array())
        throw AnimationFormatError(source + ": 'states' must be a list");
    for (const Json& sj : j["states"]) {
        if (!sj.is_object()) throw AnimationFormatError(source + ": a state is an object");
        AnimatorState s;
        s.name = Text(sj, "name", source + " state");
        std::string where = source + " state '" + s.name + "'";
        if (sj.contains("clip")) s.motion = ReadClip(sj["clip"], where);
        if (sj.contains("speed")) s.speed = Num(sj["speed"], where + " 'speed'");
        if (sj.contains("speedParameter")) s.speedParameter = Text(sj, "speedParameter", where);
        if (sj.contains("transitions")) {
            if (!sj["transitions"].is_array()) throw AnimationFormatError(where + ": 'transitions' must be a list");
            for (const Json& tj : sj["transitions"]) s.transitions.push_back(ReadTransition(tj, where + " transition"));
        }
        c->states.push_back(std::move(s));
    }
    if (j.contains("anyState")) {
        if (!j["anyState"].is_array()) throw AnimationFormatError(source + ": 'anyState' must be a list");
        for (const Json& tj : j["anyState"]) c->anyStateTransitions.push_back(ReadTransition(tj, source + " any-state transition"));
    }
    if (j.contains("defaultState")) {
        std::string d = Text(j, "defaultState", source);
        // Looked up only once the states are read. Without the key, defaultState keeps its initial
        // value.
        c->defaultState = c->FindState(d);
        if (c->defaultState < 0) throw AnimationFormatError(source + ": default state '" + d + "' does not exist");
    }
    // Until this has run, the transitions' destination indices are not resolved, so the controller
    // must not be played before it.
    c->Validate(source);
    return c;
}

std::shared_ptr<RuntimeAnimatorController> AnimatorController::FromFile(const std::string& file) {
    // The file name doubles as the source, so the errors thrown by FromJson and Validate say which
    // file they come from.
    return FromJson(ReadJsonFileOr<AnimationFormatError>(file, "controller"), file);
}

std::string AnimatorController::FileFor(const std::string& resourcePath) {
    // The path is given without its ending: 'anim/hero' becomes 'anim/hero.controller.json' before
    // the full path is formed.
    return Resources::FullPath(resourcePath + ".controller.json");
}

}  // namespace engine
