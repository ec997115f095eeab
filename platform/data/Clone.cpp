// Copies of live objects through the type registry: the fields each component type registered, with
// references inside the copied tree moved to the copies.
#include <unordered_map>

#include "platform/data/Data.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeRegistry.h"

namespace Platform {
namespace {

// Copies in two passes that share copies_ and components_: CopyTree fills both, then CopyFields
// uses them. Running CopyFields before the tree is complete would leave references to later
// objects pointing at the originals.
class Cloner {
public:
    // First pass: the objects and components, unawoken inside the open construction.
    SceneObject* CopyTree(const SceneObject& original, Transform* parent) {
        SceneObject* copy = SceneObject::Create(original.Name(), parent);
        copy->layer = original.layer;
        copy->tag = original.tag;
        copy->SetActive(original.ActiveSelf());
        Transform& t = copy->GetTransform();
        const Transform& o = original.GetTransform();
        t.SetLocalPosition(o.LocalPosition());
        t.SetLocalRotation(o.LocalRotation());
        t.SetLocalScale(o.LocalScale());
        // Recorded so that Remap can turn a reference to the original object into one to its copy;
        // components are entered the same way below.
        copies_[&original] = copy;
        for (const auto& c : original.Components()) {
            if (c->IsDestroyed()) continue;
            const TypeInfo* type = TypeRegistry::Global().TypeOf(*c);
            // A component left out here gets no entry in copies_, so a reference to it from inside
            // the tree keeps pointing at the original component.
            if (!type || !type->IsCreatable()) {
                Log::Warning("Copying '{0}': {1} is not a registered type; the copy has none", original.Path(), c->TypeName());
                continue;
            }
            // The component is just created here. Its fields wait for the second pass, when the
            // components of later siblings and children exist too.
            Component* made = type->AddTo(*copy);
            copies_[c.get()] = made;
            components_.push_back({c.get(), made, type});
        }
        // Recurses once per level of the hierarchy, with the new transform as the parent, so the
        // children keep their order and local poses.
        for (const Transform* child : o.Children()) CopyTree(*child->GetSceneObject(), &t);
        return copy;
    }

    // Second pass, once every copy exists: the fields, so references can point forward.
    void CopyFields() {
        for (const Pending& p : components_) {
            p.copy->SetEnabled(p.original->Enabled());
            void* from = p.type->Self(*p.original);
            // Self gives the address the type's field offsets are taken from, which need not equal
            // the Component pointer.
            void* to = p.type->Self(*p.copy);
            for (const TypeInfo::FieldRef& f : p.type->AllFields()) {
                void* a = p.type->FieldAddress(from, f);
                void* b = p.type->FieldAddress(to, f);
                if (a && b) CopyValue(*f.field->type, a, b);
            }
        }
    }

private:
    // One component pair whose fields are still to be copied, with the type already looked up in
    // the first pass.
    struct Pending {
        Component* original;
        Component* copy;
        const TypeInfo* type;
    };

    // Anything not in the map is returned unchanged: null stays null, and an object outside the
    // copied tree stays shared between original and copy.
    Object* Remap(Object* o) const {
        auto it = copies_.find(o);
        return it == copies_.end() ? o : it->second;
    }

    // Copies one value of the registered type from a to b. Containers recurse down to plain
    // values, so a reference nested in an array of structs is remapped like a direct one.
    void CopyValue(const ValueType& type, void* a, void* b) {
        switch (type.kind) {
            case ValueKind::Bool: *static_cast<bool*>(b) = *static_cast<bool*>(a); break;
            case ValueKind::Int:
            case ValueKind::Enum: type.setInt(b, type.getInt(a)); break;
            case ValueKind::Float: type.setFloat(b, type.getFloat(a)); break;
            case ValueKind::String: *static_cast<std::string*>(b) = *static_cast<std::string*>(a); break;
            case ValueKind::Vec2: *static_cast<Vector2*>(b) = *static_cast<Vector2*>(a); break;
            case ValueKind::Vec2Int: *static_cast<Vector2Int*>(b) = *static_cast<Vector2Int*>(a); break;
            case ValueKind::Vec3: *static_cast<Vector3*>(b) = *static_cast<Vector3*>(a); break;
            case ValueKind::Vec4: *static_cast<Vector4*>(b) = *static_cast<Vector4*>(a); break;
            case ValueKind::Color: *static_cast<Color*>(b) = *static_cast<Color*>(a); break;
            case ValueKind::Rotation: *static_cast<Quaternion*>(b) = *static_cast<Quaternion*>(a); break;
            case ValueKind::Curve: *static_cast<AnimationCurve*>(b) = *static_cast<AnimationCurve*>(a); break;
            // Settings records are not part of the tree, so original and copy share the same
            // record.
            case ValueKind::RecordRef: type.setRef(b, type.getRef(a)); break;
            case ValueKind::ObjectRef:
            case ValueKind::ComponentRef: type.setRef(b, Remap(type.getRef(a))); break;
            case ValueKind::EventList: {
                auto* to = static_cast<EventList*>(b);
                // Calls the new component already holds, for example from its constructor, would
                // otherwise be kept and run besides the copied ones.
                to->ClearCalls();
                for (const EventList::Call& call : static_cast<EventList*>(a)->Calls()) {
                    EventArgument argument = call.argument;
                    // The argument is a local copy, so remapping it leaves the original's call
                    // alone. A record passed as an argument is not in the map and stays as it is.
                    if (argument.kind == ArgumentKind::Object) argument.objectValue.Reset(Remap(argument.objectValue.Get()));
                    if (call.object) to->AddObjectCall(dynamic_cast<SceneObject*>(Remap(call.object.Get())), call.method, argument);
                    else to->AddCall(dynamic_cast<Component*>(Remap(call.target.Get())), call.method, argument);
                }
                break;
            }
            case ValueKind::Array: {
                const std::size_t n = type.size(a);
                // When resize refuses the count, no elements are copied, since at(b, i) could then
                // reach beyond the destination.
                if (!type.resize(b, n)) break;
                for (std::size_t i = 0; i < n; ++i) CopyValue(*type.element, type.at(a, i), type.at(b, i));
                break;
            }
            case ValueKind::Struct:
                // A struct whose type is not registered has no known fields, so the copy keeps its
                // default values.
                if (const TypeInfo* st = TypeRegistry::Global().FindType(type.cppType))
                    for (const TypeInfo::FieldRef& f : st->AllFields()) {
                        void* fa = st->FieldAddress(a, f);
                        void* fb = st->FieldAddress(b, f);
                        if (fa && fb) CopyValue(*f.field->type, fa, fb);
                    }
                break;
        }
    }

    std::unordered_map<const Object*, Object*> copies_;
    std::vector<Pending> components_;
};

}  // namespace

// The open construction keeps the copies unawoken until EndConstruction, so Awake sees finished
// fields and the final pose.
SceneObject* Instantiate(const SceneObject& original, Transform* parent, const Vector3& position,
                         const Quaternion& rotation) {
    Engine& engine = *Engine::Current();
    engine.BeginConstruction();
    try {
        Cloner cloner;
        SceneObject* root = cloner.CopyTree(original, parent);
        cloner.CopyFields();
        // Replaces the local position and rotation CopyTree gave the root; its local scale stays
        // copied.
        root->GetTransform().SetPositionAndRotation(position, rotation);
        engine.EndConstruction();
        return root;
    } catch (...) {
        // Closes the construction on failure as well; leaving it open would hold back the
        // awakening of whatever is created next.
        engine.AbortConstruction();
        throw;
    }
}

}  // namespace Platform
