#pragma once

namespace Kelvra::Controller {

// The two analytics events of a run; dropped with a log line when no analytics service is installed.
void SendGameStarted();
// score: 1 for a won run, 0 for a lost one.
void SendGameFinished(int score);

}  // namespace Kelvra::Controller
