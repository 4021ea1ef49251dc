#pragma once
// Arabic text for display: letters in logical order become their contextual
// presentation forms (initial, medial, final, isolated) and lam-alef becomes
// its ligature, through FriBidi. The order of the text is not changed; the
// text layout does the bidirectional reordering.

#include <string>
#include <string_view>

namespace VRAX {

// UTF-8 in, UTF-8 out. Text without Arabic letters comes back byte for byte.
std::string ShapeArabicText(std::string_view logicalUtf8);

}  // namespace VRAX
