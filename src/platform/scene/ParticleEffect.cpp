#include "platform/scene/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Diagnostics.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace platform {

void ParticleEffect::OnStart() {
    ReserveRoom();
    if (playOnStart_) Play();
}

// A burst holds its count, twice over when it is played again before the first fades; a looping effect
// about its burst plus a lifetime's worth of emission. Room for them when the effect starts, so the
// frames it plays in do not allocate.
void ParticleEffect::ReserveRoom() {
    double room = std::max(0, count_);
    if (loop_)
        room += std::max(0.0f, rate_) * std::max(0.0f, lifetime_) + 1;
    else
        room *= 2;
    particles_.reserve(static_cast<std::size_t>(std::min(room, static_cast<double>(kMaxParticles))));
}

void ParticleEffect::Play() {
    if (playing_ && loop_) return;
    playing_ = true;
    WakeFrames();
    emitCarry_ = 0;
    ReserveRoom();
    EventLog::Emit("particle_played", [&] { return Json{{"object", gameObject().Path()}}; });
    Emit(count_);
}

void ParticleEffect::Stop() {
    playing_ = false;
    particles_.clear();
}

void ParticleEffect::OnFrame() {
    // Most effects wait for a burst most of the time (every coin has one), and waiting costs a visit.
    if (!playing_) {
        SleepFrames();
        return;
    }
    Simulate(Time::DeltaTime());
}

void ParticleEffect::Simulate(float dt) {
    if (!playing_ || !(dt > 0)) return;
    // The pull is worked out once, not read again for each particle (a particle's write could change it).
    const float pull = gravity_ * dt;
    for (Particle& particle : particles_) {
        particle.velocity.y -= pull;
        particle.position += particle.velocity * dt;
        particle.age += dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (loop_) {
        emitCarry_ += std::max(rate_, 0.0f) * dt;
        int due = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(due);
        Emit(due);
    } else if (particles_.empty()) {
        playing_ = false;
    }
}

void ParticleEffect::Emit(int count) {
    if (count <= 0) return;
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> spread(0.6f, 1.0f);
    Vec3 origin = transform().Position();
    float lifetime = std::max(lifetime_, 0.01f);
    for (int i = 0; i < count && particles_.size() < kMaxParticles; ++i) {
        Vec3 direction{unit(random_), std::abs(unit(random_)) + 0.3f, unit(random_)};
        direction = glm::normalize(direction);
        Particle particle;
        particle.position = origin;
        particle.velocity = direction * speed_ * spread(random_);
        particle.lifetime = lifetime * spread(random_);
        particles_.push_back(particle);
    }
}

}  // namespace platform
