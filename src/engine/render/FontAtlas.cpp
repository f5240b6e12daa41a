/*
 * Packs a font's glyphs into the atlas image, then turns strings into textured quads.
 * FontAtlas::build must succeed first, because glyph and kerning index the tables it fills.
 * TextLayout::layout makes two passes over the text: the first measures and splits it into lines_
 * in raster pixels, the second scales to screen pixels and emits quads. Both passes decode with
 * nextCodepoint and add the same advances and kerning, so measured widths match the drawn ones.
 */
#include "engine/render/FontAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstdlib>

#include "engine/ui/Text.h"

namespace hound {

namespace {
const stbtt_fontinfo& infoOf(const std::vector<std::uint8_t>& storage) {
    return *reinterpret_cast<const stbtt_fontinfo*>(storage.data());
}
}  // namespace

bool FontAtlas::build(std::span<const unsigned char> ttf) {
    // stb_truetype's font info keeps a pointer into these bytes, and kerning still reads through
    // it after build, so the copy has to stay alive and unchanged.
    ttf_.assign(ttf.begin(), ttf.end());
    fontInfo_.assign(sizeof(stbtt_fontinfo), 0);
    auto* info = reinterpret_cast<stbtt_fontinfo*>(fontInfo_.data());
    int offset = stbtt_GetFontOffsetForIndex(ttf_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(info, ttf_.data(), offset)) return false;
    scale_ = stbtt_ScaleForPixelHeight(info, kRasterSize);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
    // Descent is negative below the baseline, so subtracting it adds height. With ascent 1600,
    // descent -400 and gap 100, the scale is 48 / 2000 = 0.024, the ascent 38.4 and the line
    // height 50.4.
    ascent_ = static_cast<float>(ascent) * scale_;
    lineHeight_ = static_cast<float>(ascent - descent + gap) * scale_;

    pixels_.assign(static_cast<std::size_t>(kSize * kSize), 0);
    glyphs_.assign(kLast - kFirst + 1, Glyph{});
    glyphIndex_.assign(kLast - kFirst + 1, 0);
    // Shelves: glyphs side by side in rows as tall as the row's tallest.
    int x = 1, y = 1, rowHeight = 0;
    // The field is 128 on the outline and changes by 128 / 6, about 21.3, per pixel, so it reaches
    // 0 just at the padding's outer edge.
    const float onEdge = 128, distanceScale = 128.0f / kPadding;
    for (std::uint32_t cp = kFirst; cp <= kLast; ++cp) {
        Glyph& g = glyphs_[cp - kFirst];
        int index = stbtt_FindGlyphIndex(info, static_cast<int>(cp));
        glyphIndex_[cp - kFirst] = index;
        int advance, lsb;
        stbtt_GetGlyphHMetrics(info, index, &advance, &lsb);
        // Set before the exits below, so a blank glyph still moves the pen though its size stays
        // zero.
        g.advance = static_cast<float>(advance) * scale_;
        if (index == 0 && cp != kFirst) continue;  // not in the font
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf = stbtt_GetGlyphSDF(info, scale_, index, kPadding, static_cast<unsigned char>(onEdge),
                                               distanceScale, &w, &h, &xoff, &yoff);
        if (!sdf) continue;  // blank (space)
        // The extra 1 keeps an empty pixel between neighbours, so filtered sampling does not pick
        // up the next glyph. A full row starts a new shelf below its tallest glyph.
        if (x + w + 1 > kSize) {
            x = 1;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        if (y + h + 1 > kSize) {
            stbtt_FreeSDF(sdf, nullptr);
            break;  // full: the rest of the range shows as '?'
        }
        for (int row = 0; row < h; ++row)
            std::copy_n(sdf + row * w, w, pixels_.data() + static_cast<std::size_t>((y + row) * kSize + x));
        stbtt_FreeSDF(sdf, nullptr);
        g.uvMin = Vec2(static_cast<float>(x), static_cast<float>(y)) / static_cast<float>(kSize);
        g.uvMax = Vec2(static_cast<float>(x + w), static_cast<float>(y + h)) / static_cast<float>(kSize);
        g.offset = Vec2(static_cast<float>(xoff), static_cast<float>(yoff));
        g.size = Vec2(static_cast<float>(w), static_cast<float>(h));
        x += w + 1;
        rowHeight = std::max(rowHeight, h);
    }
    return true;
}

const FontAtlas::Glyph& FontAtlas::glyph(std::uint32_t cp) const {
    // The range test comes first because it guards the table lookup. A space is exempt from the
    // fallback, so it never turns into '?'.
    if (cp < kFirst || cp > kLast || (glyphIndex_[cp - kFirst] == 0 && cp != kFirst)) cp = '?';
    return glyphs_[cp - kFirst];
}

float FontAtlas::kerning(std::uint32_t left, std::uint32_t right) const {
    if (left < kFirst || left > kLast || right < kFirst || right > kLast) return 0;
    int a = glyphIndex_[left - kFirst], b = glyphIndex_[right - kFirst];
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&infoOf(fontInfo_), a, b)) * scale_;
}

