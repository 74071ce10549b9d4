/*
 * Walks and edits the tree of scene objects. A pose is stored relative to the parent, so world
 * values are computed on demand by climbing the m_Parent links, and setting a world position or
 * rotation first converts it into the parent's space. SetParent moves the shared owning pointer
 * from one child or root list to another, then refreshes the cached active flags and hands a
 * change of activity to LifecycleAccess, as SetActive does. VisitTree gives a depth-first walk
 * that the visitor can cut short.
 */
#include <algorithm>

#include "platform/core/engine_impl.h"
#include "platform/log.h"

namespace lumen {

// ---- Transform ----

Transform* Transform::parent() const {
    return m_Owner.m_Parent ? &m_Owner.m_Parent->transform() : nullptr;
}

size_t Transform::childCount() const { return m_Owner.m_Children.size(); }

Transform* Transform::GetChild(size_t index) const {
    if (index >= m_Owner.m_Children.size()) {
        log::Error("Transform child index out of range: ", index, " of ", m_Owner.m_Children.size(),
                   " on ", m_Owner.name());
        return nullptr;
    }
    return &m_Owner.m_Children[index]->transform();
}

Transform* Transform::Find(std::string_view childName) const {
    for (const auto& c : m_Owner.m_Children)
        if (c->IsAlive() && c->name() == childName) return &c->transform();
    return nullptr;
}

// The climb starts at m_Owner itself, so an object counts as its own child. SetParent relies on
// this to refuse an object as its own parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const SceneObject* o = &m_Owner; o; o = o->m_Parent)
        if (o == &other.m_Owner) return true;
    return false;
}

Quat Transform::rotation() const {
    Quat q = m_LocalRotation;
    // Ancestors multiply from the left, giving root * ... * parent * own. Quaternion products do
    // not commute, so the other order would give a different rotation.
    for (const SceneObject* p = m_Owner.m_Parent; p; p = p->m_Parent) q = p->transform().m_LocalRotation * q;
    return q;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = m_LocalScale;
    for (const SceneObject* p = m_Owner.m_Parent; p; p = p->m_Parent) s = Vec3::Scale(p->transform().m_LocalScale, s);
    return s;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = local;
    for (const SceneObject* o = &m_Owner; o; o = o->m_Parent) {
        // Scale, then rotate, then translate, one level at a time going up. With scale 2, no
        // rotation and position (5, 0, 0), local (1, 0, 0) becomes (7, 0, 0);
        // InverseTransformPoint takes off the 5 and then halves.
        const Transform& t = o->transform();
        p = t.m_LocalRotation.Rotate(Vec3::Scale(t.m_LocalScale, p)) + t.m_LocalPosition;
    }
    return p;
}

// An axis whose divisor is almost zero yields 0 instead of infinity or NaN, so a flattened axis
// loses its coordinate but does not spoil later sums.
static Vec3 SafeDivide(Vec3 v, Vec3 s) {
    auto d = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : 0.0f; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Undo each level from the root down to this object.
    std::vector<const Transform*> chain;
    for (const SceneObject* o = &m_Owner; o; o = o->m_Parent) chain.push_back(&o->transform());
    Vec3 p = world;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform& t = **it;
        p = SafeDivide(t.m_LocalRotation.Inverse().Rotate(p - t.m_LocalPosition), t.m_LocalScale);
    }
    return p;
}

Vec3 Transform::position() const {
    return m_Owner.m_Parent ? m_Owner.m_Parent->transform().TransformPoint(m_LocalPosition) : m_LocalPosition;
}

