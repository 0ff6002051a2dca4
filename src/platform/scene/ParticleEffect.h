#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectMemory.h"

namespace platform {

// A burst of small coloured quads thrown out from the object, pulled by gravity and fading out.
// A looping effect keeps emitting at its rate until stopped. Particles live in world space, so an
// effect that moves leaves its sparks behind.
class ParticleEffect : public Component {
public:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
    };

    void Play();
    // Ends emission and clears the live particles.
    void Stop();
    bool IsPlaying() const { return playing_; }

    // In recycled memory, so the effects of a reloaded stage take the buffers of the ones they replace.
    using ParticleList = std::vector<Particle, ObjectAllocator<Particle>>;
    const ParticleList& Particles() const { return particles_; }
    const Color& StartColor() const { return color_; }
    // A material by resource path ("Material/damage_effect_color") whose colour replaces the start colour
    // when drawn; empty for none.
    const std::string& MaterialPath() const { return material_; }
    void SetMaterial(std::string path) { material_ = std::move(path); }
    float Size() const { return size_; }
    int BurstCount() const { return count_; }

    void OnStart() override;
    void OnFrame() override;
    // Advances the particles by dt seconds (the per-frame step uses the frame time).
    void Simulate(float dt);

    template <class B>
    static void Reflect(B& type) {
        type.Field("count", &ParticleEffect::count_);
        type.Field("color", &ParticleEffect::color_);
        type.Field("speed", &ParticleEffect::speed_);
        type.Field("gravity", &ParticleEffect::gravity_);
        type.Field("lifetime", &ParticleEffect::lifetime_);
        type.Field("size", &ParticleEffect::size_);
        type.Field("loop", &ParticleEffect::loop_);
        type.Field("rate", &ParticleEffect::rate_);
        type.Field("playOnStart", &ParticleEffect::playOnStart_);
        type.Field("material", &ParticleEffect::material_);
    }

private:
    void ReserveRoom();
    void Emit(int count);

    static constexpr std::size_t kMaxParticles = 2000;

    int count_ = 24;
    Color color_{1.0f, 0.85f, 0.3f, 1};
    float speed_ = 4.0f;
    float gravity_ = 9.81f;
    float lifetime_ = 0.8f;
    float size_ = 0.15f;
    bool loop_ = false;
    float rate_ = 40.0f;
    bool playOnStart_ = false;
    std::string material_;

    bool playing_ = false;
    float emitCarry_ = 0;
    ParticleList particles_;
    // Its own generator: visual effects must not shift the game's seeded random sequence.
    std::minstd_rand random_{12345};
};

}  // namespace platform