std::uint32_t nextCodepoint(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i++);
    if (c < 0x80) return c;
    // The lead byte's high bits give the number of continuation bytes, and the mask below keeps
    // its payload. For C3 A9, extra is 1, C3 & 1F is 3, and (3 << 6) | 29 gives E9, which is 233.
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return '?';
    std::uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call reads it as a fresh start. The lead
        // byte is already consumed, so callers' loops still advance. Callers must pass `i` below
        // the text's size.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

void TextLayout::layout(const FontAtlas& font, std::string_view text, Vec2 rectMin, Vec2 rectMax, float pixelSize,
                        TextAnchor alignment, std::vector<GlyphQuad>& out) {
    if (text.empty() || pixelSize <= 0) return;
    const float scale = pixelSize / FontAtlas::kRasterSize;  // screen pixels per raster pixel
    // Wrapping compares in raster pixels: at pixelSize 24 the scale is 0.5, so a 200 pixel wide
    // rectangle holds 400.
    const float maxWidth = (rectMax.x - rectMin.x) / scale;

    // Lines: break at '\n', and wrap at the last space before the width runs out.
    lines_.clear();
    std::size_t lineBegin = 0, lastSpace = std::string_view::npos;
    float width = 0, widthAtSpace = 0;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t at = i;
        std::uint32_t cp = nextCodepoint(text, i);
        if (cp == '\n') {
            lines_.push_back({lineBegin, at, width});
            lineBegin = i;
            width = 0;
            lastSpace = std::string_view::npos;
            previous = 0;
            continue;
        }
        float advance = font.glyph(cp).advance + (previous ? font.kerning(previous, cp) : 0);
        // A space only marks a possible break and does not wrap by itself. The width saved here
        // leaves it out, so a wrapped line aligns by its visible text. A word with no earlier
        // space on its line runs past the edge.
        if (cp == ' ') {
            lastSpace = at;
            widthAtSpace = width;
        } else if (width + advance > maxWidth && lastSpace != std::string_view::npos && lastSpace > lineBegin) {
            lines_.push_back({lineBegin, lastSpace, widthAtSpace});
            // The space at the break belongs to neither line. With advances of 10, no kerning and
            // a maximum of 45, "ab cd" overflows at 'd': line one is "ab", width 20, and 'c' is
            // measured again as 10 before 'd' makes 20.
            lineBegin = lastSpace + 1;
            lastSpace = std::string_view::npos;
            // Measure again what moved to the new line.
            width = 0;
            previous = 0;
            for (std::size_t k = lineBegin; k < at;) {
                std::uint32_t c = nextCodepoint(text, k);
                width += font.glyph(c).advance + (previous ? font.kerning(previous, c) : 0);
                previous = c;
            }
            // The kerning may differ now, since `cp` can be the first character of the new line.
            advance = font.glyph(cp).advance + (previous ? font.kerning(previous, cp) : 0);
        }
        width += advance;
        previous = cp;
    }
    // The last line has no break to close it. This also keeps lines_ from being empty, which the
    // count below relies on.
    lines_.push_back({lineBegin, text.size(), width});

    const float lineHeight = font.lineHeight() * scale;
    const float rectHeight = rectMax.y - rectMin.y;
    // One line shows even in a rectangle too short for it. The small addition keeps an exact fit,
    // such as 60 / 20, from rounding down to 2.
    std::size_t shown = std::max<std::size_t>(1, static_cast<std::size_t>(rectHeight / lineHeight + 1e-3f));
    shown = std::min(shown, lines_.size());
    const float blockHeight = static_cast<float>(shown) * lineHeight;

    int a = static_cast<int>(alignment);
    int column = a % 3, row = a / 3;  // UpperLeft, UpperCenter, ... LowerRight
    // `top` is the upper edge of the block. Centred, a block of 40 in 0..100 starts at 70, leaving
    // 30 above and below.
    float top = row == 0 ? rectMax.y : row == 1 ? (rectMin.y + rectMax.y + blockHeight) * 0.5f : rectMin.y + blockHeight;

    for (std::size_t l = 0; l < shown; ++l) {
        const Line& line = lines_[l];
        float lineWidth = line.width * scale;
        float x = column == 0 ? rectMin.x : column == 1 ? (rectMin.x + rectMax.x - lineWidth) * 0.5f : rectMax.x - lineWidth;
        float baseline = top - static_cast<float>(l) * lineHeight - font.ascent() * scale;
        previous = 0;
        for (std::size_t i = line.begin; i < line.end;) {
            std::uint32_t cp = nextCodepoint(text, i);
            const FontAtlas::Glyph& g = font.glyph(cp);
            if (previous) x += font.kerning(previous, cp) * scale;
            if (g.size.x > 0) {
                Vec2 topLeft(x + g.offset.x * scale, baseline - g.offset.y * scale);
                // Screen y grows upwards but v grows downwards, so the quad's lower corner takes
                // the larger v.
                out.push_back({Vec2(topLeft.x, topLeft.y - g.size.y * scale), Vec2(topLeft.x + g.size.x * scale, topLeft.y),
                               Vec2(g.uvMin.x, g.uvMax.y), Vec2(g.uvMax.x, g.uvMin.y)});
            }
            x += g.advance * scale;
            previous = cp;
        }
    }
}

}  // namespace hound
