/*
 * Stores only the local pose and works out world values by walking up the parents on each call, so
 * there is no cached matrix to refresh. World setters convert into the parent's space and end in
 * the local setters, which stamp the change. The hierarchy itself lives in the game objects: a
 * parent's child list or the scene's root list owns each object, and SetParent moves that
 * ownership. Two global counters let other code notice pose and tree changes by comparing numbers.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <atomic>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace engine {

YUVO_REGISTER(Transform) {}

namespace {
unsigned long long g_stampCounter = 0;
unsigned long long g_treeVersion = 0;
}  // namespace

// The counter is shared by all transforms, so a newer change has a higher stamp than any earlier
// one, whichever transform it was on.
void Transform::Touch() {
    stamp_ = ++g_stampCounter;
    if (tracksTree_) ++g_treeVersion;
}

unsigned long long Transform::treeVersion() { return g_treeVersion; }
void Transform::TouchTree() { ++g_treeVersion; }

// The highest stamp on the way to the root, so moving an ancestor counts as a change here. With an
// own stamp of 4 and a parent at 9 the result is 9.
unsigned long long Transform::changeStamp() const {
    unsigned long long s = 0;
    for (const Transform* t = this; t; t = t->parent()) s = std::max(s, t->stamp_);
    return s;
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Touch();
}

void Transform::SetLocalRotation(Quaternion q) {
    // Normalized on each store so that rounding errors do not build up over repeated rotations.
    localRotation_ = q.normalized();
    Touch();
}

void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    Touch();
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 m = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    // Each parent goes on the left, so a point passes through the local transform first and the
    // root's last.
    for (const Transform* p = parent(); p; p = p->parent())
        m = Matrix4x4::TRS(p->localPosition_, p->localRotation_, p->localScale_) * m;
    return m;
}

Vector3 Transform::position() const {
    Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 pos) {
    Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(pos) : pos);
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (const Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
    return q;
}

void Transform::SetRotation(Quaternion q) {
    Transform* p = parent();
    // The world rotation is parent * local, so the local one is the parent's inverse * q.
    SetLocalRotation(p ? Quaternion::Inverse(p->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

// Multiplies the scales axis by axis and ignores rotation: 2 under a parent of 3 gives 6. Under a
// rotated parent with uneven scale this is only an approximation.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent(); p; p = p->parent()) s = Vector3::Scale(p->localScale_, s);
    return s;
}

void Transform::Translate(Vector3 delta, Space space) {
    if (space == Space::Self) delta = TransformDirection(delta);
    SetPosition(position() + delta);
}

// Multiplying on the right turns about the object's own axes, on the left about the world axes.
void Transform::Rotate(Vector3 eulers, Space space) {
    Quaternion e = Quaternion::Euler(eulers);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * e);
    else
        SetRotation(e * rotation());
}

void Transform::Rotate(Vector3 axis, float angle, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
    else
        SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    // Turns the offset from the point, then the object itself by the same rotation. An object at
    // (1,0,0) turned 180 degrees about the y axis through the origin ends at (-1,0,0).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 d = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (d.sqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::parent() const {
    GameObject* p = gameObject() ? gameObject()->parent_ : nullptr;
    return p ? p->transform() : nullptr;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent()) t = t->parent();
    return const_cast<Transform*>(t);
}

int Transform::childCount() const { return static_cast<int>(gameObject()->children_.size()); }

Transform* Transform::GetChild(int index) const {
    auto& ch = gameObject()->children_;
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return ch[index]->transform();
}

// Descends one level per path part and takes the first child with that name; deeper objects are
// not searched. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (auto& ch : cur->gameObject()->children_)
            if (ch->name() == part) {
                next = ch->transform();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

// The list that owns this object. The scene is used only for an object without a parent.
std::vector<std::unique_ptr<GameObject>>& Transform::Siblings(Scene* scene) const {
    return parent() ? parent()->gameObject()->children_ : scene->roots_;
}

int Transform::GetSiblingIndex() const {
    GameObject* go = gameObject();
    auto& list = Siblings(go->scene());
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == go) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* go = gameObject();
    auto& list = Siblings(go->scene());
    int cur = GetSiblingIndex();
    // GetSiblingIndex also returns 0 when the object is not found, so the slot is checked before
    // anything is moved.
    if (cur >= static_cast<int>(list.size()) || list[cur].get() != go) return;
    std::unique_ptr<GameObject> self = std::move(list[cur]);
    list.erase(list.begin() + cur);
    // Clamped after the removal, so the index is the final position: in A, B, C, moving A to 2
    // gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(self));
    TouchTree();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = gameObject();
    if (newParent == parent()) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // The world pose must be read while the old parent is still linked.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    Scene* oldScene = go->scene();

    // Take the object out of its current list.
    std::unique_ptr<GameObject> self;
    auto& list = Siblings(oldScene);
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == go) {
            // Ownership is moved out before the erase; erasing the filled slot would destroy the
            // object.
            self = std::move(*it);
            list.erase(it);
            break;
        }
    if (!self) return;

    if (newParent) {
        go->parent_ = newParent->gameObject();
        // Only a root stores its scene; a child has null here.
        go->scene_ = nullptr;
        newParent->gameObject()->children_.push_back(std::move(self));
    } else {
        go->parent_ = nullptr;
        go->scene_ = oldScene;
        oldScene->roots_.push_back(std::move(self));
    }
    // Without this the local pose is kept, and the object shifts with its new parent.
    if (worldPositionStays) {
        Transform* p = parent();
        localPosition_ = p ? p->InverseTransformPoint(wp) : wp;
        localRotation_ = p ? (Quaternion::Inverse(p->rotation()) * wr).normalized() : wr;
        Vector3 ps = p ? p->lossyScale() : Vector3::one();
        // A world scale of 6 under a parent of 2 becomes 3. For a zero parent scale the world
        // value is kept, which avoids dividing by zero.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    Touch();
    TouchTree();
    // Runs last, so that it sees the new parent.
    World::Get().RefreshActive(go);
}

// Takes child 0 each time because SetParent removes it from the list; a rising index would skip
// every second child.
void Transform::DetachChildren() {
    while (childCount() > 0) GetChild(0)->SetParent(nullptr, true);
}

// A transform counts as a child of itself, which also makes SetParent refuse the object as its own
// parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == other) return true;
    return false;
}

}  // namespace engine
