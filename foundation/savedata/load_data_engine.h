#pragma once
// The reader of save-data documents and the parsers of the vector and colour
// text forms.
//
// The XML is read with pugixml without DTD handling: a document type
// declaration is refused, and only the five predefined entities and references
// to characters XML allows are resolved; any other entity, a bare '&' or a '<'
// inside a value is an error. So is anything in the file that XML text cannot
// hold: invalid UTF-8, an encoded surrogate, a control character other than
// tab and line breaks, U+FFFE or U+FFFF. Among the root's and a node's
// children only elements are accepted (white space is ignored); elements
// below sub-nodes are ignored with their attributes.

#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "foundation/savedata/save_data.h"

namespace ProjectHalcyra {

class LoadDataEngine {
public:
    // The document in folderPath + "/" + fileName (fileName alone when
    // folderPath is empty), or null when no file is there. A document read
    // has no name. Raises SaveDataReadError for a file that is not a
    // well-formed document (an empty file included), SaveDataPathError for a
    // fileName that is not one plain name, SaveDataIoError when the file
    // cannot be read.
    static SaveDataPtr LoadFileViaAbsolutePath(std::string_view fileName, std::string_view folderPath);

    // The same for bytes in memory; `source` names them in error messages.
    static SaveDataPtr ReadFromString(std::string xml, std::string_view source = "text");

    // "(x, y, z)": brackets dropped, pieces split at ','; further pieces are
    // ignored. SaveDataParseError (nesting engine::PieceCountError or
    // engine::NumberFormatError).
    static engine::Vector3 GetVector3FromString(std::string_view str);
    // "(x, y)" as (x, y, 0).
    static engine::Vector3 GetVector2FromString(std::string_view str);
    // "#RRGGBB" (alpha 1) or "#RRGGBBAA", either letter case; also "#RGB",
    // "#RGBA" and HTML colour names. SaveDataParseError (nesting
    // engine::ColorFormatError) for other text.
    static engine::Color GetColorFromString(std::string_view str);
};

}  // namespace ProjectHalcyra
