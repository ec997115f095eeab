/*
 * Converts between JSON and typed memory, steered by the type registry. Text goes through Parse
 * into a document, then ReadFields and ReadValue recurse over the registered fields; WriteFields,
 * WriteValue and Dump make the way back. Errors leave as a DataLoadError built from a Site, which
 * grows by one field part at each level. Two static tables outlive single loads, one for the Euler
 * angles files gave and one for object ids, so that saving a loaded scene repeats what was in its
 * file. Objects must exist before fields that refer to them are read.
 */
#include "platform/data/FieldIO.h"

#include <fmt/format.h>  // Required for: messages and number formatting

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>  // Required for: telling a directory from a file
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "platform/data/Resources.h"

namespace Platform::Data::Detail {

namespace {

const TypeRegistry& Registry() { return TypeRegistry::Global(); }
double Shortest(float f);

// Returns an extended copy, so the caller's site stays usable for the next field. "calls" with
// "[2]" gives "calls[2]", and adding "method" gives "calls[2].method"; an index takes no dot.
Site WithField(const Site& site, const std::string& part) {
    Site s = site;
    if (s.field.empty())
        s.field = part;
    else if (!part.empty() && part[0] == '[')
        s.field += part;
    else
        s.field += "." + part;
    return s;
}

// Used for error text only. A registered name is preferred; an object reference still gets a
// readable name without one.
std::string TargetName(const ValueType& type) {
    if (const TypeInfo* t = Registry().FindType(type.targetType)) return t->Name();
    if (type.kind == ValueKind::ObjectRef) return "SceneObject";
    return "an unregistered type";
}

// Both ends are allowed values. A null field, or one without a range, sets no limit. The test is
// made on the double from the file, before any rounding to the field's type.
void CheckRange(const FieldInfo* field, double value, const Site& site) {
    if (field && field->hasRange && (value < field->min || value > field->max))
        Fail(site, fmt::format("{} is outside the editor range [{}, {}]", value, field->min, field->max));
}

double ReadNumber(const Json& j, const Site& site) {
    if (!j.is_number()) Fail(site, "expected a number, found " + DescribeJson(j));
    return j.get<double>();
}

// The limit is tested first because converting a double beyond the float range is undefined. Tiny
// values may still round to zero.
float ReadFloat(const Json& j, const Site& site) {
    double d = ReadNumber(j, site);
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        Fail(site, fmt::format("{} is too large for a float", d));
    return static_cast<float>(d);
}

// Accepts the three ways the parser stores a number and gives back a signed 64-bit value; the
// callers narrow it to their own type.
std::int64_t ReadInteger(const Json& j, const Site& site) {
    // Tested before is_number_integer, which is also true for unsigned numbers. A value above the
    // signed maximum would otherwise turn negative in the conversion.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            Fail(site, fmt::format("{} is too large for an integer", u));
        return static_cast<std::int64_t>(u);
    }
    if (j.is_number_integer()) return j.get<std::int64_t>();
    if (j.is_number_float()) {
        // "3.0" in a hand-edited file means 3; "3.5" is a mistake.
        double d = j.get<double>();
        // The bound lies just under 2^63, about 9.223e18, so the cast cannot overflow. A file
        // value of 1e3 passes and gives 1000.
        if (std::trunc(d) == d && std::fabs(d) < 9.2e18) return static_cast<std::int64_t>(d);
        Fail(site, fmt::format("expected an integer, found {}", d));
    }
    Fail(site, "expected an integer, found " + DescribeJson(j));
}

template <std::size_t N>
std::array<float, N> ReadFloats(const Json& j, const Site& site, const char* what) {
    // The count must match exactly: a 3-vector given two numbers is an error and is not filled up
    // with zeros.
    if (!j.is_array() || j.size() != N) Fail(site, fmt::format("expected {} as an array of {} numbers, found {}", what, N, DescribeJson(j)));
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = ReadFloat(j[i], site);
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Text is read as hexadecimal bytes scaled to 0..1. Array components are taken as they are, with
// no limit to that range, so brighter colours are possible.
Color ReadColor(const Json& j, const Site& site) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha begins at 1 and is replaced only by the 9-character form.
            float c[4] = {0, 0, 0, 1};
            bool ok = true;
            // Walks the digit pairs after '#'. "#FF8000" has size 7, so i runs over 0, 1 and 2 and
            // gives 1, 128/255 (about 0.502) and 0.
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                int hi = HexDigit(s[1 + i * 2]);
                int lo = HexDigit(s[2 + i * 2]);
                // A bad digit just clears the flag, so it ends in the same message as a wrong
                // length.
                if (hi < 0 || lo < 0) ok = false;
                else c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) return {c[0], c[1], c[2], c[3]};
        }
        Fail(site, "expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"");
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        Fail(site, "expected a colour as [r, g, b], [r, g, b, a] or \"#RRGGBB\", found " + DescribeJson(j));
    Color c;
    c.r = ReadFloat(j[0], site);
    c.g = ReadFloat(j[1], site);
    c.b = ReadFloat(j[2], site);
    c.a = j.size() == 4 ? ReadFloat(j[3], site) : 1.0f;
    return c;
}

// Takes the short array form or the named form. Parts not given keep the defaults of Keyframe, so
// [0, 1] sets no tangents.
Keyframe ReadKey(const Json& j, const Site& site) {
    Keyframe k;
    if (j.is_array()) {
        if (j.size() != 2 && j.size() != 4) Fail(site, "expected a key as [time, value] or [time, value, inTangent, outTangent]");
        k.time = ReadFloat(j[0], site);
        k.value = ReadFloat(j[1], site);
        if (j.size() == 4) {
            k.inTangent = ReadFloat(j[2], site);
            k.outTangent = ReadFloat(j[3], site);
        }
        return k;
    }
    if (!j.is_object()) Fail(site, "expected a key as an object or an array, found " + DescribeJson(j));
    // Unknown names are refused, since a misspelt tangent would otherwise quietly keep its
    // default.
    for (const auto& [name, v] : j.items()) {
        if (name == "time") k.time = ReadFloat(v, WithField(site, name));
        else if (name == "value") k.value = ReadFloat(v, WithField(site, name));
        else if (name == "inTangent") k.inTangent = ReadFloat(v, WithField(site, name));
        else if (name == "outTangent") k.outTangent = ReadFloat(v, WithField(site, name));
        else Fail(WithField(site, name), "unknown key of a curve key (time, value, inTangent, outTangent)");
    }
    return k;
}

