// Scene and template files: building objects from them, and writing a scene back.
#include <deque>
#include <filesystem>  // Required for: creating the scenes folder and replacing a file whole
#include <fstream>
#include <unordered_map>
#include <unordered_set>

#include "platform/data/Data.h"
#include "platform/data/FieldIO.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace Platform {

namespace {
using namespace Data::Detail;

// Parsed template files, kept for the process: a template is placed again and again (shift messages,
// pooled effects, a level's cars), and its file is read and parsed once. An entry is used only while
// its file keeps the size and the modification time it was read with, so an edited file is read again.
std::shared_ptr<const Json> TemplateDocument(const std::string& path, const std::string& label) {
    struct Entry {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written{};
        // Shared, so that replacing the entry after an edit does not free a document that a
        // running build still points into.
        std::shared_ptr<const Json> doc;
    };
    static std::unordered_map<std::string, Entry> cache;
    std::error_code sizeError, timeError;
    // Both stamps are taken before the text is read. If the file changes in between, the entry
    // holds the older stamp and the next call reads the file again.
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    const auto written = std::filesystem::last_write_time(path, timeError);
    if (!sizeError && !timeError)
        if (auto it = cache.find(path); it != cache.end() && it->second.size == size && it->second.written == written)
            return it->second.doc;
    std::optional<std::string> text = ReadFile(path, label);
    if (!text) {
        cache.erase(path);
        return nullptr;
    }
    auto doc = std::make_shared<const Json>(Data::Detail::Parse(*text, label));
    // Without both stamps there would be nothing to compare later, so the document is used this
    // once and not stored.
    if (!sizeError && !timeError) cache[path] = Entry{size, written, doc};
    return doc;
}

// Deep enough for any hand-made hierarchy; bounds the recursion on hostile files.
constexpr int kMaxObjectDepth = 128;
// Limits how many templates may be open inside one another: with 16 names on the builder's stack,
// the next one is refused.
constexpr std::size_t kMaxTemplateDepth = 16;

// Ids of one file: a scene or one template instance. Ids inside an instance with an id are also
// reachable from the file around it as "<instance id>/<inner id>".
class Scope : public Resolver {
public:
    Object* FindId(std::string_view id) const override {
        auto it = ids.find(std::string(id));
        return it == ids.end() ? nullptr : it->second;
    }
    bool SceneReferencesAllowed() const override { return true; }
    // Objects and components share one map, so a component cannot reuse an object's id. emplace
    // keeps the first entry and reports the second.
    void Add(const std::string& id, Object* object, const Site& site) {
        if (!ids.emplace(id, object).second) Fail(site, "duplicate id '" + id + "' in this file");
    }
    std::unordered_map<std::string, Object*> ids;
    // The same entries in the order they were added, which the map does not keep. Builder::AddId
    // fills both; calling Add alone would leave an id that resolves but is neither recorded nor
    // passed on to the surrounding file.
    std::vector<std::pair<std::string, Object*>> order;
};

bool KeyIn(const std::string& key, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// Works in two phases: the Build methods create objects and components and queue their fields as
// jobs, then Finish reads those fields. Use one builder per document, and keep the document and
// the top scope alive until Finish returns, because the jobs point into both.
class Builder {
public:
    // True makes Finish record the ids of the top scope, so that saving can write them again.
    explicit Builder(bool recordIds) : recordIds_(recordIds) {}

    void BuildScene(const Json& doc, const std::string& file, Scope& top) {
        Site site{file, "", "", ""};
        if (!doc.is_object()) Fail(site, "expected a scene as {\"objects\": [...]}, found " + DescribeJson(doc));
        const Json* objects = nullptr;
        for (const auto& [key, value] : doc.items()) {
            if (key == "objects") objects = &value;
            else Fail(Site{file, "", "", key}, "unknown key of a scene file (objects)");
        }
        // A scene without "objects" is valid and builds nothing.
        if (!objects) return;
        if (!objects->is_array()) Fail(Site{file, "", "", "objects"}, "expected an array of objects, found " + DescribeJson(*objects));
        for (const Json& o : *objects) BuildObject(o, nullptr, top, file, 0);
    }

    // Creates one object and then its subtree; a null parent makes it a root. Depth starts at 0,
    // so 128 is the deepest level accepted and 129 fails. The returned object still lacks its
    // component fields until Finish has run.
    SceneObject* BuildObject(const Json& j, Transform* parent, Scope& scope, const std::string& file, int depth) {
        // Until the object exists, messages can only give the path of its parent.
        std::string parentPath = parent ? parent->GetSceneObject()->Path() : std::string();
        Site site{file, parentPath, "", ""};
        if (depth > kMaxObjectDepth) Fail(site, "objects are nested too deeply");
        if (!j.is_object()) Fail(site, "expected an object description, found " + DescribeJson(j));
        // Decided before the key check, because an instance accepts "overrides" and "template",
        // which a plain object refuses.
        if (j.contains("template")) return BuildInstance(j, parent, scope, file, depth);
        for (const auto& [key, value] : j.items())
            if (!KeyIn(key, {"id", "name", "active", "layer", "tag", "position", "rotation", "scale", "components", "children"}))
                Fail(Site{file, parentPath, "", key}, "unknown key of an object");
        std::string name = "SceneObject";
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) Fail(Site{file, parentPath, "", "name"}, "expected the name as a string, found " + DescribeJson(*it));
            name = it->get<std::string>();
        }
        SceneObject* o = SceneObject::Create(name, parent);
        site.objectPath = o->Path();
        ApplyObjectKeys(j, o, scope, site);
        BuildComponents(j, o, scope, site);
        BuildChildren(j, o, scope, file, depth);
        return o;
    }

