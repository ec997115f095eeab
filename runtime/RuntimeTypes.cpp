/*
 * Describes the runtime layer's components, cursor enum, settings structs and core settings record
 * to the type registry in one pass. Each entry pairs a C++ type or member pointer with the string
 * it is registered under, and Range or MinMax qualifies the field just before it. Parts come
 * before what uses them: the enum before its component, a named base before the type that names
 * it, nested structs before CoreSettings.
 */
#include "runtime/RuntimeTypes.h"

#include "platform/engine/Time.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/tween/Tween.h"
#include "runtime/CoreSettings.h"
#include "runtime/GameStartup.h"
#include "runtime/MainCameraMark.h"
#include "runtime/MonoInstallable.h"
#include "runtime/OnApplicationEnter.h"
#include "runtime/SceneContext.h"
#include "runtime/SmartScript.h"
#include "runtime/ZellAttributes.h"
#include "runtime/ZellCache.h"
#include "runtime/ZellCacheCore.h"
#include "runtime/ZellCacheInstallMachine.h"

namespace Kavo::Global {

// The caller gets the tween types as well, since RegisterTweenTypes runs on the same registry. The
// compiler does not tie a member to its string, so renaming one leaves the other unchanged.
void RegisterRuntimeTypes(Platform::TypeRegistry& reg) {
    using Platform::Application;
    using namespace Kavo::Global::Cache;

    // Registered ahead of OnApplicationEnter, whose cursorLockMode field has this type and
    // defaults to None.
    reg.Enum<Application::CursorLockMode>("CursorLockMode")
        .Value("None", Application::CursorLockMode::None)
        .Value("Locked", Application::CursorLockMode::Locked)
        .Value("Confined", Application::CursorLockMode::Confined);

    // Dispatch and installation. The caches and flags are run-time state, not data.
    reg.Component<ZellCache>("ZellCache");
    reg.Component<ZellCacheEntry>("ZellCacheEntry");
    // OnFirstEnable is pure virtual here and in MonoInstallable, so neither can be instantiated
    // itself; only concrete subclasses become components on objects.
    reg.Component<ZellCacheInstallable>("ZellCacheInstallable").Base<ZellCache>();
    reg.Component<Kavo::Global::System::MonoInstallable>("MonoInstallable");
    reg.Component<ZellCacheInstallMachine>("ZellCacheInstallMachine").Base<Kavo::Global::System::MonoInstallable>();
    // The range belongs to targetFrameRate: the default 75, about 13.3 ms a frame, lies inside it,
    // and the top value 1000 would mean 1 ms.
    reg.Component<Kavo::Global::Events::OnApplicationEnter>("OnApplicationEnter")
        .Field("cursorLockMode", &Kavo::Global::Events::OnApplicationEnter::cursorLockMode)
        .Field("targetFrameRate", &Kavo::Global::Events::OnApplicationEnter::targetFrameRate)
        .Range(-1, 1000);

    // Lazy members and scene start.
    using Development::Global::Code::ZellAttributes::LazyFindAttribute;
    reg.Component<Development::Global::Code::ZellAttributes::ZellAttributesEntry>("ZellAttributesEntry");
    reg.Component<Kavo::Source::Cars::TestLazy>("TestLazy");
    // Mark receives the GameStartup registration itself, plus the member's name and pointer, so
    // testLazy is declared as a lazily found member here and not through a plain Field call.
    LazyFindAttribute::Mark(reg.Component<Kavo::Source::Game::GameStartup>("GameStartup"), "testLazy",
                            &Kavo::Source::Game::GameStartup::testLazy);

    // Shared access. The kit registers SceneContext again with its `finish`, once its Finish is known.
    reg.Component<Tessel::SmartScript>("SmartScript");
    reg.Component<Tessel::SmartScriptAlloc>("SmartScriptAlloc");
    reg.Component<Tessel::SceneContext>("SceneContext");
    // Has no fields because its presence is the information: CommonGameplayFacade looks for this
    // component and takes the Camera from the same object.
    reg.Component<Tessel::MainCameraMark>("MainCameraMark");

    // The core settings record; its coin flight names the tween layer's easing.
    Platform::RegisterTweenTypes(reg);
    using Tessel::Utils::CoreSettings;
    // Only updateMoneyDbDelay and animationsDuration are held to 0 to 600; claimCount and the two
    // scales get no range here. animationEase relies on the tween types registered just above.
    reg.Struct<Tessel::FlyingUISettings>("FlyingUISettings")
        .Field("claimCount", &Tessel::FlyingUISettings::claimCount)
        .Field("updateMoneyDbDelay", &Tessel::FlyingUISettings::updateMoneyDbDelay)
        .Range(0, 600)
        .Field("startScale", &Tessel::FlyingUISettings::startScale)
        .Field("endScale", &Tessel::FlyingUISettings::endScale)
        .Field("animationsDuration", &Tessel::FlyingUISettings::animationsDuration)
        .Range(0, 600)
        .Field("animationEase", &Tessel::FlyingUISettings::animationEase)
        .Field("rainAmplitude", &Tessel::FlyingUISettings::rainAmplitude)
        .MinMax();
    reg.Struct<Tessel::Utils::ProductionData>("ProductionData")
        .Field("icon", &Tessel::Utils::ProductionData::icon)
        .Field("appName", &Tessel::Utils::ProductionData::appName)
        .Field("companyName", &Tessel::Utils::ProductionData::companyName)
        .Field("className", &Tessel::Utils::ProductionData::className)
        .Field("version", &Tessel::Utils::ProductionData::version)
        .Field("socialAppId", &Tessel::Utils::ProductionData::socialAppId)
        .Field("attributionAppId", &Tessel::Utils::ProductionData::attributionAppId)
        .Field("analyticsGameId", &Tessel::Utils::ProductionData::analyticsGameId);
    reg.Struct<Tessel::Utils::ToolsSettings>("ToolsSettings")
        .Field("drawGizmos", &Tessel::Utils::ToolsSettings::drawGizmos)
        .Field("screenshotsFolder", &Tessel::Utils::ToolsSettings::screenshotsFolder);
    // Innermost part first: RewardChunk, then WinReward, then the record that holds it.
    reg.Struct<CoreSettings::WinReward::RewardChunk>("RewardChunk")
        .Field("rewardIncrease", &CoreSettings::WinReward::RewardChunk::rewardIncrease)
        .Field("fromLevelNumber", &CoreSettings::WinReward::RewardChunk::fromLevelNumber);
    // The strings keep the members' leading underscores, so data must spell them that way.
    reg.Struct<CoreSettings::WinReward>("WinReward")
        .Field("_startOffset", &CoreSettings::WinReward::_startOffset)
        .Field("_chunks", &CoreSettings::WinReward::_chunks);
    // The one entry made with Record; the structs above are parts reached through its
    // flyingUISettings, winReward, tools and production fields. Its two load delays and
    // levelTransitionDuration share the 0 to 600 range. lazyRuntimeCreationEnabled decides what
    // LazySugar::FindLazy does for a missing service: true creates it, false returns null.
    reg.Record<CoreSettings>("CoreSettings")
        .Field("levelScenePrefix", &CoreSettings::levelScenePrefix)
        .Field("veryFirstNextLevelLoadDelay", &CoreSettings::veryFirstNextLevelLoadDelay)
        .Range(0, 600)
        .Field("loadNextSceneDelayForClaimButton", &CoreSettings::loadNextSceneDelayForClaimButton)
        .Range(0, 600)
        .Field("levelTransitionDuration", &CoreSettings::levelTransitionDuration)
        .Range(0, 600)
        .Field("clearTweensOnSceneExit", &CoreSettings::clearTweensOnSceneExit)
        .Field("scenesLooped", &CoreSettings::scenesLooped)
        .Field("loopRangeLevel", &CoreSettings::loopRangeLevel)
        .MinMax()
        .Field("lazyRuntimeCreationEnabled", &CoreSettings::lazyRuntimeCreationEnabled)
        .Field("raycastDebugPauseEnabled", &CoreSettings::raycastDebugPauseEnabled)
        .Field("allocationEnabled", &CoreSettings::allocationEnabled)
        .Field("tweenInfoLevel", &CoreSettings::tweenInfoLevel)
        .Field("showRareTweenSettings", &CoreSettings::showRareTweenSettings)
        .Field("flyingUISettings", &CoreSettings::flyingUISettings)
        .Field("safeZoneOffset", &CoreSettings::safeZoneOffset)
        .Field("winReward", &CoreSettings::winReward)
        .Field("tools", &CoreSettings::tools)
        .Field("production", &CoreSettings::production);
}

}  // namespace Kavo::Global
