#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace hound {

// The glyphs of a TrueType font as distance fields in one single-channel image,
// rasterised once at `kRasterSize` pixels per em and drawn at any size. Covers
// Latin-1 (code points 32 to 255); others show as '?'.
class FontAtlas {
public:
    static constexpr float kRasterSize = 48;  // pixels of the font's height in the atlas
    static constexpr int kPadding = 6;        // pixels of field around each glyph
    static constexpr int kSize = 1024;        // the atlas is kSize × kSize

    struct Glyph {
        Vec2 uvMin{0}, uvMax{0};  // in the atlas; v grows downwards
        Vec2 offset{0};           // of the bitmap's top-left from the pen, raster pixels, y down
        Vec2 size{0};             // raster pixels
        float advance = 0;        // raster pixels
    };

    // False when `ttf` is not a font stb_truetype can read.
    bool build(std::span<const unsigned char> ttf);

    const std::vector<std::uint8_t>& pixels() const { return pixels_; }  // kSize * kSize
    const Glyph& glyph(std::uint32_t codepoint) const;
    // Raster pixels from one baseline to the next, and from the baseline up to the top.
    float lineHeight() const { return lineHeight_; }
    float ascent() const { return ascent_; }
    float kerning(std::uint32_t left, std::uint32_t right) const;

private:
    static constexpr std::uint32_t kFirst = 32, kLast = 255;
    std::vector<std::uint8_t> pixels_;
    std::vector<Glyph> glyphs_;
    std::vector<int> glyphIndex_;  // the font's own index of each code point
    std::vector<unsigned char> ttf_;
    std::vector<std::uint8_t> fontInfo_;  // stbtt_fontinfo, kept opaque here
    float scale_ = 0, lineHeight_ = 0, ascent_ = 0;
};

// Text laid out in a rectangle: one quad per visible glyph, in screen pixels with
// y up.
struct GlyphQuad {
    Vec2 min, max;      // screen pixels
    Vec2 uvMin, uvMax;  // atlas
};

enum class TextAnchor;

// Lays texts out. Keeps its working lists between calls, so a steady frame
// allocates nothing.
class TextLayout {
public:
    // Lays `text` (UTF-8, '\n' breaks lines) out in the rectangle `rectMin`..`rectMax`
    // (screen pixels, y up) at `pixelSize` pixels of font height: words wrap at the
    // rectangle's width, lines below the first that do not fit are dropped, and the
    // block is placed by `alignment`. Appends to `out`.
    void layout(const FontAtlas& font, std::string_view text, Vec2 rectMin, Vec2 rectMax, float pixelSize,
                TextAnchor alignment, std::vector<GlyphQuad>& out);

private:
    struct Line {
        std::size_t begin, end;  // bytes of the text
        float width;             // raster pixels
    };
    std::vector<Line> lines_;
};

// The next code point of UTF-8 `text` at `i`, advancing `i`; malformed bytes read as '?'.
std::uint32_t nextCodepoint(std::string_view text, std::size_t& i);

}  // namespace hound
