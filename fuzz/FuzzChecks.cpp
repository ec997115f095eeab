/*
 * Runs one input through the data loaders and reports a broken promise as text. The scene check
 * loads the input, saves it, reloads the save and compares, then tries the same input as a
 * template. The record check parses the input and then uses it as a name. A DataLoadError on raw
 * input is an accepted outcome, and the scene must be empty between steps for the object counts to
 * mean anything.
 */
#include "fuzz/FuzzChecks.h"

#include "fuzz/FuzzSupport.h"
#include "platform/data/Data.h"
#include "platform/data/Resources.h"

namespace Platform::Fuzzing {

namespace {
void Clear(Engine& engine) {
    // The roots are collected first because destroying them changes the set being walked.
    std::vector<SceneObject*> roots;
    for (Transform* t : engine.ActiveScene()->RootTransforms()) roots.push_back(t->GetSceneObject());
    for (SceneObject* o : roots) DestroyImmediate(o);
    engine.Step();  // frees what was destroyed
}
}  // namespace

std::string CheckSceneText(Engine& engine, std::string_view input) {
    SetUpOnce();
    const std::string text(input);
    std::string bug;
    bool loaded = false;
    try {
        Data::BuildSceneFromText(text, "fuzz");
        loaded = true;
    } catch (const DataLoadError&) {
        if (engine.ActiveScene()->ObjectCount() != 0) bug = "a failed load left objects behind\n" + text;
    }
    if (loaded) {
        // The two saves are compared with each other, not with the input, which may be laid out
        // differently and still be valid.
        std::string first = Data::SceneToText(*engine.ActiveScene());
        Clear(engine);
        try {
            Data::BuildSceneFromText(first, "fuzz resave");
            std::string second = Data::SceneToText(*engine.ActiveScene());
            if (first != second) bug = "saving a reloaded scene changed it\n" + first + "\n----\n" + second;
        } catch (const DataLoadError& e) {
            // Here a DataLoadError is a finding, because the text came from the saver and not from
            // the fuzzer.
            bug = std::string("a saved scene does not load again: ") + e.what() + "\n" + first;
        }
        Clear(engine);
    }
    if (!bug.empty()) return bug;
    // The same text as a template instantiated at run time.
    try {
        InstantiateFromText(text, "fuzz template");
    } catch (const DataLoadError&) {
        if (engine.ActiveScene()->ObjectCount() != 0) bug = "a failed instantiation left objects behind\n" + text;
    }
    Clear(engine);
    return bug;
}

std::string CheckRecordText(std::string_view input) {
    SetUpOnce();
    const TypeInfo* type = TypeRegistry::Global().TypeOf<FuzzRecord>();
    const std::string text(input);
    try {
        // Only DataLoadError counts as a proper refusal; another exception leaves this function
        // uncaught.
        Resources::Parse(text, "fuzz", type);
    } catch (const DataLoadError&) {
    }
    // The same text as a record name: it must be refused or looked up inside the data directory.
    if (text.size() < 64) Resources::Load(text, *type);
    return {};
}

}  // namespace Platform::Fuzzing
