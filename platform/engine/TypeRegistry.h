#pragma once
// The type registry: component, settings-record and plain-record types by name, with their bases,
// serialisable fields, enums, editor ranges, lazy members and methods callable by name.
// Nothing here knows a file format; the data layer (platform/data) reads and writes through it.
//
// A subsystem registers its types in one function, called once by every executable:
//
//   void RegisterCarTypes(TypeRegistry& reg) {
//       reg.Enum<CarParameter>("CarParameter").Value("MaxSpeed", CarParameter::MaxSpeed);
//       reg.Record<CarConfig>("CarConfig")
//           .Field("carName", &CarConfig::carName)
//           .Field("maxSpeed", &CarConfig::maxSpeed).Range(0, 300)
//           .Field("league", &CarConfig::league);                    // CarLeague*: a record reference
//       reg.Component<CarEngine>("CarEngine").Base<ZellCache>()
//           .Field("maxRpm", &CarEngine::maxRpm).Range(0, 20000)
//           .Method("TrySpeedUp", &CarEngine::TrySpeedUp);
//   }
//
// Field types: bool, integers (up to 64-bit signed), float, double, std::string, registered enums,
// Vector2, Vector2Int, Vector3, Vector4, Color, Quaternion (data give Euler angles), AnimationCurve,
// EventList, std::vector<E> and std::array<E, N> of any of these, registered plain records (Struct),
// T* to a settings record type, Ref<SceneObject> and Ref<T> to a component type.
// Registering a type again under the same name replaces its description (tests register freely).
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/AnimationCurve.h"  // Required for: curve fields
#include "platform/engine/Component.h"
#include "platform/engine/Errors.h"
#include "platform/engine/EventList.h"  // Required for: editor event list fields
#include "platform/engine/Math.h"       // Required for: vector, colour and quaternion fields
#include "platform/engine/Methods.h"    // Required for: Method() registers with ComponentMethods
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"  // Required for: component factories attach to objects

namespace Platform {

class TypeRegistry;

// Base of settings records: game-wide data loaded once by name (Resources::Load) and kept for the
// process. Not in any scene; records are never destroyed while the process runs.
class SettingsRecord : public Object {
public:
    ~SettingsRecord() override = default;
    // The registered type name, or the class name when the type is not registered.
    std::string_view TypeName() const;
    // Path below the resources folder, without ".json" ("GameplaySettings", "Cars/Mustang"); empty
    // for records made in code.
    const std::string& ResourcePath() const { return resourcePath_; }
    void SetResourcePath(std::string path) { resourcePath_ = std::move(path); }

private:
    std::string resourcePath_;
};

enum class ValueKind : std::uint8_t {
    Bool,
    Int,
    Float,
    String,
    Enum,
    Vec2,
    Vec2Int,
    Vec3,
    Vec4,
    Color,
    Rotation,  // a Quaternion; data give Euler angles in degrees
    Curve,
    EventList,
    Array,         // std::vector (resizable) or std::array (fixed size)
    Struct,        // a registered plain record stored inline
    RecordRef,     // T* to a settings record
    ObjectRef,     // Ref<SceneObject>
    ComponentRef,  // Ref<T> to a component
};

// How a C++ value type is stored, so code that does not know the type can read and write it.
// One instance per C++ type: Detail::ValueTypeOf<M>(). Pointers are to the value itself.
struct ValueType {
    ValueKind kind = ValueKind::Bool;
    std::type_index cppType = typeid(void);
    // Int and Enum: conversions through 64 bits and the bounds the C++ type can hold.
    std::int64_t (*getInt)(const void*) = nullptr;
    void (*setInt)(void*, std::int64_t) = nullptr;
    std::int64_t intMin = 0;
    std::int64_t intMax = 0;
    // Float (float or double).
    double (*getFloat)(const void*) = nullptr;
    void (*setFloat)(void*, double) = nullptr;
    // Array: element type; size; resize (false for a fixed-size array); element address.
    const ValueType* element = nullptr;
    std::size_t fixedSize = 0;  // std::array's N; 0 for a resizable list
    std::size_t (*size)(const void*) = nullptr;
    bool (*resize)(void*, std::size_t) = nullptr;
    void* (*at)(void*, std::size_t) = nullptr;
    // References: the target type; setRef returns false (and changes nothing) when `object` is not one.
    std::type_index targetType = typeid(void);
    Object* (*getRef)(const void*) = nullptr;
    bool (*setRef)(void*, Object*) = nullptr;
};

// A serialisable field of a registered type.
struct FieldInfo {
    std::string name;
    const ValueType* type = nullptr;
    // From a pointer to the declaring type (as void*) to the field.
    std::function<void*(void*)> address;
    // Editor range, both ends included: a value outside it in data is an error. Numbers (and lists of
    // numbers) only.
    bool hasRange = false;
    double min = 0;
    double max = 0;
    bool hidden = false;  // kept in data, not shown by inspectors
    bool minMax = false;  // a Vector2 read as a (min, max) range
};

// A component member filled when its object is created by a scene-wide lookup of its type (the runtime
// skeleton decides how: see TypeRegistry::FillLazyMembers).
struct LazyMember {
    std::string name;
    std::type_index targetType = typeid(void);
    std::function<void(void* owner, Component* value)> set;  // value is of targetType, or null
    std::function<Component*(void* owner)> get;
};

struct EnumInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    std::vector<std::pair<std::string, std::int64_t>> values;  // in registration order
    // Member name of a value, or nullptr when it has none.
    const std::string* NameOf(std::int64_t value) const;
    // Value of a member name; false when there is no such member.
    bool ValueOf(std::string_view member, std::int64_t& value) const;
};

