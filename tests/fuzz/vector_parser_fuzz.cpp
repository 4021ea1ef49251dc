// Any text into the vector and number parsers: a typed FormatError or a
// value whose own text form parses back to (nearly) the same value.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/io/text_forms.h"
#include "foundation/savedata/load_data_engine.h"

using namespace engine;

namespace {

// Aborts unless b matches a to the precision of two printed decimals. The allowance is half of the
// last printed digit plus a relative part for float error, so a = 1000 may come back up to 0.005 +
// 0.001 = 0.006 away.
void SameWithinF2(float a, float b) {
    if (std::isnan(a)) {
        if (!std::isnan(b)) std::abort();
        return;
    }
    if (std::isinf(a) || std::fabs(a) > 1e30f) return;  // F2 of huge values keeps their own digits
    // The comparison is negated so that a NaN in b, for which every comparison is false, aborts as
    // well.
    if (!(std::fabs(a - b) <= 0.005f + std::fabs(a) * 1e-6f)) std::abort();
}

}  // namespace

// Each parser has its own try block, so text that one form rejects still reaches the next. An
// exception of another type escapes and ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        Vector3 v = text::ParseVector3(text);
        Vector3 back = text::ParseVector3(text::FormatVector3(v));
        SameWithinF2(v.x, back.x);
        SameWithinF2(v.y, back.y);
        SameWithinF2(v.z, back.z);
    } catch (const FormatError&) {
    }
    try {
        Vector2 v = text::ParseVector2(text);
        Vector2 back = text::ParseVector2(text::FormatVector2(v));
        SameWithinF2(v.x, back.x);
        SameWithinF2(v.y, back.y);
    } catch (const FormatError&) {
    }
    try {
        float f = text::ParseFloat(text);
        float back = text::ParseFloat(text::FormatFloat(f));
        if (std::isnan(f) != std::isnan(back)) std::abort();
        // Equality is tested first because equal infinities subtract to NaN, which would fail the
        // relative bound.
        if (!std::isnan(f) && back != f && !(std::fabs(back - f) <= std::fabs(f) * 1e-6f)) std::abort();
    } catch (const FormatError&) {
    }
    try {
        std::int32_t i = text::ParseInt(text);
        if (text::ParseInt(text::FormatInt(i)) != i) std::abort();
    } catch (const FormatError&) {
    }
    try {
        ProjectHalcyra::LoadDataEngine::GetVector2FromString(text);
    } catch (const ProjectHalcyra::SaveDataError&) {
    }
    return 0;
}