    // Fields are set once every object exists, so references can point anywhere in the file; template
    // overrides come after the template's own values.
    void Finish(const Scope& top) {
        // Jobs run in the order they were queued, so the last one to write a field wins: if a
        // template sets a field to 10 and its instance overrides it with 20, both are read and 20
        // remains.
        for (const Job& job : jobs_) {
            Component* c = job.component.Get();
            if (!c) continue;
            // An override may name a base type. Looking up the component's own type lets it set
            // fields of the derived type too, while messages keep the type name written in the
            // file.
            const TypeInfo* concrete = TypeRegistry::Global().TypeOf(*c);
            const TypeInfo& type = concrete ? *concrete : *job.type;
            Site site{job.file, c->GetSceneObject()->Path(), job.type->Name(), ""};
            // Each job resolves references in the scope it was queued with: a template's own
            // fields see the ids of that template, an override's fields those of the surrounding
            // file.
            ReadFields(*job.fields, type, type.Self(*c), site, *job.scope);
        }
        // Comes last, so a document whose fields fail to read records no ids.
        if (recordIds_)
            for (const auto& [id, object] : top.order) RecordId(object, id);
    }

private:
    // Holds pointers, not copies. `fields` points into a document kept by the caller or by
    // `templates_`, and `scope` to the caller's top scope or an element of `scopes_`; these must
    // outlive Finish.
    struct Job {
        Ref<Component> component;
        const TypeInfo* type;
        const Json* fields;
        const Scope* scope;
        std::string file;
    };