// The reference points into j, so it is valid as long as the document is; callers here use it
// while the document is still being read.
const std::string& RequireString(const Json& j, const Site& site, const char* what) {
    if (!j.is_string()) Fail(site, fmt::format("expected {} as a string, found {}", what, DescribeJson(j)));
    return j.get_ref<const std::string&>();
}

// The value an event-list call passes to a method taking `signature`'s argument.
EventArgument ReadArgument(const Json* j, const ComponentMethods::Signature& signature, const std::string& method,
                           const Site& site, const Resolver& resolver) {
    // A null j means that the call had no "argument" key, which differs from a key holding JSON
    // null: the latter is an empty reference for an object argument and an error for a method
    // without one.
    EventArgument a;
    a.kind = signature.argument;
    if (signature.argument == ArgumentKind::None) {
        if (j) Fail(site, "'" + method + "' takes no argument");
        return a;
    }
    if (!j) {
        const char* what = signature.argument == ArgumentKind::Bool    ? "a bool"
                           : signature.argument == ArgumentKind::Int   ? "an int"
                           : signature.argument == ArgumentKind::Float ? "a float"
                           : signature.argument == ArgumentKind::String ? "a string"
                                                                        : "an object reference";
        Fail(site, "'" + method + "' takes " + what + ": the call needs \"argument\"");
    }
    switch (signature.argument) {
        case ArgumentKind::Bool:
            if (!j->is_boolean()) Fail(site, "expected true or false, found " + DescribeJson(*j));
            a.boolValue = j->get<bool>();
            break;
        case ArgumentKind::Int: {
            std::int64_t v = ReadInteger(*j, site);
            // Checked in 64 bits before narrowing, so 3000000000 is reported and does not wrap to
            // a negative number.
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                Fail(site, fmt::format("{} does not fit a 32-bit integer", v));
            a.intValue = static_cast<int>(v);
            break;
        }
        case ArgumentKind::Float: a.floatValue = ReadFloat(*j, site); break;
        case ArgumentKind::String: a.stringValue = RequireString(*j, site, "text"); break;
        case ArgumentKind::Object: {
            // Leaves objectValue empty, so the method is called with no object.
            if (j->is_null()) break;
            // The method's declared argument type decides how the text is read: a path to a
            // settings record or an id within this file.
            const TypeInfo* target = Registry().FindType(signature.objectType);
            if (target && target->Category() == TypeCategory::Record) {
                const std::string& path = RequireString(*j, site, "a settings record reference (a resource path)");
                SettingsRecord* record = nullptr;
                // A failure inside the record's own file is reported again at this site, so the
                // message names both the referring field and the cause.
                try {
                    record = Resources::LoadOrThrow(path, *target);
                } catch (const DataLoadError& e) {
                    Fail(site, "the record '" + path + "' cannot be loaded: " + e.what());
                }
                if (!record) Fail(site, "dangling reference: there is no record '" + path + "' (resources/" + path + ".json)");
                a.objectValue.Reset(record);
                break;
            }
            if (!resolver.SceneReferencesAllowed()) Fail(site, "settings records cannot refer to scene objects or components");
            const std::string& id = RequireString(*j, site, "a reference (an id)");
            Object* found = resolver.FindId(id);
            if (!found) Fail(site, "dangling reference: no object or component with id '" + id + "' in this file");
            // The declared type is handled from the exact to the general: an object, any
            // component, anything at all through Object, or else one registered type.
            if (signature.objectType == std::type_index(typeid(SceneObject))) {
                if (!dynamic_cast<SceneObject*>(found)) Fail(site, "id '" + id + "' is a component; the method takes an object");
            } else if (signature.objectType == std::type_index(typeid(Component))) {
                if (!dynamic_cast<Component*>(found)) Fail(site, "id '" + id + "' is an object; the method takes a component");
            } else if (signature.objectType != std::type_index(typeid(Object))) {
                if (!target) Fail(site, "the method's argument type is not registered");
                // The id of an object may stand for a component on it; the first one of the wanted
                // type, in component order, is taken.
                if (auto* o = dynamic_cast<SceneObject*>(found)) {
                    found = nullptr;
                    for (const auto& c : o->Components())
                        if (target->IsInstance(*c)) {
                            found = c.get();
                            break;
                        }
                    if (!found) Fail(site, "object '" + id + "' has no component of type " + target->Name());
                } else if (!target->IsInstance(*found)) {
                    auto* c = dynamic_cast<Component*>(found);
                    Fail(site, "id '" + id + "' is a " + std::string(c ? c->TypeName() : "?") + ", not a " + target->Name());
                }
            }
            a.objectValue.Reset(found);
            break;
        }
        case ArgumentKind::None: break;
    }
    return a;
}

