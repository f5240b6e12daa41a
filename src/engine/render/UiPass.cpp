/*
 * Turns the enabled canvases, or a tool's overlay, into one list of triangles and sends it to
 * OpenGL in a single vertex upload. Both draw functions rebuild the shared mesh_ in painting order
 * and end in submit, which makes one draw call per batch that has vertices. On the canvas path the
 * canvases are gathered and sorted first, then drawObject walks each tree in canvas units and
 * converts to screen pixels as it goes. Font and sprite textures are made on first need and kept
 * by pointer, failures included, so an unreadable file is tried and reported once.
 */
#include "engine/render/UiPass.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Shaders.h"
#include "engine/render/UiOverlay.h"
#include "engine/scene/LoadError.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace hound {

namespace {

constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";
constexpr int kDiscSize = 128;

// A button's look in each state, times its graphics' own colours.
constexpr float kPressedTint = 0.78f;
constexpr float kDisabledTint = 0.78f;
constexpr float kDisabledAlpha = 0.5f;

// Unit steps round a letter, diagonals shortened so that the outline is as wide everywhere.
constexpr float kDiagonal = 0.70710678f;
const Vec2 kOutlineDirections[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {kDiagonal, kDiagonal}, {-kDiagonal, kDiagonal},
                                       {kDiagonal, -kDiagonal}, {-kDiagonal, -kDiagonal}};

const void* offsetPointer(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Uploads the pixels as bytes and leaves the new texture bound. Without mipmaps the minifying
// filter must be plain linear, because a mipmap filter on a texture with one level makes it
// incomplete and it would not sample properly.
gl::Texture texture(int w, int h, GLenum format, GLenum layout, const void* pixels, bool mipmaps) {
    gl::Texture t = gl::makeTexture();
    glBindTexture(GL_TEXTURE_2D, t.id());
    // Rows are read as tightly packed; the default alignment of four would skew one-channel images
    // whose width is not a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, layout, GL_UNSIGNED_BYTE, pixels);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// Scales the colour and the opacity separately: opaque white on a button that is not interactable
// becomes 0.78, 0.78, 0.78 with alpha 0.5.
Color times(const Color& c, float rgb, float alpha) { return {c.r * rgb, c.g * rgb, c.b * rgb, c.a * alpha}; }

}  // namespace

// Needs a current OpenGL context, since the program, the vertex objects and the built-in textures
// are all created here.
UiPass::UiPass()
    : program_(buildProgram("ui", shaders::kUi)), vao_(gl::makeVertexArray()), vertices_(gl::makeBuffer()) {
    bindSampler(program_, "uiTexture", 0);
    targetSize_ = glGetUniformLocation(program_.id(), "targetSize");
    distanceField_ = glGetUniformLocation(program_.id(), "distanceField");

    // Plain shapes sample this single white texel, so they go through the same shader and vertex
    // format as sprites.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = texture(1, 1, GL_RGBA8, GL_RGBA, white, false);
    // The stick's disc: a filled circle with a soft one-texel rim.
    std::vector<std::uint8_t> disc(kDiscSize * kDiscSize * 4, 255);
    for (int y = 0; y < kDiscSize; ++y)
        for (int x = 0; x < kDiscSize; ++x) {
            // Distances are taken from texel centres to the middle of the image. At x 0, y 64 the
            // distance is about 63.502, so edge is about 0.498 and the alpha 126; a corner lies
            // about 89.8 away, so edge is negative and clamps to 0.
            float dx = static_cast<float>(x) + 0.5f - kDiscSize / 2.0f, dy = static_cast<float>(y) + 0.5f - kDiscSize / 2.0f;
            float edge = kDiscSize / 2.0f - std::sqrt(dx * dx + dy * dy);
            disc[static_cast<std::size_t>((y * kDiscSize + x) * 4 + 3)] = static_cast<std::uint8_t>(std::clamp(edge, 0.0f, 1.0f) * 255);
        }
    disc_ = texture(kDiscSize, kDiscSize, GL_RGBA8, GL_RGBA, disc.data(), true);

    glBindVertexArray(vao_.id());
    // The buffer has to be bound before the attribute pointers are set, because the vertex array
    // records it with each of them. submit later reallocates the storage under the same buffer
    // name, so this setup stays valid.
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.id());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), offsetPointer(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), offsetPointer(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised, so a stored byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), offsetPointer(offsetof(UiVertex, color)));
    glBindVertexArray(0);
}

