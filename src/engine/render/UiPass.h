#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/FontAtlas.h"
#include "engine/render/Gl.h"
#include "engine/render/UiGeometry.h"
#include "engine/ui/RectTransform.h"

namespace hound {

class Canvas;
class Font;
class GameObject;
class Sprite;
struct UiOverlay;

// Draws the enabled canvases over the finished picture, in display values: for
// each canvas (ascending sorting order, then creation), its objects depth first,
// parents under their children and earlier siblings under later ones, the same
// order in which pointers find what they touch. Images are simple, sliced, tiled
// or filled by their fill amount and tinted by their colour; texts are laid out
// in their rectangles over their shadows and outlines; a button's graphics darken while pressed and fade while
// not interactable; an image without a sprite inside an on-screen stick is a disc.
class UiPass {
public:
    UiPass();
    ~UiPass();

    // Draws into the bound framebuffer of `width` × `height` pixels. Returns the number of draws.
    int draw(int width, int height);
    // Draws `overlay` the same way, over whatever the framebuffer holds.
    int draw(const UiOverlay& overlay, int width, int height);

    // The layout and triangles of the last draw, for tests.
    const UiMesh& mesh() const { return mesh_; }

private:
    struct FontTexture {
        FontAtlas atlas;
        gl::Texture texture;
    };
    struct SpriteTexture {
        gl::Texture texture;
        Vec2 size{0};  // pixels
    };

    void drawObject(GameObject& object, const Rect& parent, float scale, bool isRoot);
    // Sends the mesh built for this draw to the GPU. Returns the number of draws.
    int submit(int width, int height);
    void collectCanvases(GameObject& object);
    const FontTexture* fontFor(const Font* font);
    const SpriteTexture* spriteFor(const Sprite* sprite);
    // The glyphs of the text laid out last, moved by `offset` screen pixels.
    void glyphsAt(Vec2 offset, const Color& color);
    float buttonTint(GameObject& object, const Rect& screenRect, float& alpha) const;

    gl::Program program_;
    GLint targetSize_ = -1, distanceField_ = -1;
    gl::VertexArray vao_;
    gl::Buffer vertices_;
    std::size_t capacity_ = 0;
    gl::Texture white_, disc_;

    UiMesh mesh_;
    TextLayout layout_;
    std::vector<GlyphQuad> glyphs_;
    std::vector<Canvas*> canvases_;
    std::vector<const GameObject*> discs_;  // objects whose plain images are drawn round
    std::unordered_map<const Font*, std::unique_ptr<FontTexture>> fonts_;
    std::unordered_map<const Sprite*, std::unique_ptr<SpriteTexture>> sprites_;
    const Font* defaultFont_ = nullptr;
    bool defaultFontTried_ = false;
};

}  // namespace hound
