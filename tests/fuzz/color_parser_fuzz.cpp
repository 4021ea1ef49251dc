// Any text into the colour parser: a ColorFormatError or a colour whose
// "#RRGGBBAA" form parses back to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/io/text_forms.h"
#include "foundation/savedata/load_data_engine.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        Color c = text::ParseHtmlColor(text);
        for (int i = 0; i < 4; ++i)
            if (!(c[i] >= 0.0f && c[i] <= 1.0f)) std::abort();
        std::string rgba = text::FormatHtmlColorWithAlpha(c);
        if (text::FormatHtmlColorWithAlpha(text::ParseHtmlColor(rgba)) != rgba) std::abort();
        if (text::ParseHtmlColor(text::FormatHtmlColor(c)).a != 1.0f) std::abort();
    } catch (const ColorFormatError&) {
    }
    try {
        ProjectHalcyra::LoadDataEngine::GetColorFromString(text);
    } catch (const ProjectHalcyra::SaveDataError&) {
    }
    return 0;
}