enum class TypeCategory : std::uint8_t { Component, Record, Struct };

class TypeInfo {
public:
    // A field together with the type that declares it (this type or a base).
    struct FieldRef {
        const FieldInfo* field = nullptr;
        const TypeInfo* declaring = nullptr;
        explicit operator bool() const { return field != nullptr; }
    };
    struct LazyRef {
        const LazyMember* member = nullptr;
        const TypeInfo* declaring = nullptr;
    };

    const std::string& Name() const { return name_; }
    TypeCategory Category() const { return category_; }
    std::type_index CppType() const { return cppType_; }
    // The registered base type, or nullptr (Component and SettingsRecord themselves are not registered).
    const TypeInfo* Base() const;
    // True for this type and every type derived from it.
    bool IsA(const TypeInfo& base) const;
    // Abstract types can be bases and reference targets but cannot be created from data.
    bool IsCreatable() const { return addTo_ != nullptr || createRecord_ != nullptr || category_ == TypeCategory::Struct; }

    const std::vector<FieldInfo>& OwnFields() const { return fields_; }
    // Own and inherited fields, the base's first.
    std::vector<FieldRef> AllFields() const;
    // An own or inherited field by name; empty FieldRef when none.
    FieldRef FindField(std::string_view name) const;
    // Address of the field inside `self` (a pointer to this type, as void*).
    void* FieldAddress(void* self, const FieldRef& field) const;

    std::vector<LazyRef> AllLazyMembers() const;
    // Method names registered with Method(), own ones only.
    const std::vector<std::string>& Methods() const { return methods_; }

    // Components and records: a pointer to this type inside `object` (as void*), or nullptr when
    // `object` is not of this type.
    void* Self(Object& object) const { return self_ ? self_(object) : nullptr; }
    bool IsInstance(const Object& object) const { return self_ && self_(const_cast<Object&>(object)) != nullptr; }
    // Components: adds a default-constructed one to `object`, awoken as AddComponent does (not awoken
    // while the engine is constructing). Throws InvalidOperationException for an abstract type.
    Component* AddTo(SceneObject& object) const;
    // Records: a new default-constructed record. Throws InvalidOperationException for an abstract type.
    std::unique_ptr<SettingsRecord> CreateRecord() const;

private:
    friend class TypeRegistry;
    template <class T>
    friend class TypeBuilder;
    void Reset();

    const TypeRegistry* registry_ = nullptr;
    std::string name_;
    TypeCategory category_ = TypeCategory::Struct;
    std::type_index cppType_ = typeid(void);
    std::type_index baseType_ = typeid(void);
    void* (*toBase_)(void*) = nullptr;
    void* (*self_)(Object&) = nullptr;
    Component* (*addTo_)(SceneObject&) = nullptr;
    std::unique_ptr<SettingsRecord> (*createRecord_)() = nullptr;
    std::vector<FieldInfo> fields_;
    std::vector<LazyMember> lazies_;
    std::vector<std::string> methods_;
};

