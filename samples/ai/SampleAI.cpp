#include "samples/ai/SampleAI.h"

#include <fmt/format.h>  // Required for: the frame time as text without allocating

#include "platform/engine/Log.h"
#include "platform/render/DevOverlay.h"  // Required for: the overlay's watch list
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"  // Required for: Rigidbody
#include "platform/tasks/Task.h"
#include "runtime/SmartScript.h"  // Required for: Detail::FullTypeName

namespace Tessel {

void SampleAI::InitStateMachine() {
    _fsm = std::make_unique<::StateMachine>(0.0f);
    // Each state's tick shows the frame time on the overlay's watch line named after the state.
    auto watch = [](const char* name) {
        return [name] {
            char text[32];
            const auto written = fmt::format_to_n(text, sizeof text, "{0}", Platform::Time::DeltaTime());
            Platform::DevOverlay::Watch(name, std::string_view(text, written.size < sizeof text ? written.size : sizeof text));
        };
    };
    _idle = MakeState<LambdaState>(watch("Idle"), "Idle");
    _run = MakeState<LambdaState>(watch("Run"), "Run");
    _rush = MakeState<LambdaState>(watch("Rush"), "Rush");
    using Platform::Input;
    using Platform::KeyCode;
    At(_idle, _run, [] { return Input::GetKeyDown(KeyCode::O); });
    At(_run, _idle, [] { return Input::GetKeyDown(KeyCode::I); });
    At(_run, _rush, [] { return Input::GetKeyDown(KeyCode::Y); });
    At(_rush, _run, [] { return Input::GetKeyDown(KeyCode::Q); });
    _fsm->SetState(_idle);
}

void Samples::Start() { CheckBody(); }

Platform::Task Samples::CheckBody() {
    if (!GetComponent<Platform::Rigidbody>())
        Platform::Log::Error("{0} not found!", Tessel::Detail::FullTypeName(typeid(Platform::Rigidbody)));
    co_await Platform::WaitSeconds{1.0f};
}

}  // namespace Tessel
