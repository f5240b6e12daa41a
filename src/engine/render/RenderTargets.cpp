/*
 * Creates and resizes the three framebuffers a frame passes through: a multisampled one in half
 * floats, a single-sample copy that can be read as a texture, and an 8-bit one for the finished
 * picture. resize must run before the rest is used, as the ids and the stored size come from it;
 * resolve then copies the drawn scene from the first to the second.
 */
#include "engine/render/RenderTargets.h"

#include "engine/core/Assert.h"

namespace hound {

namespace {
gl::Texture colorTexture(GLenum format, int w, int h) {
    gl::Texture t = gl::makeTexture();
    glBindTexture(GL_TEXTURE_2D, t.id());
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, GL_RGBA,
                 format == GL_RGBA16F ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists and GL's default minifying filter expects mipmaps, so without this the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

void checkComplete(const char* what) {
    // Tests whichever framebuffer is bound, so call it right after attaching.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    HOUND_ASSERT(status == GL_FRAMEBUFFER_COMPLETE, what);
    (void)status;
    (void)what;
}
}  // namespace

void RenderTargets::resize(int width, int height, int samples) {
    // Past this check the objects are made anew, so ids taken from the getters before a resize
    // must be fetched again.
    if (width == width_ && height == height_ && samples == samples_) return;
    width_ = width;
    height_ = height;
    samples_ = samples;

    // Linear light needs more than 8 bits: half floats keep the sky's gradient smooth
    // and let bright sunlit faces exceed 1 before the filmic curve.
    scene_ = gl::makeFramebuffer();
    sceneColor_ = gl::makeRenderbuffer();
    sceneDepth_ = gl::makeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_.id());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA16F, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_.id());
    // The sample count must match the colour buffer's, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_.id());
    checkComplete("the scene target is incomplete");

    resolved_ = gl::makeFramebuffer();
    resolvedColor_ = colorTexture(GL_RGBA16F, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, resolved_.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolvedColor_.id(), 0);
    checkComplete("the resolved target is incomplete");

    final_ = gl::makeFramebuffer();
    finalColor_ = colorTexture(GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, final_.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, finalColor_.id(), 0);
    checkComplete("the final target is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTargets::resolve() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_.id());
    // GL requires equal rectangles when resolving samples, which the shared size ensures. Both
    // bindings stay in place afterwards, so the next pass must bind its own target.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

}  // namespace hound