    // Serves plain objects and template instances alike. Only keys present in the JSON are
    // applied, so an instance keeps the template's value for the rest. Keys handled elsewhere,
    // such as "name" and "children", pass through without effect.
    void ApplyObjectKeys(const Json& j, SceneObject* o, Scope& scope, const Site& site) {
        for (const auto& [key, value] : j.items()) {
            Site s = site;
            s.field = key;
            if (key == "id") {
                if (!value.is_string() || value.get_ref<const std::string&>().empty())
                    Fail(s, "expected the id as a non-empty string, found " + DescribeJson(value));
                // For an instance this is the surrounding file's scope, so the template's root can
                // have one id inside the template and another outside it.
                AddId(scope, value.get<std::string>(), o, s);
            } else if (key == "active") {
                if (!value.is_boolean()) Fail(s, "expected true or false, found " + DescribeJson(value));
                o->SetActive(value.get<bool>());
            } else if (key == "layer") {
                static const ValueType& intType = Platform::Detail::ValueTypeOf<int>();
                // "layer" is not a registered field, so a FieldInfo is made here to hand ReadValue
                // the limits 0 to 31.
                FieldInfo range;
                range.hasRange = true;
                range.min = 0;
                range.max = 31;
                ReadValue(value, intType, &range, &o->layer, s, scope);
            } else if (key == "tag") {
                if (!value.is_string()) Fail(s, "expected the tag as a string, found " + DescribeJson(value));
                o->tag = value.get<std::string>();
            } else if (key == "position") {
                // Position, rotation and scale are local to the parent. On an instance they
                // replace the values of the template's root and are not added to them.
                Vector3 p;
                ReadValue(value, Platform::Detail::ValueTypeOf<Vector3>(), nullptr, &p, s, scope);
                o->GetTransform().SetLocalPosition(p);
            } else if (key == "rotation") {
                Quaternion q;
                ReadValue(value, Platform::Detail::ValueTypeOf<Quaternion>(), nullptr, &q, s, scope);
                o->GetTransform().SetLocalRotation(q);
            } else if (key == "scale") {
                Vector3 v;
                ReadValue(value, Platform::Detail::ValueTypeOf<Vector3>(), nullptr, &v, s, scope);
                o->GetTransform().SetLocalScale(v);
            }
        }
    }

    // Adds to whatever components the object already has: on an instance the listed ones come
    // after those of the template.
    void BuildComponents(const Json& j, SceneObject* o, Scope& scope, const Site& site) {
        auto it = j.find("components");
        if (it == j.end()) return;
        Site listSite = site;
        listSite.field = "components";
        if (!it->is_array()) Fail(listSite, "expected an array of components, found " + DescribeJson(*it));
        for (const Json& entry : *it) {
            if (!entry.is_object()) Fail(listSite, "expected a component as {\"type\": name, \"fields\": {...}}, found " + DescribeJson(entry));
            auto type = entry.find("type");
            if (type == entry.end() || !type->is_string()) Fail(listSite, "a component needs its \"type\" as a string");
            const std::string& typeName = type->get_ref<const std::string&>();
            Site s{site.file, site.objectPath, typeName, ""};
            const TypeInfo* info = TypeRegistry::Global().FindType(typeName);
            if (!info || info->Category() != TypeCategory::Component) Fail(s, "unknown component type '" + typeName + "'");
            if (!info->IsCreatable()) Fail(s, "component type '" + typeName + "' is abstract and cannot be created");
            for (const auto& [key, value] : entry.items())
                if (!KeyIn(key, {"type", "id", "enabled", "fields"})) {
                    s.field = key;
                    Fail(s, "unknown key of a component (type, id, enabled, fields)");
                }
            // The type and the keys of the entry are checked before this point, so an entry that
            // fails those checks adds no component.
            Component* c = info->AddTo(*o);
            if (auto id = entry.find("id"); id != entry.end()) {
                Site is = s;
                is.field = "id";
                if (!id->is_string() || id->get_ref<const std::string&>().empty())
                    Fail(is, "expected the id as a non-empty string, found " + DescribeJson(*id));
                AddId(scope, id->get<std::string>(), c, is);
            }
            if (auto en = entry.find("enabled"); en != entry.end()) {
                if (!en->is_boolean()) Fail(Site{s.file, s.objectPath, typeName, "enabled"}, "expected true or false, found " + DescribeJson(*en));
                c->SetEnabled(en->get<bool>());
            }
            if (auto fields = entry.find("fields"); fields != entry.end()) jobs_.push_back({c, info, &*fields, &scope, site.file});
        }
    }

    void BuildChildren(const Json& j, SceneObject* o, Scope& scope, const std::string& file, int depth) {
        auto it = j.find("children");
        if (it == j.end()) return;
        if (!it->is_array()) Fail(Site{file, o->Path(), "", "children"}, "expected an array of objects, found " + DescribeJson(*it));
        // Children share the scope and file of their parent, so ids must be unique across the
        // whole hierarchy of a file and not just among siblings.
        for (const Json& child : *it) BuildObject(child, &o->GetTransform(), scope, file, depth + 1);
    }

