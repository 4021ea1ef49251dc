/*
 * Keeps image data in CPU memory and mirrors it into GL textures on demand, and manages off-screen
 * targets that can be drawn to and sampled. Texture2D edits change its byte array and set a dirty
 * flag; GetNativeTexture later uploads the array if it is dirty or the GL name is new.
 * RenderTexture builds its GL objects lazily through Create and tears them down in Release. Both
 * compare a stored context generation with gl::Generation(), so names from an older context are
 * forgotten instead of used or deleted. Multisampled drawing reaches the sampled texture only
 * through Resolve.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/display.h"

namespace engine {

namespace {
GLenum WrapOf(TextureWrapMode m) {
    switch (m) {
        case TextureWrapMode::Clamp: return GL_CLAMP_TO_EDGE;
        case TextureWrapMode::Mirror: return GL_MIRRORED_REPEAT;
        default: return GL_REPEAT;
    }
}
// This count is the byte stride of a pixel in pixels_, so every index below is multiplied by it.
// RGB24 therefore takes four bytes per pixel, not three.
int ChannelsOf(TextureFormat f) {
    switch (f) {
        case TextureFormat::Alpha8:
        case TextureFormat::R8: return 1;
        default: return 4;  // RGB24 is kept with alpha 1 so rows stay 4-byte aligned
    }
}
// Clamps first so the cast cannot wrap, then rounds to the nearest byte: 0.5 gives 127.5 and
// becomes 128, while 1.7 becomes 255. A byte divided by 255 converts back to the same byte.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Texture::~Texture() {
    // A name from an older context may belong to a different object in the current one, so it is
    // deleted only when the generations match and GL is ready.
    if (tex_ && gen_ == gl::Generation() && gl::Ready()) glDeleteTextures(1, &tex_);
}

// Returning true tells the caller that the GPU copy is gone and must be rebuilt. The old name is
// dropped without a delete call, because it means nothing in the current context.
bool Texture::DropStale() {
    if (gen_ == gl::Generation()) return false;
    tex_ = 0;
    gen_ = gl::Generation();
    // No FilterMode has the value -1, so the next ApplySampler cannot return early and sets all
    // parameters again.
    appliedFilter_ = static_cast<FilterMode>(-1);
    return true;
}

// Works on whatever is bound to GL_TEXTURE_2D, so callers bind tex_ first. hasMips is not part of
// the early-out test; code that makes new texture storage resets appliedFilter_ to force a full
// pass.
void Texture::ApplySampler(bool hasMips) {
    if (appliedFilter_ == filterMode && appliedWrap_ == wrapMode) return;
    GLenum mag = filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLenum min = mag;
    // Mipmap modes are chosen only when levels exist, since a texture without them would be
    // incomplete under such a filter. Without mips, Trilinear acts like Bilinear.
    if (hasMips) min = filterMode == FilterMode::Point ? GL_NEAREST_MIPMAP_NEAREST
                       : filterMode == FilterMode::Bilinear ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(mag));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(WrapOf(wrapMode)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(WrapOf(wrapMode)));
    appliedFilter_ = filterMode;
    appliedWrap_ = wrapMode;
}

// ---- Texture2D ----

Texture2D::Texture2D(int w, int h, TextureFormat format, bool mipChain)
    : format_(format), channels_(ChannelsOf(format)), mipChain_(mipChain) {
    // Negative sizes become 0, which leaves pixels_ empty. The pixel accessors have to cope with
    // such an empty texture.
    width_ = std::max(0, w);
    height_ = std::max(0, h);
    // The cast comes first so that the whole product is computed in size_t and not in int.
    pixels_.assign(static_cast<std::size_t>(width_) * height_ * channels_, 0);
    if (channels_ == 4 && format == TextureFormat::RGB24)
        for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
}

std::vector<Color> Texture2D::GetPixels() const { return GetPixels(0, 0, width_, height_); }

std::vector<Color> Texture2D::GetPixels(int x, int y, int bw, int bh) const {
    std::vector<Color> out;
    // Unlike GetPixel, which clamps, a block that leaves the texture is refused and gives an empty
    // vector. A block that ends exactly on the edge is accepted, and so is one of zero size.
    if (x < 0 || y < 0 || bw < 0 || bh < 0 || x + bw > width_ || y + bh > height_) {
        Log::Error("[Texture2D] GetPixels block outside the texture");
        return out;
    }
    out.reserve(static_cast<std::size_t>(bw) * bh);
    for (int row = y; row < y + bh; ++row)
        for (int col = x; col < x + bw; ++col) out.push_back(GetPixel(col, row));
    return out;
}

std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> out(static_cast<std::size_t>(width_) * height_);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t* p = &pixels_[i * channels_];
        // A single stored byte is treated as alpha over white, matching GetPixel and the swizzle
        // set in GetNativeTexture.
        out[i] = channels_ == 1 ? Color32{255, 255, 255, p[0]} : Color32{p[0], p[1], p[2], p[3]};
    }
    return out;
}

Color Texture2D::GetPixel(int x, int y) const {
    // This test must precede the clamps: with a width of 0 the upper bound would be -1, below the
    // lower bound, and there is no pixel to read.
    if (width_ == 0 || height_ == 0) return Color::clear();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * channels_];
    if (channels_ == 1) return {1, 1, 1, p[0] / 255.0f};
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Texel centres lie at half positions, hence the 0.5 shift. With width 4 and u = 0.5, fx is 1.5,
// so columns 1 and 2 are mixed equally. At u = 0, fx is -0.5 and floor gives column -1, which
// GetPixel clamps to 0, so edges repeat and do not wrap, whatever wrapMode says.
Color Texture2D::GetPixelBilinear(float u, float v) const {
    float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color a = Color::Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color b = Color::Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::Lerp(a, b, ty);
}

bool Texture2D::SetPixels(const std::vector<Color>& colors) {
    // The size is checked before anything is written, so a refused call leaves the pixels and the
    // dirty flag as they were.
    if (colors.size() != static_cast<std::size_t>(width_) * height_) {
        Log::Error("[Texture2D] SetPixels: " + std::to_string(colors.size()) + " colours for a " +
                   std::to_string(width_) + "x" + std::to_string(height_) + " texture");
        return false;
    }
    for (std::size_t i = 0; i < colors.size(); ++i) {
        std::uint8_t* p = &pixels_[i * channels_];
        const Color& c = colors[i];
        if (channels_ == 1) {
            // Single-channel textures keep only alpha; red, green and blue are dropped.
            p[0] = ToByte(c.a);
        } else {
            p[0] = ToByte(c.r);
            p[1] = ToByte(c.g);
            p[2] = ToByte(c.b);
            // RGB24 ignores the given alpha and stays opaque.
            p[3] = format_ == TextureFormat::RGB24 ? 255 : ToByte(c.a);
        }
    }
    dirty_ = true;
    return true;
}

// Follows the same channel rules as SetPixels but copies bytes directly, with no float conversion.
bool Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    if (colors.size() != static_cast<std::size_t>(width_) * height_) {
        Log::Error("[Texture2D] SetPixels32: wrong number of colours");
        return false;
    }
    for (std::size_t i = 0; i < colors.size(); ++i) {
        std::uint8_t* p = &pixels_[i * channels_];
        if (channels_ == 1) {
            p[0] = colors[i].a;
        } else {
            p[0] = colors[i].r;
            p[1] = colors[i].g;
            p[2] = colors[i].b;
            p[3] = format_ == TextureFormat::RGB24 ? 255 : colors[i].a;
        }
    }
    dirty_ = true;
    return true;
}

void Texture2D::SetPixel(int x, int y, Color c) {
    // Writes outside are dropped silently. ReadPixels relies on this to clip its destination.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * channels_];
    if (channels_ == 1) {
        p[0] = ToByte(c.a);
    } else {
        p[0] = ToByte(c.r);
        p[1] = ToByte(c.g);
        p[2] = ToByte(c.b);
        p[3] = format_ == TextureFormat::RGB24 ? 255 : ToByte(c.a);
    }
    dirty_ = true;
}

// Marks the texture dirty even when no setter ran, so bytes written through raw() are uploaded
// too. Without a context the flag stays set and the first GetNativeTexture call does the upload.
void Texture2D::Apply(bool) {
    dirty_ = true;
    if (gl::Ready()) GetNativeTexture();
}

bool Texture2D::Reinitialize(int w, int h) {
    // The limits are tested before any member changes, so a failed call keeps the old size and
    // content.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        Log::Error("[Texture2D] bad size " + std::to_string(w) + "x" + std::to_string(h));
        return false;
    }
    width_ = w;
    height_ = h;
    pixels_.assign(static_cast<std::size_t>(w) * h * channels_, 0);
    dirty_ = true;
    return true;
}

// A target size of zero or less, or an empty source, gives a blank texture with the same format
// and sampler settings, never null.
std::shared_ptr<Texture2D> Texture2D::Scaled(int w, int h, bool bilinear) const {
    auto t = std::make_shared<Texture2D>(std::max(0, w), std::max(0, h), format_, mipChain_);
    t->filterMode = filterMode;
    t->wrapMode = wrapMode;
    if (w <= 0 || h <= 0 || width_ == 0 || height_ == 0) return t;
    std::vector<Color> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Both paths map a target pixel to the source. Going from width 4 to 2, point sampling
            // reads columns 0 and 2 (1 * 4 / 2 = 2). Bilinear uses pixel centres: x = 0 gives u =
            // 0.25 and fx = 0.5, an equal mix of columns 0 and 1.
            Color c = bilinear ? GetPixelBilinear((x + 0.5f) / w, (y + 0.5f) / h)
                               : GetPixel(x * width_ / w, y * height_ / h);
            px[static_cast<std::size_t>(y) * w + x] = c;
        }
    t->SetPixels(px);
    return t;
}

// The GL name is not copied. The clone starts dirty with its own tex_ of 0 and uploads separately
// on first use.
std::shared_ptr<Texture2D> Texture2D::Clone() const {
    auto t = std::make_shared<Texture2D>(width_, height_, format_, mipChain_);
    t->pixels_ = pixels_;
    t->filterMode = filterMode;
    t->wrapMode = wrapMode;
    t->name = name;
    t->path = path;
    return t;
}

bool Texture2D::CopyFrom(const Texture2D& src, int x, int y) {
    if (x < 0 || y < 0 || x + src.width_ > width_ || y + src.height_ > height_) {
        Log::Error("[Texture2D] copy does not fit");
        return false;
    }
    // Going through GetPixel and SetPixel converts between formats: a single-channel source
    // arrives as white with its alpha, and a single-channel destination keeps only the source
    // alpha.
    for (int row = 0; row < src.height_; ++row)
        for (int col = 0; col < src.width_; ++col) SetPixel(x + col, y + row, src.GetPixel(col, row));
    return true;
}

bool Texture2D::LoadImage(const std::vector<std::uint8_t>& bytes, std::string* error) {
    Image img;
    std::string err;
    // Decoding goes into a local image, so a failure leaves this texture untouched.
    if (!DecodePNG(bytes.data(), bytes.size(), img, err)) {
        if (error) *error = err;
        return false;
    }
    width_ = img.width;
    height_ = img.height;
    // The texture keeps its own format. The decoded data is read as four bytes per pixel, and a
    // single-channel texture takes the fourth byte, the alpha.
    if (channels_ == 1) {
        pixels_.resize(static_cast<std::size_t>(width_) * height_);
        for (std::size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = img.pixels[i * 4 + 3];
    } else {
        pixels_ = std::move(img.pixels);
    }
    dirty_ = true;
    return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    Image img{width_, height_, channels_, pixels_};
    std::vector<std::uint8_t> out;
    std::string err;
    if (!EncodePNG(img, out, err)) Log::Error("[Texture2D] " + err);
    return out;
}

// Fills only the CPU pixels; the GPU copy follows at the next Apply or GetNativeTexture. Fractions
// in the rectangle are cut off, and an empty rectangle does nothing.
void Texture2D::ReadPixels(const Rect& source, int destX, int destY) {
    if (!gl::Ready()) {
        Log::Error("[Texture2D] ReadPixels without a display");
        return;
    }
    int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
    int sw = static_cast<int>(source.width), sh = static_cast<int>(source.height);
    if (sw <= 0 || sh <= 0) return;
    GLuint fb = Display::frameFramebuffer();
    // Multisampled buffers cannot be read with glReadPixels, so the single-sample framebuffer is
    // used. It holds what the last Resolve copied there.
    if (RenderTexture::active) fb = RenderTexture::active->resolvedFramebuffer();
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(sw) * sh * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fb);
    // Alignment 1 makes GL write rows without padding, matching the tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(sx, sy, sw, sh, GL_RGBA, GL_UNSIGNED_BYTE, buf.data());
    gl::CheckError("Texture2D::ReadPixels");
    for (int row = 0; row < sh; ++row)
        for (int col = 0; col < sw; ++col) {
            const std::uint8_t* p = &buf[(static_cast<std::size_t>(row) * sw + col) * 4];
            SetPixel(destX + col, destY + row, Color32{p[0], p[1], p[2], p[3]}.ToColor());
        }
}

GLuint Texture2D::GetNativeTexture() {
    if (!gl::Ready()) return 0;
    // A new context has none of the old data, so the pixels must go up again even if nothing was
    // edited.
    if (DropStale()) dirty_ = true;
    bool fresh = false;
    if (!tex_) {
        glGenTextures(1, &tex_);
        fresh = true;
    }
    glBindTexture(GL_TEXTURE_2D, tex_);
    if (dirty_ || fresh) {
        // Rows of a single-channel texture can have any length. At width 5 a row is 5 bytes, while
        // GL's default alignment of 4 would expect 8.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (channels_ == 1) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width_, height_, 0, GL_RED, GL_UNSIGNED_BYTE, pixels_.data());
            // Single-channel textures read as white with alpha, for atlases and masks.
            GLint swz[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            for (int i = 0; i < 4; ++i) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + i, swz[i]);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
        }
        if (mipChain_ && width_ > 0 && height_ > 0) glGenerateMipmap(GL_TEXTURE_2D);
        dirty_ = false;
        // Forces ApplySampler to run. GL's default minifying filter needs mipmaps, so a new
        // texture without them would not sample properly until its filter is set.
        appliedFilter_ = static_cast<FilterMode>(-1);
    }
    ApplySampler(mipChain_);
    return tex_;
}

std::shared_ptr<Texture2D> Texture2D::FromImage(const Image& img) {
    auto t = std::make_shared<Texture2D>(img.width, img.height,
                                         img.channels == 1 ? TextureFormat::R8 : TextureFormat::RGBA32);
    if (img.channels == 1 || img.channels == 4) {
        // If the byte count does not match the size, the copy is skipped and the texture stays
        // zeroed.
        if (img.pixels.size() == t->pixels_.size()) t->pixels_ = img.pixels;
    } else if (img.channels == 3) {
        // Widens three bytes to four: pixel 2 is read from bytes 6 to 8 and written to bytes 8 to
        // 10, with alpha 255 at byte 11.
        for (std::size_t i = 0; i < static_cast<std::size_t>(img.width) * img.height; ++i) {
            for (int c = 0; c < 3; ++c) t->pixels_[i * 4 + c] = img.pixels[i * 3 + c];
            t->pixels_[i * 4 + 3] = 255;
        }
    }
    return t;
}

std::shared_ptr<Texture2D> Texture2D::LoadFromFile(const std::string& file, std::string* error) {
    std::vector<std::uint8_t> bytes;
    std::string err;
    Image img;
    if (!ReadFileBytes(file, bytes, err) || !DecodePNG(bytes.data(), bytes.size(), img, err)) {
        if (error) *error = file + ": " + err;
        return nullptr;
    }
    auto t = FromImage(img);
    // Set before the first upload, so that upload also builds the mipmaps.
    t->mipChain_ = true;
    return t;
}

namespace {
Texture2D* Solid(Color c) {
    // The vector of 16 must match the 4x4 size, or SetPixels would refuse it.
    auto* t = new Texture2D(4, 4);
    t->SetPixels(std::vector<Color>(16, c));
    return t;
}
}  // namespace

// Built on the first call and shared by all callers, who must not delete it. The CPU pixels
// remain, so it can be uploaded again after a context change.
Texture2D* Texture2D::whiteTexture() {
    static Texture2D* t = Solid(Color::white());
    return t;
}
Texture2D* Texture2D::blackTexture() {
    static Texture2D* t = Solid(Color::black());
    return t;
}
Texture2D* Texture2D::normalTexture() {
    // Stored as bytes 128, 128, 255, 255, the usual encoding of a normal pointing straight out of
    // the surface.
    static Texture2D* t = Solid({0.5f, 0.5f, 1, 1});
    return t;
}

// ---- RenderTexture ----

RenderTexture::RenderTexture(int w, int h, int depth, int aa) : depth_(depth), samples_(1) {
    width_ = std::max(1, w);
    height_ = std::max(1, h);
    filterMode = FilterMode::Bilinear;
    wrapMode = TextureWrapMode::Clamp;
    // No framebuffer exists yet, so this only stores the sample count. GL objects are made on
    // first use.
    SetAntiAliasing(aa);
}

RenderTexture::~RenderTexture() {
    // Clears the shared pointer so that later reads do not follow it to a destroyed target.
    if (active == this) active = nullptr;
    Release();
    tex_ = 0;  // released above; the base must not delete it again
}

void RenderTexture::SetAntiAliasing(int s) {
    // Rounds down to a supported step: 3 becomes 2, 6 becomes 4, and anything below 2 becomes 1.
    // An existing target is rebuilt at once and loses its content.
    int v = s >= 8 ? 8 : s >= 4 ? 4 : s >= 2 ? 2 : 1;
    if (v != samples_) {
        samples_ = v;
        if (IsCreated()) {
            Release();
            Create();
        }
    }
}

// Can be called repeatedly: it returns at once while fbo_ is valid. The generation test comes
// first, because a stale fbo_ would otherwise pass as a live one.
bool RenderTexture::Create() {
    if (gen_ != gl::Generation()) {
        fbo_ = msFbo_ = depthRb_ = msColor_ = msDepth_ = tex_ = 0;
        gen_ = gl::Generation();
        appliedFilter_ = static_cast<FilterMode>(-1);
    }
    if (fbo_) return true;
    if (!gl::Ready()) return false;
    GLenum depthFmt = depth_ >= 24 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16;
    GLenum depthAtt = depth_ >= 24 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    glGenTextures(1, &tex_);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    appliedFilter_ = static_cast<FilterMode>(-1);
    ApplySampler(false);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // samples_ keeps the requested count, while the count in use is capped by the driver.
    effectiveSamples_ = std::min(samples_, static_cast<int>(maxSamples));
    if (effectiveSamples_ <= 1) {
        effectiveSamples_ = 1;
        if (depth_ > 0) {
            glGenRenderbuffers(1, &depthRb_);
            glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
            glRenderbufferStorage(GL_RENDERBUFFER, depthFmt, width_, height_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAtt, GL_RENDERBUFFER, depthRb_);
        }
    } else {
        // Two framebuffers are needed here: drawing goes to multisampled renderbuffers in msFbo_,
        // and fbo_ holds the plain texture that Resolve fills. Depth is attached only to the
        // first, since it is not resolved.
        glGenFramebuffers(1, &msFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
        glGenRenderbuffers(1, &msColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, effectiveSamples_, GL_RGBA8, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
        if (depth_ > 0) {
            glGenRenderbuffers(1, &msDepth_);
            glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, effectiveSamples_, depthFmt, width_, height_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAtt, GL_RENDERBUFFER, msDepth_);
        }
    }
    // The check looks at the framebuffer bound right now, which is msFbo_ when multisampling, so
    // it must run before the binding changes.
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    Display::BindFrame();
    if (!ok) {
        Log::Error("[RenderTexture] incomplete target " + std::to_string(width_) + "x" + std::to_string(height_));
        Release();
        return false;
    }
    gl::CheckError("RenderTexture::Create");
    return true;
}

void RenderTexture::Release() {
    if (gl::Ready() && gen_ == gl::Generation()) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
        GLuint rbs[3] = {depthRb_, msColor_, msDepth_};
        for (GLuint rb : rbs)
            if (rb) glDeleteRenderbuffers(1, &rb);
        if (tex_) glDeleteTextures(1, &tex_);
    }
    // Names are zeroed even when nothing could be deleted, so IsCreated turns false and the next
    // Create starts afresh. A second Release does nothing.
    fbo_ = msFbo_ = depthRb_ = msColor_ = msDepth_ = tex_ = 0;
}

bool RenderTexture::Resize(int w, int h) {
    if (w <= 0 || h <= 0) return false;
    if (w == width_ && h == height_) return true;
    // Remembered before Release clears it. A target that was never created only stores the new
    // size; a live one is rebuilt, since Create reads width_ and height_.
    bool was = IsCreated();
    Release();
    width_ = w;
    height_ = h;
    return was ? Create() : true;
}

GLuint RenderTexture::drawFramebuffer() {
    // If the target cannot be created, drawing falls back to the frame.
    if (!Create()) return Display::frameFramebuffer();
    return msFbo_ ? msFbo_ : fbo_;
}

void RenderTexture::Resolve() {
    // Without a multisampled buffer, drawing already went straight into the texture. The blit uses
    // equal rectangles, as a multisample resolve requires.
    if (!msFbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::CheckError("RenderTexture::Resolve");
}

std::vector<Color32> RenderTexture::ReadPixels32() {
    std::vector<Color32> out;
    if (!Create()) return out;
    out.resize(static_cast<std::size_t>(width_) * height_);
    // Reads the single-sample side, so a multisampled target must be resolved first for recent
    // drawing to show up.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    gl::CheckError("RenderTexture::ReadPixels32");
    return out;
}

GLuint RenderTexture::GetNativeTexture() {
    if (!Create()) return 0;
    glBindTexture(GL_TEXTURE_2D, tex_);
    ApplySampler(false);
    return tex_;
}

}  // namespace engine
