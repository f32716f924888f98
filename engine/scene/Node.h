#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Time.h"

namespace engine {

class Action;
class KeyListener;
class TouchListener;
class DrawList;
struct ActionEntry;

// Every displayed object. Children are kept in draw order (local z ascending, ties by the
// order they were added). Removing a node always cleans up its whole subtree: actions,
// scheduled calls and listeners stop, and the parent's reference goes to the release pool so
// a node removed inside one of its own callbacks stays valid until the frame ends.
class Node : public Ref {
public:
    Node() = default;
    static Node* create();
    virtual bool init() { return true; }
    ~Node() override;

    // Tree.
    void add(Node* child, int z = 0);
    void add(Node* child, int z, int tag);
    void add(Node* child, int z, const std::string& name);
    void remove(Node* child);
    void removeByTag(int tag);
    void removeAll();
    void detach();  // removes this node from its parent

    Node* parent() const { return parent_; }
    Node* grandparent() const { return parent_ ? parent_->parent_ : nullptr; }
    template <class T>
    T* nearest() const {
        for (Node* n = parent_; n; n = n->parent_) {
            if (T* t = dynamic_cast<T*>(n)) return t;
        }
        return nullptr;
    }
    // The topmost ancestor (the scene when the node is in one).
    Node* root();
    std::vector<Node*> children() const { return children_; }  // a snapshot in draw order
    std::size_t childCount() const { return children_.size(); }
    // Found through an index by tag, not by walking the children; with several children of the
    // tag, the first in draw order.
    Node* childByTag(int tag) const;
    Node* childByName(const std::string& name) const;

    // Transform state. Rotation is in degrees, positive clockwise.
    Point position() const { return position_; }
    float x() const { return position_.x; }
    float y() const { return position_.y; }
    void setPosition(Point p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    void setX(float x) { position_.x = x; }
    void setY(float y) { position_.y = y; }
    Point anchor() const { return anchor_; }
    void setAnchor(Point a) { anchor_ = a; }
    float scale() const { return scaleX_; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float sx) { scaleX_ = sx; }
    void setScaleY(float sy) { scaleY_ = sy; }
    float rotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    // Opacity and tint are the node's own (never inherited) and read back exactly.
    std::uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    Color3B tint() const { return tint_; }
    virtual void setTint(Color3B tint) { tint_ = tint; }

    int tag() const { return tag_; }
    void setTag(int tag);
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int z() const { return z_; }
    void setZ(int z);
    float globalZ() const { return globalZ_; }
    void setGlobalZ(float z) { globalZ_ = z; }
    Ref* userObject() const { return userObject_.get(); }
    void setUserObject(Ref* object) { userObject_ = object; }

    Size size() const { return size_; }
    virtual void setSize(Size size) { size_ = size; }

    // Transforms. Local maps this node's space into its parent's; world goes through every
    // ancestor, the scene's own transform included.
    AffineTransform localTransform() const;
    AffineTransform toWorldTransform() const;
    AffineTransform toLocalTransform() const;
    Point toWorld(Point local) const;
    Point toLocal(Point world) const;
    // The axis-aligned bounds of the content rectangle in the parent's space.
    Rect box() const;
    // The one hit rule: the box in the parent's space contains the world point converted into
    // the parent's space. Ignores visibility and opacity; nothing under a zero scale is hit.
    bool isHit(Point world) const;

    // Actions.
    Action* run(Action* action);
    void stopActions();
    void stop(Action* action);
    void stopByTag(int tag);
    Action* actionByTag(int tag) const;
    // Unfinished actions, paused and not-yet-entered ones included.
    std::size_t actionCount() const;

    // Scheduled calls. Scheduling a key that is already scheduled replaces it.
    // `count` is the number of calls (kForever for no end); interval 0 means every frame.
    static constexpr std::uint32_t kForever = 0xFFFFFFFFu;
    void startUpdate();
    void stopUpdate();
    void callRepeating(const std::string& key, float interval, std::function<void(float)> fn,
                       std::uint32_t count = kForever, float delay = 0);
    void callOnce(const std::string& key, float delay, std::function<void(float)> fn);
    void cancelCall(const std::string& key);
    // Cancels every scheduled call and the per-frame update (not the actions, nor the engine's own
    // stepping of particles, skeletons and scroll views).
    void cancelAllCalls();
    bool hasCall(const std::string& key) const;
    virtual void update(float dt);

    // Pause: of this node alone (its actions, calls and listeners), or of the whole current subtree.
    void pause();
    void resume();
    void pauseTree();
    void resumeTree();
    bool isPaused() const { return paused_; }

    // True while the node is part of a scene that the director is running (or taking out).
    bool isAttached() const { return attached_; }

    // Runtime class name, for records and dumps.
    std::string className() const;

    // Emits this node's own draw commands (children are visited by the draw pass).
    virtual void draw(DrawList& list, const AffineTransform& world) const;
    // Around all of the children's commands (clipping brackets them).
    virtual void beginChildren(DrawList& list, const AffineTransform& world) const;
    virtual void endChildren(DrawList& list, const AffineTransform& world) const;

    // Listeners registered on this node (scene-graph priority).
    void listen(TouchListener* listener);
    void listen(KeyListener* listener);

protected:
    // Called when the node joins and leaves a running scene.
    virtual void onAttach() {}
    virtual void onDetach() {}
    // Whether the anchor places the node (true) or only serves as the pivot (layers, scenes).
    virtual bool anchorMovesPosition() const { return true; }
    // Engine nodes that simulate something (particles, skeletons, scroll views) step here,
    // before the game's per-frame updates.
    void startInternalStep();
    virtual void internalStep(float dt);

private:
    friend class ActionManager;
    friend class Director;
    friend class DrawPass;
    friend class InputDispatcher;

    void insertChild(Node* child);
    void attachTree();
    void detachTree();
    void cleanupTree();
    void takeOut(Node* child);
    static bool drawsBefore(const Node* a, const Node* b);
    void indexTag(Node* child);
    void unindexTag(Node* child);

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    // The children by tag; made when the first child is added.
    std::unique_ptr<std::unordered_map<int, std::vector<Node*>>> byTag_;
    Point position_;
    Point anchor_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    bool attached_ = false;
    bool paused_ = false;
    std::uint8_t opacity_ = 255;
    Color3B tint_;
    int tag_ = -1;
    int z_ = 0;
    float globalZ_ = 0;
    std::uint64_t rank_ = 0;
    std::string name_;
    RefPtr<Ref> userObject_;
    Size size_;
    std::vector<ActionEntry*> actionEntries_;
    // Set by the draw pass and read by input dispatch: the node's place in draw order.
    mutable std::uint64_t drawRank_ = 0;
};

}  // namespace engine
