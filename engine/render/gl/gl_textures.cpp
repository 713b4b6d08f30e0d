// Textures on the GPU: a slot per live texture (its handle), uploads whole or a band of rows a
// frame, the storage of textures just gone kept a little while for the next of that size, and
// what is let go deleted a few a frame.
#include <algorithm>

#include "engine/render/gl/gl_backend.h"

namespace eng {

size_t GLRenderer::textureCount() const {
    size_t n = 0;
    for (const Slot& s : slots_) n += s.tex != 0;
    return n;
}

GLRenderer::Slot* GLRenderer::slotFor(const Texture& texture) {
    uint32_t h = texture.handle;
    if (h == 0 || h > slots_.size()) return nullptr;
    Slot& s = slots_[h - 1];
    // A handle from another renderer, or from before a lost context, names someone else's slot.
    if (s.owner != &texture || !s.tex) return nullptr;
    if (s.tracked && s.alive.expired()) return nullptr;
    return &s;
}

GLRenderer::Slot& GLRenderer::ensureUploaded(const Texture& texture) {
    Slot* found = slotFor(texture);
    if (found && found->version == texture.version) return *found;
    if (!found) found = &newSlot(texture);
    Slot& s = *found;
    // Pixels let go after an earlier upload come back from the file (after a lost context).
    Image reloaded;
    if (texture.pixelsDropped()) texture.reloadPixels(reloaded);
    const Image& img = texture.pixelsDropped() ? reloaded : texture.image();
    glBindTexture(GL_TEXTURE_2D, s.tex);
    boundTex_ = s.tex;
    pictureSampling();
    bool sized = !img.empty() && img.rgba.size() >= size_t(img.width) * size_t(img.height) * 4;
    if (sized) {
        if ((s.width == img.width && s.height == img.height) || takeSpare(s, img.width, img.height)) {
            glBindTexture(GL_TEXTURE_2D, s.tex);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         img.rgba.data());
        }
        s.width = img.width;
        s.height = img.height;
    } else {
        // A target with no kept pixels starts transparent: cleared where it is drawn, rather than
        // sent a screenful of zeros from here.
        int w = std::max(1, texture.width()), h = std::max(1, texture.height());
        if (!takeSpare(s, w, h)) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        s.width = w;
        s.height = h;
        if (!s.fbo) glGenFramebuffers(1, &s.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.tex, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            const GLuint bound = currentFbo_;
            currentFbo_ = s.fbo;
            clearBound(0, 0, 0, 0);
            currentFbo_ = bound;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, currentFbo_);
    }
    s.version = texture.version;
    s.rowsDone = s.height;
    // The GPU holds the picture now; a file-backed one need not keep a second copy.
    if (sized) const_cast<Texture&>(texture).dropPixels();
    return s;
}

GLRenderer::Slot& GLRenderer::newSlot(const Texture& texture) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s = Slot{};
    s.owner = &texture;
    s.alive = texture.weak_from_this();
    s.tracked = !s.alive.expired();
    glGenTextures(1, &s.tex);
    const_cast<Texture&>(texture).handle = index + 1;
    return s;
}

bool GLRenderer::prepareTexture(const Texture& texture, size_t& budgetBytes) {
    makeCurrent();
    const Image& img = texture.image();
    if (!init() || img.empty() || img.rgba.size() < size_t(img.width) * size_t(img.height) * 4) return true;
    Slot* found = slotFor(texture);
    if (found && found->version == texture.version) return true;
    // Uploading rebinds the texture unit: whatever is batched goes out first.
    flush();
    if (!found || found->width != img.width || found->height != img.height) {
        if (!found) found = &newSlot(texture);
        const bool spare = takeSpare(*found, img.width, img.height);
        glBindTexture(GL_TEXTURE_2D, found->tex);
        pictureSampling();
        if (!spare) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        found->width = img.width;
        found->height = img.height;
        found->rowsDone = 0;
        found->version = 0;
    }
    Slot& s = *found;
    glBindTexture(GL_TEXTURE_2D, s.tex);
    boundTex_ = s.tex;
    const size_t row = size_t(img.width) * 4;
    const int rows = std::min(img.height - s.rowsDone, std::max(1, int(budgetBytes / row)));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, s.rowsDone, img.width, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                    &img.rgba[size_t(s.rowsDone) * row]);
    s.rowsDone += rows;
    budgetBytes -= std::min(budgetBytes, size_t(rows) * row);
    if (s.rowsDone < img.height) return false;
    s.version = texture.version;
    const_cast<Texture&>(texture).dropPixels();
    return true;
}

void GLRenderer::releaseTexture(Texture& texture) {
    makeCurrent();
    uint32_t h = texture.handle;
    if (h == 0 || h > slots_.size() || slots_[h - 1].owner != &texture) return;
    flush();  // kept window quads may draw it
    Slot& s = slots_[h - 1];
    if (boundTex_ == s.tex) boundTex_ = 0;
    keepSpare(s);
    s = Slot{};
    freeSlots_.push_back(h - 1);
    texture.handle = 0;
}

void GLRenderer::sweepDeadTextures() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.tex || !s.tracked || !s.alive.expired()) continue;
        if (boundTex_ == s.tex) boundTex_ = 0;
        keepSpare(s);
        s = Slot{};
        freeSlots_.push_back(uint32_t(i));
    }
    dropSpares(false);
}

void GLRenderer::keepSpare(Slot& s) {
    if (!s.tex) return;
    // Only storage of a known size, fully made (a band upload may have stopped half way: its
    // rows are simply written again by the next user).
    if (s.width <= 0 || s.height <= 0) {
        doomed_.push_back({s.tex, s.fbo});
        return;
    }
    spares_.push_back({s.tex, s.fbo, s.width, s.height, frameCount_});
    if (spares_.size() > kMaxSpares) {
        doomed_.push_back({spares_.front().tex, spares_.front().fbo});
        spares_.erase(spares_.begin());
    }
}

void GLRenderer::deleteDoomed(size_t count) {
    count = std::min(count, doomed_.size());
    for (size_t i = 0; i < count; ++i) {
        if (doomed_[i].fbo) glDeleteFramebuffers(1, &doomed_[i].fbo);
        glDeleteTextures(1, &doomed_[i].tex);
    }
    doomed_.erase(doomed_.begin(), doomed_.begin() + ptrdiff_t(count));
}

bool GLRenderer::takeSpare(Slot& s, int w, int h) {
    for (size_t i = 0; i < spares_.size(); ++i) {
        const Spare sp = spares_[i];
        if (sp.width != w || sp.height != h) continue;
        spares_.erase(spares_.begin() + ptrdiff_t(i));
        if (s.fbo) glDeleteFramebuffers(1, &s.fbo);
        if (s.tex) glDeleteTextures(1, &s.tex);
        if (boundTex_ == s.tex) boundTex_ = 0;
        s.tex = sp.tex;
        s.fbo = sp.fbo;
        s.width = w;
        s.height = h;
        return true;
    }
    return false;
}

void GLRenderer::dropSpares(bool all) {
    std::erase_if(spares_, [&](const Spare& sp) {
        if (!all && frameCount_ - sp.since < kSpareFrames) return false;
        doomed_.push_back({sp.tex, sp.fbo});
        return true;
    });
    if (all) deleteDoomed(doomed_.size());
}

}  // namespace eng
