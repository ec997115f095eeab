#pragma once
// Private to the data layer: reading and writing registered fields as JSON values.
#include <nlohmann/json.hpp>  // Required for: the JSON documents read and written

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/data/Data.h"
#include "platform/engine/TypeRegistry.h"

namespace Platform::Data::Detail {

using Json = nlohmann::ordered_json;

// Where a value sits, for error messages.
struct Site {
    std::string file;
    std::string objectPath;
    std::string component;
    std::string field;
};
[[noreturn]] void Fail(const Site& site, const std::string& problem);

// What reading a value needs from the file around it.
class Resolver {
public:
    virtual ~Resolver() = default;
    // The object or component with this id in the file; nullptr when none.
    virtual Object* FindId(std::string_view id) const = 0;
    // False inside settings records: they live outside scenes.
    virtual bool SceneReferencesAllowed() const = 0;
};

// Reads `json` into the value at `address` of `type`; `field` gives the editor range (may be null).
void ReadValue(const Json& json, const ValueType& type, const FieldInfo* field, void* address, const Site& site,
               const Resolver& resolver);
// Reads a JSON object of fields into `self` (a pointer to `type`); unknown names fail, missing ones
// keep their defaults.
void ReadFields(const Json& fields, const TypeInfo& type, void* self, const Site& site, const Resolver& resolver);

// Ids of referenced objects and components when writing; empty string when the target cannot be named.
using IdOf = std::function<std::string(const Object*)>;
Json WriteValue(const ValueType& type, void* address, const IdOf& idOf);
Json WriteFields(const TypeInfo& type, void* self, const IdOf& idOf);
// Calls `visit` for each object or component the value refers to (references and event list targets).
void CollectReferences(const ValueType& type, void* address, const std::function<void(const Object*)>& visit);
void CollectFieldReferences(const TypeInfo& type, void* self, const std::function<void(const Object*)>& visit);

// Indented text for hand editing: arrays of plain values stay on one line, whole numbers print without ".0".
std::string Dump(const Json& json);
// Deepest nesting of arrays and objects a data file may have: far beyond any hand-made file (a scene
// object nested 128 deep takes about 260), and it keeps hostile files from exhausting the stack.
inline constexpr std::size_t kMaxJsonDepth = 512;
// Parses text, failing with the parser's message and position, on nesting deeper than kMaxJsonDepth,
// and on a key given twice in one object (naming the key and where it is).
Json Parse(std::string_view text, const std::string& label);
// The file's text, or nullopt when it does not exist; fails when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path, const std::string& label);
// The path relative to the data directory, for messages ("scenes/Level_1.json").
std::string LabelOf(std::string_view folder, std::string_view name);
// A JSON type's name for messages ("a string", "a number").
std::string DescribeJson(const Json& json);

// Ids recorded at scene load, by instance id, so saving keeps them.
void RecordId(const Object* object, const std::string& id);
std::string RecordedId(const Object* object);

}  // namespace Platform::Data::Detail
