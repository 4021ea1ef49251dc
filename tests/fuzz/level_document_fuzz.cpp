// Any text into the level file reader: a typed error, or a level that writes
// a file which reads back to the very same file.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/savedata/load_data_engine.h"
#include "foundation/savedata/save_data_engine.h"
#include "leveldesigner/level/level_document.h"

using namespace ProjectHalcyra;
using namespace Tavrel::LevelDesigner;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string xml(reinterpret_cast<const char*>(data), size);
    LevelDocument level;
    try {
        level = ReadLevelDocument(*LoadDataEngine::ReadFromString(xml));
    } catch (const SaveDataError&) {
        return 0;
    } catch (const LevelFileError&) {
        return 0;
    }
    std::string first;
    try {
        first = SaveDataEngine::WriteToString(*BuildLevelDocument(level));
    } catch (const SaveDataError&) {
        return 0;  // a key a record repeats, or text the format cannot hold
    }
    std::string second = SaveDataEngine::WriteToString(
        *BuildLevelDocument(ReadLevelDocument(*LoadDataEngine::ReadFromString(first))));
    if (first != second) std::abort();
    return 0;
}