    // Builds the template's root directly under `parent`, with no wrapper object, then applies
    // what the instance adds: name, object keys, components, children and finally overrides. Ids
    // written inside the template go to a scope of their own, so two instances of one template do
    // not clash.
    SceneObject* BuildInstance(const Json& j, Transform* parent, Scope& outer, const std::string& file, int depth) {
        std::string parentPath = parent ? parent->GetSceneObject()->Path() : std::string();
        Site site{file, parentPath, "", "template"};
        for (const auto& [key, value] : j.items())
            if (!KeyIn(key, {"template", "id", "name", "active", "layer", "tag", "position", "rotation", "scale", "overrides",
                             "components", "children"}))
                Fail(Site{file, parentPath, "", key}, "unknown key of a template instance");
        const Json& nameJson = j["template"];
        if (!nameJson.is_string()) Fail(site, "expected the template name as a string, found " + DescribeJson(nameJson));
        std::string templateName = nameJson.get<std::string>();
        // The stack holds the templates being built right now. With A including B, B asking for A
        // finds it and fails; two instances of B side by side pass, because the first is popped
        // before the second starts.
        for (const std::string& open : stack_)
            if (open == templateName) Fail(site, "template '" + templateName + "' includes itself");
        if (stack_.size() >= kMaxTemplateDepth) Fail(site, "templates are nested too deeply");
        const Json& doc = LoadTemplate(templateName, site);

        // A deque keeps references to its elements valid when it grows at the end. Nested
        // instances add scopes while this one is in use, and in a vector that could move the scope
        // `inner` and the queued jobs refer to.
        scopes_.emplace_back();
        Scope& inner = scopes_.back();
        stack_.push_back(templateName);
        SceneObject* root = BuildObject(doc, parent, inner, LabelOf("templates", templateName), depth + 1);
        stack_.pop_back();

        // Renamed before `rootSite` is made, so later messages show the instance's name and not
        // the template's.
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) Fail(Site{file, root->Path(), "", "name"}, "expected the name as a string, found " + DescribeJson(*it));
            root->SetName(it->get<std::string>());
        }
        Site rootSite{file, root->Path(), "", ""};
        ApplyObjectKeys(j, root, outer, rootSite);
        // With instance id "car1", an inner id "wheel" becomes "car1/wheel" outside. Nesting
        // chains the prefixes: "axle/bolt" inside the template becomes "car1/axle/bolt". An
        // instance without an id keeps its inner ids private.
        if (auto id = j.find("id"); id != j.end())
            for (const auto& [innerId, object] : inner.order) AddId(outer, id->get<std::string>() + "/" + innerId, object, rootSite);
        // Components and children given by the instance use the outer scope, so their references
        // see the surrounding file. They are added before the overrides are applied, which can
        // therefore target them as well.
        BuildComponents(j, root, outer, rootSite);
        BuildChildren(j, root, outer, file, depth);
        if (auto ov = j.find("overrides"); ov != j.end()) ApplyOverrides(*ov, root, inner, outer, rootSite);
        return root;
    }

    // {"<target>": {"<ComponentType>": {fields}}}: the target is an id inside the template, a path of
    // names below its root, or "." for the root itself.
    void ApplyOverrides(const Json& overrides, SceneObject* root, const Scope& inner, const Scope& outer, const Site& site) {
        Site s = site;
        s.field = "overrides";
        if (!overrides.is_object()) Fail(s, "expected overrides as {\"<object>\": {\"<Component>\": {fields}}}, found " + DescribeJson(overrides));
        // A target is tried as ".", then as an id, then as a path. An id that belongs to a
        // component fails the cast and falls through to the path lookup.
        for (const auto& [target, components] : overrides.items()) {
            SceneObject* o = nullptr;
            if (target == ".") o = root;
            else if (auto* byId = dynamic_cast<SceneObject*>(inner.FindId(target))) o = byId;
            else if (Transform* t = root->GetTransform().Find(target)) o = t->GetSceneObject();
            // Until the target is found, messages show the path where it was expected; after that
            // `objectPath` takes the real one.
            Site ts{site.file, root->Path() + (target == "." ? "" : "/" + target), "", "overrides"};
            if (!o) Fail(ts, "dangling reference: the template has no object '" + target + "'");
            ts.objectPath = o->Path();
            if (!components.is_object()) Fail(ts, "expected {\"<Component>\": {fields}}, found " + DescribeJson(components));
            for (const auto& [typeName, fields] : components.items()) {
                Site cs{site.file, o->Path(), typeName, ""};
                const TypeInfo* info = TypeRegistry::Global().FindType(typeName);
                if (!info || info->Category() != TypeCategory::Component) Fail(cs, "unknown component type '" + typeName + "'");
                Component* c = nullptr;
                // Takes the first live component that is of the named type or derived from it.
                // With two of the same type on one object, the override goes to the first.
                for (const auto& candidate : o->Components())
                    if (!candidate->IsDestroyed() && info->IsInstance(*candidate)) {
                        c = candidate.get();
                        break;
                    }
                if (!c) Fail(cs, "the object has no " + typeName + " to override");
                // Queued with the outer scope: an override that refers to an object inside the
                // template must use the prefixed id, such as "car1/wheel".
                jobs_.push_back({c, info, &fields, &outer, site.file});
            }
        }
    }

    // Keeps each template for the life of the builder, so one build sees a single version of it
    // even if the file changes meanwhile. The reference returned stays valid because `templates_`
    // shares ownership of the document.
    const Json& LoadTemplate(const std::string& name, const Site& site) {
        if (auto it = templates_.find(name); it != templates_.end()) return *it->second;
        std::string path;
        try {
            path = Data::PathOf("templates", name);
        } catch (const DataLoadError& e) {
            // Reported again with the instance's site, so the message points at the object that
            // asked for the template.
            Fail(site, e.Problem());
        }
        std::string label = LabelOf("templates", name);
        std::shared_ptr<const Json> doc = TemplateDocument(path, label);
        if (!doc) Fail(site, "dangling reference: there is no template '" + name + "' (" + label + ")");
        templates_[name] = doc;
        return *doc;
    }

    void AddId(Scope& scope, const std::string& id, Object* object, const Site& site) {
        scope.Add(id, object, site);
        scope.order.emplace_back(id, object);
    }

    bool recordIds_;
    std::vector<Job> jobs_;
    std::deque<Scope> scopes_;
    std::unordered_map<std::string, std::shared_ptr<const Json>> templates_;
    std::vector<std::string> stack_;
};

