/*
 * Holds three process-wide flags behind static accessors; a process counts as headless until told
 * otherwise, and a quit request only raises a flag that stays up until ClearQuit.
 */
#include "platform/core/Application.h"

namespace platform {
namespace {
bool splashFinished = false;
bool headless = true;
bool quitRequested = false;
}  // namespace

bool Application::IsSplashFinished() { return splashFinished; }
void Application::SetSplashFinished(bool finished) { splashFinished = finished; }
bool Application::IsHeadless() { return headless; }
void Application::SetHeadless(bool value) { headless = value; }
void Application::Quit() { quitRequested = true; }
bool Application::QuitRequested() { return quitRequested; }
void Application::ClearQuit() { quitRequested = false; }

}  // namespace platform
