#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace platform {

// With no engine running, time stands at its start and the target frame rate at its default.
float Time::DeltaTime() { return CurrentEngine() ? CurrentEngine()->DeltaTime() : 0.0f; }
double Time::GameTime() { return CurrentEngine() ? CurrentEngine()->GameTime() : 0.0; }
std::uint64_t Time::FrameCount() { return CurrentEngine() ? CurrentEngine()->FrameCount() : 0; }
double Time::RealtimeSinceStartup() { return CurrentEngine() ? CurrentEngine()->Realtime() : 0.0; }
int Time::TargetFrameRate() { return CurrentEngine() ? CurrentEngine()->TargetFrameRate() : kDefaultFrameRate; }
void Time::SetTargetFrameRate(int fps) {
    if (CurrentEngine()) CurrentEngine()->SetTargetFrameRate(fps);
}

}  // namespace platform