UiPass::~UiPass() = default;

// A null font means the default one. Returns null when there is no usable font, and callers then
// leave out the text.
const UiPass::FontTexture* UiPass::fontFor(const Font* font) {
    if (!font && !defaultFontTried_) {
        // Looked up on first need: the assets folder is known only once the project is read.
        defaultFontTried_ = true;
        try {
            defaultFont_ = &assets().load<Font>(kDefaultFont);
        } catch (const LoadError& e) {
            engine().log.warning(std::string("no default font, texts without a font stay blank: ") + e.what());
        }
    }
    if (!font) font = defaultFont_;
    if (!font) return nullptr;
    // The entry is created empty before the atlas is built; if building fails it stays null, and
    // later calls find it and return null without trying or warning again.
    auto [it, fresh] = fonts_.try_emplace(font);
    if (fresh) {
        auto f = std::make_unique<FontTexture>();
        if (f->atlas.build(font->data())) {
            f->texture = texture(FontAtlas::kSize, FontAtlas::kSize, GL_R8, GL_RED, f->atlas.pixels().data(), false);
            it->second = std::move(f);
        } else {
            engine().log.warning("the font " + font->path() + " cannot be read; its texts stay blank");
        }
    }
    return it->second.get();
}

// Null stands both for no sprite and for one whose file could not be read; drawObject treats the
// two alike.
const UiPass::SpriteTexture* UiPass::spriteFor(const Sprite* sprite) {
    if (!sprite) return nullptr;
    auto [it, fresh] = sprites_.try_emplace(sprite);
    if (fresh) {
        int w = 0, h = 0, channels = 0;
        // The last argument asks for four channels whatever the file holds, which matches the RGBA
        // upload below.
        stbi_uc* pixels = stbi_load(sprite->file().c_str(), &w, &h, &channels, 4);
        if (pixels) {
            auto s = std::make_unique<SpriteTexture>();
            s->texture = texture(w, h, GL_RGBA8, GL_RGBA, pixels, true);
            s->size = Vec2(static_cast<float>(w), static_cast<float>(h));
            // OpenGL has copied the pixels by now, so the decoded image can be released.
            stbi_image_free(pixels);
            it->second = std::move(s);
        } else {
            engine().log.warning("the sprite " + sprite->path() + " cannot be read; it draws as a plain rectangle");
        }
    }
    return it->second.get();
}

// An inactive object ends the walk for its whole subtree. A disabled canvas does not: canvases
// nested below it are still gathered.
void UiPass::collectCanvases(GameObject& object) {
    if (!object.activeInHierarchy()) return;
    if (Canvas* c = object.GetComponent<Canvas>(); c && c->isActiveAndEnabled()) canvases_.push_back(c);
    for (Transform* child : object.transform().children()) collectCanvases(child->gameObject());
}

// Pressed while a finger or the held mouse is on the button; faded while it cannot be pressed.
float UiPass::buttonTint(GameObject& object, const Rect& screenRect, float& alpha) const {
    // Set before any return, so the caller gets a valid opacity on every path.
    alpha = 1;
    Button* button = object.GetComponent<Button>();
    if (!button) return 1;
    if (!button->interactable()) {
        alpha = kDisabledAlpha;
        return kDisabledTint;
    }
    const Input* input = engine().findSystem<Input>();
    // Without an input system nothing can be pressed, so the button keeps its own colours.
    if (!input) return 1;
    for (const Touch& t : input->touches())
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled && screenRect.contains(t.position))
            return kPressedTint;
    if (input->GetMouseButton(MouseButton::Left) && screenRect.contains(input->mousePosition())) return kPressedTint;
    return 1;
}

