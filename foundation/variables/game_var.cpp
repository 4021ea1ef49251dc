/*
 * Parses a variable's text as an int or float and, on failure, raises an error that names the
 * variable.
 */
#include "foundation/variables/game_var.h"

#include <exception>

#include "engine/io/text_forms.h"

namespace ProjectHalcyra {

namespace {
template <class F>
auto ParseValue(const GameVar& v, const char* whose, const char* kind, F&& parse) {
    try {
        return parse();
    } catch (const engine::FormatError& e) {
        // Nesting keeps the FormatError reachable through std::rethrow_if_nested. The message
        // reads like: the variable "gold" does not hold an integer: and then the parser's reason.
        std::throw_with_nested(GameVarParseError(std::string("the ") + whose + " \"" + v.ident + "\" does not hold " +
                                                 kind + ": " + e.what()));
    }
}
}  // namespace

std::int32_t ParseGameVarInt(const GameVar& v, const char* whose) {
    return ParseValue(v, whose, "an integer", [&] { return engine::text::ParseInt(v.value); });
}

float ParseGameVarFloat(const GameVar& v, const char* whose) {
    return ParseValue(v, whose, "a number", [&] { return engine::text::ParseFloat(v.value); });
}

}  // namespace ProjectHalcyra
