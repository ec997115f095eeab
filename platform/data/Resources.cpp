/*
 * Turns JSON files under the resources folder into settings records and keeps them for the
 * process, keyed by full file path. A request looks first among the committed records and those
 * still being built; on a miss it reads the file, settles the type, creates and registers the
 * record, and then fills its fields, which may lead to loads of further records. Records built
 * inside one outermost load are committed together when it succeeds. The shared state is a single
 * static cache with no lock, so loads must not overlap between threads.
 */
#include "platform/data/Resources.h"

#include <algorithm>
#include <filesystem>  // Required for: walking the resources folder
#include <unordered_map>

#include "platform/data/FieldIO.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace Platform {

namespace {
using namespace Data::Detail;

// Records are kept for the process. Loads in progress are held apart: a record may refer to another
// (even back to itself), and when any of them fails, all of that load is dropped together.
struct RecordCache {
    // Owns the committed records. A rehash moves the unique_ptr and not the record, so pointers
    // already handed out stay valid.
    std::unordered_map<std::string, std::unique_ptr<SettingsRecord>> loaded;  // by file path
    // Non-owning view of `pending` by file path. A reference back to a record being built is found
    // here; without it two records that name each other would load each other without end.
    std::unordered_map<std::string, SettingsRecord*> inProgress;
    std::vector<std::unique_ptr<SettingsRecord>> pending;
    // Runs parallel to `pending`: entry i is the key of record i, so the two must grow and be
    // cleared together.
    std::vector<std::string> pendingKeys;
    // How many Transaction calls are open; 0 outside a load.
    int depth = 0;
};

RecordCache& Cache() {
    static RecordCache cache;
    return cache;
}

class NoSceneResolver : public Resolver {
public:
    Object* FindId(std::string_view) const override { return nullptr; }
    bool SceneReferencesAllowed() const override { return false; }
};

// Settles which type to create. `expected` is the fallback when the file has no "type" and the
// upper bound when it has one: asked for a base type, a file naming a derived type yields the
// derived one. With neither, the load fails.
const TypeInfo& RecordTypeOf(const Json& doc, const std::string& label, const TypeInfo* expected) {
    Site site{label, "", expected ? expected->Name() : std::string(), ""};
    if (!doc.is_object()) Fail(site, "expected a settings record as {\"type\": name, \"fields\": {...}}, found " + DescribeJson(doc));
    for (const auto& [key, value] : doc.items())
        if (key != "type" && key != "fields") {
            Site s = site;
            s.field = key;
            Fail(s, "unknown key of a settings record file (type, fields)");
        }
    const TypeInfo* type = expected;
    if (auto it = doc.find("type"); it != doc.end()) {
        if (!it->is_string()) Fail(site, "\"type\" must be a type name, found " + DescribeJson(*it));
        const std::string& name = it->get_ref<const std::string&>();
        type = TypeRegistry::Global().FindType(name);
        // Set before the checks below, so their messages carry the type the file names and not the
        // one asked for.
        site.component = name;
        if (!type || type->Category() != TypeCategory::Record) Fail(site, "unknown settings record type '" + name + "'");
        if (expected && !type->IsA(*expected)) Fail(site, "the record is a " + name + ", not a " + expected->Name());
    }
    if (!type) Fail(site, "the file does not say its \"type\"");
    // Applies to the fallback as well: a file without "type", asked for as an abstract base, stops
    // here and not in CreateRecord.
    if (!type->IsCreatable()) Fail(site, "type " + type->Name() + " is abstract");
    return *type;
}

// Creates the record and reads its fields; the record goes to `pending` first so that records it
// refers to can refer back to it.
SettingsRecord* BuildRecord(const Json& doc, const std::string& label, const TypeInfo* expected,
                            const std::string& resourcePath, const std::string& key,
                            std::unique_ptr<SettingsRecord>* detached) {
    RecordCache& cache = Cache();
    const TypeInfo& type = RecordTypeOf(doc, label, expected);
    std::unique_ptr<SettingsRecord> owned = type.CreateRecord();
    owned->SetName(resourcePath.empty() ? type.Name() : resourcePath);
    owned->SetResourcePath(resourcePath);
    SettingsRecord* record = owned.get();
    // A detached record belongs to the caller and is not registered, so records it refers to
    // cannot find it by path. Either way ownership moves before the fields are read, and `record`
    // stays valid because the object itself does not move.
    if (detached) {
        *detached = std::move(owned);
    } else {
        cache.inProgress[key] = record;
        cache.pendingKeys.push_back(key);
        cache.pending.push_back(std::move(owned));
    }
    if (auto it = doc.find("fields"); it != doc.end())
        ReadFields(*it, type, type.Self(*record), Site{label, "", type.Name(), ""}, NoSceneResolver{});
    return record;
}

// Runs one load; the outermost one commits everything or drops everything.
template <class F>
auto Transaction(F&& load) {
    RecordCache& cache = Cache();
    // When A refers to B, A runs at depth 1 and B at 2. B finishes at depth 1 and stays pending; A
    // finishes at 0 and both are committed.
    ++cache.depth;
    try {
        auto result = load();
        if (--cache.depth == 0) {
            for (std::size_t i = 0; i < cache.pending.size(); ++i)
                cache.loaded[cache.pendingKeys[i]] = std::move(cache.pending[i]);
            cache.pending.clear();
            cache.pendingKeys.clear();
            cache.inProgress.clear();
        }
        return result;
    } catch (...) {
        // The raw pointers go before the records they point to. Records committed by earlier loads
        // are untouched, and the rethrow lets enclosing loads unwind too.
        if (--cache.depth == 0) {
            cache.inProgress.clear();
            cache.pendingKeys.clear();
            cache.pending.clear();
        }
        throw;
    }
}

// May return a record whose fields are still being read. A record of the wrong type throws, since
// nullptr would tell the caller to load the file again.
SettingsRecord* Cached(const std::string& file, const std::string& label, const TypeInfo& type) {
    RecordCache& cache = Cache();
    SettingsRecord* found = nullptr;
    if (auto it = cache.loaded.find(file); it != cache.loaded.end()) found = it->second.get();
    else if (auto p = cache.inProgress.find(file); p != cache.inProgress.end()) found = p->second;
    if (found && !type.IsInstance(*found))
        throw DataLoadError(label, "", type.Name(), "", "the record is a " + std::string(found->TypeName()) + ", not a " + type.Name());
    return found;
}
}  // namespace

