#pragma once
// Textures. A Texture2D keeps its pixels on the CPU (8 bits per channel,
// row 0 at the bottom) and uploads them on Apply; a RenderTexture is a target
// that cameras draw into (colour, 16- or 24-bit depth, optional MSAA that is
// resolved after drawing).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "engine/math/color.h"
#include "engine/math/geometry.h"
#include "engine/render/gl.h"
#include "engine/render/image_io.h"

namespace engine {

enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, R8 = 63 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2 };

class Texture : public Asset {
public:
    ~Texture() override;
    int width() const { return width_; }
    int height() const { return height_; }
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    // The GL texture, uploading pending changes first; 0 without a context.
    virtual GLuint GetNativeTexture() = 0;
    Vector2 texelSize() const { return {width_ ? 1.0f / width_ : 0.0f, height_ ? 1.0f / height_ : 0.0f}; }

protected:
    void ApplySampler(bool hasMips);
    int width_ = 0;
    int height_ = 0;
    GLuint tex_ = 0;
    unsigned gen_ = 0;  // context generation tex_ belongs to
    // Forgets GL names made under an older context; true when they were stale.
    bool DropStale();
    FilterMode appliedFilter_ = static_cast<FilterMode>(-1);
    TextureWrapMode appliedWrap_ = static_cast<TextureWrapMode>(-1);
};

class Texture2D : public Texture {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
    ~Texture2D() override = default;

    TextureFormat format() const { return format_; }
    int channels() const { return channels_; }
    bool mipChain() const { return mipChain_; }

    // Pixels as colours, row 0 first (the bottom row), each row left to right.
    std::vector<Color> GetPixels() const;
    std::vector<Color32> GetPixels32() const;
    Color GetPixel(int x, int y) const;  // clamped to the edges
    Color GetPixelBilinear(float u, float v) const;
    // Wrong-sized arrays are refused with an error line.
    bool SetPixels(const std::vector<Color>& colors);
    bool SetPixels32(const std::vector<Color32>& colors);
    void SetPixel(int x, int y, Color c);  // outside: ignored
    // Block of the image (x, y from the lower left).
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    // Uploads pending pixel changes to the GPU.
    void Apply(bool updateMipmaps = true);
    // New size; the content becomes transparent black.
    bool Reinitialize(int width, int height);
    bool Resize(int width, int height) { return Reinitialize(width, height); }
    // Copy of the pixels scaled to a new size (point or bilinear sampling).
    std::shared_ptr<Texture2D> Scaled(int width, int height, bool bilinear) const;
    // An independent copy (pixels and sampler settings).
    std::shared_ptr<Texture2D> Clone() const;
    // Copies the whole source into this texture at (x, y); false when it does not fit.
    bool CopyFrom(const Texture2D& src, int x = 0, int y = 0);

    // Replaces size and pixels with a PNG's; false (pixels unchanged) when damaged.
    bool LoadImage(const std::vector<std::uint8_t>& fileBytes, std::string* error = nullptr);
    std::vector<std::uint8_t> EncodeToPNG() const;
    // Reads a rectangle of the active render target (the frame when none);
    // source from the lower left, written at (destX, destY).
    void ReadPixels(const Rect& source, int destX, int destY);

    // Raw bytes (channels() per pixel, row 0 first) for bulk writers such as
    // the glyph atlas; call MarkDirty after writing.
    std::vector<std::uint8_t>& raw() { return pixels_; }
    const std::vector<std::uint8_t>& raw() const { return pixels_; }
    void MarkDirty() { dirty_ = true; }

    GLuint GetNativeTexture() override;

    static std::shared_ptr<Texture2D> LoadFromFile(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<Texture2D> FromImage(const Image& img);
    static Texture2D* whiteTexture();
    static Texture2D* blackTexture();
    static Texture2D* normalTexture();

private:
    TextureFormat format_;
    int channels_;
    bool mipChain_;
    bool dirty_ = true;
    std::vector<std::uint8_t> pixels_;
};

class RenderTexture : public Texture {
public:
    // depth: 0, 16 or 24 bits; antiAliasing: 1, 2, 4 or 8 samples (clamped to what the GPU has).
    RenderTexture(int width, int height, int depth = 16, int antiAliasing = 1);
    ~RenderTexture() override;

    int depth() const { return depth_; }
    int antiAliasing() const { return samples_; }
    void SetAntiAliasing(int samples);
    bool Create();
    void Release();
    bool IsCreated() const { return fbo_ != 0; }
    bool Resize(int width, int height);

    // The framebuffer drawing goes to (the MSAA one when anti-aliased).
    GLuint drawFramebuffer();
    // After drawing: resolves MSAA samples into the texture.
    void Resolve();
    // Reads the resolved pixels (row 0 first, RGBA8).
    std::vector<Color32> ReadPixels32();
    GLuint GetNativeTexture() override;
    GLuint resolvedFramebuffer() { return fbo_; }

    // The target that ReadPixels reads and cameras without a target draw to; none: the frame.
    static inline RenderTexture* active = nullptr;

private:
    int depth_;
    int samples_;
    int effectiveSamples_ = 1;
    GLuint fbo_ = 0, depthRb_ = 0;
    GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
};

}  // namespace engine
