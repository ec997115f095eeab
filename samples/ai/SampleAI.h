#pragma once
// The smallest AI: three states switched by keys (O: Idle to Run, I: Run to Idle, Y: Run to Rush,
// Q: Rush to Run); each tick writes the frame time to the developer overlay's watch line named after
// its state.
#include "samples/ai/AIBase.h"
#include "samples/ai/LambdaState.h"

namespace Platform {
class Task;
}

namespace Tessel {

class SampleAI : public AIBase {
public:
    LambdaState* Idle() const { return _idle; }
    LambdaState* Run() const { return _run; }
    LambdaState* Rush() const { return _rush; }

protected:
    void InitStateMachine() override;

private:
    LambdaState* _idle = nullptr;
    LambdaState* _run = nullptr;
    LambdaState* _rush = nullptr;
};

// A sample's start-up check: it expects a physics body on its object.
class Samples : public Platform::Component {
public:
    void Start() override;

private:
    Platform::Task CheckBody();
};

}  // namespace Tessel
