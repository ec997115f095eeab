// The tween enums by member name, so data files can name eases, loop types and timings.
#include "platform/engine/TypeRegistry.h"  // Required for: RegisterTweenTypes
#include "platform/tween/Tween.h"

namespace Platform {

// Each text is paired with its enumerator by hand, so a new enumerator needs its own line here
// before data can name it. Changing a text cuts off data that already uses the old one.
void RegisterTweenTypes(TypeRegistry& reg) {
    // TweenCore keeps its curve in a separate field, so the text "Custom" picks the enumerator but
    // brings no curve data with it.
    reg.Enum<Ease>("Ease")
        .Value("Linear", Ease::Linear)
        .Value("InSine", Ease::InSine)
        .Value("OutSine", Ease::OutSine)
        .Value("InOutSine", Ease::InOutSine)
        .Value("InQuad", Ease::InQuad)
        .Value("OutQuad", Ease::OutQuad)
        .Value("InOutQuad", Ease::InOutQuad)
        .Value("InCubic", Ease::InCubic)
        .Value("OutCubic", Ease::OutCubic)
        .Value("InOutCubic", Ease::InOutCubic)
        .Value("InQuart", Ease::InQuart)
        .Value("OutQuart", Ease::OutQuart)
        .Value("InOutQuart", Ease::InOutQuart)
        .Value("InQuint", Ease::InQuint)
        .Value("OutQuint", Ease::OutQuint)
        .Value("InOutQuint", Ease::InOutQuint)
        .Value("InExpo", Ease::InExpo)
        .Value("OutExpo", Ease::OutExpo)
        .Value("InOutExpo", Ease::InOutExpo)
        .Value("InCirc", Ease::InCirc)
        .Value("OutCirc", Ease::OutCirc)
        .Value("InOutCirc", Ease::InOutCirc)
        .Value("InElastic", Ease::InElastic)
        .Value("OutElastic", Ease::OutElastic)
        .Value("InOutElastic", Ease::InOutElastic)
        .Value("InBack", Ease::InBack)
        .Value("OutBack", Ease::OutBack)
        .Value("InOutBack", Ease::InOutBack)
        .Value("InBounce", Ease::InBounce)
        .Value("OutBounce", Ease::OutBounce)
        .Value("InOutBounce", Ease::InOutBounce)
        .Value("Custom", Ease::Custom);
    // Incremental is the mode in which a plugin's Apply gets a nonzero loop: from 0 to 10 with e
    // 0.5 and loop 2, the value is 5 + 2 * 10 = 25.
    reg.Enum<LoopType>("LoopType")
        .Value("Restart", LoopType::Restart)
        .Value("Yoyo", LoopType::Yoyo)
        .Value("Incremental", LoopType::Incremental);
    // A TweenCore starts out with Normal, so data that names no timing leaves a tween there.
    reg.Enum<TweenUpdate>("TweenUpdate")
        .Value("Normal", TweenUpdate::Normal)
        .Value("Late", TweenUpdate::Late)
        .Value("Fixed", TweenUpdate::Fixed)
        .Value("Manual", TweenUpdate::Manual);
    // Unlike the three enums above, RotateMode is not a setting stored in TweenCore.
    reg.Enum<RotateMode>("RotateMode")
        .Value("Fast", RotateMode::Fast)
        .Value("FastBeyond360", RotateMode::FastBeyond360)
        .Value("WorldAxisAdd", RotateMode::WorldAxisAdd)
        .Value("LocalAxisAdd", RotateMode::LocalAxisAdd);
}

}  // namespace Platform