namespace Detail {
template <class T>
struct VectorTraits : std::false_type {};
template <class E, class A>
struct VectorTraits<std::vector<E, A>> : std::true_type {
    using Element = E;
};
template <class T>
struct ArrayTraits : std::false_type {};
template <class E, std::size_t N>
struct ArrayTraits<std::array<E, N>> : std::true_type {
    using Element = E;
    static constexpr std::size_t kSize = N;
};
template <class T>
struct RefTraits : std::false_type {};
template <class T>
struct RefTraits<Ref<T>> : std::true_type {
    using Target = T;
};
template <class>
inline constexpr bool kAlwaysFalse = false;

template <class M>
const ValueType& ValueTypeOf();

template <class M>
ValueType MakeValueType() {
    ValueType v;
    v.cppType = typeid(M);
    if constexpr (std::is_same_v<M, bool>) {
        v.kind = ValueKind::Bool;
    } else if constexpr (std::is_enum_v<M>) {
        using U = std::underlying_type_t<M>;
        static_assert(sizeof(U) < 8 || std::is_signed_v<U>, "enum fields hold at most 63-bit unsigned values");
        v.kind = ValueKind::Enum;
        v.getInt = [](const void* p) { return static_cast<std::int64_t>(static_cast<U>(*static_cast<const M*>(p))); };
        v.setInt = [](void* p, std::int64_t x) { *static_cast<M*>(p) = static_cast<M>(static_cast<U>(x)); };
        v.intMin = static_cast<std::int64_t>(std::numeric_limits<U>::min());
        v.intMax = static_cast<std::int64_t>(std::numeric_limits<U>::max());
    } else if constexpr (std::is_integral_v<M>) {
        static_assert(sizeof(M) < 8 || std::is_signed_v<M>, "integer fields hold at most 63-bit unsigned values");
        v.kind = ValueKind::Int;
        v.getInt = [](const void* p) { return static_cast<std::int64_t>(*static_cast<const M*>(p)); };
        v.setInt = [](void* p, std::int64_t x) { *static_cast<M*>(p) = static_cast<M>(x); };
        v.intMin = static_cast<std::int64_t>(std::numeric_limits<M>::min());
        v.intMax = static_cast<std::int64_t>(std::numeric_limits<M>::max());
    } else if constexpr (std::is_floating_point_v<M>) {
        v.kind = ValueKind::Float;
        v.getFloat = [](const void* p) { return static_cast<double>(*static_cast<const M*>(p)); };
        v.setFloat = [](void* p, double x) { *static_cast<M*>(p) = static_cast<M>(x); };
    } else if constexpr (std::is_same_v<M, std::string>) {
        v.kind = ValueKind::String;
    } else if constexpr (std::is_same_v<M, Vector2>) {
        v.kind = ValueKind::Vec2;
    } else if constexpr (std::is_same_v<M, Vector2Int>) {
        v.kind = ValueKind::Vec2Int;
    } else if constexpr (std::is_same_v<M, Vector3>) {
        v.kind = ValueKind::Vec3;
    } else if constexpr (std::is_same_v<M, Vector4>) {
        v.kind = ValueKind::Vec4;
    } else if constexpr (std::is_same_v<M, Color>) {
        v.kind = ValueKind::Color;
    } else if constexpr (std::is_same_v<M, Quaternion>) {
        v.kind = ValueKind::Rotation;
    } else if constexpr (std::is_same_v<M, AnimationCurve>) {
        v.kind = ValueKind::Curve;
    } else if constexpr (std::is_same_v<M, EventList>) {
        v.kind = ValueKind::EventList;
    } else if constexpr (VectorTraits<M>::value) {
        using E = typename VectorTraits<M>::Element;
        static_assert(!std::is_same_v<E, bool>, "use std::vector<char> or std::vector<int>: vector<bool> has no element addresses");
        v.kind = ValueKind::Array;
        v.element = &ValueTypeOf<E>();
        v.size = [](const void* p) { return static_cast<const M*>(p)->size(); };
        v.resize = [](void* p, std::size_t n) {
            static_cast<M*>(p)->resize(n);
            return true;
        };
        v.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<M*>(p))[i]; };
    } else if constexpr (ArrayTraits<M>::value) {
        using E = typename ArrayTraits<M>::Element;
        v.kind = ValueKind::Array;
        v.element = &ValueTypeOf<E>();
        v.fixedSize = ArrayTraits<M>::kSize;
        v.size = [](const void*) { return ArrayTraits<M>::kSize; };
        v.resize = [](void*, std::size_t n) { return n == ArrayTraits<M>::kSize; };
        v.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<M*>(p))[i]; };
    } else if constexpr (RefTraits<M>::value) {
        using T = typename RefTraits<M>::Target;
        static_assert(std::is_same_v<T, SceneObject> || std::is_base_of_v<Component, T>,
                      "Ref fields point to a SceneObject or a component type");
        v.kind = std::is_same_v<T, SceneObject> ? ValueKind::ObjectRef : ValueKind::ComponentRef;
        v.targetType = typeid(T);
        v.getRef = [](const void* p) -> Object* { return static_cast<const M*>(p)->Get(); };
        v.setRef = [](void* p, Object* o) {
            if (o == nullptr) {
                static_cast<M*>(p)->Reset();
                return true;
            }
            T* t = dynamic_cast<T*>(o);
            if (t == nullptr) return false;
            static_cast<M*>(p)->Reset(t);
            return true;
        };
    } else if constexpr (std::is_pointer_v<M>) {
        using T = std::remove_cv_t<std::remove_pointer_t<M>>;
        static_assert(std::is_base_of_v<SettingsRecord, T>,
                      "raw pointer fields point to settings records; use Ref<T> for objects and components");
        v.kind = ValueKind::RecordRef;
        v.targetType = typeid(T);
        v.getRef = [](const void* p) -> Object* { return const_cast<T*>(*static_cast<const M*>(p)); };
        v.setRef = [](void* p, Object* o) {
            if (o == nullptr) {
                *static_cast<M*>(p) = nullptr;
                return true;
            }
            T* t = dynamic_cast<T*>(o);
            if (t == nullptr) return false;
            *static_cast<M*>(p) = t;
            return true;
        };
    } else if constexpr (std::is_class_v<M>) {
        static_assert(std::is_default_constructible_v<M>, "plain record fields need a default constructor");
        v.kind = ValueKind::Struct;
    } else {
        static_assert(kAlwaysFalse<M>, "this field type cannot be serialised");
    }
    return v;
}

