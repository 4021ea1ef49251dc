/*
 * Opens font files in both FreeType and HarfBuzz and picks, for a character and style, the face of
 * the fallback chain that draws it. AddFamily gets its faces through Load, which keeps them in
 * faces_; families hold plain pointers to them. FaceFor tries families through Resolve and
 * remembers each answer in lookup_. At least one family must be added before Resolve or FaceFor is
 * called.
 */
#include "engine/render/text/font_library.h"

#include <hb-ot.h>

#include "engine/core/log.h"

namespace engine {

FontFace::FontFace(FT_Library lib, int id, const std::string& path, int index) : id_(id), path_(path) {
    if (FT_New_Face(lib, path.c_str(), index, &ft_) != 0) {
        ft_ = nullptr;
        return;
    }
    if (!FT_IS_SCALABLE(ft_) || FT_Select_Charmap(ft_, FT_ENCODING_UNICODE) != 0) {
        FT_Done_Face(ft_);
        ft_ = nullptr;
        return;
    }
    // HarfBuzz reads the file separately, and ok() needs both libraries to accept it. If this
    // fails, ft_ stays open until the destructor frees it.
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) return;
    hb_ = hb_face_create(blob, static_cast<unsigned>(index));
    // The HarfBuzz face holds its own reference to the blob, so this drops only the local one.
    hb_blob_destroy(blob);
    // hb_face_create returns a face even for data it cannot parse; a glyph count of zero reveals
    // that.
    if (hb_face_get_glyph_count(hb_) == 0) {
        hb_face_destroy(hb_);
        hb_ = nullptr;
    }
}

FontFace::~FontFace() {
    for (auto& [px, font] : hbFonts_) hb_font_destroy(font);
    if (hb_) hb_face_destroy(hb_);
    if (ft_) FT_Done_Face(ft_);  // frees its sizes too
}

std::string FontFace::familyName() const {
    return ft_ && ft_->family_name ? std::string(ft_->family_name) : std::string();
}

hb_font_t* FontFace::HbFont(int px) {
    auto it = hbFonts_.find(px);
    if (it != hbFonts_.end()) return it->second;
    hb_font_t* font = hb_font_create(hb_);
    hb_ot_font_set_funcs(font);
    // Positions come out in 1/64 pixel: at 16 px the em is 1024 units.
    hb_font_set_scale(font, px * 64, px * 64);
    hb_font_set_ppem(font, static_cast<unsigned>(px), static_cast<unsigned>(px));
    hbFonts_.emplace(px, font);
    return font;
}

bool FontFace::Activate(int px) {
    auto it = sizes_.find(px);
    if (it != sizes_.end()) return FT_Activate_Size(it->second) == 0;
    FT_Size size = nullptr;
    if (FT_New_Size(ft_, &size) != 0) return false;
    // FT_Set_Pixel_Sizes changes the active size object, so the new one is activated first;
    // otherwise the size cached for another px would be overwritten.
    if (FT_Activate_Size(size) != 0 || FT_Set_Pixel_Sizes(ft_, 0, static_cast<FT_UInt>(px)) != 0) {
        FT_Done_Size(size);
        return false;
    }
    sizes_.emplace(px, size);
    return true;
}

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&ft_) != 0) {
        ft_ = nullptr;
        Log::Error("[Text] FreeType failed to start");
    }
}

FontLibrary::~FontLibrary() {
    // Faces go first: FT_Done_FreeType frees faces still open in the library, and ~FontFace would
    // then release them a second time.
    faces_.clear();
    if (ft_) FT_Done_FreeType(ft_);
}

FontFace* FontLibrary::Load(const std::string& path, int index) {
    if (path.empty() || !ft_) return nullptr;
    for (auto& f : faces_)
        if (f->path() == path) return f.get();
    auto face = std::make_unique<FontFace>(ft_, static_cast<int>(faces_.size()), path, index);
    if (!face->ok()) {
        Log::Error("[Text] font file cannot be read: " + path);
        return nullptr;
    }
    faces_.push_back(std::move(face));
    return faces_.back().get();
}

bool FontLibrary::AddFamily(const FontFamilyFiles& files) {
    // FaceRef::slot has 8 bits; this keeps slots within 0 to 254.
    if (families_.size() >= 255) return false;
    Family family;
    family.name = files.name;
    family.styles[0] = Load(files.regular, files.faceIndex);
    if (!family.styles[0]) return false;
    if (family.name.empty()) family.name = family.styles[0]->familyName();
    family.styles[1] = Load(files.bold, files.faceIndex);
    family.styles[2] = Load(files.italic, files.faceIndex);
    family.styles[3] = Load(files.boldItalic, files.faceIndex);
    families_.push_back(std::move(family));
    // A character that had fallen back may exist in the new family, so remembered choices are
    // dropped.
    lookup_.clear();
    return true;
}

FaceRef FontLibrary::Resolve(int slot, int style) const {
    const Family& f = families_[slot];
    FaceRef ref;
    ref.slot = static_cast<std::uint8_t>(slot);
    style &= 3;
    if (f.styles[style]) {
        ref.face = f.styles[style];
    } else if (style == 3 && f.styles[1]) {
        ref.face = f.styles[1], ref.synth = kSynthItalic;
    } else if (style == 3 && f.styles[2]) {
        ref.face = f.styles[2], ref.synth = kSynthBold;
    } else {
        // Style bits equal the SynthFlags values: style 2 without an italic face gives the regular
        // face with kSynthItalic.
        ref.face = f.styles[0], ref.synth = static_cast<std::uint8_t>(style);
    }
    return ref;
}

FaceRef FontLibrary::FaceFor(char32_t cp, int style, int preferred) {
    // Style takes bits 10 and 11, preferred the low 10. A preferred of -1 becomes 1023, which no
    // slot reaches.
    std::uint64_t key = (static_cast<std::uint64_t>(cp) << 12) | (static_cast<std::uint64_t>(style & 3) << 10) |
                        static_cast<std::uint64_t>(preferred & 0x3FF);
    auto it = lookup_.find(key);
    if (it != lookup_.end()) return it->second;
    auto pick = [&](int slot, FaceRef& out) {
        FaceRef styled = Resolve(slot, style);
        if (styled.face->Has(cp)) return out = styled, true;
        // A styled file may lack characters its regular file has; this keeps the character in the
        // same family.
        if (families_[slot].styles[0]->Has(cp)) {
            out = Resolve(slot, 0);
            out.synth = static_cast<std::uint8_t>(style & 3);
            return true;
        }
        return false;
    };
    FaceRef ref;
    bool found = preferred >= 0 && preferred < FamilyCount() && pick(preferred, ref);
    for (int slot = 0; !found && slot < FamilyCount(); ++slot) found = pick(slot, ref);
    if (!found) ref = Resolve(0, style);
    lookup_.emplace(key, ref);
    return ref;
}

LineMetrics FontLibrary::Metrics(int px, int slot) const {
    LineMetrics m;
    if (families_.empty()) return m;
    if (slot < 0 || slot >= FamilyCount()) slot = 0;
    FT_Face f = families_[slot].styles[0]->ft();
    // With 2048 units per em, 16 px scales by 1/128: ascender 1536 gives 12, descender -512 gives
    // 4, height 2304 gives 18, leaving a gap of 2.
    float scale = static_cast<float>(px) / static_cast<float>(f->units_per_EM);
    m.ascent = f->ascender * scale;
    m.descent = -f->descender * scale;
    m.gap = std::max(0.0f, f->height * scale - m.ascent - m.descent);
    return m;
}

}  // namespace engine