// Runs `build` in a construction batch of its own: all or nothing.
template <class F>
auto Constructed(const std::string& label, F&& build) {
    Engine& engine = *Engine::Current();  // throws when there is none
    engine.BeginConstruction();
    try {
        auto result = build();
        engine.EndConstruction();
        return result;
    } catch (const DataLoadError&) {
        engine.AbortConstruction();
        throw;
    } catch (const std::exception& e) {
        engine.AbortConstruction();
        throw DataLoadError(label, "", "", "", e.what());
    }
}

void BuildSceneDocument(std::string_view text, const std::string& label) {
    Constructed(label, [&] {
        Json doc = Data::Detail::Parse(text, label);
        Builder builder(true);
        Scope top;
        builder.BuildScene(doc, label, top);
        builder.Finish(top);
        // Constructed stores and returns the result of the build, so the lambda has to return a
        // value.
        return 0;
    });
}

SceneObject* InstantiateDocument(const Json& doc, const std::string& label, Transform* parent) {
    // Ids are not recorded here, since copies of one template would share them. A later save makes
    // fresh ids for those that are referred to.
    Builder builder(false);
    Scope top;
    SceneObject* root = builder.BuildObject(doc, parent, top, label, 0);
    builder.Finish(top);
    return root;
}

// ---- Saving ----

