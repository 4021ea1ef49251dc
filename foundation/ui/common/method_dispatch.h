#pragma once
// Methods callable by name whose argument is optional or of one of two kinds
// (StartTimer() and StartTimer(seconds), UpdateText(int) and UpdateText(float)).
// A name finds one registered method, so these register one entry that looks
// at the argument it is given. The declared kind is what SendMessage lets
// through: None lets every argument (and none) reach the call. Call from
// DescribeType.

#include <functional>
#include <string>
#include <utility>

#include "engine/core/registry.h"

namespace VRAX::detail {

template <class C>
void AddDispatchedMethod(std::string name, engine::ValueKind declaredKind,
                         std::function<void(C&, const engine::Value&)> call) {
    C::StaticType().methods.push_back(
        {std::move(name), declaredKind,
         [call = std::move(call)](void* o, const engine::Value& v) { call(*static_cast<C*>(o), v); }});
}

// No argument calls noArg; a number calls withSeconds.
template <class C>
void AddOptionalFloatMethod(std::string name, void (C::*noArg)(), void (C::*withValue)(float)) {
    AddDispatchedMethod<C>(std::move(name), engine::ValueKind::None, [noArg, withValue](C& c, const engine::Value& v) {
        if (v.IsNone()) (c.*noArg)();
        else (c.*withValue)(v.AsFloat());
    });
}

}  // namespace VRAX::detail
