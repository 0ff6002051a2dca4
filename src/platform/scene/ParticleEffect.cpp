#include "platform/scene/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Diagnostics.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace platform {

void ParticleEffect::OnStart() {
    if (playOnStart_) Play();
}

void ParticleEffect::Play() {
    if (playing_ && loop_) return;
    playing_ = true;
    emitCarry_ = 0;
    // A looping effect holds about its burst plus a lifetime's worth of emission: room for them now, so
    // the frames it plays in do not allocate.
    if (loop_) {
        const double steady = std::max(0, count_) + std::max(0.0f, rate_) * std::max(0.0f, lifetime_) + 1;
        particles_.reserve(static_cast<std::size_t>(std::min(steady, static_cast<double>(kMaxParticles))));
    }
    EventLog::Emit("particle_played", [&] { return Json{{"object", gameObject().Path()}}; });
    Emit(count_);
}

void ParticleEffect::Stop() {
    playing_ = false;
    particles_.clear();
}

void ParticleEffect::OnFrame() {
    Simulate(Time::DeltaTime());
}

void ParticleEffect::Simulate(float dt) {
    if (!playing_ || !(dt > 0)) return;
    for (auto& particle : particles_) {
        particle.velocity.y -= gravity_ * dt;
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