template <class M>
const ValueType& ValueTypeOf() {
    static const ValueType type = MakeValueType<M>();
    return type;
}

bool IsNumericField(const ValueType& type);
}  // namespace Detail

// Describes one type; returned by TypeRegistry::Component/Record/Struct. Each call applies to the type,
// Range/Hidden/MinMax to the field added last.
template <class T>
class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(&registry), info_(&info) {}

    // Declares the registered base type B (T must derive from it); B's fields and lazy members are inherited.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>: T must derive from B");
        info_->baseType_ = typeid(B);
        info_->toBase_ = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        return *this;
    }

    // A serialisable field; `member` may be declared by T or by one of its (unregistered) bases.
    template <class M, class C>
    TypeBuilder& Field(std::string name, M C::*member) {
        static_assert(!std::is_function_v<M>, "Field takes a data member; use Method for member functions");
        static_assert(std::is_base_of_v<C, T>, "Field: the member must belong to T or a base of T");
        FieldInfo f;
        f.name = std::move(name);
        f.type = &Detail::ValueTypeOf<M>();
        f.address = [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); };
        AddField(std::move(f));
        return *this;
    }
    // Editor range of the last field, both ends included; numbers and lists of numbers only.
    TypeBuilder& Range(double min, double max) {
        SetRange(min, max);
        return *this;
    }
    // The last field is kept in data but not shown by inspectors.
    TypeBuilder& Hidden() {
        LastField().hidden = true;
        return *this;
    }
    // The last field (a Vector2) is a (min, max) range: data may give {"min": a, "max": b}.
    TypeBuilder& MinMax() {
        SetMinMax();
        return *this;
    }

    // A component member (Ref<X> or X*, X a component type) filled at creation by a scene lookup.
    template <class M, class C>
    TypeBuilder& Lazy(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "Lazy: the member must belong to T or a base of T");
        LazyMember l;
        l.name = std::move(name);
        if constexpr (Detail::RefTraits<M>::value) {
            using X = typename Detail::RefTraits<M>::Target;
            static_assert(std::is_base_of_v<Platform::Component, X>, "Lazy members point to components");
            l.targetType = typeid(X);
            l.set = [member](void* self, Platform::Component* c) { (static_cast<T*>(self)->*member).Reset(dynamic_cast<X*>(c)); };
            l.get = [member](void* self) -> Platform::Component* { return (static_cast<T*>(self)->*member).Get(); };
        } else {
            static_assert(std::is_pointer_v<M>, "Lazy members are Ref<X> or X*");
            using X = std::remove_pointer_t<M>;
            static_assert(std::is_base_of_v<Platform::Component, X>, "Lazy members point to components");
            l.targetType = typeid(X);
            l.set = [member](void* self, Platform::Component* c) { static_cast<T*>(self)->*member = dynamic_cast<X*>(c); };
            l.get = [member](void* self) -> Platform::Component* { return static_cast<T*>(self)->*member; };
        }
        info_->lazies_.push_back(std::move(l));
        return *this;
    }

    // Makes a parameterless method callable by name (Invoke, editor event lists).
    template <class C>
    TypeBuilder& Method(std::string name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<Platform::Component, T>,
                      "Method: component types only, with a method of T or a base of T");
        ComponentMethods::Register<T>(name, static_cast<void (T::*)()>(fn));
        AddMethodName(std::move(name));
        return *this;
    }
    // Makes a method of one argument (bool, int, float, std::string, or a pointer to a scene object,
    // a component or a settings record type) callable by editor event lists, which pass the value set
    // in data.
    template <class C, class A>
    TypeBuilder& Method(std::string name, void (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<Platform::Component, T>,
                      "Method: component types only, with a method of T or a base of T");
        ComponentMethods::Register<T, A>(name, static_cast<void (T::*)(A)>(fn));
        AddMethodName(std::move(name));
        return *this;
    }