// Reads the calls in file order and checks target, method and argument while loading, so a wrong
// name is reported with its position and not met when the event fires.
void ReadEventList(const Json& j, EventList& list, const Site& site, const Resolver& resolver) {
    if (!j.is_array()) Fail(site, "expected an event list as an array of calls, found " + DescribeJson(j));
    // Calls from the file replace those the list had, and are not appended to defaults or to an
    // earlier load.
    list.ClearCalls();
    for (std::size_t i = 0; i < j.size(); ++i) {
        Site s = WithField(site, fmt::format("[{}]", i));
        const Json& call = j[i];
        if (!call.is_object())
            Fail(s, "expected a call as {\"target\": id, \"component\": type, \"method\": name, \"argument\": value}");
        // Null means the key was absent. The keys may come in any order, so they are gathered
        // first and interpreted after the loop.
        const Json* target = nullptr;
        const Json* component = nullptr;
        const Json* method = nullptr;
        const Json* argument = nullptr;
        for (const auto& [name, v] : call.items()) {
            if (name == "target") target = &v;
            else if (name == "component") component = &v;
            else if (name == "method") method = &v;
            else if (name == "argument") argument = &v;
            else Fail(WithField(s, name), "unknown key of a call (target, component, method, argument)");
        }
        if (!target || !method) Fail(s, "a call needs \"target\" and \"method\"");
        const std::string& id = RequireString(*target, WithField(s, "target"), "the target id");
        const std::string& methodName = RequireString(*method, WithField(s, "method"), "the method name");
        Object* found = resolver.FindId(id);
        if (!found) Fail(WithField(s, "target"), "dangling reference: no object or component with id '" + id + "' in this file");
        Component* c = dynamic_cast<Component*>(found);
        const TypeInfo* type = nullptr;
        // "component" is needed to reach a component through the id of its object. When the id
        // already names a component it is optional and serves as a check.
        if (component) {
            const std::string& typeName = RequireString(*component, WithField(s, "component"), "the component type");
            type = Registry().FindType(typeName);
            if (!type || type->Category() != TypeCategory::Component)
                Fail(WithField(s, "component"), "unknown component type '" + typeName + "'");
        }
        if (auto* o = dynamic_cast<SceneObject*>(found)) {
            if (!type) {
                // A method of the object itself.
                const EventList::ObjectMethod* m = EventList::FindObjectMethod(methodName);
                if (!m) {
                    std::string names;
                    // Lists the valid names, so the message can be acted on without looking into
                    // the code.
                    for (const auto& om : EventList::ObjectMethods()) names += (names.empty() ? "" : ", ") + std::string(om.name);
                    Fail(WithField(s, "method"), "object '" + id + "' has no method '" + methodName + "' (objects have: " +
                                                     names + "; name \"component\" for a component's method)");
                }
                // ReadArgument works from a component method's Signature, so the object method's
                // argument kind is placed in a temporary one.
                ComponentMethods::Signature signature;
                signature.argument = m->argument;
                list.AddObjectCall(o, methodName, ReadArgument(argument, signature, methodName, WithField(s, "argument"), resolver));
                continue;
            }
            c = nullptr;
            // With several components of the type on the object, the first is called; the others
            // need their own ids as target.
            for (const auto& candidate : o->Components())
                if (type->IsInstance(*candidate)) {
                    c = candidate.get();
                    break;
                }
            if (!c) Fail(WithField(s, "component"), "object '" + id + "' has no " + type->Name());
        } else if (c && type && !type->IsInstance(*c)) {
            Fail(WithField(s, "component"), "component '" + id + "' is not a " + type->Name());
        }
        if (!c) Fail(WithField(s, "target"), "id '" + id + "' is not an object or a component");
        // Looked up on the component found, not on the type the file named, so a method of the
        // actual component is available even when the file names a base type.
        const ComponentMethods::Signature* signature = ComponentMethods::FindSignature(*c, methodName);
        if (!signature) Fail(WithField(s, "method"), std::string(c->TypeName()) + " has no method '" + methodName + "'");
        list.AddCall(c, methodName, ReadArgument(argument, *signature, methodName, WithField(s, "argument"), resolver));
    }
}

// Counterpart of ReadArgument: the written form depends on the kind, and a reference that cannot
// be named in the file becomes null.
Json WriteArgument(const EventArgument& a, const IdOf& idOf) {
    switch (a.kind) {
        case ArgumentKind::Bool: return a.boolValue;
        case ArgumentKind::Int: return a.intValue;
        case ArgumentKind::Float: return Shortest(a.floatValue);
        case ArgumentKind::String: return a.stringValue;
        case ArgumentKind::Object: {
            Object* o = a.objectValue.Get();
            // Records are tested first because they are written by path and have no scene id. One
            // without a path was not loaded from a file, so there is nothing to refer to.
            if (auto* record = dynamic_cast<SettingsRecord*>(o))
                return record->ResourcePath().empty() ? Json(nullptr) : Json(record->ResourcePath());
            std::string id = o ? idOf(o) : std::string();
            if (id.empty()) return nullptr;
            return id;
        }
        case ArgumentKind::None: break;
    }
    return nullptr;
}

// The target must already be known to the resolver, so objects and components are created before
// fields are read. Null clears the reference, replacing a default.
void ReadReference(const Json& j, const ValueType& type, void* address, const Site& site, const Resolver& resolver) {
    if (!resolver.SceneReferencesAllowed()) Fail(site, "settings records cannot refer to scene objects or components");
    if (j.is_null()) {
        type.setRef(address, nullptr);
        return;
    }
    const std::string& id = RequireString(j, site, "a reference (an id)");
    Object* found = resolver.FindId(id);
    if (!found) Fail(site, "dangling reference: no object or component with id '" + id + "' in this file");
    if (type.kind == ValueKind::ObjectRef) {
        // setRef returns false for an object of the wrong type, and this result doubles as the
        // type check.
        if (!type.setRef(address, found)) Fail(site, "id '" + id + "' is a component; this field refers to an object");
        return;
    }
    if (auto* o = dynamic_cast<SceneObject*>(found)) {
        // Offers the components in order until setRef accepts one, so a field can name an object
        // and get the matching component on it.
        for (const auto& c : o->Components())
            if (type.setRef(address, c.get())) return;
        Fail(site, "object '" + id + "' has no component of type " + TargetName(type));
    }
    if (!type.setRef(address, found)) {
        auto* c = dynamic_cast<Component*>(found);
        Fail(site, "id '" + id + "' is a " + std::string(c ? c->TypeName() : "?") + ", not a " + TargetName(type));
    }
}

// The shortest decimal that reads back as the same float, so files show 0.1 rather than 0.100000001.
double Shortest(float f) {
    // JSON has no infinity or NaN, so such values are written as 0.
    if (!std::isfinite(f)) return 0.0;
    // Goes through text on purpose: 0.1f prints as "0.1" and parses to the double 0.1, whereas a
    // direct cast gives 0.10000000149011612.
    std::string s = fmt::format("{}", f);
    return std::strtod(s.c_str(), nullptr);
}

// Rounds computed angles to four decimals to hide conversion noise. 359.99997 rounds to 360 and is
// then written as 0, which is why the wrap comes after the rounding.
double RoundedAngle(float degrees) {
    double r = std::nearbyint(static_cast<double>(degrees) * 10000.0) / 10000.0;
    if (r >= 360.0) r -= 360.0;
    if (r == 0.0) r = 0.0;  // no "-0"
    return r;
}

