/*
 * Keeps the tally of a showcase run and gives the scene its tour, hazard, bell and coin dots.
 * KitShowcase takes starting values and subscribes to picks, health changes and swipes in Start;
 * its handlers then update the counters by comparing new values with the last ones seen, and
 * RunReportJson prints them together with figures read at that moment. The tour steers the
 * player's movement from Update and leaves its progress in an index that the report reads. The
 * coin dots read the tally's trackable coin count, while the hazard reaches the tally through the
 * health component's change event.
 */
#include "kit/showcase/KitShowcase.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>  // Required for: the report line

#include "flow/GameProgressionDatabase.h"
#include "kit/animations/TweenSugar.h"
#include "kit/behaviours/AudioPlayer.h"
#include "kit/behaviours/Behaviours.h"
#include "kit/behaviours/RoutineResolver.h"
#include "kit/health/Collectables.h"
#include "kit/health/Health.h"
#include "kit/health/Interactors.h"
#include "kit/health/Units.h"
#include "kit/input/DSwipes.h"
#include "kit/spawners/Appliers.h"
#include "kit/spawners/Spawners.h"
#include "kit/utilities/GameplaySugar.h"
#include "platform/data/Data.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "runtime/Facades.h"

namespace Tessel::Showcase {
using Platform::Vector3;

namespace {
// Gives 0 when there is no progression database, so the differences taken from it stay 0 as well.
float Money() {
    auto* db = Utilities::CommonLazyFacade::_db();
    return db ? db->Money.Value() : 0.0f;
}

// What a spawner of any kind has made so far.
int CountOf(Platform::Component* c) {
    // The first cast that matches decides; a component of another kind adds 0.
    if (auto* s = dynamic_cast<Gameplay::CloneSpawner*>(c)) return s->SpawnedCount();
    if (auto* s = dynamic_cast<TemplateSpawner*>(c)) return s->SpawnedCount();
    if (auto* s = dynamic_cast<Gameplay::TimeSpawner*>(c)) return s->SpawnedCount();
    if (auto* t = dynamic_cast<Gameplay::SpawnTrigger*>(c)) return t->TriggeredCount();
    return 0;
}
}  // namespace

// References set beforehand win; the player's own components fill in the picker and the health
// where these are empty. The starting values for position, points and money are read here because
// the later code measures changes from them.
void KitShowcase::Start() {
    if (Player* player = Utilities::CommonGameplayFacade::_player()) {
        _player = player;
        _lastPosition = player->GetTransform()->Position();
        if (!_picker) _picker = player->GetComponent<Gameplay::CollectablesPicker>();
        if (!_playerHealth) _playerHealth = player->GetComponent<Gameplay::Health>();
    }
    if (auto* picker = _picker.Get()) _pickedSubscription = picker->Picked.Subscribe([this](Platform::SceneObject*) { OnPicked(); }, this);
    if (auto* health = _playerHealth.Get()) {
        _lastPoints = health->CurrentPoints();
        _pointsSubscription = health->PointsChanged.Subscribe([this] { OnDamaged(); }, this);
    }
    // The two start equal and then part: the first stays fixed for the report, the second moves on
    // with every pick.
    _moneyAtStart = _lastMoney = Money();
    _swipeSubscription = Utilities::DSwipes::SwipeHappened.Subscribe([this](SwipeData) { ++_swipes; }, this);
    if (auto* value = _healthValue.Get())
        if (auto* health = _playerHealth.Get()) value->SetValue(health->CurrentPoints(), true);
    // Once, at start: the spawners of every kind, and the triggers that ask a pool (the others are
    // counted by their spawners).
    auto enlist = [this](auto* found) { _spawners.emplace_back(found); };
    for (auto* s : Platform::FindObjectsOfType<Gameplay::CloneSpawner>()) enlist(s);
    for (auto* s : Platform::FindObjectsOfType<TemplateSpawner>()) enlist(s);
    for (auto* s : Platform::FindObjectsOfType<Gameplay::TimeSpawner>()) enlist(s);
    // A trigger over a CloneSpawner would count its objects twice, once in the spawner's count and
    // once in its own.
    for (auto* t : Platform::FindObjectsOfType<Gameplay::SpawnTrigger>())
        if (dynamic_cast<Gameplay::ObjectPool*>(t->Spawner())) enlist(t);
}

// Tells the kind of pick by whether money rose since the last one, so the payment must be made
// before Picked fires. Going from 10 to 15 counts a coin; a next pick that finds 15 again counts a
// bonus.
void KitShowcase::OnPicked() {
    // A coin pays; a bonus heals.
    const float money = Money();
    // The plain counter goes up first and its new value is published, so the report and the dots
    // agree.
    if (money > _lastMoney) PickedCoins.SetValue(++_coins);
    else ++_bonuses;
    _lastMoney = money;
    if (auto* sound = _pickSound.Get()) sound->Play();
    if (Platform::SceneObject* pulse = _moneyPulse.Get())
        if (auto* resolver = Utilities::CommonLazyFacade::_routineResolver())
            resolver->Run(Utilities::TweenSugar::PunchUI(pulse->GetTransform()), "showcase.moneyPulse");
}

// Runs on healing too, where only the stored points move. From 100 to 90 adds 10 damage, back to
// 100 adds nothing, and a later fall to 70 adds 30.
void KitShowcase::OnDamaged() {
    Gameplay::Health* health = _playerHealth.Get();
    if (!health) return;
    if (health->CurrentPoints() < _lastPoints) _damageTaken += _lastPoints - health->CurrentPoints();
    _lastPoints = health->CurrentPoints();
    // Only the display is held at zero; the stored points keep their real value for the next
    // comparison.
    if (auto* value = _healthValue.Get()) value->SetValue(std::max(0.0f, _lastPoints), true);
}

void KitShowcase::Update() {
    if (Player* player = _player.Get()) {
        // Sums straight distances between frames, height included, so the result is the path's
        // length and not the distance from the start.
        const Vector3 p = player->GetTransform()->Position();
        _walked += Platform::Vec::Distance(p, _lastPosition);
        _lastPosition = p;
    }
    // The check on the maximum keeps a zero out of the division. With 30 of 120 points the factor
    // is 0.25.
    if (FactorChildSwitcher* mood = _mood.Get())
        if (Gameplay::Health* health = _playerHealth.Get(); health && health->MaxPoints() > 0)
            mood->factor = health->CurrentPoints() / health->MaxPoints();
}

// The picker and the health are reached through their references again, since either may be gone
// by now.
void KitShowcase::OnDestroy() {
    if (auto* picker = _picker.Get()) picker->Picked.Unsubscribe(_pickedSubscription);
    if (auto* health = _playerHealth.Get()) health->PointsChanged.Unsubscribe(_pointsSubscription);
    // The swipe event is process-wide: this scene's listener must not outlive it.
    Utilities::DSwipes::SwipeHappened.Unsubscribe(_swipeSubscription);
}

// Summed afresh on each call from the spawners' own counters; an enlisted component that no longer
// resolves adds nothing.
int KitShowcase::Spawned() const {
    int total = 0;
    for (const auto& s : _spawners)
        if (Platform::Component* c = s.Get()) total += CountOf(c);
    return total;
}

// The tour and the finish are looked up at report time; without them the report says 0 waypoints
// and not finished. Waypoints are counted by the tour's next index, which equals the number
// already passed.
std::string KitShowcase::RunReportJson() const {
    int reached = 0;
    bool finished = false;
    if (auto* tour = Platform::FindObjectOfType<KitShowcaseTour>(true)) reached = tour->NextWaypoint();
    if (auto* finish = Platform::FindObjectOfType<Finish>(true)) finished = finish->isObjectInside;
    const Gameplay::Health* health = _playerHealth.Get();
    const int coins = _coins;
    // Doubled braces print as single ones, and the numbers in braces pick arguments by position,
    // so a new value belongs at the end of the list. Money is the net change, rounded: 12 at the
    // start and 47.6 now gives 36.
    return fmt::format(
        "{{\"scene\": \"KitShowcase\", \"frames\": {0}, \"coins\": {1}, \"bonuses\": {2}, \"picked\": {3}, "
        "\"money\": {4}, \"spawned\": {5}, \"health\": {6}, \"damageTaken\": {7}, \"walked\": {8:.1f}, "
        "\"waypoints\": {9}, \"finished\": {10}, \"swipes\": {11}}}",
        Platform::Engine::Current()->GetTime().frameCount, coins, _bonuses, coins + _bonuses,
        static_cast<int>(std::lround(Money() - _moneyAtStart)), Spawned(),
        health ? static_cast<int>(std::lround(const_cast<Gameplay::Health*>(health)->CurrentPoints())) : 0,
        static_cast<int>(std::lround(_damageTaken)), _walked, reached, finished ? "true" : "false", _swipes);
}

// Waypoints follow the child order of the route and are held as references, so Update can pass
// over one that has disappeared.
void KitShowcaseTour::Start() {
    if (!_movement)
        if (Player* player = Utilities::CommonGameplayFacade::_player()) _movement = player->GetComponent<PlayerMovement>();
    if (Platform::SceneObject* route = _route.Get())
        for (Platform::Transform* child : route->GetTransform().Children()) _waypoints.emplace_back(child->GetSceneObject());
}

void KitShowcaseTour::Update() {
    PlayerMovement* movement = _movement.Get();
    if (!movement || _finished || _handedOver) return;
    // Checked before steering, so in the frame of the key press the tour's last word is a zero
    // direction and not another step.
    if (_handOverOnInput && (Platform::Input::AnyKeyDown() || Platform::Input::GetMouseButtonDown(0))) {
        _handedOver = true;
        movement->Steer({0, 0, 0});
        return;
    }
    const Vector3 at = movement->GetTransform()->Position();
    // Passes several waypoints in one frame when they are missing or within reach. With a reach of
    // 0.6, one 0.5 away is passed and the next, 4 away, is steered to at once. An empty route
    // finishes on the first update.
    while (_next < static_cast<int>(_waypoints.size())) {
        Platform::SceneObject* waypoint = _waypoints[static_cast<std::size_t>(_next)].Get();
        Vector3 to = waypoint ? waypoint->GetTransform().Position() - at : Vector3{0, 0, 0};
        // Height is dropped, so a waypoint 2 units up but 0.3 to the side counts as reached, and
        // the steering stays level.
        to.y = 0;
        if (waypoint && Platform::Vec::Magnitude(to) > _reachDistance) {
            movement->Steer(Platform::Vec::Normalized(to));
            return;
        }
        ++_next;
    }
    _finished = true;
    movement->Steer({0, 0, 0});
}

void DamageOnPlayerEnter::OnTriggerEnter(Platform::Collider& other) {
    Player* player = CarriedBy<Player>(other);
    if (!player) return;
    auto* health = player->GetComponent<Gameplay::Health>();
    // A player already at zero points takes no further damage and gets no number.
    if (!health || health->CurrentPoints() <= 0) return;
    // Read before the damage is applied, so nothing the damage sets off can shift where the number
    // appears.
    const Vector3 over = player->GetTransform()->Position() + Vector3{0.6f, 3.1f, 0};
    health->ApplyDamage(GetSceneObject(), _damage);
    if (_hitNumberTemplate.empty()) return;
    Platform::SceneObject* number = Platform::Instantiate(_hitNumberTemplate, nullptr, over, Platform::Quat::Identity());
    // The sign is turned for display: 10 damage is shown as -10.
    if (auto* value = number->GetComponentInChildren<Kavo::Global::UI::UiValueContainer>(true)) value->SetValue(-_damage, true);
}

// Looks up through the parents, so a collider on a child of a moving body counts too.
bool ShowcaseBell::CanInteract(Platform::SceneObject* other) {
    return other->GetComponentInParent<Platform::Rigidbody>() != nullptr;
}

// Uses the body without a check, which relies on CanInteract having accepted this same object
// first.
void ShowcaseBell::OnInteract(Platform::SceneObject* other) {
    _rungBy = other->GetComponentInParent<Platform::Rigidbody>()->GetSceneObject()->Name();
    Utilities::GameplaySugar::On(_ring);
}

// The pointer leads into the showcase component itself, so it must not be used after that
// component is destroyed. Null means there is no showcase to count for.
Common::TrackableValue<int>* ShowcaseCoinDots::Trackable() {
    auto* showcase = Platform::FindObjectOfType<KitShowcase>(true);
    return showcase ? &showcase->PickedCoins : nullptr;
}

}  // namespace Tessel::Showcase
