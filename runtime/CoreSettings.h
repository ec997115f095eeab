#pragma once
// The core settings record: level scene names and loading times, lazy creation and allocation
// switches, the win reward rule, and the nested records other subsystems read.
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"  // Required for: the easing of the coin flight
#include "runtime/SingletonData.h"

namespace Tessel {

// Coin flights to the money counter (hud/feedback FlyingUISpawner).
struct FlyingUISettings {
    Platform::Vector2 claimCount{0, 0};  // (min, max) coins of a reward flight
    float updateMoneyDbDelay = 0;  // seconds of real time from the spawn to the money credit
    float startScale = 0;
    float endScale = 0;
    float animationsDuration = 0;  // seconds
    Platform::Ease animationEase = Platform::Ease::OutQuad;
    Platform::Vector2 rainAmplitude{0, 0};  // a (min, max) range, canvas units
};

}  // namespace Tessel

namespace Tessel::Utils {

// Build metadata for the build tooling; the game reads none of it. Signing and account credentials
// are never part of this shipped record (the tooling takes them from its own protected configuration);
// the identifiers of the outside services are public ids, not keys.
struct ProductionData {
    std::string icon;  // image path below data/
    std::string appName;
    std::string companyName;
    std::string className;
    int version = 1;
    std::string socialAppId;       // the social SDK's application id
    std::string attributionAppId;  // the attribution SDK's application id (its developer key is a setting)
    std::string analyticsGameId;   // the publisher analytics SDK's game id
};

// Settings of the editor tooling; the game reads none of them.
struct ToolsSettings {
    bool drawGizmos = false;                          // show helper shapes of components in the editor
    std::string screenshotsFolder = "docs/screenshots";  // where the tooling writes screenshots
};

class CoreSettings : public Tessel::Utilities::SingletonData<CoreSettings> {
public:
    // The reward of a won level.
    struct WinReward {
        struct RewardChunk {
            int rewardIncrease = 0;   // added per level from fromLevelNumber on
            int fromLevelNumber = 0;
        };
        float _startOffset = 0;  // the reward of the first level
        std::vector<RewardChunk> _chunks;

        // The reward after `level` won levels (level 0 and below: _startOffset); -1 stands for the
        // progression database's PassedLevels.
        // Defined by the game flow (flow/WinReward.cpp); callers link dr_flow.
        float GetRewardForCurrentLevel(int level) const;
    };

    std::string levelScenePrefix = "Level_";
    float veryFirstNextLevelLoadDelay = 0;       // seconds
    float loadNextSceneDelayForClaimButton = 0.5f;  // seconds
    float levelTransitionDuration = 0;          // seconds
    bool clearTweensOnSceneExit = true;
    bool scenesLooped = true;
    Platform::Vector2 loopRangeLevel{1, 3};  // scene numbers used when looping
    bool lazyRuntimeCreationEnabled = true;
    bool raycastDebugPauseEnabled = false;
    bool allocationEnabled = true;
    int tweenInfoLevel = 0;
    bool showRareTweenSettings = false;
    Tessel::FlyingUISettings flyingUISettings;
    int safeZoneOffset = 0;  // added to the y position of safe-area widgets
    WinReward winReward;
    ToolsSettings tools;
    ProductionData production;
};

namespace Detail {
// The loaded CoreSettings; throws NullReferenceException naming the missing file when there is none.
const CoreSettings& RequireCoreSettings();
}  // namespace Detail

}  // namespace Tessel::Utils
