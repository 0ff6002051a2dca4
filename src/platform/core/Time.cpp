#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace platform {

float Time::DeltaTime() { return Engine::Current().DeltaTime(); }
double Time::GameTime() { return Engine::Current().GameTime(); }
std::uint64_t Time::FrameCount() { return Engine::Current().FrameCount(); }
double Time::RealtimeSinceStartup() { return Engine::Current().Realtime(); }
int Time::TargetFrameRate() { return Engine::Current().TargetFrameRate(); }
void Time::SetTargetFrameRate(int fps) { Engine::Current().SetTargetFrameRate(fps); }

}  // namespace platform
