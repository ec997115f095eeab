#include "kit/utilities/DMath.h"

#include <climits>
#include <cmath>

#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/save/SaveStore.h"

namespace Tessel::Utilities {
using Platform::Quaternion;
using Platform::Vector2;
using Platform::Vector3;

std::uint32_t DMath::Init(int seedCounter, float frameDeltaSeconds) {
    // Truncated like the rest of the integer conversions; the product stays small for any real launch count.
    const double product = static_cast<double>(frameDeltaSeconds) * 1000.0 * static_cast<double>(seedCounter);
    const auto seed = static_cast<std::uint32_t>(static_cast<std::int64_t>(product));
    Platform::Random::InitState(seed);
    return seed;
}

namespace {
std::optional<std::uint32_t>& LaunchSeed() {
    static std::optional<std::uint32_t> seed;
    return seed;
}
}  // namespace

void DMath::SetLaunchSeed(std::optional<std::uint32_t> seed) { LaunchSeed() = seed; }

void DMath::Init() {
    const int counter = Platform::SaveStore::Load<int>(SeedKey, 0);
    if (LaunchSeed()) Platform::Random::InitState(*LaunchSeed());
    else Init(counter, Platform::Time::DeltaTime());
    // Written at once, so a crash later in this launch still gives the next launch a new seed.
    Platform::SaveStore::Save<int>(SeedKey, counter + 1);
}

void RandomStream::Reseed(std::uint32_t seed) {
    seed_ = seed;
    const Platform::Random::State saved = Platform::Random::GetState();
    Platform::Random::InitState(seed);
    state_ = Platform::Random::GetState();
    Platform::Random::SetState(saved);
}

DMath::StreamScope::StreamScope(RandomStream& stream) : stream_(stream), saved_(Platform::Random::GetState()) {
    Platform::Random::SetState(stream_.state_);
}

DMath::StreamScope::~StreamScope() {
    stream_.state_ = Platform::Random::GetState();
    Platform::Random::SetState(saved_);
}

float DMath::Random(float min, float max) { return Platform::Random::Range(min, max); }

float DMath::RandomByAmplitude(float a) { return Random(-a, a); }

int DMath::Random(int min, int max) { return Round(Random(static_cast<float>(min), static_cast<float>(max))); }

int DMath::RandomSign() { return Platform::Random::Value() > 0.5f ? 1 : -1; }

float DMath::RandomFloat(Vector2 range) { return Random(range.x, range.y); }

int DMath::RandomInt(Vector2 range) {
    // static_cast truncates toward zero, which is the rule for the range ends.
    return Random(static_cast<int>(range.x), static_cast<int>(range.y));
}

Vector3 DMath::RandomPointInsideBox(const Vector3& a, const Vector3& b) {
    const float x = Random(a.x, b.x);
    const float y = Random(a.y, b.y);
    const float z = Random(a.z, b.z);
    return {x, y, z};
}

Vector3 DMath::RandomPointInsideBox(float x, float y, float z, bool includeNegative) {
    // Draw order x, y, z is kept explicit: the same seed must give the same point on every compiler.
    const float rx = Random(includeNegative ? -x : 0.0f, x);
    const float ry = Random(includeNegative ? -y : 0.0f, y);
    const float rz = Random(includeNegative ? -z : 0.0f, z);
    return {rx, ry, rz};
}

Vector3 DMath::RandomPointInsideBox(float a, bool includeNegative) { return RandomPointInsideBox(a, a, a, includeNegative); }

Vector3 DMath::RandomPointInsideBox2D(float a, bool includeNegative) {
    return RandomPointInsideBox(a, a, 0.0f, includeNegative);
}

Quaternion DMath::RandomRotation() {
    const float x = Random(-360.0f, 360.0f);
    const float y = Random(-360.0f, 360.0f);
    const float z = Random(-360.0f, 360.0f);
    return Platform::Quat::Euler(x, y, z);
}

int DMath::Round(float val) {
    if (std::isnan(val)) return 0;
    // nearbyint rounds half to even in the default rounding mode.
    const float r = std::nearbyint(val);
    if (r >= 2147483648.0f) return INT_MAX;
    if (r < -2147483648.0f) return INT_MIN;
    return static_cast<int>(r);
}

bool DMath::Almost(float a, float b, float tolerance) { return std::fabs(a - b) < tolerance; }

bool DMath::AlmostZero(float a, float tolerance) { return std::fabs(a) < tolerance; }

bool DMath::Almost(const Vector3& a, const Vector3& b, float threshold) {
    return Platform::Vec::Magnitude(a - b) < threshold;
}

Vector3 DMath::Multiply(const Vector3& a, const Vector3& b) { return a * b; }

}  // namespace Tessel::Utilities
