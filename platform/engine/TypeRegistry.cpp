/*
 * Keeps runtime descriptions of C++ types and enums, found by registered name or by type index.
 * Begin and BeginEnum return an entry for the caller to fill, and registering the same name and
 * type again clears and reuses the old entry. A type stores its base as a type index, which is
 * looked up in the registry on each walk; inherited fields, lazy members and casts to a base all
 * follow that chain. Check lists the references that do not resolve.
 */
#include "platform/engine/TypeRegistry.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace Platform {

namespace Detail {
// Arrays are judged by their innermost element: an array of arrays of Float is numeric, while an
// array without an element type is not.
bool IsNumericField(const ValueType& type) {
    if (type.kind == ValueKind::Int || type.kind == ValueKind::Float) return true;
    return type.kind == ValueKind::Array && type.element && IsNumericField(*type.element);
}
}  // namespace Detail

std::string_view SettingsRecord::TypeName() const {
    if (const TypeInfo* t = TypeRegistry::Global().TypeOf(*this)) return t->Name();
    return Detail::ShortTypeNameCached(typeid(*this));
}

// ---- EnumInfo ----

const std::string* EnumInfo::NameOf(std::int64_t value) const {
    // When two names share a value, the first registered wins. The pointer refers into the entry's
    // list, which BeginEnum clears on a repeated registration.
    for (const auto& entry : values)
        if (entry.second == value) return &entry.first;
    return nullptr;
}

// On failure the output value is left untouched.
bool EnumInfo::ValueOf(std::string_view member, std::int64_t& value) const {
    for (const auto& entry : values)
        if (entry.first == member) {
            value = entry.second;
            return true;
        }
    return false;
}

// ---- TypeInfo ----

void TypeInfo::Reset() {
    // The void index stands for "no base". Name, category and type are not cleared here because
    // Begin writes them straight afterwards.
    baseType_ = typeid(void);
    toBase_ = nullptr;
    self_ = nullptr;
    addTo_ = nullptr;
    createRecord_ = nullptr;
    fields_.clear();
    lazies_.clear();
    methods_.clear();
}

const TypeInfo* TypeInfo::Base() const {
    // Null therefore has two meanings, no base at all or a base that is not registered; Check
    // tells them apart by looking at baseType_.
    if (baseType_ == std::type_index(typeid(void)) || registry_ == nullptr) return nullptr;
    return registry_->FindType(baseType_);
}

bool TypeInfo::IsA(const TypeInfo& base) const {
    // Bounded walk: a registration mistake must not hang a lookup.
    int guard = 0;
    for (const TypeInfo* t = this; t && guard < 64; t = t->Base(), ++guard)
        if (t == &base) return true;
    return false;
}

std::vector<TypeInfo::FieldRef> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    // Collected from derived to base, then read backwards, so base fields come first: for C
    // deriving from B deriving from A, the order is A, B, C. The cap of 64 ends the walk if the
    // base links form a loop.
    for (const TypeInfo* t = this; t && chain.size() < 64; t = t->Base()) chain.push_back(t);
    std::vector<FieldRef> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& f : (*it)->fields_) out.push_back({&f, *it});
    return out;
}

// Searches from the derived type upwards, so a field hides one of the same name in a base.
TypeInfo::FieldRef TypeInfo::FindField(std::string_view name) const {
    int guard = 0;
    for (const TypeInfo* t = this; t && guard < 64; t = t->Base(), ++guard)
        for (const FieldInfo& f : t->fields_)
            if (f.name == name) return {&f, t};
    return {};
}

// The pointer must be to an object of exactly this described type. It is converted one base at a
// time, because a base part may lie at a different address than the whole object, and the field's
// accessor expects a pointer to the type that declares it.
void* TypeInfo::FieldAddress(void* self, const FieldRef& field) const {
    const TypeInfo* t = this;
    int guard = 0;
    while (t && t != field.declaring && guard < 64) {
        if (!t->toBase_) return nullptr;
        self = t->toBase_(self);
        t = t->Base();
        ++guard;
    }
    // Reached with a mismatch when the chain ended or the limit was hit before the declaring type,
    // so the field does not belong to this type.
    if (t != field.declaring) return nullptr;
    return field.field->address(self);
}