// Euler angles as files gave them, by the exact bits of the rotation they made. Turning a rotation back
// into angles is not exact (near 90 degrees of pitch it is badly conditioned), so saving computed angles
// would drift a little at every load and save; a rotation still bit for bit what a file made is written
// with that file's angles, and loading those makes it again. Keyed by value, so it holds for transforms
// and fields alike and never outlives anything.
struct RotationBits {
    std::array<std::uint32_t, 4> bits{};
    // Compares bit patterns, not numbers: 0.0 and -0.0 are different keys, and that is needed for
    // the hash and the equality to agree.
    bool operator==(const RotationBits&) const = default;
};
struct RotationBitsHash {
    std::size_t operator()(const RotationBits& r) const {
        // Mixes the four parts in order, so rotations with the same numbers in other positions
        // usually land in different buckets.
        std::size_t h = 0;
        for (std::uint32_t b : r.bits) h = h * 1000003u ^ b;
        return h;
    }
};
RotationBits BitsOf(const Quaternion& q) {
    RotationBits r;
    const float parts[4] = {q.x, q.y, q.z, q.w};
    // Copies the bytes, as a numeric conversion to integers would lose the fractions.
    std::memcpy(r.bits.data(), parts, sizeof parts);
    return r;
}
// One table for the process, filled by reading rotations and consulted by WriteValue, whichever
// file the rotation came from.
std::unordered_map<RotationBits, Vector3, RotationBitsHash>& AuthoredAngles() {
    static std::unordered_map<RotationBits, Vector3, RotationBitsHash> table;
    return table;
}
void RememberAuthoredAngles(const Quaternion& q, const Vector3& euler) {
    auto& table = AuthoredAngles();
    // A call adds up to two entries, so the table stays near 65536. Clearing it loses no rotation,
    // just the exact angles for those read earlier.
    if (table.size() >= (1u << 16)) table.clear();  // a bound; rotations then save as computed angles
    // When two sets of angles make the same bits, the later one is kept; either makes the same
    // rotation.
    table[BitsOf(q)] = euler;
    // Transforms keep their rotation normalised; that one was made by these angles too.
    const Quaternion normalised = glm::normalize(q);
    table[BitsOf(normalised)] = euler;
}

// Maps an instance id to the object and its id in the file. The Ref stored with it lets readers
// and the pruning tell whether that object still exists.
std::unordered_map<int, std::pair<Ref<Object>, std::string>>& IdTable() {
    static std::unordered_map<int, std::pair<Ref<Object>, std::string>> table;
    return table;
}

}  // namespace

// The one place where this code raises load errors. It does not return, so callers go on as if the
// tested condition held.
void Fail(const Site& site, const std::string& problem) {
    throw DataLoadError(site.file, site.objectPath, site.component, site.field, problem);
}

// Names a value for "found ..." messages. Containers are described by kind or size, not printed,
// which keeps an error about a large document on one line.
std::string DescribeJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
        case Json::value_t::string: {
            std::string s = j.get<std::string>();
            // Counted in bytes: a string of 50 characters in plain ASCII shows its first 40, then
            // "...".
            if (s.size() > 40) s = s.substr(0, 40) + "...";
            return "the string \"" + s + "\"";
        }
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "the number " + j.dump();
        case Json::value_t::array: return j.empty() ? "an empty array" : fmt::format("an array of {}", j.size());
        case Json::value_t::object: return "an object";
        default: return "a value of another kind";
    }
}

