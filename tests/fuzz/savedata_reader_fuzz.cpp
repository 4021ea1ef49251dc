// Any bytes into the save-data reader: it either raises a SaveDataError or
// gives a document, and a document that can be written reads back and
// writes again to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/savedata/load_data_engine.h"
#include "foundation/savedata/save_data_engine.h"

using namespace ProjectHalcyra;

namespace {

// The typed getters on every value: errors are fine, crashes are not.
void ReadEveryValue(const SaveDataNodeParameters& p) {
    for (const auto& [key, value] : *p.nodeParameters) {
        try { p.GetParameterBoolValue(key); } catch (const SaveDataError&) {}
        try { p.GetParameterIntValue(key); } catch (const SaveDataError&) {}
        try { p.GetParameterFloatValue(key); } catch (const SaveDataError&) {}
        try { p.GetParameterVector3Value(key); } catch (const SaveDataError&) {}
        try { p.GetParameterColorValue(key); } catch (const SaveDataError&) {}
        (void)p.GetParameterStringValue(key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SaveDataPtr doc;
    try {
        doc = LoadDataEngine::ReadFromString(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (const SaveDataError&) {
        return 0;
    }
    for (const auto& node : *doc->nodes) {
        ReadEveryValue(*node->mainNodeData);
        for (const auto& sub : node->subNodes) ReadEveryValue(*sub);
    }
    doc->docName = "FUZZ";
    std::string first;
    try {
        first = SaveDataEngine::WriteToString(*doc);
    } catch (const SaveDataWriteError&) {
        return 0;  // names pugixml takes but XML names do not allow, or a NUL
    }
    auto again = LoadDataEngine::ReadFromString(first, "fuzz round trip");
    again->docName = "FUZZ";
    if (SaveDataEngine::WriteToString(*again) != first) std::abort();
    return 0;
}
