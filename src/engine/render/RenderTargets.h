#pragma once
#include "engine/render/Gl.h"

namespace hound {

// Where a frame is drawn before it reaches the window: the scene in linear light
// with 4 samples a pixel, that scene resolved to one sample, and the finished
// picture (display values, with the UI on top) that the window shows and
// screenshots read.
class RenderTargets {
public:
    // Makes (or remakes) every target for a picture of `width` × `height`.
    void resize(int width, int height, int samples);

    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

    GLuint sceneFramebuffer() const { return scene_.id(); }
    GLuint resolvedFramebuffer() const { return resolved_.id(); }
    GLuint resolvedTexture() const { return resolvedColor_.id(); }
    GLuint finalFramebuffer() const { return final_.id(); }

    // Resolves the scene's samples into the resolved texture.
    void resolve() const;

private:
    int width_ = 0, height_ = 0, samples_ = 0;
    gl::Framebuffer scene_, resolved_, final_;
    gl::Renderbuffer sceneColor_, sceneDepth_;
    gl::Texture resolvedColor_, finalColor_;
};

}  // namespace hound