// Writes one JSON value to address. Simple kinds are checked in full before the write, but an
// array or struct may be partly filled when a later element fails, so the exception must end with
// the target being discarded. field may be null, which means no range applies.
void ReadValue(const Json& j, const ValueType& type, const FieldInfo* field, void* address, const Site& site,
               const Resolver& resolver) {
    switch (type.kind) {
        case ValueKind::Bool:
            // Numbers are not taken as truth values, so 0 and 1 are refused.
            if (!j.is_boolean()) Fail(site, "expected true or false, found " + DescribeJson(j));
            *static_cast<bool*>(address) = j.get<bool>();
            break;
        case ValueKind::Int: {
            std::int64_t v = ReadInteger(j, site);
            // The storage type's limits are tested before the editor range, so a number that
            // cannot be stored gets the message about the type.
            if (v < type.intMin || v > type.intMax)
                Fail(site, fmt::format("{} does not fit the field's integer type [{}, {}]", v, type.intMin, type.intMax));
            CheckRange(field, static_cast<double>(v), site);
            type.setInt(address, v);
            break;
        }
        case ValueKind::Float: {
            double d = ReadNumber(j, site);
            // A double field takes the whole range; for a float the conversion must be tested
            // first.
            if (type.cppType == std::type_index(typeid(float)) &&
                std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
                Fail(site, fmt::format("{} is too large for a float", d));
            CheckRange(field, d, site);
            type.setFloat(address, d);
            break;
        }
        case ValueKind::String:
            *static_cast<std::string*>(address) = RequireString(j, site, "text");
            break;
        case ValueKind::Enum: {
            const EnumInfo* e = Registry().FindEnum(type.cppType);
            if (!e) Fail(site, "the field's enum type is not registered");
            std::int64_t v = 0;
            // Names are the usual form. The list of members goes into the message because a wrong
            // name is most often a misspelling.
            if (j.is_string()) {
                const std::string& name = j.get_ref<const std::string&>();
                if (!e->ValueOf(name, v)) {
                    std::string members;
                    for (const auto& m : e->values) members += (members.empty() ? "" : ", ") + m.first;
                    Fail(site, "unknown member '" + name + "' of enum " + e->name + " (members: " + members + ")");
                }
            } else if (j.is_number()) {
                // A number need not belong to a named member, just fit the type. WriteValue writes
                // an unnamed value as a number, so this is needed to read it back.
                v = ReadInteger(j, site);
                if (v < type.intMin || v > type.intMax) Fail(site, fmt::format("{} does not fit enum {}", v, e->name));
            } else {
                Fail(site, "expected a member name of enum " + e->name + " or an integer, found " + DescribeJson(j));
            }
            type.setInt(address, v);
            break;
        }
        case ValueKind::Vec2: {
            // A field marked as a range may be given by name: {"min": 1, "max": 3} becomes (1, 3).
            // The plain array form below is accepted too, and it is the one WriteValue produces.
            if (field && field->minMax && j.is_object()) {
                Vector2 v{0, 0};
                bool hasMin = false, hasMax = false;
                for (const auto& [name, value] : j.items()) {
                    if (name == "min") v.x = ReadFloat(value, WithField(site, name)), hasMin = true;
                    else if (name == "max") v.y = ReadFloat(value, WithField(site, name)), hasMax = true;
                    else Fail(WithField(site, name), "unknown key of a range (min, max)");
                }
                // Both ends are required, as a missing one would silently become 0.
                if (!hasMin || !hasMax) Fail(site, "a range needs both \"min\" and \"max\"");
                *static_cast<Vector2*>(address) = v;
                break;
            }
            auto f = ReadFloats<2>(j, site, "a 2-vector");
            *static_cast<Vector2*>(address) = {f[0], f[1]};
            break;
        }
        case ValueKind::Vec2Int: {
            if (!j.is_array() || j.size() != 2) Fail(site, "expected an integer 2-vector as [x, y], found " + DescribeJson(j));
            // Both parts are read in 64 bits and compared before the narrowing casts.
            std::int64_t x = ReadInteger(j[0], site);
            std::int64_t y = ReadInteger(j[1], site);
            constexpr auto lo = std::numeric_limits<int>::min();
            constexpr auto hi = std::numeric_limits<int>::max();
            if (x < lo || x > hi || y < lo || y > hi) Fail(site, "a component does not fit a 32-bit integer");
            *static_cast<Vector2Int*>(address) = {static_cast<int>(x), static_cast<int>(y)};
            break;
        }
        case ValueKind::Vec3: {
            auto f = ReadFloats<3>(j, site, "a 3-vector");
            *static_cast<Vector3*>(address) = {f[0], f[1], f[2]};
            break;
        }
        case ValueKind::Vec4: {
            auto f = ReadFloats<4>(j, site, "a 4-vector");
            *static_cast<Vector4*>(address) = {f[0], f[1], f[2], f[3]};
            break;
        }
        case ValueKind::Color:
            *static_cast<Color*>(address) = ReadColor(j, site);
            break;
        case ValueKind::Rotation: {
            auto f = ReadFloats<3>(j, site, "a rotation (Euler angles in degrees)");
            const Quaternion q = Quat::Euler(f[0], f[1], f[2]);
            // Noted before the value is stored, so that a later save can repeat these angles
            // exactly and need not compute them from the rotation.
            RememberAuthoredAngles(q, {f[0], f[1], f[2]});
            *static_cast<Quaternion*>(address) = q;
            break;
        }
        case ValueKind::Curve: {
            if (!j.is_array()) Fail(site, "expected a curve as an array of keys, found " + DescribeJson(j));
            std::vector<Keyframe> keys;
            keys.reserve(j.size());
            // The keys are gathered in a local list and handed over together, so a bad key leaves
            // the curve as it was.
            for (std::size_t i = 0; i < j.size(); ++i) keys.push_back(ReadKey(j[i], WithField(site, fmt::format("[{}]", i))));
            static_cast<AnimationCurve*>(address)->SetKeys(std::move(keys));
            break;
        }
        case ValueKind::EventList:
            // A record can be shared between scenes, while the calls of an event list name targets
            // by ids of one file.
            if (!resolver.SceneReferencesAllowed()) Fail(site, "settings records cannot hold event lists");
            ReadEventList(j, *static_cast<EventList*>(address), site, resolver);
            break;
        case ValueKind::Array: {
            if (!j.is_array()) Fail(site, "expected an array, found " + DescribeJson(j));
            // A fixedSize of 0 stands for an array of any length; otherwise a short list is an
            // error and is not padded.
            if (type.fixedSize != 0 && j.size() != type.fixedSize)
                Fail(site, fmt::format("expected exactly {} elements, found {}", type.fixedSize, j.size()));
            // The elements must exist before at() can give their addresses.
            type.resize(address, j.size());
            // The array's field is passed down, so its range applies to each element: with a range
            // of 0 to 1, the list [0.5, 2] fails at "[1]".
            for (std::size_t i = 0; i < j.size(); ++i)
                ReadValue(j[i], *type.element, field, type.at(address, i), WithField(site, fmt::format("[{}]", i)), resolver);
            break;
        }
        case ValueKind::Struct: {
            const TypeInfo* st = Registry().FindType(type.cppType);
            if (!st || st->Category() != TypeCategory::Struct) Fail(site, "the field's record type is not registered");
            // Nested fields extend the same site, so an error inside reads like
            // "wheels[0].radius".
            ReadFields(j, *st, address, site, resolver);
            break;
        }
        case ValueKind::RecordRef: {
            if (j.is_null()) {
                type.setRef(address, nullptr);
                break;
            }
            const std::string& path = RequireString(j, site, "a settings record reference (a resource path)");
            const TypeInfo* target = Registry().FindType(type.targetType);
            if (!target) Fail(site, "the referenced record type is not registered");
            SettingsRecord* record = nullptr;
            // Catches the nested failure to add this field's place to it, as ReadArgument does for
            // records passed to methods.
            try {
                record = Resources::LoadOrThrow(path, *target);
            } catch (const DataLoadError& e) {
                Fail(site, "the record '" + path + "' cannot be loaded: " + e.what());
            }
            // A null result means that there is no such file, which is kept apart from a file that
            // exists but fails to load.
            if (!record) Fail(site, "dangling reference: there is no record '" + path + "' (resources/" + path + ".json)");
            if (!type.setRef(address, record)) Fail(site, "the record '" + path + "' is not a " + target->Name());
            break;
        }
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef:
            ReadReference(j, type, address, site, resolver);
            break;
    }
}

// Sets the fields the file mentions and leaves the others at their current values, so defaults
// from code hold for whatever is left out. An unknown name is an error because it would otherwise
// look like a setting that has no effect.
void ReadFields(const Json& fields, const TypeInfo& type, void* self, const Site& site, const Resolver& resolver) {
    if (!fields.is_object()) Fail(site, "expected an object of fields of " + type.Name() + ", found " + DescribeJson(fields));
    for (const auto& [name, value] : fields.items()) {
        Site s = WithField(site, name);
        TypeInfo::FieldRef f = type.FindField(name);
        if (!f) Fail(s, "unknown field of " + type.Name());
        void* address = type.FieldAddress(self, f);
        if (!address) Fail(s, "the field cannot be reached (a base type is not registered)");
        ReadValue(value, *f.field->type, f.field, address, s, resolver);
    }
}

// Counterpart of ReadValue: what it returns is meant to be accepted there for the same type.
// References go through idOf, which gives an empty string for something that has no place in the
// file.
Json WriteValue(const ValueType& type, void* a, const IdOf& idOf) {
    switch (type.kind) {
        case ValueKind::Bool: return *static_cast<bool*>(a);
        case ValueKind::Int: return type.getInt(a);
        case ValueKind::Float: {
            double d = type.getFloat(a);
            // Float fields get their short decimal form. A double needs no such step, but infinity
            // and NaN still become 0.
            if (type.cppType == std::type_index(typeid(float))) return Shortest(static_cast<float>(d));
            return std::isfinite(d) ? d : 0.0;
        }
        case ValueKind::String: return *static_cast<std::string*>(a);
        case ValueKind::Enum: {
            std::int64_t v = type.getInt(a);
            // An unregistered enum, or a value without a name, falls through to the plain number.
            if (const EnumInfo* e = Registry().FindEnum(type.cppType))
                if (const std::string* name = e->NameOf(v)) return *name;
            return v;
        }
        case ValueKind::Vec2: {
            auto& v = *static_cast<Vector2*>(a);
            return Json::array({Shortest(v.x), Shortest(v.y)});
        }
        case ValueKind::Vec2Int: {
            auto& v = *static_cast<Vector2Int*>(a);
            return Json::array({v.x, v.y});
        }
        case ValueKind::Vec3: {
            auto& v = *static_cast<Vector3*>(a);
            return Json::array({Shortest(v.x), Shortest(v.y), Shortest(v.z)});
        }
        case ValueKind::Vec4: {
            auto& v = *static_cast<Vector4*>(a);
            return Json::array({Shortest(v.x), Shortest(v.y), Shortest(v.z), Shortest(v.w)});
        }
        case ValueKind::Color: {
            auto& c = *static_cast<Color*>(a);
            return Json::array({Shortest(c.r), Shortest(c.g), Shortest(c.b), Shortest(c.a)});
        }
        case ValueKind::Rotation: {
            const Quaternion& q = *static_cast<Quaternion*>(a);
            auto& authored = AuthoredAngles();
            // An exact match means the rotation has not been changed since a file made it, so that
            // file's angles are repeated. The smallest change to it misses the table and leads to
            // computed angles.
            if (auto it = authored.find(BitsOf(q)); it != authored.end())
                return Json::array({Shortest(it->second.x), Shortest(it->second.y), Shortest(it->second.z)});
            Vector3 e = Quat::EulerAngles(q);
            return Json::array({RoundedAngle(e.x), RoundedAngle(e.y), RoundedAngle(e.z)});
        }
        case ValueKind::Curve: {
            // Keys are written in the named form with all four parts, even if the file used short
            // arrays, so a later change of the tangent defaults does not alter saved curves.
            Json keys = Json::array();
            for (const Keyframe& k : static_cast<AnimationCurve*>(a)->Keys())
                keys.push_back(Json{{"time", Shortest(k.time)},
                                    {"value", Shortest(k.value)},
                                    {"inTangent", Shortest(k.inTangent)},
                                    {"outTangent", Shortest(k.outTangent)}});
            return keys;
        }
        case ValueKind::EventList: {
            Json calls = Json::array();
            for (const EventList::Call& call : static_cast<EventList*>(a)->Calls()) {
                // A call has a component or an object as its target. The component is tried first,
                // and its presence decides whether "component" is written.
                Component* c = call.target.Get();
                SceneObject* o = call.object.Get();
                std::string id = c ? idOf(c) : o ? idOf(o) : std::string();
                if (id.empty()) continue;  // the target is gone or outside the scene
                Json out{{"target", id}};
                if (c) out["component"] = std::string(c->TypeName());
                out["method"] = call.method;
                // The key is left out for a method without an argument, because ReadArgument
                // refuses even a null there.
                if (call.argument.kind != ArgumentKind::None) out["argument"] = WriteArgument(call.argument, idOf);
                calls.push_back(std::move(out));
            }
            return calls;
        }
        case ValueKind::Array: {
            Json out = Json::array();
            std::size_t n = type.size(a);
            for (std::size_t i = 0; i < n; ++i) out.push_back(WriteValue(*type.element, type.at(a, i), idOf));
            return out;
        }
        case ValueKind::Struct: {
            const TypeInfo* st = Registry().FindType(type.cppType);
            return st ? WriteFields(*st, a, idOf) : Json::object();
        }
        case ValueKind::RecordRef: {
            auto* record = dynamic_cast<SettingsRecord*>(type.getRef(a));
            // A record made in code has no path, so the reference is written as null and is empty
            // after loading.
            if (!record || record->ResourcePath().empty()) return nullptr;
            return record->ResourcePath();
        }
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef: {
            Object* o = type.getRef(a);
            std::string id = o ? idOf(o) : std::string();
            // An object that idOf cannot name becomes null, since a made-up id would fail as a
            // dangling reference on loading.
            if (id.empty()) return nullptr;
            return id;
        }
    }
    return nullptr;
}

// Writes the fields in the order AllFields gives them. One whose address cannot be found is left
// out, while ReadFields treats the same case as an error.
Json WriteFields(const TypeInfo& type, void* self, const IdOf& idOf) {
    Json out = Json::object();
    for (const TypeInfo::FieldRef& f : type.AllFields())
        if (void* address = type.FieldAddress(self, f)) out[f.field->name] = WriteValue(*f.field->type, address, idOf);
    return out;
}

// Reports the objects a value refers to, through arrays, structs and event calls, so a writer can
// learn which ones need ids before it writes. An object is visited once per reference, so the same
// one may be reported several times.
void CollectReferences(const ValueType& type, void* a, const std::function<void(const Object*)>& visit) {
    switch (type.kind) {
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef:
            if (Object* o = type.getRef(a)) visit(o);
            break;
        case ValueKind::EventList:
            for (const EventList::Call& call : static_cast<EventList*>(a)->Calls()) {
                if (Component* c = call.target.Get()) visit(c);
                if (SceneObject* o = call.object.Get()) visit(o);
                // Records are skipped because they are written by path and need no id.
                if (call.argument.kind == ArgumentKind::Object)
                    if (Object* arg = call.argument.objectValue.Get(); arg && !dynamic_cast<SettingsRecord*>(arg)) visit(arg);
            }
            break;
        case ValueKind::Array: {
            std::size_t n = type.size(a);
            for (std::size_t i = 0; i < n; ++i) CollectReferences(*type.element, type.at(a, i), visit);
            break;
        }
        case ValueKind::Struct:
            if (const TypeInfo* st = Registry().FindType(type.cppType)) CollectFieldReferences(*st, a, visit);
            break;
        default:
            break;
    }
}

// Starting point for a whole component or struct; the two functions call each other for nested
// structs.
void CollectFieldReferences(const TypeInfo& type, void* self, const std::function<void(const Object*)>& visit) {
    for (const TypeInfo::FieldRef& f : type.AllFields())
        if (void* address = type.FieldAddress(self, f)) CollectReferences(*f.field->type, address, visit);
}

namespace {
// True for values that take no nested lines, which DumpValue uses to keep arrays such as vectors
// on one line.
bool IsPlain(const Json& j) { return !j.is_array() && !j.is_object(); }

// Printable ASCII without quotes or backslashes needs no escaping and is copied straight between
// quotes. Everything else goes to the library, which knows the escapes.
void DumpString(const std::string& s, std::string& out) {
    bool simple = std::all_of(s.begin(), s.end(), [](char c) {
        return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80;
    });
    if (!simple) {
        out += Json(s).dump();
        return;
    }
    out += '"';
    out += s;
    out += '"';
}

// Appends to one shared string, so nested values are not copied at each level. indent is the
// column of the closing bracket; the members stand two spaces further in.
void DumpValue(const Json& j, int indent, std::string& out) {
    switch (j.type()) {
        case Json::value_t::null: out += "null"; return;
        case Json::value_t::boolean: out += j.get<bool>() ? "true" : "false"; return;
        case Json::value_t::string: DumpString(j.get_ref<const std::string&>(), out); return;
        case Json::value_t::number_integer: fmt::format_to(std::back_inserter(out), "{}", j.get<std::int64_t>()); return;
        case Json::value_t::number_unsigned: fmt::format_to(std::back_inserter(out), "{}", j.get<std::uint64_t>()); return;
        case Json::value_t::number_float: {
            double d = j.get<double>();
            // Whole numbers are written without a fraction, so 3.0 shows as 3, and ReadFloat and
            // ReadInteger accept either. Below 1e15 a double holds whole numbers exactly and the
            // cast to 64 bits cannot overflow.
            if (std::trunc(d) == d && std::fabs(d) < 1e15) fmt::format_to(std::back_inserter(out), "{}", static_cast<std::int64_t>(d));
            else out += j.dump();
            return;
        }
        default: break;
    }
    if (IsPlain(j)) {
        out += j.dump();
        return;
    }
    bool array = j.is_array();
    if (j.empty()) {
        out += array ? "[]" : "{}";
        return;
    }
    // An array of plain values stays on one line, as in [1, 2.5, 0]. One nested array or object in
    // it is enough to put each element on its own line.
    if (array && std::all_of(j.begin(), j.end(), IsPlain)) {
        out += "[";
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (i) out += ", ";
            DumpValue(j[i], indent, out);
        }
        out += "]";
        return;
    }
    std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    out += array ? "[\n" : "{\n";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // The comma goes before each member but the first, so none is left after the last, which
        // JSON does not allow.
        if (!first) out += ",\n";
        first = false;
        out += pad;
        if (!array) {
            DumpString(it.key(), out);
            out += ": ";
        }
        DumpValue(*it, indent + 2, out);
    }
    out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + (array ? "]" : "}");
}
}  // namespace

