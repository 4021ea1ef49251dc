#pragma once
// The writer of save-data documents. The whole XML text is built in memory
// first (every name and value checked), then written atomically, so a
// document that cannot be written leaves the file as it was.
//
// Form on disk: UTF-8 without byte-order mark or declaration, two blanks of
// indentation per level, "<name a=\"v\" />" for an element without children,
// line feeds only, no line break after the root's end tag. Attribute values
// escape & < > " as entities, tab, line feed and carriage return as &#x9;,
// &#xA; and &#xD; (DEL as &#x7F;). A value that XML cannot hold (another
// control character, invalid UTF-8, an encoded surrogate, U+FFFE, U+FFFF) is
// refused, naming its node and key.

#include <string>
#include <string_view>

#include "foundation/savedata/save_data.h"

namespace ProjectHalcyra {

class SaveDataEngine {
public:
    // Writes folderPath + "/" + fileName, creating the folder with its
    // parents. fileName must be a single name (not "." or "..", no "/" or
    // "\\", no control character); folderPath must not be empty. Raises
    // SaveDataWriteError, SaveDataPathError or SaveDataIoError.
    static void SaveFileViaAbsolutePath(std::string_view fileName, std::string_view folderPath, const SaveData& data);
    static void SaveFileViaAbsolutePath(std::string_view fileName, std::string_view folderPath,
                                        const SaveDataPtr& data);

    // The exact bytes SaveFileViaAbsolutePath writes. Raises SaveDataWriteError.
    static std::string WriteToString(const SaveData& data);
};

// "folderPath/fileName" after checking that fileName is one plain name.
// An empty folderPath gives fileName alone. Raises SaveDataPathError.
std::string SaveDataFilePath(std::string_view fileName, std::string_view folderPath);

}  // namespace ProjectHalcyra
