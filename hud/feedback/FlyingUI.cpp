/*
 * Sends pooled coins over the canvas and pays out the money they stand for. SpawnCredit starts the
 * coins and queues one Credit, whose delayed call ends in CreditNow; leaving the level, quitting
 * or a caller can get there sooner, and taking the flight off _credits is what keeps it from being
 * paid twice. Apart from that, a coin may add a small sum of its own when it lands, is reused or
 * is switched off. Both paths end in AddMoney, and neither waits for a tween to complete: the
 * tweens just move and scale the coin.
 */
#include "hud/feedback/FlyingUI.h"

#include <algorithm>

#include "flow/GameProgressionDatabase.h"
#include "kit/animations/TweenSugar.h"
#include "kit/utilities/DMath.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/UI.h"
#include "runtime/CoreSettings.h"
#include "runtime/Facades.h"

namespace Tessel::Utilities {

FlyingUISpawner* CommonGameplayFacade::_flyingSpawner() { return Found<FlyingUISpawner>(); }

}  // namespace Tessel::Utilities

namespace Tessel {

using Platform::Ref;
using Platform::SceneObject;
using Utilities::DMath;

namespace {

const FlyingUISettings& FlightSettings() { return Utils::Detail::RequireCoreSettings().flyingUISettings; }

// Without a database the sum is logged and lost: the callers have already forgotten the flight by
// then, so nothing tries again.
void AddMoney(float amount) {
    Databases::GameProgressionDatabase* db = Utilities::CommonLazyFacade::_db();
    if (!db) {
        Platform::Log::Error("Coin flight: no GameProgressionDatabase to credit {0} money to", amount);
        return;
    }
    db->AddMoney(amount);  // exact to the unit, however much money there is
}

// Does nothing for a tween that has ended or was never set, so callers need not check first.
void Stop(Platform::Tween& tween) {
    if (!tween.IsActive()) return;
    tween.Pause();
    tween.Kill();
}

}  // namespace

// ---- Icon ----

void FlyingUIIcon::Awake() { _originalScale = GetSceneObject()->GetTransform().LocalScale(); }

void FlyingUIIcon::Punch() {
    Stop(_punch);
    Platform::Transform& node = GetSceneObject()->GetTransform();
    // A punch cut short leaves the node at some in-between scale. Starting from there would let
    // quick landings push the icon further and further from its real size.
    node.SetLocalScale(_originalScale);
    _punch = Utilities::TweenSugar::PunchUI(node);
    ++_punches;
}

// ---- Coin ----

void FlyingUIPoolMember::OnStartMove(Platform::Tween scale, Platform::Tween move, float duration, FlyingUIIcon* coinIcon,
                                     FlyingUISpawnSettings* settings) {
    // The earlier flight is settled before the fields below are overwritten: its settings are
    // needed for its credit, and its tweens would otherwise go on moving the same coin against the
    // new ones.
    if (_isMoving) {
        Platform::Log::Warning("You should increase number of ui coins in pool");
        StopRoutine(_cycle);
        Stop(_scale);
        Stop(_move);
        _isMoving = false;
        Credit();
    }
    _scale = scale;
    _move = move;
    _icon = coinIcon;
    _settings = settings;
    _isMoving = true;
    _cycle = StartRoutine(Cycle(duration));
}

Platform::Task FlyingUIPoolMember::Cycle(float duration) {
    co_await Platform::WaitSeconds{duration};
    // Cleared before the credit, so that a later OnDisable takes the flight as finished.
    _isMoving = false;
    // The icon may be gone by now; the coin still credits its money.
    if (FlyingUIIcon* icon = _icon.Get()) icon->Punch();
    Credit();
}

void FlyingUIPoolMember::Credit() {
    // The settings pointer doubles as the unpaid mark. It is emptied before the money is added, so
    // a second call for the same flight adds nothing.
    FlyingUISpawnSettings* settings = _settings;
    _settings = nullptr;
    if (settings && settings->needMoneyChange) AddMoney(static_cast<float>(settings->moneyAddPerEach));
}

// ---- Spawner ----

void FlyingUISpawner::Awake() {
    GameStateMachineUser::Awake();
    _camera = Utilities::CommonGameplayFacade::_mainCamera();
    if (!_camera) _camera = Platform::Camera::Main();
    _coinIcon = Platform::FindObjectOfType<FlyingUIIcon>();
}

FlyingUIIcon* FlyingUISpawner::CoinIcon() {
    // The counter may live in a window that opens later than this spawner wakes.
    if (!_coinIcon) _coinIcon = Platform::FindObjectOfType<FlyingUIIcon>();
    return _coinIcon.Get();
}

// The count serves as coins and as money: 5 flies five coins and credits 5. If the settings also
// ask for money per coin, with moneyAddPerEach 1, the five landings add another 5.
void FlyingUISpawner::Spawn(const Platform::Vector3& from, int count, bool isPositionUI, FlyingUISpawnSettings* settings) {
    SpawnCredit(from, count, static_cast<float>(count), isPositionUI, settings);
}

int FlyingUISpawner::SpawnCredit(const Platform::Vector3& from, int coins, float amount, bool isPositionUI,
                                 FlyingUISpawnSettings* settings, std::function<void()> onCredited) {
    // The credit below does not depend on these coins: with an empty pool, or with no coins asked
    // for, the amount is still paid.
    for (int i = 0; i < coins; ++i) SpawnOne(from, isPositionUI, settings);
    const int id = ++_nextFlight;
    Credit credit;
    credit.id = id;
    credit.amount = amount;
    credit.onCredited = std::move(onCredited);
    // The call holds a Ref and the id rather than a pointer into _credits, because the vector
    // moves its elements as it grows and shrinks.
    Ref<FlyingUISpawner> self(this);
    // Ignoring the time scale lets the money arrive even while the game is slowed or paused. A
    // negative delay counts as 0.
    credit.call = Platform::Tweens::DelayedCall(
        std::max(0.0f, FlightSettings().updateMoneyDbDelay),
        [self, id] {
            if (FlyingUISpawner* spawner = self.Get()) spawner->CreditNow(id);
        },
        /*ignoreTimeScale=*/true);
    _credits.push_back(std::move(credit));
    return id;
}

bool FlyingUISpawner::IsPending(int flight) const {
    return std::any_of(_credits.begin(), _credits.end(), [flight](const Credit& c) { return c.id == flight; });
}

bool FlyingUISpawner::CreditNow(int flight) {
    auto it = std::find_if(_credits.begin(), _credits.end(), [flight](const Credit& c) { return c.id == flight; });
    if (it == _credits.end()) return false;
    // Out of the list before anything runs, so a callback that credits again finds it paid.
    Credit credit = std::move(*it);
    _credits.erase(it);
    // When the flight is paid early its delayed call is still waiting, and is ended here.
    Stop(credit.call);
    AddMoney(credit.amount);
    // Runs last, so the callback already sees the new balance.
    if (credit.onCredited) credit.onCredited();
    return true;
}

// Takes the front flight anew on each pass, because onCredited may pay other flights or start new
// ones, which would break an iterator. Flights added that way are paid in the same loop.
void FlyingUISpawner::OnPostgame() {
    while (!_credits.empty()) CreditNow(_credits.front().id);
}

void FlyingUISpawner::OnApplicationQuit() { OnPostgame(); }

void FlyingUISpawner::OnDestroy() {
    for (Credit& credit : _credits) Stop(credit.call);
    _credits.clear();
}

void FlyingUISpawner::SpawnOne(const Platform::Vector3& from, bool isPositionUI, FlyingUISpawnSettings* settings) {
    // With no default either, the coin starts without scatter or offset and adds no money of its
    // own.
    if (!settings) settings = _defaultSpawnSettings;
    Pool* pool = _flyingUIPool.Get();
    SceneObject* coin = pool ? pool->Spawn({0, 0, 0}) : nullptr;
    auto* member = coin ? coin->GetComponent<FlyingUIPoolMember>() : nullptr;
    auto* rect = coin ? coin->GetComponent<Platform::RectTransform>() : nullptr;
    if (!member || !rect) {
        // One error per spawner, since each further coin would repeat it.
        if (!_poolReported)
            Platform::Log::Error("FlyingUISpawner on '{0}': {1}", GetSceneObject()->Path(),
                                 !pool   ? "no coin pool is set"
                                 : !coin ? "the coin pool gives no coins"
                                         : "the coin template needs a FlyingUIPoolMember and a RectTransform on its root");
        _poolReported = true;
        return;
    }
    const FlyingUISettings& fs = FlightSettings();
    Platform::Vector2 start{from.x, from.y};
    if (!isPositionUI) {
        // A world position needs a camera. If none is found, x and y of the position are used as
        // pixels.
        if (!_camera) _camera = Platform::Camera::Main();
        if (Platform::Camera* camera = _camera.Get()) {
            const Platform::Vector3 screen = camera->WorldToScreenPoint(from);
            start = {screen.x, screen.y};
        }
    }
    // Scatter and heights are canvas units: pixels on the reference screen.
    Platform::Canvas* canvas = rect->GetCanvas();
    // Converts canvas units to pixels: at a scale factor of 2, an offset of 50 units is 100
    // pixels.
    const float k = canvas ? canvas->ScaleFactor() : 1.0f;
    const Platform::Vector2 amplitude = settings ? settings->amplitude : Platform::Vector2{0, 0};
    const Platform::Vector3 swift = settings ? settings->swift : Platform::Vector3{0, 0, 0};
    // The random sign mirrors the range: {20, 50} gives 20 to 50 or -50 to -20, so coins keep
    // clear of the middle.
    const float r1 = DMath::RandomFloat(amplitude) * static_cast<float>(DMath::RandomSign());
    const float r2 = DMath::RandomFloat(amplitude) * static_cast<float>(DMath::RandomSign());
    const Platform::Vector2 placed = start + Platform::Vector2{swift.x + r1, swift.y + r2} * k;
    rect->SetScreenPivot(placed);

    Platform::Transform& node = coin->GetTransform();
    node.SetLocalScale(Platform::Vector3(fs.startScale));
    Platform::Tween scale = Platform::DOScale(node, fs.endScale, fs.animationsDuration).SetEase(fs.animationEase);
    Platform::Vector2 end = placed;
    // Looked up for rain too, as the icon punches at the end of that flight as well. With neither
    // rain nor an icon the coin stays in place and just scales.
    FlyingUIIcon* icon = CoinIcon();
    if (settings && settings->isRainAnimation) {
        end = placed + Platform::Vector2{0, DMath::RandomFloat(fs.rainAmplitude) * k};
    } else if (icon) {
        if (auto* iconRect = icon->GetComponent<Platform::RectTransform>()) end = iconRect->ScreenPivot();
    }
    // The tween's functions check this Ref at each step, so a coin destroyed in flight is not
    // touched.
    Ref<Platform::RectTransform> target(rect);
    Platform::Tween move = Platform::Tweens::To(
                               [target] { return target ? target->ScreenPivot() : Platform::Vector2{0, 0}; },
                               [target](Platform::Vector2 p) {
                                   if (target) target->SetScreenPivot(p);
                               },
                               end, fs.animationsDuration)
                               .SetEase(fs.animationEase)
                               .SetTarget(coin);
    // The wait gets the same duration as both tweens, which makes the punch coincide with the
    // landing.
    member->OnStartMove(scale, move, fs.animationsDuration, icon, settings);
}

}  // namespace Tessel

namespace Tessel {

void FlyingUIPoolMember::OnDisable() {
    PoolMember::OnDisable();
    // A coin that has landed is already paid. One caught in flight is paid here without a punch of
    // the icon.
    if (!_isMoving) return;
    _isMoving = false;
    Stop(_scale);
    Stop(_move);
    Credit();
}

}  // namespace Tessel
