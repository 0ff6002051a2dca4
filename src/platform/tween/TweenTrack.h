#pragma once

#include <functional>
#include <string>
#include <variant>

#include "platform/core/Math.h"

namespace platform::tween_detail {

// One animated value: how to read and write it, where it goes, and the ends fixed on the first update.
// To is the kind of end the caller gives (Euler angles for a rotation).
template <class V, class To = V>
struct Track {
    std::function<V()> get;
    std::function<void(V)> set;
    To to{};
    V from{};
    V end{};
};

using FloatTrack = Track<float>;
using Vec3Track = Track<Vec3>;
using RotationTrack = Track<Quat, Vec3>;
using AnyTrack = std::variant<FloatTrack, Vec3Track, RotationTrack>;

template <class V>
void Begin(Track<V>& track, bool relative) {
    track.from = track.get();
    track.end = relative ? track.from + track.to : track.to;
}

inline void Begin(RotationTrack& track, bool relative) {
    track.from = track.get();
    track.end = EulerToQuat(relative ? QuatToEuler(track.from) + track.to : track.to);
}

template <class V>
void Apply(Track<V>& track, float eased) {
    track.set(track.from + (track.end - track.from) * eased);
}

inline void Apply(RotationTrack& track, float eased) {
    track.set(glm::slerp(track.from, track.end, eased));
}

template <class V, class To>
void Finish(Track<V, To>& track) {
    track.set(track.end);
}

}  // namespace platform::tween_detail
