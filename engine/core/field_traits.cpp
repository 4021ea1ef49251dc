/*
 * Turns scene JSON into floats, vectors, rotations and colours, and turns the math types back into
 * arrays. The readers check the shape and throw ValueError through ThrowJson on a mismatch, so a
 * caller gets a whole value or none. ExpectArray does the check for the array forms.
 */
#include "engine/core/field_traits.h"

#include <cstdlib>

namespace engine::detail {

void ThrowJson(const std::string& what) { throw ValueError(what); }

float JsonFloat(const Json& j) {
    if (!j.is_number()) ThrowJson("expected a number");
    return j.get<float>();
}

namespace {
// Both bounds are inclusive, and what names the expected form in the message. Elements must all be
// numbers, so the get<float> calls that follow cannot meet another type.
void ExpectArray(const Json& j, size_t lo, size_t hi, const char* what) {
    if (!j.is_array() || j.size() < lo || j.size() > hi)
        ThrowJson(std::string("expected ") + what);
    for (auto& e : j)
        if (!e.is_number()) ThrowJson(std::string("expected numbers in ") + what);
}
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Vector2 JsonVector2(const Json& j) {
    ExpectArray(j, 2, 2, "[x, y]");
    return {j[0].get<float>(), j[1].get<float>()};
}

Vector3 JsonVector3(const Json& j) {
    ExpectArray(j, 3, 3, "[x, y, z]");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

Vector4 JsonVector4(const Json& j) {
    ExpectArray(j, 4, 4, "[x, y, z, w]");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}

Quaternion JsonQuaternion(const Json& j) {
    ExpectArray(j, 3, 4, "[x, y, z] Euler degrees or [x, y, z, w]");
    if (j.size() == 3) return Quaternion::Euler(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    // Four numbers are normalised, so components rounded in the file still give a unit rotation.
    return Quaternion::Normalize({j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()});
}

Color JsonColor(const Json& j) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') ThrowJson("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        float ch[4] = {0, 0, 0, 1};
        // Steps over the digit pairs after the '#'. In "#FF8000", i = 2 reads '8' and '0' and puts
        // 128 / 255, about 0.502, in ch[1]; ch[3] keeps its 1 because there is no fourth pair.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) ThrowJson("bad hex digit in colour " + s);
            ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return {ch[0], ch[1], ch[2], ch[3]};
    }
    ExpectArray(j, 3, 4, "a colour [r, g, b(, a)]");
    // Array channels are taken as written, without dividing by 255; a missing alpha becomes 1.
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}

Json ToJson(Vector2 v) { return Json::array({v.x, v.y}); }
Json ToJson(Vector3 v) { return Json::array({v.x, v.y, v.z}); }
Json ToJson(Vector4 v) { return Json::array({v.x, v.y, v.z, v.w}); }
Json ToJson(Quaternion q) { return Json::array({q.x, q.y, q.z, q.w}); }
Json ToJson(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }

}  // namespace engine::detail
