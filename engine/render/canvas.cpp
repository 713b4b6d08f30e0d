#include "engine/render/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/task_queue.h"
#include "engine/render/null_renderer.h"
#include "engine/render/picture_writer.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/stage.h"

namespace eng {

struct Canvas::Record {
    std::shared_ptr<const Texture> texture;
    BlendFunc blend;
    std::vector<Vertex> vertices;
};

namespace {
Renderer& activeRenderer() {
    static NullRenderer fallback;
    Renderer* r = Stage::shared().renderer();
    return r ? *r : fallback;
}

constexpr size_t kRecordVertices = 4 * 1024;
// The least a record may hold, so a small canvas is not read back every few stamps.
constexpr size_t kMinRecordBytes = 256 * 1024;

// Passes drawing on to the real renderer and keeps each call, picture and colours as they were,
// and the rectangle round everything drawn (x0, y0, x1, y1 in canvas points).
class Recorder : public Renderer {
public:
    Recorder(Renderer& real, std::vector<Canvas::Record>& out, size_t& bytes, float (&drawn)[4])
        : real_(real), out_(out), bytes_(bytes), drawn_(drawn) {}
    const char* backendName() const override { return real_.backendName(); }
    bool hasPixels() const override { return real_.hasPixels(); }
    void beginFrame(const WindowFrame&) override {}
    void endFrame() override {}
    void drawQuads(const Texture* texture, BlendFunc blend, const Vertex* v, size_t n) override {
        if (n == 0) return;
        real_.drawQuads(texture, blend, v, n);
        for (size_t i = 0; i < n * 4; ++i) {
            drawn_[0] = std::min(drawn_[0], v[i].x);
            drawn_[1] = std::min(drawn_[1], v[i].y);
            drawn_[2] = std::max(drawn_[2], v[i].x);
            drawn_[3] = std::max(drawn_[3], v[i].y);
        }
        std::shared_ptr<const Texture> keep = texture ? texture->weak_from_this().lock() : nullptr;
        bytes_ += n * 4 * sizeof(Vertex);
        // Records grow in bounded pieces: one long stroke must not copy everything kept so far.
        if (!out_.empty() && out_.back().texture.get() == texture && out_.back().blend == blend &&
            (keep || !texture) && out_.back().vertices.size() < kRecordVertices) {
            out_.back().vertices.insert(out_.back().vertices.end(), v, v + n * 4);
            return;
        }
        bytes_ += sizeof(Canvas::Record);
        out_.push_back({std::move(keep), blend, std::vector<Vertex>(v, v + n * 4)});
    }
    void flush() override { real_.flush(); }
    void beginTarget(Texture& t) override { real_.beginTarget(t); }
    void clearTarget(Color4F c) override { real_.clearTarget(c); }
    void endTarget() override { real_.endTarget(); }
    bool readTarget(Texture& t, Image& out) override { return real_.readTarget(t, out); }
    bool readFrame(Image& out) override { return real_.readFrame(out); }

private:
    Renderer& real_;
    std::vector<Canvas::Record>& out_;
    size_t& bytes_;
    float (&drawn_)[4];
};

// Frames a failed read-back is tried again: a page's lost context stops its frames until it is
// back, so the first frame after it reads; a device's comes back before its next frame.
constexpr int kReadTries = 30;
}  // namespace

Ref<Canvas> Canvas::create(int width, int height) { return std::make_shared<Canvas>(width, height); }

Canvas::Canvas(int width, int height) {
    width = std::max(1, std::min(width, kMaxImageSide));
    height = std::max(1, std::min(height, kMaxImageSide));
    contentSize_ = {float(width), float(height)};
    anchor_ = {0.5f, 0.5f};
    // Its pixels live in the renderer's target; a screenful of zeros here would only be copied.
    texture_ = std::make_shared<Texture>(Image{width, height, {}}, "canvas");
    texture_->rebuild = [this] { restoreIfLost(); };
    texture_->setParts({});
}

void Canvas::setDrawnArea() {
    const int W = texture_->width(), H = texture_->height();
    if (drawn_[0] > drawn_[2] || drawn_[1] > drawn_[3]) {
        texture_->setParts({});
        return;
    }
    // Every pixel a quad touched, and one clear pixel round them for filtering; rows from the top.
    auto clampTo = [](float v, int hi) { return std::clamp(int(v), 0, hi); };
    const int x0 = clampTo(std::floor(drawn_[0]) - 1, W), x1 = clampTo(std::ceil(drawn_[2]) + 1, W);
    const int r0 = clampTo(float(H) - std::ceil(drawn_[3]) - 1, H), r1 = clampTo(float(H) - std::floor(drawn_[1]) + 1, H);
    if (x0 >= x1 || r0 >= r1) texture_->setParts({});
    else texture_->setParts({{x0, r0, x1 - x0, r1 - r0}});
}

Canvas::~Canvas() {
    texture_->rebuild = nullptr;
    // A sprite (or another canvas's record) still shows this picture, and nothing can replay it
    // any more: keep its pixels, as a loaded picture keeps them.
    if (texture_.use_count() > 1 && targetMade_ && activeRenderer().hasPixels()) {
        Image kept = readBack();
        if (!kept.empty()) texture_->replaceImage(std::move(kept));
    }
}

void Canvas::restoreIfLost() {
    // The GL renderer zeroes the handles of live textures when the context goes; rebuild lazily.
    if (targetMade_ && !replaying_ && texture_->handle == 0 && depth_ == 0 && activeRenderer().hasPixels()) replay();
}

void Canvas::forgetRecord() {
    std::vector<Record>().swap(records_);
    recordBytes_ = 0;
}

size_t Canvas::recordLimit() const {
    return std::max(kMinRecordBytes, size_t(texture_->width()) * size_t(texture_->height()) * 4);
}

void Canvas::keepPixels() {
    Renderer& r = activeRenderer();
    Image img;
    // Without pixels there is nothing a lost context could take, so nothing to keep either.
    // Pixels that cannot be read now (the context is gone) are no picture: the record stays, to
    // be kept at a later end.
    if (r.hasPixels() && (!r.readTarget(*texture_, img) || img.empty())) return;
    forgetRecord();
    ++pixelsKept_;
    if (!r.hasPixels()) {
        kept_.reset();
        return;
    }
    const int w = img.width, h = img.height;
    // Drawn only by a replay, over the whole target: its parts need not be looked for.
    kept_ = std::make_shared<Texture>(std::move(img), "canvas pixels", PictureParts{{{0, 0, w, h}}, {}});
}

void Canvas::clear(Color4F colour) {
    forgetRecord();
    kept_.reset();
    clearColour_ = colour;
    targetMade_ = true;
    // Cleared to clear, nothing shows yet; to a colour, all of it.
    const float big = float(kMaxImageSide) * 2;
    if (colour.a > 0) drawn_[0] = drawn_[1] = -big, drawn_[2] = drawn_[3] = big;
    else drawn_[0] = drawn_[1] = big, drawn_[2] = drawn_[3] = -big;
    setDrawnArea();
    Renderer& r = activeRenderer();
    if (depth_ > 0) {
        r.flush();
        r.clearTarget(colour);
        return;
    }
    r.beginTarget(*texture_);
    r.clearTarget(colour);
    r.endTarget();
}

void Canvas::begin() {
    if (depth_ == 0) restoreIfLost();
    targetMade_ = true;
    if (depth_++ == 0) activeRenderer().beginTarget(*texture_);
}

void Canvas::visitNode(Node* node, const Affine& parent) {
    if (!node) return;
    const bool own = depth_ == 0;
    if (own) begin();
    Recorder rec(activeRenderer(), records_, recordBytes_, drawn_);
    // Its own transform only, under the given parent's: its ancestors' do not apply.
    node->visit(rec, parent);
    if (own) end();
}

void Canvas::end() {
    if (depth_ == 0) return;
    if (--depth_ == 0) {
        Renderer& r = activeRenderer();
        r.flush();
        r.endTarget();
        // Once for a whole stroke of stamps.
        setDrawnArea();
        if (recordBytes_ > recordLimit()) keepPixels();
    }
}

void Canvas::drawNode(Node* node) {
    begin();
    visitNode(node);
    end();
}

Image Canvas::readBack() {
    restoreIfLost();
    Image img;
    if (activeRenderer().readTarget(*texture_, img) && !img.empty()) return img;
    return {};
}

bool Canvas::saveToFile(const std::string& fullPath) {
    const Image img = readBack();
    if (img.empty()) {
        log("canvas: no pixels to read back, %s not written", fullPath.c_str());
        return false;
    }
    return savePNG(img, fullPath);
}

void Canvas::saveToFileLater(const std::string& fullPath, std::function<void(bool)> done, bool keepForReading) {
    saveWhenRead(fullPath, std::move(done), keepForReading, kReadTries);
}

void Canvas::saveWhenRead(const std::string& fullPath, std::function<void(bool)> done, bool keepForReading,
                          int triesLeft) {
    Image img = readBack();
    auto self = std::static_pointer_cast<Canvas>(weak_from_this().lock());
    if (img.empty() && triesLeft > 0 && self && activeRenderer().hasPixels()) {
        if (triesLeft == kReadTries) log("canvas: %s cannot be read back now; trying again", fullPath.c_str());
        TaskQueue::engine().post([self, fullPath, done = std::move(done), keepForReading, triesLeft]() mutable {
            self->saveWhenRead(fullPath, std::move(done), keepForReading, triesLeft - 1);
        });
        return;
    }
    // Empty, the writer takes it as a failed save, in its turn.
    PictureWriter::shared().save(std::move(img), fullPath, std::move(done),
                                 keepForReading ? PictureWriter::Keep::ForReading : PictureWriter::Keep::Nothing);
}

void Canvas::replay() {
    Renderer& r = activeRenderer();
    replaying_ = true;
    // What was drawn from other canvases comes back first.
    for (const auto& rec : records_)
        if (rec.texture && rec.texture->handle == 0 && rec.texture->rebuild) rec.texture->rebuild();
    replaying_ = false;
    r.beginTarget(*texture_);
    r.clearTarget(clearColour_);
    if (kept_) {
        // Copied as they were, clear colour and all.
        Vertex quad[4];
        makeQuad(quad, Affine::identity(), contentSize_, false, false, {255, 255, 255}, 255);
        r.drawQuads(kept_.get(), BlendFunc::opaque(), quad, 1);
    }
    for (const auto& rec : records_) r.drawQuads(rec.texture.get(), rec.blend, rec.vertices.data(), rec.vertices.size() / 4);
    r.flush();
    // Its pixels stay here; the GPU's copy of them is not needed until the next loss.
    if (kept_) r.releaseTexture(*kept_);
    r.endTarget();
}

size_t Canvas::recordedQuads() const {
    size_t n = 0;
    for (const auto& rec : records_) n += rec.vertices.size() / 4;
    return n;
}

void Canvas::draw(Renderer& renderer, const Affine& transform) {
    restoreIfLost();
    Vertex quad[4], parts[kMaxPictureParts * 4];
    makeQuad(quad, transform, contentSize_, false, false, color_, opacity_);
    // Only over what has been drawn into it.
    renderer.drawQuads(texture_.get(), blend_, parts, texture_->partQuads(quad, blend_, parts));
}

}  // namespace eng