class Writer {
public:
    // Settles the ids before anything is written: collect the live objects and components, claim
    // the ids recorded at load, then find what the fields refer to and give the targets still
    // unnamed a fresh id. Objects that have no recorded id and are not referred to are written
    // without one.
    explicit Writer(const Scene& scene) {
        scene.ForEachObject([&](SceneObject* o) { objects_.push_back(o); }, true);
        std::unordered_set<const Object*> inScene;
        for (SceneObject* o : objects_) {
            inScene.insert(o);
            for (const auto& c : o->Components())
                if (!c->IsDestroyed()) inScene.insert(c.get());
        }
        // Kept ids first, so a load and a save give the file back with the same names.
        for (SceneObject* o : objects_) {
            Claim(o, RecordedId(o));
            for (const auto& c : o->Components())
                if (!c->IsDestroyed()) Claim(c.get(), RecordedId(c.get()));
        }
        std::vector<const Object*> referenced;
        for (SceneObject* o : objects_)
            for (const auto& c : o->Components()) {
                if (c->IsDestroyed()) continue;
                const TypeInfo* type = TypeRegistry::Global().TypeOf(*c);
                if (!type) continue;
                CollectFieldReferences(*type, type->Self(*c), [&](const Object* target) {
                    if (inScene.count(target)) referenced.push_back(target);
                    else Log::Warning("Saving: {0} on '{1}' refers to an object outside the scene; saved as null",
                                      c->TypeName(), o->Path());
                });
            }
        // Runs after the recorded ids are claimed, so a fresh id cannot take a name that belongs
        // to another object. A target referred to twice is skipped the second time.
        for (const Object* target : referenced)
            if (!ids_.count(target)) Claim(target, FreshId(target));
    }

    Json Write() {
        Json objects = Json::array();
        // Starts from the roots only; WriteObject reaches the others through their parents, so
        // children must not be listed here again.
        for (SceneObject* o : objects_)
            if (!o->GetTransform().Parent()) objects.push_back(WriteObject(*o));
        return Json{{"objects", std::move(objects)}};
    }

private:
    // The first claim on an id wins. When two objects carry the same recorded id, the second is
    // left unnamed here and gets a fresh id only if something refers to it.
    void Claim(const Object* o, const std::string& id) {
        if (id.empty() || used_.count(id)) return;
        used_.insert(id);
        ids_[o] = id;
    }

    // Uses the object's name, or "<object>.<type>" for a component. If "Car" is taken it tries
    // "Car#2", then "Car#3". The id is not reserved until Claim is called with it.
    std::string FreshId(const Object* o) {
        std::string base = o->Name();
        if (auto* c = dynamic_cast<const Component*>(o)) base = c->GetSceneObject()->Name() + "." + std::string(c->TypeName());
        if (base.empty()) base = "object";
        std::string id = base;
        for (int n = 2; used_.count(id); ++n) id = base + "#" + std::to_string(n);
        return id;
    }

    std::string IdOf(const Object* o) const {
        auto it = ids_.find(o);
        return it == ids_.end() ? std::string() : it->second;
    }

    // Apart from the name, values equal to the defaults are left out, which relies on a newly
    // created object starting with those same defaults. Template instances are written out as
    // plain objects; their recorded ids, such as "car1/wheel", are then ordinary ids of the scene.
    Json WriteObject(SceneObject& o) {
        Json j = Json::object();
        if (std::string id = IdOf(&o); !id.empty()) j["id"] = id;
        j["name"] = o.Name();
        if (!o.ActiveSelf()) j["active"] = false;
        if (o.layer != 0) j["layer"] = o.layer;
        if (o.tag != "Untagged") j["tag"] = o.tag;
        Transform& t = o.GetTransform();
        Vector3 p = t.LocalPosition();
        Quaternion q = t.LocalRotation();
        Vector3 s = t.LocalScale();
        if (p != Vector3(0, 0, 0)) j["position"] = WriteValue(Platform::Detail::ValueTypeOf<Vector3>(), &p, idOf_);
        if (q != Quat::Identity()) j["rotation"] = WriteValue(Platform::Detail::ValueTypeOf<Quaternion>(), &q, idOf_);
        if (s != Vector3(1, 1, 1)) j["scale"] = WriteValue(Platform::Detail::ValueTypeOf<Vector3>(), &s, idOf_);
        Json components = Json::array();
        for (const auto& c : o.Components()) {
            if (c->IsDestroyed()) continue;
            const TypeInfo* type = TypeRegistry::Global().TypeOf(*c);
            if (!type) {
                Log::Warning("Saving: {0} on '{1}' is not a registered type; left out", c->TypeName(), o.Path());
                continue;
            }
            // The keys used here are the ones BuildComponents accepts; a new key has to be added
            // there too, or the saved scene fails to load.
            Json cj = Json::object();
            cj["type"] = type->Name();
            if (std::string id = IdOf(c.get()); !id.empty()) cj["id"] = id;
            if (!c->Enabled()) cj["enabled"] = false;
            Json fields = WriteFields(*type, type->Self(*c), idOf_);
            if (!fields.empty()) cj["fields"] = std::move(fields);
            components.push_back(std::move(cj));
        }
        if (!components.empty()) j["components"] = std::move(components);
        Json children = Json::array();
        for (Transform* child : t.Children())
            if (!child->GetSceneObject()->IsDestroyed()) children.push_back(WriteObject(*child->GetSceneObject()));
        if (!children.empty()) j["children"] = std::move(children);
        return j;
    }

