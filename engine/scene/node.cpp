/*
 * Holds the scene tree and draws it, and keeps each node's actions, timers and listeners. Parents
 * own children through shared references, while children, listeners and the Stage's tracking point
 * back at nodes without owning them, so removal and destruction have to clear those links. Running
 * an action, adding a timer or asking for updates registers the node with the Stage. Drawing
 * starts at visit, which composes transforms downwards and calls draw between the children below
 * zero and the rest; sprites and colour layers turn their content into quads there. Child order is
 * put right lazily, on the first read after a change.
 */
#include "engine/scene/node.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/node_internals.h"
#include "engine/scene/stage.h"

namespace eng {
namespace {
// One counter for all nodes, so arrival numbers are unique and settle the order of siblings with
// the same z.
uint64_t nextArrival = 1;

// translate(p) · rotate(−rotation) · scale(sx, sy) · translate(−offset), without general products.
Affine composeLocal(Vec2 p, float cosR, float sinR, float sx, float sy, Vec2 offset) {
    // The offset point lands exactly on p, whatever the rotation and scale. With p (100, 50), no
    // rotation, scale 2 and offset (10, 5), tx is 80 and ty is 40, so local (10, 5) maps to (100,
    // 50).
    Affine t;
    t.a = cosR * sx;
    t.b = -sinR * sx;
    t.c = sinR * sy;
    t.d = cosR * sy;
    t.tx = p.x - t.a * offset.x - t.c * offset.y;
    t.ty = p.y - t.b * offset.x - t.d * offset.y;
    return t;
}
}  // namespace

Ref<Node> Node::create() { return std::make_shared<Node>(); }

Node::Node() : internals_(std::make_unique<Internals>()) {}

Node::~Node() {
    // Listeners and children may outlive the node through other references, so every plain pointer
    // back to it is cleared here. onExit is not called.
    Stage::shared().untrack(this);
    for (auto& l : touchListeners_) l->owner_ = nullptr;
    for (auto& l : keyListeners_) l->owner_ = nullptr;
    for (auto& c : children_) c->parent_ = nullptr;
}

// --- tree ---

void Node::addChild(const Ref<Node>& child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : -1); }

void Node::addChild(const Ref<Node>& child, int zOrder, int tag) {
    if (!child || child.get() == this) return;
    if (child->parent_) {
        log("node: %s already has a parent, not added again", child->name_.c_str());
        return;
    }
    // A node has at most one parent; to move it, remove it from the old one first, which also
    // strips its actions, timers and listeners.
    child->parent_ = this;
    child->zOrder_ = zOrder;
    child->tag_ = tag;
    child->orderOfArrival_ = nextArrival++;
    children_.push_back(child);
    childrenDirty_ = true;
    // Under a parent that has not entered, the child waits for the parent's onEnter to reach it.
    if (internals_->entered && !child->internals_->entered) child->onEnter();
}