private:
    void AddField(FieldInfo f);
    void AddMethodName(std::string name) {
        if (std::find(info_->methods_.begin(), info_->methods_.end(), name) == info_->methods_.end())
            info_->methods_.push_back(std::move(name));
    }
    FieldInfo& LastField();
    void SetRange(double min, double max);
    void SetMinMax();

    TypeRegistry* registry_;
    TypeInfo* info_;
};

template <class E>
class EnumBuilder {
public:
    explicit EnumBuilder(EnumInfo& info) : info_(&info) {}
    // One member; data may name it or give its integer value.
    EnumBuilder& Value(std::string name, E value) {
        info_->values.emplace_back(std::move(name),
                                   static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value)));
        return *this;
    }

private:
    EnumInfo* info_;
};

class TypeRegistry {
public:
    TypeRegistry();
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // The process-wide registry the data layer, Component::TypeName and inspectors use.
    static TypeRegistry& Global();

    // A component type (derived from Component). Abstract types register without a factory.
    template <class T>
    TypeBuilder<T> Component(std::string name) {
        static_assert(std::is_base_of_v<Platform::Component, T>, "Component<T>: T must derive from Component");
        TypeInfo& info = Begin(std::move(name), typeid(T), TypeCategory::Component);
        info.self_ = [](Object& o) -> void* { return dynamic_cast<T*>(&o); };
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.addTo_ = [](SceneObject& o) -> Platform::Component* { return o.AddComponent<T>(); };
        return TypeBuilder<T>(*this, info);
    }
    // A settings record type (derived from SettingsRecord).
    template <class T>
    TypeBuilder<T> Record(std::string name) {
        static_assert(std::is_base_of_v<SettingsRecord, T>, "Record<T>: T must derive from SettingsRecord");
        TypeInfo& info = Begin(std::move(name), typeid(T), TypeCategory::Record);
        info.self_ = [](Object& o) -> void* { return dynamic_cast<T*>(&o); };
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.createRecord_ = []() -> std::unique_ptr<SettingsRecord> { return std::make_unique<T>(); };
        return TypeBuilder<T>(*this, info);
    }
    // A plain record stored inline in its owner (a sub-record of a settings record, a list element).
    template <class T>
    TypeBuilder<T> Struct(std::string name) {
        static_assert(std::is_class_v<T> && std::is_default_constructible_v<T> && !std::is_base_of_v<Object, T>,
                      "Struct<T>: a default-constructible class that is not an engine object");
        TypeInfo& info = Begin(std::move(name), typeid(T), TypeCategory::Struct);
        return TypeBuilder<T>(*this, info);
    }
    // An enum type; its members by name follow with Value().
    template <class E>
    EnumBuilder<E> Enum(std::string name) {
        static_assert(std::is_enum_v<E>, "Enum<E>: E must be an enum");
        return EnumBuilder<E>(BeginEnum(std::move(name), typeid(E)));
    }