SettingsRecord* Resources::LoadOrThrow(std::string_view path, const TypeInfo& type) {
    std::string file = Data::PathOf("resources", path);
    std::string label = LabelOf("resources", path);
    if (SettingsRecord* r = Cached(file, label, type)) return r;
    std::optional<std::string> text = ReadFile(file, label);
    if (!text) return nullptr;
    return Transaction([&] {
        Json doc = Data::Detail::Parse(*text, label);
        return BuildRecord(doc, label, &type, std::string(path), file, nullptr);
    });
}

// A missing file gives nullptr with no log entry and no failure report; just the exceptions are
// reported.
SettingsRecord* Resources::Load(std::string_view path, const TypeInfo& type) {
    try {
        return LoadOrThrow(path, type);
    } catch (const DataError& e) {
        Log::Error("{0}", e.what());
        // A record the game asked for and cannot have: the run cannot go on as it should.
        Engine::ReportDataFailureToCurrent(e.what());
        return nullptr;
    }
}

// The result counts the record files found, including those skipped below for lacking a type. No
// resources folder gives 0.
int Resources::LoadAllOrThrow() {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(Data::Directory()) / "resources";
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return 0;
    std::vector<std::string> paths;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        // "resources/Cars/Mustang.json" becomes "Cars/Mustang", the form callers pass to Load, so
        // both reach the same cache key.
        std::string relative = fs::relative(it->path(), root, ec).replace_extension().generic_string();
        if (!ec) paths.push_back(std::move(relative));
    }
    std::sort(paths.begin(), paths.end());  // the same first error on every machine
    for (const std::string& path : paths) {
        const std::string label = LabelOf("resources", path);
        std::optional<std::string> text = ReadFile(Data::PathOf("resources", path), label);
        if (!text) continue;
        Json doc = Data::Detail::Parse(*text, label);
        // A file without its type is only loaded as the type its reader asks for; parsing it is all
        // that can be checked here.
        if (doc.is_object() && !doc.contains("type")) continue;
        const TypeInfo& type = RecordTypeOf(doc, label, nullptr);
        // A record already brought in by an earlier file's reference comes straight from the
        // cache.
        LoadOrThrow(path, type);
    }
    return static_cast<int>(paths.size());
}

// Looks without loading. A record still in progress counts as not loaded, and a path that PathOf
// refuses gives false.
bool Resources::IsLoaded(std::string_view path) {
    try {
        return Cache().loaded.count(Data::PathOf("resources", path)) != 0;
    } catch (const DataError&) {
        return false;
    }
}

std::unique_ptr<SettingsRecord> Resources::Parse(std::string_view json, std::string_view label,
                                                 const TypeInfo* expected) {
    std::string name(label);
    // The record itself is not cached, but the transaction still groups the records it refers to:
    // they are committed or dropped with this call.
    return Transaction([&] {
        Json doc = Data::Detail::Parse(json, name);
        std::unique_ptr<SettingsRecord> record;
        BuildRecord(doc, name, expected, "", "", &record);
        return record;
    });
}

}  // namespace Platform