void Transform::SetPosition(Vec3 world) {
    Assign(m_LocalPosition, m_Owner.m_Parent ? m_Owner.m_Parent->transform().InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
    // World rotation is parent * local, so the parent's inverse has to go on the left to leave
    // local alone.
    Assign(m_LocalRotation, m_Owner.m_Parent ? m_Owner.m_Parent->transform().rotation().Inverse() * world : world);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    SceneObject& self = m_Owner;
    SceneObject* target = newParent ? &newParent->m_Owner : nullptr;
    if (target == self.m_Parent) return;
    if (target && target->transform().IsChildOf(*this)) {
        log::Error("SetParent would make ", self.name(), " its own ancestor; ignored");
        return;
    }
    // Read the world pose before m_Parent changes: it is computed through the old ancestors, which
    // are out of reach afterwards.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = self.activeInHierarchy();

    // Take the owning pointer out of the old container.
    std::shared_ptr<SceneObject> holder;
    auto take = [&](std::vector<std::shared_ptr<SceneObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &self; });
        if (it != list.end()) {
            // This copy keeps the object alive once its list entry is erased; otherwise the erase
            // could drop the last owner in mid-move.
            holder = *it;
            list.erase(it);
        }
    };
    if (self.m_Parent) take(self.m_Parent->m_Children);
    else if (self.m_Scene) take(self.m_Scene->m_Roots);
    if (!holder) {
        log::Error("SetParent: ", self.name(), " is not in a scene");
        return;
    }
    self.m_Parent = target;
    ++m_Version;
    ++scene_detail::PoseChanges::Get();
    detail::StructureChanged();
    if (target) {
        target->m_Children.push_back(std::move(holder));
        LifecycleAccess::SetScene(self, target->m_Scene);
    } else {
        Scene* s = self.m_Scene ? self.m_Scene : CurrentImpl().ActiveScene();
        s->m_Roots.push_back(std::move(holder));
        LifecycleAccess::SetScene(self, s);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // The new local scale is the old world scale over the new parent's: 6 under a parent of 3
        // becomes 2. A parent axis near 0 gives 0.
        const Vec3 parentScale = target ? target->transform().lossyScale() : Vec3::One();
        Assign(m_LocalScale, SafeDivide(worldScale, parentScale));
    }
    // Until this refresh the cached flags still describe the old parent. Callbacks follow only
    // when the effective state really differs, and not while the object is being built.
    self.RefreshHierarchy();
    const bool nowActive = self.activeInHierarchy();
    if (!self.m_Building && wasActive != nowActive) {
        if (nowActive) LifecycleAccess::Activate(self);
        else LifecycleAccess::Deactivate(self);
    }
}

// ---- SceneObject ----

SceneObject::SceneObject(std::string name) : m_Name(std::move(name)) {}
SceneObject::~SceneObject() = default;

void SceneObject::RefreshHierarchy() {
    // Reads the parent's cached flag, so a parent must be up to date before its children; the
    // recursion keeps that order.
    m_ActiveInHierarchy = m_ActiveSelf && (!m_Parent || m_Parent->m_ActiveInHierarchy);
    for (auto& child : m_Children) child->RefreshHierarchy();
}

void SceneObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    if (!IsAlive()) {
        log::Error("SetActive on a destroyed object: ", m_Name);
        return;
    }
    const bool parentActive = !m_Parent || m_Parent->activeInHierarchy();
    m_ActiveSelf = active;
    detail::StructureChanged();
    RefreshHierarchy();
    // Under an inactive parent the object is inactive both before and after, so there is no change
    // to announce. An object being built is not activated here either.
    if (m_Building || !parentActive) return;
    if (active) LifecycleAccess::Activate(*this);
    else LifecycleAccess::Deactivate(*this);
}

void SceneObject::Attach(std::shared_ptr<Component> c) { LifecycleAccess::AttachComponent(*this, std::move(c)); }

namespace {
// Parent first, children in order; false once the visitor asked to stop. Recursive, so that a
// walk (most are over an object with no children at all) allocates nothing; trees are shallow.
bool Visit(SceneObject& o, bool includeInactive, const std::function<bool(SceneObject&)>& visit) {
    // A skipped object takes its whole subtree with it, yet returns true so that its siblings are
    // still visited. Testing activeSelf alone is enough below the start, because an inactive
    // parent has already ended the descent.
    if (!o.IsAlive() || (!includeInactive && !o.activeSelf())) return true;
    if (!visit(o)) return false;
    // The children as they stand once the object itself was visited: by index and up to that
    // count, since a visitor deeper down may add more (they wait for the next walk).
    const auto& children = o.children();
    const size_t count = children.size();
    for (size_t i = 0; i < count && i < children.size(); ++i)
        if (!Visit(*children[i], includeInactive, visit)) return false;
    return true;
}
}  // namespace

void SceneObject::VisitTree(bool includeInactive, const std::function<bool(SceneObject&)>& visit) const {
    Visit(*const_cast<SceneObject*>(this), includeInactive, visit);
}

// ---- Component ----

Transform& Component::transform() const { return m_Object->transform(); }

void Component::SetEnabled(bool enabled) { LifecycleAccess::EnableComponent(*this, enabled); }


}  // namespace lumen
