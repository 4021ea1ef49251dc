// Layout of a 2,000-character paragraph: uncached (shaping, bidi, breaking,
// quads) and from the layout cache, beside bare HarfBuzz shaping the same
// text with the same font (the ratio is the figure).

#include <benchmark/benchmark.h>

#include <hb-ot.h>
#include <hb.h>

#include <string>

#include "engine/render/text/text.h"
#include "engine/io/utf8.h"

using namespace engine;

namespace {

// Repeats the sentence until it holds at least chars characters, then cuts at the byte offset of
// that character, so a multibyte sequence is not split. The length is in characters, not bytes:
// 2,000 Cyrillic letters would take 4,000 bytes. The sentence must not be empty when chars is
// above zero, or out never grows and the loop does not end.
std::string Paragraph(const char* sentence, std::size_t chars) {
    std::string out;
    while (Utf8Length(out) < chars) out += sentence;
    return out.substr(0, Utf8ByteOffset(out, chars));
}

// Built on the first call and kept for the life of the program, so later calls, such as those in
// the timed loop of BM_LayoutBestFit, only return a reference.
const std::string& Latin() {
    static const std::string text =
        Paragraph("The flashlight flickers as something moves behind the door at the end of the hall. ", 2000);
    return text;
}

const std::string& Mixed() {
    // The color tags count towards the 2,000 characters like any other text, and the final cut can
    // fall anywhere in the sentence.
    static const std::string text = Paragraph(
        "Найдите ключ. <color=red>Find the key</color> مرحبا بالعالم 找到钥匙。鍵を見つけて。열쇠를 찾아라. ", 2000);
    return text;
}

TextSettings Settings() {
    TextSettings s;
    s.width = 600;
    s.height = 4000;
    s.fontSize = 18;
    return s;
}

void BM_LayoutUncached(benchmark::State& state, const std::string& text) {
    TextSystem& sys = TextSystem::Default();
    sys.LayoutUncached(text, Settings());  // glyphs into the atlas first
    for (auto _ : state) benchmark::DoNotOptimize(sys.LayoutUncached(text, Settings()));
    // Items are characters, so the reported rate is characters per second and texts of different
    // byte lengths compare fairly. The warm-up call is not counted.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Utf8Length(text)));
}

void BM_LayoutCached(benchmark::State& state, const std::string& text) {
    TextSystem& sys = TextSystem::Default();
    // Fills the cache before timing starts; the timed calls repeat the same text and settings.
    sys.Layout(text, Settings());
    for (auto _ : state) benchmark::DoNotOptimize(sys.Layout(text, Settings()));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Utf8Length(text)));
}

void BM_LayoutBestFit(benchmark::State& state) {
    TextSystem& sys = TextSystem::Default();
    TextSettings s = Settings();
    s.height = 400;
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 8;
    s.resizeTextMaxSize = 40;
    for (auto _ : state) benchmark::DoNotOptimize(sys.LayoutUncached(Latin(), s));
}

// The bare library: HarfBuzz shaping the same paragraph once, no layout. The
// text is cut into runs of one script (as any layout of mixed scripts must
// cut it) and each run is shaped on its own; the markup is shaped as text.
void BM_HarfBuzzShapeOnly(benchmark::State& state, const std::string& text) {
    std::string path = FindFontFile("DejaVuSans.ttf", "DejaVu Sans");
    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_ot_font_set_funcs(font);
    // Positions come out in 1/64 units at size 18, the font size Settings() uses, giving 1,152
    // units to the em.
    hb_font_set_scale(font, 18 * 64, 18 * 64);
    hb_buffer_t* buf = hb_buffer_create();
    hb_unicode_funcs_t* uni = hb_unicode_funcs_get_default();
    for (auto _ : state) {
        std::size_t shaped = 0;
        std::size_t start = 0, i = 0;
        hb_script_t runScript = HB_SCRIPT_COMMON;
        auto shapeRun = [&](std::size_t from, std::size_t to) {
            if (to <= from) return;
            hb_buffer_clear_contents(buf);
            // The whole text is passed with the run's offset and length, so HarfBuzz sees the
            // characters on both sides as context. Arabic letters need it to choose their joining
            // forms at a run's edge.
            hb_buffer_add_utf8(buf, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(from),
                               static_cast<int>(to - from));
            // Must follow the add, since script and direction are guessed from the buffer's
            // contents; clearing the buffer for each run dropped the earlier guess.
            hb_buffer_guess_segment_properties(buf);
            hb_shape(font, buf, nullptr, 0);
            shaped += hb_buffer_get_length(buf);
        };
        while (i < text.size()) {
            std::size_t next = i;
            char32_t cp = 0;
            if (!Utf8Next(text, next, cp)) break;
            hb_script_t sc = hb_unicode_script(uni, static_cast<hb_codepoint_t>(cp));
            bool neutral = sc == HB_SCRIPT_COMMON || sc == HB_SCRIPT_INHERITED;
            // Neutral characters stay in the run before them. In "ключ. <color" the Cyrillic run
            // keeps ". <" and is shaped when the Latin "c" arrives, where the next run starts.
            // Neutrals at the very beginning join the first real script, because runScript is
            // still common then.
            if (!neutral && runScript != HB_SCRIPT_COMMON && sc != runScript) {
                shapeRun(start, i);
                start = i;
            }
            if (!neutral) runScript = sc;
            i = next;
        }
        // The loop shapes a run only when the script changes, so the last one is left for here. If
        // decoding stopped early, this call still takes everything up to the end.
        shapeRun(start, text.size());
        benchmark::DoNotOptimize(shaped);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Utf8Length(text)));
    hb_buffer_destroy(buf);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
}

}  // namespace

BENCHMARK_CAPTURE(BM_LayoutUncached, latin_2000, Latin());
BENCHMARK_CAPTURE(BM_LayoutCached, latin_2000, Latin());
BENCHMARK_CAPTURE(BM_LayoutUncached, mixed_scripts_2000, Mixed());
BENCHMARK_CAPTURE(BM_LayoutCached, mixed_scripts_2000, Mixed());
BENCHMARK(BM_LayoutBestFit);
BENCHMARK_CAPTURE(BM_HarfBuzzShapeOnly, latin_2000, Latin());
BENCHMARK_CAPTURE(BM_HarfBuzzShapeOnly, mixed_scripts_2000, Mixed());

BENCHMARK_MAIN();
