/*
 * Stores only local position, rotation and scale, and derives world values on each call by walking
 * the parent links, so nothing needs invalidating when an ancestor moves, but a query costs time
 * in proportion to depth. World setters convert through the parent and write local fields. The
 * tree itself belongs to the GameObjects, whose child lists or scene roots own them through
 * unique_ptr. Changes to order and parent therefore go through detail::Lifecycle, which moves that
 * ownership between lists.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/detail/scene_access.h"
#include "engine/core/detail/world.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

Transform::Transform() { lifecycle_ = false; }

Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {
    lifecycle_ = false;
}

Transform* Transform::parent() const {
    GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
    return p ? p->transform() : nullptr;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return const_cast<Transform*>(t);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 m = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    // Each ancestor multiplies on the left: with parent P and grandparent G the result is G * P *
    // local, so a point is taken through the nearest space first.
    for (const Transform* p = parent(); p; p = p->parent())
        m = Matrix4x4::TRS(p->localPosition_, p->localRotation_, p->localScale_) * m;
    return m;
}

Vector3 Transform::position() const {
    Transform* p = parent();
    // The local position is already in the parent's space, so this object's own rotation and scale
    // play no part; a root's local position is its world position.
    return p ? p->localToWorldMatrix().multiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::setPosition(Vector3 world) {
    Transform* p = parent();
    localPosition_ = p ? p->worldToLocalMatrix().multiplyPoint3x4(world) : world;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    // The ancestor goes on the left because quaternion products apply the right factor first.
    for (const Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
    return q;
}

void Transform::setRotation(Quaternion world) {
    Transform* p = parent();
    // Solves parent * local = world for local, which is why the inverse stands on the left.
    localRotation_ = p ? Quaternion::Inverse(p->rotation()) * world : world;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent(); p; p = p->parent()) s = Vector3::Scale(p->localScale_, s);
    return s;
}

void Transform::translate(Vector3 delta, Space relativeTo) {
    // Self turns the delta by the world rotation only, so no scale stretches it; in both cases the
    // distance is in world units.
    if (relativeTo == Space::Self)
        setPosition(position() + transformDirection(delta));
    else
        setPosition(position() + delta);
}

void Transform::rotate(Vector3 eulerDeg, Space relativeTo) {
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    // The world case goes through setRotation to be converted back to a local value.
    Quaternion q = Quaternion::Euler(eulerDeg);
    if (relativeTo == Space::Self)
        localRotation_ = localRotation_ * q;
    else
        setRotation(q * rotation());
}

void Transform::rotateAround(Vector3 point, Vector3 axis, float deg) {
    Quaternion q = Quaternion::AngleAxis(deg, axis);
    // The offset is taken before anything moves. An object at (3,0,0) turned 180 degrees about y
    // around (1,0,0) has offset (2,0,0), which becomes (-2,0,0), so it lands at (-1,0,0).
    Vector3 offset = position() - point;
    setPosition(point + q * offset);
    setRotation(q * rotation());
}

int Transform::childCount() const { return static_cast<int>(gameObject()->childObjects().size()); }

Transform* Transform::getChild(int index) const {
    const auto& kids = gameObject()->childObjects();
    if (index < 0 || index >= static_cast<int>(kids.size())) {
        Log::error("\"" + name() + "\" has no child at index " + std::to_string(index));
        return nullptr;
    }
    return kids[static_cast<std::size_t>(index)]->transform();
}

// The result is a snapshot of the list, so callers may change the hierarchy while looping over it.
std::vector<Transform*> Transform::children() const {
    std::vector<Transform*> out;
    for (const auto& c : gameObject()->childObjects()) out.push_back(c->transform());
    return out;
}

// Descends one path part at a time. For "A/B" the first pass takes "A" and sets start to 2, the
// second takes "B" and sets start to 4, past the end, which stops the loop.
Transform* Transform::find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Transform* t = this;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view part = path.substr(start, slash - start);
        start = slash + 1;
        // Empty parts are skipped, so "/A" and "A//B" work like "A" and "A/B"; a trailing slash
        // ends the search here.
        if (part.empty()) {
            if (slash >= path.size()) break;
            continue;
        }
        const Transform* next = nullptr;
        // The first child with a matching name wins and the search never backtracks to a later
        // sibling of the same name.
        for (const auto& c : t->gameObject()->childObjects())
            if (c->name() == part) {
                next = c->transform();
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    // A path made only of slashes never descends, and counts as not found.
    return t == this ? nullptr : const_cast<Transform*>(t);
}

bool Transform::isChildOf(const Transform* ancestor) const {
    if (!ancestor) return false;
    for (const Transform* t = this; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

namespace {

const std::vector<std::unique_ptr<GameObject>>& siblingsOf(const GameObject* g) {
    return g->parent() ? g->parent()->childObjects() : SceneAccess::roots(*g->scene());
}

}  // namespace

// Position in the owning list; 0 is also the answer if the list does not hold the object.
int Transform::getSiblingIndex() const {
    const auto& list = siblingsOf(gameObject());
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == gameObject()) return static_cast<int>(i);
    return 0;
}

void Transform::setSiblingIndex(int index) { detail::Lifecycle::setSiblingIndex(gameObject(), index); }

void Transform::setAsLastSibling() {
    setSiblingIndex(static_cast<int>(siblingsOf(gameObject()).size()) - 1);
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    detail::Lifecycle::reparent(this, newParent, worldPositionStays);
}

void Transform::detachChildren() {
    // Loops over the copy from children(), since each successful setParent takes an entry out of
    // the live list.
    for (Transform* c : children()) c->setParent(nullptr, true);
}

namespace detail {

// The index is the final position, counted after removal: in [A, B, C], moving A to 2 first leaves
// [B, C], then gives [B, C, A]. Out-of-range values are clamped, so a negative one means first.
void Lifecycle::setSiblingIndex(GameObject* g, int index) {
    auto& list = g->parent_ ? g->parent_->children_ : SceneAccess::roots(*g->scene_);
    auto it = std::find_if(list.begin(), list.end(), [g](const auto& p) { return p.get() == g; });
    if (it == list.end()) return;
    int count = static_cast<int>(list.size());
    index = std::clamp(index, 0, count - 1);
    // Ownership is taken out before the erase; otherwise erasing the entry would destroy the
    // object.
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    list.insert(list.begin() + index, std::move(owned));
}

void Lifecycle::reparent(Transform* t, Transform* newParent, bool worldPositionStays) {
    GameObject* g = t->gameObject_;
    GameObject* np = newParent ? newParent->gameObject_ : nullptr;
    // Setting the current parent again changes nothing, not even the sibling order.
    if (np == g->parent_) return;
    if (g->destroying_ || (np && np->destroying_)) {
        Log::warning("setParent: \"" + g->name_ + "\" or its new parent is being destroyed; not moved");
        return;
    }
    // Refuses a cycle. As isChildOf counts the object itself, this also stops an object becoming
    // its own parent.
    if (np && newParent->isChildOf(t)) {
        Log::error("setParent: \"" + np->name_ + "\" is inside \"" + g->name_ + "\"; not moved");
        return;
    }
    // World values depend on the present ancestors, so they are read before the object is
    // detached.
    Vector3 wp = t->position();
    Quaternion wr = t->rotation();
    Vector3 ws = t->lossyScale();
    std::unique_ptr<GameObject> owned = detachFromOwner(g);
    if (!owned) return;
    if (np) {
        g->parent_ = np;
        if (g->scene_ != np->scene_) setSceneOf(g, np->scene_);
        np->children_.push_back(std::move(owned));
    } else {
        g->parent_ = nullptr;
        // An object without a parent stays in its current scene, as the last root.
        SceneAccess::roots(*g->scene_).push_back(std::move(owned));
    }
    if (worldPositionStays) {
        // These setters convert through parent(), so they must run after the new link is in place.
        t->setPosition(wp);
        t->setRotation(wr);
        if (np) {
            // Divides out the new parent's scale: a world scale of 6 under a parent of 2 gives a
            // local 3. Where the parent's component is 0 no quotient exists, and the local value
            // is kept.
            Vector3 ps = newParent->lossyScale();
            t->localScale_ = {ps.x != 0.0f ? ws.x / ps.x : t->localScale_.x,
                              ps.y != 0.0f ? ws.y / ps.y : t->localScale_.y,
                              ps.z != 0.0f ? ws.z / ps.z : t->localScale_.z};
        } else {
            t->localScale_ = ws;
        }
    }
    refreshHierarchy(g);
}

}  // namespace detail
}  // namespace engine