    std::vector<SceneObject*> objects_;
    std::unordered_map<const Object*, std::string> ids_;
    std::unordered_set<std::string> used_;
    // Captures `this`, so a Writer must not be copied or moved: the copy's callback would still
    // look ids up in the first one.
    Data::Detail::IdOf idOf_ = [this](const Object* o) { return IdOf(o); };
};

}  // namespace

namespace Data {

void BuildScene(std::string_view sceneName) {
    std::string path = PathOf("scenes", sceneName);
    std::string label = LabelOf("scenes", sceneName);
    std::optional<std::string> text = ReadFile(path, label);
    if (!text) throw DataLoadError(label, "", "", "", "there is no such scene file");
    BuildSceneDocument(*text, label);
}

void BuildSceneFromText(std::string_view json, std::string_view label) { BuildSceneDocument(json, std::string(label)); }

std::string SceneToText(const Scene& scene) { return Dump(Writer(scene).Write()); }

void SaveScene(const Scene& scene, std::string_view sceneName) {
    namespace fs = std::filesystem;
    fs::path path = PathOf("scenes", sceneName);
    // The text is made before the disk is touched, so a failure while converting the scene leaves
    // the existing file as it was.
    std::string text = SceneToText(scene);
    std::error_code ec;
    // The error code is not checked here: if the folder is missing, opening the temporary file
    // fails and the check after the write reports it.
    fs::create_directories(path.parent_path(), ec);
    // Written beside the target and renamed over it, so a failed write never leaves half a scene.
    fs::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Closed before the check, because buffered text may reach the disk only now and a full
        // disk would show up here. The file must also be closed before it is renamed.
        out.close();
        if (!out) throw DataError("Cannot write " + temp.string());
    }
    fs::rename(temp, path, ec);
    if (ec) throw DataError("Cannot replace " + path.string() + ": " + ec.message());
}

}  // namespace Data

SceneObject* Instantiate(std::string_view templateName, Transform* parent) {
    std::string label = LabelOf("templates", templateName);
    return Constructed(label, [&] {
        // `doc` keeps the template alive until the build is over, even if building it leads to the
        // cached entry being replaced.
        std::shared_ptr<const Json> doc = TemplateDocument(Data::PathOf("templates", templateName), label);
        if (!doc) throw DataLoadError(label, "", "", "", "there is no such template");
        return InstantiateDocument(*doc, label, parent);
    });
}

SceneObject* Instantiate(std::string_view templateName, Transform* parent, const Vector3& position,
                         const Quaternion& rotation) {
    std::string label = LabelOf("templates", templateName);
    return Constructed(label, [&] {
        std::shared_ptr<const Json> doc = TemplateDocument(Data::PathOf("templates", templateName), label);
        if (!doc) throw DataLoadError(label, "", "", "", "there is no such template");
        SceneObject* root = InstantiateDocument(*doc, label, parent);
        // Done after the template's own values are applied, so the given position and rotation
        // win, and before the batch ends, so a failure here still aborts the whole construction.
        root->GetTransform().SetPositionAndRotation(position, rotation);
        return root;
    });
}

// The text itself is parsed on each call and not cached; templates it names still come from the
// template cache.
SceneObject* InstantiateFromText(std::string_view json, std::string_view label, Transform* parent) {
    std::string name(label);
    return Constructed(name, [&] {
        Json doc = Data::Detail::Parse(json, name);
        return InstantiateDocument(doc, name, parent);
    });
}

}  // namespace Platform
