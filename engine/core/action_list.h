#pragma once
// Action lists: calls bound in the scene (target, method name, optional
// argument), run in order, kept apart from listeners added in code, which can
// be removed or replaced on their own.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/field_traits.h"

namespace engine {

struct BoundCall {
    Ref<Object> target;       // an object or a component
    std::string method;       // a registered method of the target (or of a component of an object target)
    Value argument;           // none, or the fixed argument
    bool passEventArgument = false;  // use the argument the list is invoked with instead
};

class ActionList {
public:
    std::vector<BoundCall> boundCalls;

    int AddListener(std::function<void()> fn);
    int AddListener(std::function<void(const Value&)> fn);
    void RemoveListener(int id);
    void RemoveAllListeners();  // code listeners only; bound calls stay
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // Bound calls first, in order, then code listeners in order of adding.
    void Invoke(const Value& eventArgument = {}) const;

private:
    struct Listener {
        int id;
        std::function<void(const Value&)> fn;
    };
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

// Calls a registered method by name on a target; errors are logged.
// Returns false when nothing had the method.
bool CallMethod(Object* target, const std::string& method, const Value& arg);

template <>
struct FieldTraits<ActionList> {
    static std::string TypeName() { return "ActionList"; }
    static Value ToValue(const ActionList&) { return Value(); }
    static void FromValue(ActionList&, const Value&) { throw ValueError("action lists are not boxed"); }
    // [{"target": "Path/To:Type", "method": "Name", "arg": value, "dynamic": false}];
    // an object argument is written as "argObject": "Path/To(:Type)" instead of
    // "arg" (a row may pass its own object). Copies point object arguments
    // inside the copied subtree into the copy, as they do targets.
    static void FromJson(ActionList& d, const Json& j, LoadContext& ctx);
    static Json ToJson(const ActionList& a);
    static void Copy(ActionList& d, const ActionList& s, const CloneContext& ctx);
};

}  // namespace engine