// `parent` is in canvas units and `scale` converts to screen pixels. The root takes the canvas
// rectangle as it is; an object without a RectTransform fills its parent's rectangle.
void UiPass::drawObject(GameObject& object, const Rect& parent, float scale, bool isRoot) {
    if (!object.activeInHierarchy()) return;
    if (!isRoot) {
        // collectCanvases has already gathered a nested enabled canvas, so descending here would
        // draw it twice. With its canvas disabled, the object is drawn as an ordinary part of the
        // outer one.
        if (Canvas* c = object.GetComponent<Canvas>(); c && c->enabled()) return;  // a root of its own
    }
    Rect rect = parent;
    if (!isRoot)
        if (auto* rt = object.GetComponent<RectTransform>()) rect = rt->rectIn(parent);
    Rect screen = rect.scaled(scale);

    // The stick's parts are noted before its children are visited, so a background or handle
    // further down the tree is already in discs_ when its image is reached.
    if (Joystick* stick = object.GetComponent<Joystick>()) {
        discs_.push_back(&object);
        if (stick->background) discs_.push_back(&stick->background->gameObject());
        if (stick->handle) discs_.push_back(&stick->handle->gameObject());
    }

    float alpha = 1;
    // Worked out once per object and applied to its images and texts alike; child objects do not
    // inherit it.
    float tint = buttonTint(object, screen, alpha);
    for (const auto& component : object.components()) {
        if (auto* image = dynamic_cast<Image*>(component.get())) {
            if (!image->isActiveAndEnabled()) continue;
            const SpriteTexture* sprite = spriteFor(image->sprite.get());
            bool round = !sprite && std::find(discs_.begin(), discs_.end(), &object) != discs_.end();
            mesh_.use(sprite ? sprite->texture.id() : round ? disc_.id() : white_.id());
            FillSpec fill{image->fillMethod, image->fillOrigin, image->fillClockwise, image->fillAmount()};
            // A sprite pixel is one canvas unit, whatever the screen.
            Vec2 spriteSize = sprite ? sprite->size * scale : Vec2(0);
            // Slicing and tiling need a sprite's size, so without one they fall back to a plain
            // rectangle, while a fill still works on the bare shape.
            ImageType type = sprite ? image->imageType : (image->imageType == ImageType::Filled ? ImageType::Filled : ImageType::Simple);
            mesh_.image(screen, type, fill, Vec4(0), spriteSize, times(image->color, tint, alpha));
        } else if (auto* text = dynamic_cast<Text*>(component.get())) {
            if (!text->isActiveAndEnabled() || text->text.empty()) continue;
            const FontTexture* font = fontFor(text->font.get());
            if (!font) continue;
            // The text is laid out once into glyphs_, which glyphsAt then repeats for each layer.
            // With shadow and outline on, every glyph gives ten quads: one shadow, eight outline
            // copies and the letter itself, all in the font's texture.
            glyphs_.clear();
            layout_.layout(font->atlas, text->text, screen.min, screen.max, static_cast<float>(text->fontSize) * scale,
                           text->alignment, glyphs_);
            mesh_.use(font->texture.id(), true);
            // Under the letters: the shadow, then the outline as the letters drawn
            // round them at its width in eight directions.
            if (text->shadowColor.a > 0) glyphsAt(text->shadowDistance * scale, times(text->shadowColor, tint, alpha));
            if (text->outlineColor.a > 0 && text->outlineWidth > 0) {
                Color outline = times(text->outlineColor, tint, alpha);
                float w = text->outlineWidth * scale;
                for (Vec2 direction : kOutlineDirections) glyphsAt(direction * w, outline);
            }
            glyphsAt(Vec2(0), times(text->color, tint, alpha));
        }
    }
    // Children receive the unscaled rectangle; passing `screen` would apply the scale again at
    // each level.
    for (Transform* child : object.transform().children()) drawObject(child->gameObject(), rect, scale, false);
}

