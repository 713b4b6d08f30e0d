#pragma once
// The scene graph. Nodes are shared_ptr-owned: a parent owns its children, fields hold extra
// references. Removal detaches at once; destruction waits until the callback that removed the
// node has returned (the stage keeps removed nodes alive until the end of the current phase).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/blend.h"

namespace eng {

class Action;
class Renderer;
class Texture;
class TouchListener;
class KeyListener;
class Scene;

template <class T>
using Ref = std::shared_ptr<T>;

class Node : public std::enable_shared_from_this<Node> {
public:
    static Ref<Node> create();
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- tree ---
    // Adds at the given z-order; ties draw in insertion order.
    void addChild(const Ref<Node>& child, int zOrder = 0);
    void addChild(const Ref<Node>& child, int zOrder, int tag);
    // Detaches at once and stops the node's actions, timers and listeners (and its subtree's).
    void removeFromParent();
    void removeChild(Node* child);
    void removeAllChildren();
    Node* parent() const { return parent_; }
    // In drawing order (z-order, then insertion).
    const std::vector<Ref<Node>>& children() const;
    Node* childByTag(int tag) const;
    Node* childByName(const std::string& name) const;
    // Depth-first search of the whole subtree (this node included).
    Node* findByName(const std::string& name);
    // The scene this node is in, or null.
    Scene* scene() const;
    // True while the node is in a scene that the stage runs (or either scene of a fade).
    bool isRunning() const;

    // --- properties ---
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    float x() const { return position_.x; }
    float y() const { return position_.y; }
    Vec2 anchor() const { return anchor_; }
    void setAnchor(Vec2 a) { anchor_ = a; }
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s) { contentSize_ = s; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // The x scale; use scaleX/scaleY when they differ.
    float scale() const { return scaleX_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    // Degrees, positive clockwise.
    float rotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    int zOrder() const { return zOrder_; }
    // Re-sorts the node among its siblings.
    void setZOrder(int z);
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    const std::string& name() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // 0..255. Does not cascade to children.
    int opacity() const { return opacity_; }
    void setOpacity(int o);
    // Tint. Does not cascade to children.
    Color3B color() const { return color_; }
    void setColor(Color3B c) { color_ = c; }
    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }
    void setFlipX(bool f) { flipX_ = f; }
    void setFlipY(bool f) { flipY_ = f; }
    BlendFunc blendFunc() const { return blend_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }

    // --- geometry ---
    // translate(position) · rotate · scale · translate(−anchor · size); layers differ (see Layer).
    virtual Affine localToParent() const;
    Affine nodeToWorld() const;
    Affine worldToNode() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // The content rectangle under localToParent, as an axis-aligned box in the parent's space.
    Rect boundingBox() const;

    // --- actions ---
    // The node takes this instance; run a fresh action on each node.
    void runAction(const Ref<Action>& action);
    void stopAllActions();
    void stopAction(const Ref<Action>& action);
    // Unfinished and endless actions both count: the scenes use it as a busy flag.
    int numberOfRunningActions() const;

    // --- timers: call once after a delay, by key ---
    // Scheduling a key that is pending replaces it.
    void scheduleOnce(std::function<void()> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAll();

    // Per-frame update after actions (emitters use it; game scenes do not).
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }

    // --- input ---
    void addTouchListener(const Ref<TouchListener>& listener);
    void addKeyListener(const Ref<KeyListener>& listener);
    void removeListeners();
    const std::vector<Ref<TouchListener>>& touchListeners() const { return touchListeners_; }
    const std::vector<Ref<KeyListener>>& keyListeners() const { return keyListeners_; }

    // --- drawing ---
    // Draws this node's own content with the given node-to-target transform.
    virtual void draw(Renderer& renderer, const Affine& transform) { (void)renderer; (void)transform; }
    // Draws the subtree: children with z < 0, own content, the rest.
    virtual void visit(Renderer& renderer, const Affine& parentTransform);

    // For dumps: the class name ("Sprite", "Layer", or the game class) and picture name.
    virtual std::string className() const { return "Node"; }
    virtual std::string pictureName() const { return {}; }

    // Engine internals (stage, dispatcher).
    struct Internals;
    Internals& internals() { return *internals_; }
    const Internals& internals() const { return *internals_; }
    // When the node joins or leaves a scene the stage runs; overrides must call these.
    virtual void onEnter();
    virtual void onExit();

protected:
    Vec2 position_;
    Vec2 anchor_{0, 0};
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    int zOrder_ = 0;
    int tag_ = -1;
    std::string name_;
    bool visible_ = true;
    int opacity_ = 255;
    Color3B color_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_ = BlendFunc::normal();

    // Turn of the last rotation seen by localToParent, kept so steady nodes skip the trigonometry.
    void rotationTrig(float& c, float& s) const;

private:
    void sortChildren() const;
    mutable float trigRotation_ = 0, cos_ = 1, sin_ = 0;
    Node* parent_ = nullptr;
    mutable std::vector<Ref<Node>> children_;
    mutable bool childrenDirty_ = false;
    uint64_t orderOfArrival_ = 0;
    std::vector<Ref<TouchListener>> touchListeners_;
    std::vector<Ref<KeyListener>> keyListeners_;
    std::unique_ptr<Internals> internals_;
    friend class Stage;
};

// A picture by file name from the texture cache. Its content size is the picture's size; changing
// the picture takes the new picture's full size. Default anchor (0.5, 0.5).
class Sprite : public Node {
public:
    static Ref<Sprite> create(const std::string& picture);
    static Ref<Sprite> createWithTexture(const Ref<Texture>& texture, const std::string& name = {});
    // A picture the game wrote itself, by full path; never cached, empty when unreadable.
    static Ref<Sprite> createFromFile(const std::string& fullPath);
    Sprite();
    void setPicture(const std::string& picture);
    void setTexture(const Ref<Texture>& texture, const std::string& name = {});
    const Ref<Texture>& texture() const { return texture_; }
    const std::string& picture() const { return picture_; }

    void draw(Renderer& renderer, const Affine& transform) override;
    std::string className() const override { return "Sprite"; }
    std::string pictureName() const override { return picture_; }

private:
    Ref<Texture> texture_;
    std::string picture_;
};

// A full-window container. Content size = window size, anchor (0.5, 0.5), but its position names
// its lower-left corner: it scales and turns about the window centre.
class Layer : public Node {
public:
    static Ref<Layer> create();
    Layer();
    Affine localToParent() const override;
    std::string className() const override { return "Layer"; }
};

// A layer filled with one colour (its opacity is the colour's alpha).
class ColorLayer : public Layer {
public:
    static Ref<ColorLayer> create(Color4B color);
    static Ref<ColorLayer> create(Color4B color, float width, float height);
    void draw(Renderer& renderer, const Affine& transform) override;
    std::string className() const override { return "ColorLayer"; }
};

// The root of what the stage runs. A Scene is laid out like a Layer (so a banner squeeze scales it
// about the centre).
class Scene : public Layer {
public:
    static Ref<Scene> create();
    std::string className() const override { return "Scene"; }
};

}  // namespace eng
