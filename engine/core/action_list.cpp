/*
 * Runs an action list and carries it between JSON, memory and cloned objects. Invoke hands every
 * bound call whose target still exists to CallMethod, which looks the method up by name on a game
 * object or on a single component. FromJson fills in names and plain arguments at once but leaves
 * object references to callbacks deferred through the load context, so a loaded list is complete
 * only after those have run. Copy later redirects the same references for a clone.
 */
#include "engine/core/action_list.h"

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

int ActionList::AddListener(std::function<void()> fn) {
    return AddListener(std::function<void(const Value&)>([f = std::move(fn)](const Value&) { f(); }));
}

int ActionList::AddListener(std::function<void(const Value&)> fn) {
    // Ids only count up, so an id kept after its listener was removed does not match one added
    // later.
    int id = nextId_++;
    listeners_.push_back({id, std::move(fn)});
    return id;
}

void ActionList::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void ActionList::RemoveAllListeners() { listeners_.clear(); }

void ActionList::Invoke(const Value& eventArgument) const {
    // Copies: a call may change this list.
    std::vector<BoundCall> calls = boundCalls;
    for (const BoundCall& c : calls) {
        // Resolved just before each call, because an earlier call in the same list may have
        // destroyed this target.
        Object* target = c.target.get();
        if (!target) continue;  // its object is gone
        CallMethod(target, c.method, c.passEventArgument ? eventArgument : c.argument);
    }
    // Taken after the bound calls have run, so a listener added by one of them is still called in
    // this pass. One added by another listener waits for the next Invoke, and one removed during
    // the loop is still called.
    std::vector<Listener> ls = listeners_;
    for (const Listener& l : ls) {
        try {
            l.fn(eventArgument);
        } catch (const std::exception& e) {
            World::Get().LogCallbackError(nullptr, "action listener", e.what());
        }
    }
}

// For a component, true says only that the method was found, not that the call did its work.
bool CallMethod(Object* target, const std::string& method, const Value& arg) {
    if (auto* go = dynamic_cast<GameObject*>(target))
        return go->SendMessage(method, arg, SendMessageOptions::RequireReceiver) > 0;
    auto* c = dynamic_cast<Component*>(target);
    if (!c) return false;
    const MethodInfo* m = c->GetType().FindMethod(method);
    if (!m) {
        Log::Error("[ActionList] " + c->DebugPath() + " has no method " + method);
        return false;
    }
    World::Get().Guard(c, method.c_str(), [&] { m->call(c, arg); });
    return true;
}

namespace {
Value JsonToValue(const Json& j) {
    if (j.is_null()) return {};
    if (j.is_boolean()) return Value(j.get<bool>());
    // Tested before is_number, which also holds for integers: 3 becomes an int, 3.0 a float.
    if (j.is_number_integer()) return Value(j.get<int>());
    if (j.is_number()) return Value(j.get<float>());
    if (j.is_string()) return Value(j.get<std::string>());
    throw ValueError("an action argument must be a boolean, number or string");
}
}  // namespace

void FieldTraits<ActionList>::FromJson(ActionList& d, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) detail::ThrowJson("an action list must be a list of calls");
    d.boundCalls.clear();
    // Sized in full before the loop, because the deferred callbacks keep pointers to these
    // elements. Growing or clearing boundCalls before they have run would leave those pointers
    // dangling.
    d.boundCalls.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        if (!e.is_object() || !e.contains("target") || !e.contains("method"))
            detail::ThrowJson("an action needs \"target\" and \"method\"");
        BoundCall& call = d.boundCalls[i];
        call.method = e["method"].get<std::string>();
        call.argument = JsonToValue(e.value("arg", Json()));
        call.passEventArgument = e.value("dynamic", false);
        BoundCall* slot = &call;
        ctx.Defer(e["target"].get<std::string>(), [slot](Object* o) { slot->target = Ref<Object>(o); }, nullptr);
        // An object argument is a path too; a row may pass its own object or component.
        if (auto a = e.find("argObject"); a != e.end()) {
            if (!a->is_string()) detail::ThrowJson("\"argObject\" must be a path");
            if (e.contains("arg")) detail::ThrowJson("an action has \"arg\" or \"argObject\", not both");
            ctx.Defer(a->get<std::string>(), [slot](Object* o) { slot->argument = Value(o); }, nullptr);
        }
    }
}

Json FieldTraits<ActionList>::ToJson(const ActionList& a) {
    Json j = Json::array();
    for (auto& c : a.boundCalls) j.push_back({{"method", c.method}});
    return j;
}

// Replaces only the bound calls; d keeps its own code listeners.
void FieldTraits<ActionList>::Copy(ActionList& d, const ActionList& s, const CloneContext& ctx) {
    d.boundCalls = s.boundCalls;
    for (auto& c : d.boundCalls) {
        if (Object* o = c.target.get()) c.target = Ref<Object>(ctx.Remap(o));
        if (c.argument.kind() == ValueKind::Object)
            if (Object* o = c.argument.AsObject()) c.argument = Value(ctx.Remap(o));
    }
}

}  // namespace engine