void UiPass::glyphsAt(Vec2 offset, const Color& color) {
    for (const GlyphQuad& g : glyphs_) mesh_.quad(g.min + offset, g.max + offset, g.uvMin, g.uvMax, color);
}

// The raw pointers in canvases_ and discs_ are gathered afresh on each call, so they need not
// outlive the frame. With no canvas to draw, the mesh is left empty and OpenGL is not touched.
int UiPass::draw(int width, int height) {
    mesh_.clear();
    canvases_.clear();
    discs_.clear();
    World& world = engine().world;
    if (Scene* active = world.activeScene())
        for (GameObject* root : active->roots()) collectCanvases(*root);
    for (GameObject* root : world.persistentScene().roots()) collectCanvases(*root);
    if (canvases_.empty()) return 0;
    // Creation order breaks ties, so the order is total and a plain sort (which needs no buffer) keeps it.
    std::sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
        // Lower values are drawn first and end up underneath: orders 0, 5, 5 draw the 0, then the
        // older of the two fives.
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->sequence() < b->sequence();
    });
    Vec2 screen(static_cast<float>(width), static_cast<float>(height));
    for (Canvas* canvas : canvases_) {
        float scale = canvas->scaleFactor(screen);
        drawObject(canvas->gameObject(), canvas->rect(screen), scale, true);
    }
    return submit(width, height);
}

// Replaces the mesh of the previous draw. If the default font is unavailable, filled rectangles
// still appear and only the labels are skipped.
int UiPass::draw(const UiOverlay& overlay, int width, int height) {
    mesh_.clear();
    const FontTexture* font = fontFor(nullptr);
    for (const UiOverlay::Item& item : overlay.items) {
        if (item.text.empty()) {
            mesh_.use(white_.id());
            mesh_.quad(item.rect.min, item.rect.max, Vec2(0), Vec2(1), item.color);
            continue;
        }
        if (!font) continue;
        glyphs_.clear();
        // Laid out unbounded to the right, then cut at the rectangle's edge: a tool's
        // line is read from its start.
        layout_.layout(font->atlas, item.text, item.rect.min, Vec2(1e6f, item.rect.max.y), item.pixelSize,
                       TextAnchor::MiddleLeft, glyphs_);
        mesh_.use(font->texture.id(), true);
        // A glyph that crosses the right edge is dropped whole, not clipped part way through.
        for (const GlyphQuad& g : glyphs_)
            if (g.max.x <= item.rect.max.x) mesh_.quad(g.min, g.max, g.uvMin, g.uvMax, item.color);
    }
    return submit(width, height);
}

// Expects mesh_ to be complete. An empty mesh returns before any OpenGL state is changed.
int UiPass::submit(int width, int height) {
    Vec2 screen(static_cast<float>(width), static_cast<float>(height));
    const auto& vertices = mesh_.vertices();
    if (vertices.empty()) return 0;

    glBindBuffer(GL_ARRAY_BUFFER, vertices_.id());
    // Counted in vertices and never reduced: after frames of 600, 900 and 300 vertices the buffer
    // still has room for 900.
    capacity_ = std::max(capacity_, vertices.size());
    // Passing null asks for fresh storage, so the driver need not wait for earlier draws that
    // still read the old contents; the real data follows in the next call.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(UiVertex)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)), vertices.data());

    glViewport(0, 0, width, height);
    // Overlap is decided by the order of the triangles alone, so depth testing stays off, and
    // culling is off so that winding does not matter.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 × 0.5
    // = 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_.id());
    glUniform2f(targetSize_, screen.x, screen.y);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_.id());
    int draws = 0;
    for (const UiBatch& b : mesh_.batches()) {
        if (b.count == 0) continue;
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glUniform1f(distanceField_, b.distanceField ? 1.0f : 0.0f);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++draws;
    }
    glBindVertexArray(0);
    // Only blending is switched back; depth testing and culling remain off, so whatever draws next
    // with them must enable them itself.
    glDisable(GL_BLEND);
    return draws;
}

}  // namespace hound