namespace {
// Goes through the whole subtree, so a removed branch that is added again comes back without its
// actions, timers, updates or listeners.
void cleanupSubtree(Node* n) {
    n->stopAllActions();
    n->unscheduleAll();
    n->unscheduleUpdate();
    n->removeListeners();
    for (auto& c : n->children()) cleanupSubtree(c.get());
}
}  // namespace

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeChild(Node* child) {
    if (!child || child->parent_ != this) return;
    auto it = std::find_if(children_.begin(), children_.end(), [&](const Ref<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return;
    // Erasing may drop the last other reference; this one keeps the child alive through onExit and
    // the cleanup, then passes to the Stage.
    Ref<Node> keep = *it;
    children_.erase(it);
    // Cleared before onExit, so during that call the child is already the root of its own tree and
    // scene() no longer finds the old one.
    child->parent_ = nullptr;
    if (child->internals_->entered) child->onExit();
    cleanupSubtree(child);
    Stage::shared().deferRelease(std::move(keep));
}

void Node::removeAllChildren() {
    std::vector<Ref<Node>> old;
    // The list is emptied first, so a child added from an onExit goes into the fresh list and is
    // neither walked nor removed here.
    old.swap(children_);
    for (auto& c : old) {
        c->parent_ = nullptr;
        if (c->internals_->entered) c->onExit();
        cleanupSubtree(c.get());
        Stage::shared().deferRelease(std::move(c));
    }
}

void Node::sortChildren() const {
    if (!childrenDirty_) return;
    // std::sort is not stable, so the arrival number is what keeps equal z in order: z 0, 0, -1
    // with arrivals 5, 7, 9 become 9, 5, 7.
    std::sort(children_.begin(), children_.end(), [](const Ref<Node>& a, const Ref<Node>& b) {
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

const std::vector<Ref<Node>>& Node::children() const {
    // The result is the live list, not a copy: adding or removing children while looping over it
    // invalidates the loop.
    sortChildren();
    return children_;
}

Node* Node::childByTag(int tag) const {
    // Direct children only; among equal tags the one drawn first wins.
    for (auto& c : children()) {
        if (c->tag_ == tag) return c.get();
    }
    return nullptr;
}

Node* Node::childByName(const std::string& name) const {
    for (auto& c : children()) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

Node* Node::findByName(const std::string& name) {
    // Depth first, the node itself before its children, so a match deep in an early branch comes
    // before a direct child further on.
    if (name_ == name) return this;
    for (auto& c : children()) {
        if (Node* n = c->findByName(name)) return n;
    }
    return nullptr;
}

Scene* Node::scene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Null when the topmost node is not a Scene, as in a branch not yet attached.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

bool Node::isRunning() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return Stage::shared().isActiveRoot(n);
}

void Node::setZOrder(int z) {
    zOrder_ = z;
    // A new arrival number even for an unchanged z, so the call also moves the node in front of
    // its equals.
    orderOfArrival_ = nextArrival++;
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::setOpacity(int o) { opacity_ = std::clamp(o, 0, 255); }

void Node::onEnter() {
    // Set before the walk, so a child added from here on enters at once; the check below keeps it
    // from entering twice.
    internals_->entered = true;
    for (auto& c : children()) {
        if (!c->internals_->entered) c->onEnter();
    }
}

void Node::onExit() {
    internals_->entered = false;
    for (auto& c : children()) {
        if (c->internals_->entered) c->onExit();
    }
}

// --- geometry ---

void Node::rotationTrig(float& c, float& s) const {
    // The sine and cosine are worked out again only when the angle differs from the one they were
    // cached for.
    if (rotation_ != trigRotation_) {
        const Affine r = Affine::rotationClockwise(rotation_);
        trigRotation_ = rotation_;
        cos_ = r.a;
        sin_ = r.c;
    }
    c = cos_;
    s = sin_;
}

Affine Node::localToParent() const {
    float c, s;
    rotationTrig(c, s);
    return composeLocal(position_, c, s, scaleX_, scaleY_, {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height});
}

Affine Node::nodeToWorld() const {
    Affine t = localToParent();
    // Each ancestor is multiplied in on the left, up to the root; the product is not cached, so
    // the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) t = p->localToParent() * t;
    return t;
}

Affine Node::worldToNode() const { return nodeToWorld().inverse(); }

Vec2 Node::convertToNodeSpace(Vec2 world) const { return worldToNode().apply(world); }

Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorld().apply(local); }

Rect Node::boundingBox() const {
    // In the parent's coordinates, from the node's own content size; children reaching beyond it
    // do not count.
    return localToParent().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- actions ---

void Node::runAction(const Ref<Action>& action) {
    if (!action) return;
    auto& in = *internals_;
    // While stepping is set, finished entries are only marked dead and keep their places in the
    // list; the timers follow the same rule.
    if (!in.stepping) in.compactActions();
    action->start(this);
    in.actions.push_back({action, Stage::shared().frameCount(), false});
    ++in.liveActions;
    Stage::shared().track(this);
}

void Node::stopAllActions() {
    auto& in = *internals_;
    for (auto& e : in.actions) {
        if (!e.dead) {
            // Marked before stop() is called, so a stop that leads back here does not stop the
            // same action twice.
            e.dead = true;
            e.action->stop();
        }
    }
    in.liveActions = 0;
    if (!in.stepping) in.actions.clear();
}

void Node::stopAction(const Ref<Action>& action) {
    auto& in = *internals_;
    for (auto& e : in.actions) {
        // No early exit: an action run twice on this node has two entries, and both stop.
        if (!e.dead && e.action == action) {
            e.dead = true;
            e.action->stop();
            --in.liveActions;
        }
    }
    if (!in.stepping) in.compactActions();
}

int Node::numberOfRunningActions() const { return internals_->liveActions; }

// --- timers ---

void Node::scheduleOnce(std::function<void()> fn, float delay, const std::string& key) {
    auto& in = *internals_;
    const uint64_t now = Stage::shared().frameCount();
    // A key has at most one live timer. Scheduling it again replaces the function and restarts the
    // delay in place, so two calls with the same key fire once.
    for (auto& t : in.timers) {
        if (!t.dead && t.key == key) {
            t.fn = std::move(fn);
            t.remaining = delay;
            t.stamp = now;
            return;
        }
    }
    if (!in.stepping) in.compactTimers();
    in.timers.push_back({key, std::move(fn), double(delay), now, false});
    ++in.liveTimers;
    Stage::shared().track(this);
}

void Node::unschedule(const std::string& key) {
    auto& in = *internals_;
    for (auto& t : in.timers) {
        if (!t.dead && t.key == key) {
            t.dead = true;
            --in.liveTimers;
        }
    }
    if (!in.stepping) in.compactTimers();
}

bool Node::isScheduled(const std::string& key) const {
    for (auto& t : internals_->timers) {
        if (!t.dead && t.key == key) return true;
    }
    return false;
}

void Node::unscheduleAll() {
    auto& in = *internals_;
    for (auto& t : in.timers) t.dead = true;
    in.liveTimers = 0;
    if (!in.stepping) in.timers.clear();
}

void Node::scheduleUpdate() {
    auto& in = *internals_;
    // A repeated call keeps the first stamp; only after unscheduleUpdate is a new one taken.
    if (in.wantsUpdate) return;
    in.wantsUpdate = true;
    in.updateStamp = Stage::shared().frameCount();
    Stage::shared().track(this);
}

void Node::unscheduleUpdate() { internals_->wantsUpdate = false; }

// --- input ---

void Node::addTouchListener(const Ref<TouchListener>& listener) {
    if (!listener) return;
    listener->owner_ = this;
    touchListeners_.push_back(listener);
}

void Node::addKeyListener(const Ref<KeyListener>& listener) {
    if (!listener) return;
    listener->owner_ = this;
    keyListeners_.push_back(listener);
}

void Node::removeListeners() {
    for (auto& l : touchListeners_) l->owner_ = nullptr;
    for (auto& l : keyListeners_) l->owner_ = nullptr;
    touchListeners_.clear();
    keyListeners_.clear();
}

// --- drawing ---

void Node::visit(Renderer& renderer, const Affine& parentTransform) {
    // Hides the whole subtree. Opacity, by contrast, is not handed down: only the transform goes
    // to the children.
    if (!visible_) return;
    const Affine t = parentTransform * localToParent();
    // The split below relies on this order: with z -2, -1, 0, 3 the first two are drawn, then the
    // node, then the last two, with i carried over.
    sortChildren();
    size_t i = 0;
    // Index loops: a draw may not change the tree, but stay safe if it does.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(renderer, t);
    draw(renderer, t);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, t);
}

// --- Sprite ---

Ref<Sprite> Sprite::create(const std::string& picture) {
    auto s = std::make_shared<Sprite>();
    s->setPicture(picture);
    return s;
}

Ref<Sprite> Sprite::createWithTexture(const Ref<Texture>& texture, const std::string& name) {
    auto s = std::make_shared<Sprite>();
    s->setTexture(texture, name);
    return s;
}

Ref<Sprite> Sprite::createFromFile(const std::string& fullPath) {
    auto s = std::make_shared<Sprite>();
    s->setTexture(TextureCache::shared().loadFile(fullPath), fullPath);
    return s;
}

Sprite::Sprite() { anchor_ = {0.5f, 0.5f}; }

void Sprite::setPicture(const std::string& picture) { setTexture(TextureCache::shared().get(picture), picture); }

void Sprite::setTexture(const Ref<Texture>& texture, const std::string& name) {
    texture_ = texture;
    // An explicit name wins over the texture's own; with neither, the name is empty.
    picture_ = !name.empty() ? name : texture ? texture->name() : std::string();
    // Replaces any size set before, so a custom content size has to be set after the picture.
    contentSize_ = texture ? texture->size() : Size();
}

void Sprite::draw(Renderer& renderer, const Affine& transform) {
    // Zero opacity draws nothing only under normal blending; another blend may still change what
    // lies below.
    if (!texture_ || (opacity_ == 0 && blend_ == BlendFunc::normal())) return;
    // A canvas's picture shown by a sprite: after a lost context only the canvas can rebuild it.
    if (texture_->handle == 0 && texture_->rebuild) texture_->rebuild();
    Vertex quad[4], parts[kMaxPictureParts * 4];
    makeQuad(quad, transform, contentSize_, flipX_, flipY_, color_, opacity_);
    // Only where the picture shows anything; packed into a shared page, its corner of the page,
    // so a run of page-mates is one call.
    const size_t n = texture_->partQuads(quad, blend_, parts);
    // n counts quads, four vertices each, and the texture must be the one partQuads made its
    // coordinates for.
    renderer.drawQuads(texture_->drawTexture(), blend_, parts, n);
}

// --- Layer, ColorLayer, Scene ---

Ref<Layer> Layer::create() { return std::make_shared<Layer>(); }

Layer::Layer() {
    contentSize_ = Stage::shared().winSize();
    anchor_ = {0.5f, 0.5f};
}

Affine Layer::localToParent() const {
    const Vec2 off{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    float c, s;
    rotationTrig(c, s);
    // A layer's position places its corner, not its anchor, yet it scales and turns about the
    // anchor. A 960 x 640 layer at (0, 0) with scale 2 gets tx = 480 - 960 = -480, so it spans
    // -480 to 1440 and stays centred on 480.
    return composeLocal(position_ + off, c, s, scaleX_, scaleY_, off);
}

Ref<ColorLayer> ColorLayer::create(Color4B color) {
    auto l = std::make_shared<ColorLayer>();
    l->setColor({color.r, color.g, color.b});
    // The colour's alpha becomes the node's opacity, so a later setOpacity replaces it rather than
    // multiplying with it.
    l->setOpacity(color.a);
    return l;
}

Ref<ColorLayer> ColorLayer::create(Color4B color, float width, float height) {
    auto l = create(color);
    l->setContentSize({width, height});
    return l;
}

void ColorLayer::draw(Renderer& renderer, const Affine& transform) {
    if (opacity_ == 0) return;
    Vertex quad[4];
    makeQuad(quad, transform, contentSize_, false, false, color_, opacity_);
    // No texture: the quad is filled with the plain vertex colour.
    renderer.drawQuads(nullptr, blend_, quad, 1);
}

Ref<Scene> Scene::create() { return std::make_shared<Scene>(); }

}  // namespace eng