    // Types by registered name or C++ type; nullptr when not registered.
    const TypeInfo* FindType(std::string_view name) const;
    const TypeInfo* FindType(std::type_index type) const;
    template <class T>
    const TypeInfo* TypeOf() const {
        return FindType(typeid(T));
    }
    // The registered type of an object's dynamic type; nullptr when that exact class is not registered.
    const TypeInfo* TypeOf(const Object& object) const;
    const EnumInfo* FindEnum(std::string_view name) const;
    const EnumInfo* FindEnum(std::type_index type) const;
    // True when both names are registered and `type` is `base` or derives from it.
    bool IsA(std::string_view type, std::string_view base) const;
    // Every registered type, in registration order.
    std::vector<const TypeInfo*> Types() const;

    // Components of `type` (derived types match) in the active and kept-objects scenes, depth first in
    // hierarchy order, as Engine::FindObjectsOfType.
    std::vector<Platform::Component*> FindObjectsOfType(const TypeInfo& type, bool includeInactive = false) const;
    // Sets every lazy member of `component` (own and inherited) to find(member's type); `find` may
    // create what it returns. Members whose type is not registered are set to null.
    void FillLazyMembers(Platform::Component& component,
                         const std::function<Platform::Component*(const TypeInfo&)>& find) const;
    // Registration mistakes (a base, plain-record or enum type used but not registered; a reference to
    // an unregistered type). Empty when all is well; executables log these at start.
    std::vector<std::string> Check() const;

private:
    TypeInfo& Begin(std::string name, std::type_index type, TypeCategory category);
    EnumInfo& BeginEnum(std::string name, std::type_index type);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::vector<std::unique_ptr<EnumInfo>> enums_;
    std::unordered_map<std::string, EnumInfo*> enumsByName_;
    std::unordered_map<std::type_index, EnumInfo*> enumsByType_;
};

template <class T>
void TypeBuilder<T>::AddField(FieldInfo f) {
    for (auto& existing : info_->fields_)
        if (existing.name == f.name) {
            existing = std::move(f);  // re-registration replaces
            return;
        }
    info_->fields_.push_back(std::move(f));
}
template <class T>
FieldInfo& TypeBuilder<T>::LastField() {
    if (info_->fields_.empty()) throw InvalidOperationException("Range/Hidden/MinMax need a Field before them");
    return info_->fields_.back();
}
template <class T>
void TypeBuilder<T>::SetRange(double min, double max) {
    FieldInfo& f = LastField();
    if (!Detail::IsNumericField(*f.type))
        throw InvalidOperationException("Range on field '" + f.name + "' of '" + info_->Name() +
                                        "': only numbers and lists of numbers have ranges");
    if (min > max) throw InvalidOperationException("Range on field '" + f.name + "': min is above max");
    f.hasRange = true;
    f.min = min;
    f.max = max;
}
template <class T>
void TypeBuilder<T>::SetMinMax() {
    FieldInfo& f = LastField();
    if (f.type->kind != ValueKind::Vec2)
        throw InvalidOperationException("MinMax on field '" + f.name + "': only Vector2 fields are ranges");
    f.minMax = true;
}

}  // namespace Platform
