// Fuzzes the scene loader: any input either loads or throws DataLoadError leaving nothing behind;
// a scene that loads saves to text that loads again and saves the same.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/data/Data.h"
#include "platform/engine/Engine.h"

using namespace Platform;

namespace {
void Clear(Engine& engine) {
    std::vector<SceneObject*> roots;
    for (Transform* t : engine.ActiveScene()->RootTransforms()) roots.push_back(t->GetSceneObject());
    for (SceneObject* o : roots) DestroyImmediate(o);
    engine.Step();  // frees what was destroyed
}

[[noreturn]] void Bug(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    Fuzzing::SetUpOnce();
    static Engine engine;
    std::string text(reinterpret_cast<const char*>(data), size);
    bool loaded = false;
    try {
        Data::BuildSceneFromText(text, "fuzz");
        loaded = true;
    } catch (const DataLoadError&) {
        if (engine.ActiveScene()->ObjectCount() != 0) Bug("a failed load left objects behind", text);
    }
    if (loaded) {
        std::string first = Data::SceneToText(*engine.ActiveScene());
        Clear(engine);
        try {
            Data::BuildSceneFromText(first, "fuzz resave");
        } catch (const DataLoadError& e) {
            Bug("a saved scene does not load again", std::string(e.what()) + "\n" + first);
        }
        std::string second = Data::SceneToText(*engine.ActiveScene());
        if (first != second) Bug("saving a reloaded scene changed it", first + "\n----\n" + second);
        Clear(engine);
    }
    // The same text as a template instantiated at run time.
    try {
        InstantiateFromText(text, "fuzz template");
    } catch (const DataLoadError&) {
        if (engine.ActiveScene()->ObjectCount() != 0) Bug("a failed instantiation left objects behind", text);
    }
    Clear(engine);
    return 0;
}
