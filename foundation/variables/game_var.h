#pragma once
// One named story variable. The value is held as text and parsed on every
// typed read: Int values as decimal text, Float values in the seven-digit
// float form, booleans as "True"/"False".

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/registry.h"

namespace ProjectHalcyra {

class GameVar {
    YUVO_RECORD(GameVar)
public:
    // Files store the number.
    enum class VarType { String = 0, Int = 1, Float = 2 };

    std::string ident;         // compared exactly (case-sensitive)
    std::string value;
    std::string defaultValue;  // what a reset puts back
    VarType varType = VarType::Int;
};

using GameVarList = std::vector<GameVar>;

// Errors raised by typed variable operations.
class GameVarError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An amount of another kind than the variable's own numeric kind.
class GameVarKindError : public GameVarError {
public:
    using GameVarError::GameVarError;
};

// A stored value that does not parse as the kind asked for; the nested
// exception is the engine::FormatError that says why.
class GameVarParseError : public GameVarError {
public:
    using GameVarError::GameVarError;
};

// The variable with that ident in a list, or none.
template <class List>
auto* FindGameVar(List& list, std::string_view ident) {
    for (auto& v : list)
        if (v.ident == ident) return &v;
    return static_cast<decltype(&list[0])>(nullptr);
}

// The value read as an integer or a number. Text that does not parse raises
// GameVarParseError naming the variable; `whose` is "variable" or "level variable".
std::int32_t ParseGameVarInt(const GameVar& v, const char* whose);
float ParseGameVarFloat(const GameVar& v, const char* whose);

}  // namespace ProjectHalcyra
