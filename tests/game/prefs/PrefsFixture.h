/*
 * Gives a preference test an in-memory device and two views of what was saved: the store, read
 * through the game's own cipher, and the event log, parsed line by line into JSON. SetUp and
 * TearDown change state shared through static calls, so a derived fixture overriding either has to
 * call it as well.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EncryptedPrefs.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

// In-memory device services with the shipped store password and salt, the log captured and the
// event log collected.
class PrefsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::DeviceOptions options;
        options.inMemory = true;
        options.assetRoot = DISKRIDER_ASSET_DIR;
        platform::InstallHeadlessDevice(options);
        EncryptedPrefs::Enc::Reset();
        platform::Log::CaptureForTests(true);
        platform::Log::ClearCaptured();
        platform::EventLog::SetSink(
            [this](const std::string& line) { events.push_back(platform::Json::parse(line)); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before the events vector does.
        platform::EventLog::SetSink(nullptr);
        platform::Log::CaptureForTests(false);
        platform::UninstallDevice();
        EncryptedPrefs::Enc::Reset();
    }

    platform::PreferenceStore& Store() { return platform::Device::Prefs(); }
    // Keys are enciphered like values, so a lookup relies on equal texts giving equal ciphertext.
    static std::string E(std::string_view text) { return EncryptedPrefs::Enc::EncryptString(text); }
    // The deciphered value stored under a logical key, or "<none>".
    std::string Stored(std::string_view key) {
        std::string entry = Store().GetString(E(key), "");
        // An absent entry and an empty one look the same here.
        if (entry.empty()) return "<none>";
        return EncryptedPrefs::Enc::DecryptString(entry).value_or("<unreadable>");
    }
    std::vector<std::string> SavedKeys() const {
        std::vector<std::string> keys;
        for (const auto& event : events)
            if (event["event"] == "pref_saved") keys.push_back(event["key"]);
        return keys;
    }

    std::vector<platform::Json> events;
};