// The final newline makes the result a complete text file.
std::string Dump(const Json& json) {
    std::string out;
    DumpValue(json, 0, out);
    return out + "\n";
}

namespace {
// Builds the document from the parser's events with an explicit stack, so no file, however deep,
// recurses; refuses nesting beyond kMaxJsonDepth and a key given twice in one object (the parser
// would silently keep one of them).
class DocumentBuilder {
public:
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // The finished document; parts of it are filled in place through pointers, so it must not be
    // moved while the parser runs.
    Json root;
    std::string problem;  // empty while all is well

    // In these parser events true means go on and false means stop. Values go to Add, and
    // containers to Open and Close.
    bool null() { return Add(Json(nullptr)); }
    bool boolean(bool v) { return Add(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return Add(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Add(Json(v)); }
    bool number_float(Json::number_float_t v, const string_t&) { return Add(Json(v)); }
    bool string(string_t& v) { return Add(Json(std::move(v))); }
    // JSON text has no binary values, but the library's event interface asks for the method.
    bool binary(binary_t& v) { return Add(Json::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    // Comes before the value it names, so the key is kept in the level until Slot places that
    // value. The level exists because a key can appear only inside an open object.
    bool key(string_t& k) {
        Level& level = stack_.back();
        if (Seen(level, k)) {
            problem = "duplicate key '" + k + "'" + (stack_.size() > 1 ? " in " + PathOfOpen() : std::string()) +
                      " (a key may appear once in an object)";
            return false;
        }
        level.key = std::move(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // Syntax errors and numbers too large for a double; the library's message carries the position.
        std::string what = e.what();
        // The library's message begins with its own tag, such as
        // "[json.exception.parse_error.101]"; cutting at "parse error" with a space drops the tag
        // and keeps the line and column.
        auto pos = what.find("parse error");
        problem = "malformed JSON: " + (pos == std::string::npos ? what : what.substr(pos));
        return false;
    }

private:
    // One open container. The entry at the back of the stack is the innermost one, and the next
    // value belongs to it.
    struct Level {
        Json* value;
        std::string key;  // objects: the key of the value that comes next
        // Objects with many keys: the keys so far, so checking each new one stays constant time.
        std::unique_ptr<std::unordered_set<std::string>> keys;
    };

    // Tells whether the object already has the key. Small objects are scanned; beyond that a scan
    // per key would make the total work grow with the square of the member count.
    static bool Seen(Level& level, const std::string& k) {
        const auto& members = level.value->get_ref<const Json::object_t&>();
        constexpr std::size_t kScanLimit = 16;
        if (members.size() < kScanLimit) {
            for (const auto& m : members)
                if (m.first == k) return true;
            return false;
        }
        // Built on the first key after the object reaches 16 members, from those read so far;
        // later keys are added one at a time by the insert below.
        if (!level.keys) {
            level.keys = std::make_unique<std::unordered_set<std::string>>();
            for (const auto& m : members) level.keys->insert(m.first);
        }
        // One step both tests and records the key: insert reports false when it was already there.
        return !level.keys->insert(k).second;
    }

    // Where the next value goes; the pointer stays valid while that value is open, since its
    // container grows only after it is closed.
    Json* Slot() {
        // The first value of the document has no container and becomes the root.
        if (stack_.empty()) return &root;
        Level& level = stack_.back();
        if (level.value->is_array()) {
            level.value->get_ref<Json::array_t&>().emplace_back();
            return &level.value->get_ref<Json::array_t&>().back();
        }
        auto& members = level.value->get_ref<Json::object_t&>();
        // Appends without looking for an equal key, which is correct because key() has refused
        // duplicates by then. The stored key is moved out, ready to be replaced by the next one.
        members.emplace_back(std::move(level.key), Json());
        return &members.back().second;
    }
    bool Add(Json v) {
        *Slot() = std::move(v);
        return true;
    }
    bool Open(Json container) {
        // Tested before the container is added, so exactly kMaxJsonDepth levels may be open and
        // the next one is refused. This also bounds the functions that later recurse over the
        // document.
        if (stack_.size() >= kMaxJsonDepth) {
            problem = fmt::format("nested more than {} levels deep", kMaxJsonDepth);
            return false;
        }
        // The slot is taken while the parent is still at the back of the stack. Pushing first
        // would make the container its own parent.
        Json* slot = Slot();
        *slot = std::move(container);
        stack_.push_back({slot, {}, nullptr});
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return true;
    }
    // "objects[0].components[1].fields" for the innermost open container.
    std::string PathOfOpen() const {
        std::string path;
        // Starts at 1 because the root has no name. An open container is the last entry of its
        // parent, so its index is the parent's size less one, or its key is the parent's last: the
        // third element of "objects" adds "[2]".
        for (std::size_t i = 1; i < stack_.size(); ++i) {
            const Json& parent = *stack_[i - 1].value;
            if (parent.is_array()) {
                path += fmt::format("[{}]", parent.size() - 1);
            } else {
                if (!path.empty()) path += '.';
                path += parent.get_ref<const Json::object_t&>().back().first;
            }
        }
        return path;
    }

    std::vector<Level> stack_;
};
}  // namespace

// label stands for the file in errors. Comments in the text are accepted, but anything after the
// document's end is an error.
Json Parse(std::string_view text, const std::string& label) {
    DocumentBuilder builder;
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, /*strict=*/true,
                             /*ignore_comments=*/true);
    } catch (const nlohmann::json::exception& e) {
        builder.problem = std::string("malformed JSON: ") + e.what();
    }
    // The builder's own message is preferred, as it says what was wrong; the general one covers a
    // stop without an explanation.
    if (!ok || !builder.problem.empty())
        Fail(Site{label, "", "", ""}, builder.problem.empty() ? std::string("malformed JSON") : builder.problem);
    return std::move(builder.root);
}

// No value means that the file does not exist, which lets the caller choose between a default and
// an error. Other failures throw, so an unreadable file is not mistaken for a missing one.
std::optional<std::string> ReadFile(const std::string& path, const std::string& label) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Tested beforehand because on some systems a directory opens like a file and then yields no
    // text.
    if (status.type() == std::filesystem::file_type::directory)
        Fail(Site{label, "", "", ""}, "not a file: it is a directory");
    // Opening a pipe or a device could block or never end. If the status itself cannot be read,
    // the open below is left to fail and give the reason.
    if (!ec && status.type() != std::filesystem::file_type::regular && status.type() != std::filesystem::file_type::not_found)
        Fail(Site{label, "", "", ""}, "not a file: it is not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // ENOTDIR means that a folder in the path is really a file, so the file asked for cannot
        // exist either.
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        Fail(Site{label, "", "", ""}, std::string("cannot be read: ") + std::strerror(errno));
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) Fail(Site{label, "", "", ""}, "cannot be read");
    return text.str();
}

// Gives the short form used in messages, without the data directory: "scenes" and "Level_1" make
// "scenes/Level_1.json".
std::string LabelOf(std::string_view folder, std::string_view name) {
    return std::string(folder) + "/" + std::string(name) + ".json";
}

// Remembers the id an object had in its file so that a save can write it again. Recording the same
// object twice keeps the later id.
void RecordId(const Object* object, const std::string& id) {
    auto& table = IdTable();
    // Forget objects that are gone now and then, so repeated loads do not grow the table.
    static std::size_t pruneAt = 4096;
    // The sweep erases entries whose Ref is empty. erase returns the next position, so the loop
    // moves on either way.
    if (table.size() >= pruneAt) {
        for (auto it = table.begin(); it != table.end();)
            it = it->second.first ? std::next(it) : table.erase(it);
        // The next sweep waits until the table has doubled, which spreads its cost: 3000 entries
        // left give a limit of 6000, and 1000 left give 4096.
        pruneAt = std::max<std::size_t>(4096, table.size() * 2);
    }
    // Ref takes a non-const pointer; the object itself is not changed through it.
    table[object->GetInstanceID()] = {Ref<Object>(const_cast<Object*>(object)), id};
}

// Empty when no id was recorded. Comparing the stored Ref with the object makes sure that an entry
// left by something else under the same instance id is not taken for this one.
std::string RecordedId(const Object* object) {
    auto& table = IdTable();
    auto it = table.find(object->GetInstanceID());
    if (it == table.end() || it->second.first.Get() != object) return {};
    return it->second.second;
}

}  // namespace Platform::Data::Detail
