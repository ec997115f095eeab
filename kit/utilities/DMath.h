#pragma once
// Random numbers and rounding for all game code. Float draws include both ends of their range;
// integer draws round a float draw half to even, so the two ends are half as likely as inner values.
#include <cstdint>
#include <optional>

#include "platform/engine/Math.h"
#include "platform/engine/Random.h"  // Required for: the generator's state

namespace Tessel::Utilities {

// A generator of its own for one user (a car): the draws of one car do not shift another's, and a
// replay seeded alike draws the same numbers. Draws go through DMath as always, inside a
// DMath::StreamScope of the stream.
class RandomStream {
public:
    explicit RandomStream(std::uint32_t seed = 0) { Reseed(seed); }
    void Reseed(std::uint32_t seed);
    std::uint32_t Seed() const { return seed_; }

private:
    friend class DMath;
    std::uint32_t seed_ = 0;
    Platform::Random::State state_{};
};

class DMath {
public:
    // While it lives, every DMath draw comes from `stream` and leaves the engine's generator as it was.
    class StreamScope {
    public:
        explicit StreamScope(RandomStream& stream);
        ~StreamScope();
        StreamScope(const StreamScope&) = delete;
        StreamScope& operator=(const StreamScope&) = delete;

    private:
        RandomStream& stream_;
        Platform::Random::State saved_;
    };

    // Save-store key of the launch counter behind the seed.
    static constexpr const char* SeedKey = "_seed";

    // Once per launch, right after the first scene loaded: seeds from this frame's delta time and the
    // stored launch counter (default 0), then stores counter + 1. A launch seed given to the game
    // (SetLaunchSeed, the command line's --seed) is what the generator draws from instead; the counter
    // still counts the launch.
    static void Init();
    // The seed the next Init draws from; nullopt goes back to the launch counter.
    static void SetLaunchSeed(std::optional<std::uint32_t> seed);
    // Seeds the engine's generator with int(frameDelta x 1000 x seedCounter); returns the seed used.
    static std::uint32_t Init(int seedCounter, float frameDeltaSeconds);

    // Uniform in [min, max], both ends reachable.
    static float Random(float min, float max);
    // Uniform in [-a, a].
    static float RandomByAmplitude(float a);
    // round(uniform in [min, max]) half to even: ends are about half as likely as inner values.
    static int Random(int min, int max);
    // +1 when a uniform draw in [0, 1] is above 0.5, else -1.
    static int RandomSign();
    // Uniform in [range.x, range.y].
    static float RandomFloat(Platform::Vector2 range);
    // Random(int(range.x), int(range.y)), each end truncated toward zero first.
    static int RandomInt(Platform::Vector2 range);
    // Each component uniform between the matching components of a and b.
    static Platform::Vector3 RandomPointInsideBox(const Platform::Vector3& a, const Platform::Vector3& b);
    // Each component uniform in [-v, v] (or [0, v] without negatives) for v = x, y, z.
    static Platform::Vector3 RandomPointInsideBox(float x, float y, float z, bool includeNegative = true);
    // A cube of half size a (or [0, a] on each axis without negatives).
    static Platform::Vector3 RandomPointInsideBox(float a, bool includeNegative = true);
    // As the cube, with z = 0.
    static Platform::Vector3 RandomPointInsideBox2D(float a, bool includeNegative = true);
    // Rotation from Euler angles each uniform in [-360, 360] degrees.
    static Platform::Quaternion RandomRotation();

    // Nearest integer, ties to even (2.5 -> 2, 3.5 -> 4, -0.5 -> 0); saturates outside the int range, NaN gives 0.
    static int Round(float val);
    // |a - b| < tolerance.
    static bool Almost(float a, float b, float tolerance = 0.01f);
    // |a| < tolerance.
    static bool AlmostZero(float a, float tolerance = 0.01f);
    // Length of a - b below threshold.
    static bool Almost(const Platform::Vector3& a, const Platform::Vector3& b, float threshold = 0.01f);
    // Component-wise product.
    static Platform::Vector3 Multiply(const Platform::Vector3& a, const Platform::Vector3& b);
};

}  // namespace Tessel::Utilities