std::vector<TypeInfo::LazyRef> TypeInfo::AllLazyMembers() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t && chain.size() < 64; t = t->Base()) chain.push_back(t);
    std::vector<LazyRef> out;
    // Base members come first here too, so FillLazyMembers sets them before those of derived
    // types.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const LazyMember& l : (*it)->lazies_) out.push_back({&l, *it});
    return out;
}

Component* TypeInfo::AddTo(SceneObject& object) const {
    if (!addTo_) throw InvalidOperationException("Type '" + name_ + "' is abstract or not a component and cannot be created");
    return addTo_(object);
}

std::unique_ptr<SettingsRecord> TypeInfo::CreateRecord() const {
    if (!createRecord_)
        throw InvalidOperationException("Type '" + name_ + "' is abstract or not a settings record and cannot be created");
    return createRecord_();
}

// ---- TypeRegistry ----

TypeRegistry::TypeRegistry() = default;
TypeRegistry::~TypeRegistry() = default;

TypeRegistry& TypeRegistry::Global() {
    // Built on the first call, so it is ready even for code that registers types during static
    // initialization.
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Begin(std::string name, std::type_index type, TypeCategory category) {
    if (name.empty()) throw InvalidOperationException("A registered type needs a name");
    auto byName = byName_.find(name);
    auto byType = byType_.find(type);
    // Names and types must match one to one. Both checks come before any change, so a refused
    // registration leaves the registry as it was.
    if (byName != byName_.end() && byName->second->cppType_ != type)
        throw InvalidOperationException("Type name '" + name + "' is already registered for another type");
    if (byType != byType_.end() && byType->second->name_ != name)
        throw InvalidOperationException("Type '" + name + "' is already registered as '" + byType->second->name_ + "'");
    TypeInfo* info;
    if (byName != byName_.end()) {
        // The entry is reused in place, so TypeInfo pointers held elsewhere stay valid and see the
        // new contents; FieldInfo pointers into the cleared lists do not.
        info = byName->second;
        info->Reset();
    } else {
        // Each entry has its own allocation, so the raw pointers in both maps survive growth of
        // the vector.
        types_.push_back(std::make_unique<TypeInfo>());
        info = types_.back().get();
        // The name is copied here because it is moved into the entry further down.
        byName_.emplace(name, info);
        byType_.emplace(type, info);
    }
    info->registry_ = this;
    info->name_ = std::move(name);
    info->category_ = category;
    info->cppType_ = type;
    return *info;
}

EnumInfo& TypeRegistry::BeginEnum(std::string name, std::type_index type) {
    if (name.empty()) throw InvalidOperationException("A registered enum needs a name");
    auto byName = enumsByName_.find(name);
    auto byType = enumsByType_.find(type);
    if (byName != enumsByName_.end() && byName->second->cppType != type)
        throw InvalidOperationException("Enum name '" + name + "' is already registered for another type");
    if (byType != enumsByType_.end() && byType->second->name != name)
        throw InvalidOperationException("Enum '" + name + "' is already registered as '" + byType->second->name + "'");
    if (byName != enumsByName_.end()) {
        // Only the values are cleared, since the checks above have shown that the name and type
        // already match.
        byName->second->values.clear();
        return *byName->second;
    }
    enums_.push_back(std::make_unique<EnumInfo>());
    EnumInfo* info = enums_.back().get();
    info->name = name;
    info->cppType = type;
    enumsByName_.emplace(std::move(name), info);
    enumsByType_.emplace(type, info);
    return *info;
}

const TypeInfo* TypeRegistry::FindType(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindType(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// Uses the object's dynamic type and needs an exact match: an unregistered class gives null even
// when its base is registered.
const TypeInfo* TypeRegistry::TypeOf(const Object& object) const { return FindType(std::type_index(typeid(object))); }

const EnumInfo* TypeRegistry::FindEnum(std::string_view name) const {
    auto it = enumsByName_.find(std::string(name));
    return it == enumsByName_.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
    auto it = enumsByType_.find(type);
    return it == enumsByType_.end() ? nullptr : it->second;
}

// A registered type counts as its own base, and an unknown name on either side gives false.
bool TypeRegistry::IsA(std::string_view type, std::string_view base) const {
    const TypeInfo* t = FindType(type);
    const TypeInfo* b = FindType(base);
    return t && b && t->IsA(*b);
}

std::vector<const TypeInfo*> TypeRegistry::Types() const {
    std::vector<const TypeInfo*> out;
    out.reserve(types_.size());
    // Entries are only appended, so this is the order of first registration; registering again
    // keeps the old place.
    for (const auto& t : types_) out.push_back(t.get());
    return out;
}

std::vector<Component*> TypeRegistry::FindObjectsOfType(const TypeInfo& type, bool includeInactive) const {
    std::vector<Platform::Component*> all;
    std::vector<Platform::Component*> out;
    // Only components can be found this way, so other categories return an empty list without
    // asking the engine.
    if (type.Category() != TypeCategory::Component) return out;
    Engine::Current()->FindObjectsOfType(all, includeInactive);
    for (Platform::Component* c : all)
        if (type.IsInstance(*c)) out.push_back(c);
    return out;
}

// The caller's find function decides where to look for each target. A component whose exact type
// is not registered is left alone.
void TypeRegistry::FillLazyMembers(Platform::Component& component,
                                   const std::function<Platform::Component*(const TypeInfo&)>& find) const {
    const TypeInfo* type = TypeOf(component);
    if (!type) return;
    for (const TypeInfo::LazyRef& lazy : type->AllLazyMembers()) {
        void* self = lazy.declaring->Self(component);
        if (!self) continue;
        const TypeInfo* target = FindType(lazy.member->targetType);
        Platform::Component* found = target ? find(*target) : nullptr;
        // A result of the wrong type is dropped before it reaches the setter.
        if (found && !target->IsInstance(*found)) found = nullptr;
        // Runs even when nothing was found, so the setter receives null instead of being skipped.
        lazy.member->set(self, found);
    }
}

namespace {
// Appends one message for each unresolved reference and leaves the other value kinds unchecked.
void CheckValue(const TypeRegistry& reg, const ValueType& v, const std::string& where, std::vector<std::string>& out) {
    switch (v.kind) {
        case ValueKind::Enum:
            if (!reg.FindEnum(v.cppType)) out.push_back(where + ": its enum type is not registered");
            break;
        case ValueKind::Struct: {
            const TypeInfo* t = reg.FindType(v.cppType);
            // Being registered is not enough: a component or settings record under the same C++
            // type is reported as well.
            if (!t || t->Category() != TypeCategory::Struct)
                out.push_back(where + ": its plain record type is not registered with Struct<T>()");
            break;
        }
        case ValueKind::RecordRef:
        case ValueKind::ComponentRef:
            if (!reg.FindType(v.targetType)) out.push_back(where + ": the referenced type is not registered");
            break;
        case ValueKind::Array:
            // The element is checked under the same label, so a fault deep in nested arrays is
            // reported against the field itself.
            if (v.element) CheckValue(reg, *v.element, where, out);
            break;
        default:
            break;
    }
}
}  // namespace

// Collects every problem instead of stopping at the first. Call it once registration is complete,
// since a base or target that has yet to be registered is reported as missing.
std::vector<std::string> TypeRegistry::Check() const {
    std::vector<std::string> out;
    for (const auto& t : types_) {
        if (t->baseType_ != std::type_index(typeid(void)) && !t->Base())
            out.push_back("Type '" + t->name_ + "': its base type is not registered");
        // Needs a base that resolves, so one type gets either this message or the one above, not
        // both.
        if (t->baseType_ != std::type_index(typeid(void)) && t->Base() && t->Base()->category_ != t->category_)
            out.push_back("Type '" + t->name_ + "': its base is a different kind of type");
        for (const FieldInfo& f : t->fields_) CheckValue(*this, *f.type, "Field '" + t->name_ + "." + f.name + "'", out);
        for (const LazyMember& l : t->lazies_)
            if (!FindType(l.targetType)) out.push_back("Lazy member '" + t->name_ + "." + l.name + "': its type is not registered");
    }
    return out;
}

}  // namespace Platform
