#pragma once
// Font faces of the fallback chain over FreeType (rasterising, metrics) and
// HarfBuzz (shaping). Internal to the text module.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include <hb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/text/text.h"

namespace engine {

// One face of one font file, sized on demand.
class FontFace {
public:
    FontFace(FT_Library lib, int id, const std::string& path, int index);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool ok() const { return ft_ && hb_; }
    int id() const { return id_; }
    const std::string& path() const { return path_; }
    FT_Face ft() const { return ft_; }
    std::string familyName() const;

    bool Has(char32_t cp) const { return FT_Get_Char_Index(ft_, cp) != 0; }
    // HarfBuzz font at px pixels per em (unhinted advances in 26.6).
    hb_font_t* HbFont(int px);
    // Makes px the size FreeType rasterises at.
    bool Activate(int px);

private:
    int id_;
    std::string path_;
    FT_Face ft_ = nullptr;
    hb_face_t* hb_ = nullptr;
    std::unordered_map<int, hb_font_t*> hbFonts_;
    std::unordered_map<int, FT_Size> sizes_;
};

enum SynthFlags : std::uint8_t { kSynthNone = 0, kSynthBold = 1, kSynthItalic = 2 };

// A face as used for one style: the face and what must be made synthetically.
struct FaceRef {
    FontFace* face = nullptr;
    std::uint8_t synth = kSynthNone;
    std::uint8_t slot = 0;  // family position in the chain
    bool operator==(const FaceRef& o) const { return face == o.face && synth == o.synth; }
    bool operator!=(const FaceRef& o) const { return !(*this == o); }
};

struct LineMetrics {
    float ascent = 0;   // above the baseline, positive
    float descent = 0;  // below the baseline, positive
    float gap = 0;
};

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Loads a family; logs and returns false when its regular face fails.
    bool AddFamily(const FontFamilyFiles& files);
    int FamilyCount() const { return static_cast<int>(families_.size()); }
    const std::string& FamilyName(int slot) const { return families_[slot].name; }

    // The face of family `slot` for style bits (1 bold, 2 italic).
    FaceRef Resolve(int slot, int style) const;
    // The face that draws cp in a style: the `preferred` family when it has
    // the character, else the first family of the chain that has it (its
    // styled face, else its regular face made bold or slanted); the first
    // family when none has it.
    FaceRef FaceFor(char32_t cp, int style, int preferred);
    // Metrics of a family's regular face at px (the first family's when
    // `slot` is out of range).
    LineMetrics Metrics(int px, int slot = 0) const;

private:
    struct Family {
        std::string name;
        FontFace* styles[4] = {};  // regular, bold, italic, bold italic
    };
    FontFace* Load(const std::string& path, int index);

    FT_Library ft_ = nullptr;
    std::vector<std::unique_ptr<FontFace>> faces_;
    std::vector<Family> families_;
    std::unordered_map<std::uint64_t, FaceRef> lookup_;  // (cp, style, preferred) -> face
};

}  // namespace engine
