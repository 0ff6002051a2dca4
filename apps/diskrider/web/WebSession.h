#pragma once

#include <memory>
#include <optional>
#include <string>

#include "../AppOptions.h"
#include "../GameApp.h"
#include "../window/WindowControls.h"
#include "WebFonts.h"
#include "WebStore.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"

class DesktopRewardedAdverts;
class WebSpeaker;

// The game in a browser tab: the window front end's drawing, sound, input, keys and pause driven by
// the page's frame callback instead of a loop of its own. It lives as long as the page.
class WebSession {
public:
    // nullptr, with the reason, when the canvas has no WebGL 2 context or the game cannot start.
    static std::unique_ptr<WebSession> Start(const AppOptions& options, std::string& whyNot);
    ~WebSession();

    // One browser frame: the events that arrived, a game frame, the store kept in IndexedDB.
    void Frame();
    bool Finished() const { return finished_; }
    // Where the centre of an active interface object is on the page, in CSS pixels from the canvas's
    // top-left corner; nothing when there is no such object.
    std::optional<platform::Vec2> PagePointOf(const std::string& path);

    // The page was hidden or shown: the game's pause hooks run now, as a phone's app going to the
    // background, and what they saved is written to IndexedDB before the tab may be discarded.
    void SetHidden(bool hidden);
    // The page is being left: the store's files go to IndexedDB.
    void Flush();
    // A touch, click or key is being handled: the browser lets sound start now.
    void UnlockAudio();
    // A sound the page fetched after the first frame is in place (a resource path, "Audio/music").
    void SoundArrived(const std::string& resource);
    // What the speaker did, for the page's tests: {"open", "voices_started", "music_playing"}.
    std::string AudioReport() const;

private:
    WebSession() = default;
    void MakeRenderer();
    void RefreshSizes();
    platform::Vec2 AreaSize() const;
    void Draw();

    std::unique_ptr<platform::render::GlWindow> window_;
    std::unique_ptr<GameApp> app_;
    std::unique_ptr<platform::render::Renderer> renderer_;
    DesktopRewardedAdverts* adverts_ = nullptr;
    WebSpeaker* speaker_ = nullptr;
    std::unique_ptr<WindowControls> controls_;
    WebFonts fonts_;
    WebStore store_;
    std::string language_;
    double started_ = 0;
    double last_ = 0;
    bool firstFrame_ = true;
    bool finished_ = false;
};
