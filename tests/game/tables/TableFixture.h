/*
 * Prepares shared state for table tests: SetUp moves the resource root to a temporary folder,
 * empties the Datas caches and starts capturing the log, and TearDown puts the root back. A
 * derived fixture that overrides SetUp must call this one first, or its own root would be
 * replaced.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Util/Datas.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

// Points the asset root at a temporary folder for one test, with fresh table caches and captured logs.
class TableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot_ = platform::Resources::Root();
        platform::Resources::SetRoot(assets_.path());
        // Rows cached by an earlier test would otherwise be returned in place of this test's
        // files.
        Kelvra::Util::Parameter::Datas::ResetCachesForTests();
        platform::Log::CaptureForTests(true);
        platform::Log::ClearCaptured();
    }
    void TearDown() override {
        platform::Log::CaptureForTests(false);
        platform::Log::ClearCaptured();
        Kelvra::Util::Parameter::Datas::ResetCachesForTests();
        platform::Resources::SetRoot(previousRoot_);
    }

    void WriteAsset(const std::string& relative, const std::string& text) { assets_.Write(relative, text); }

    // One captured line must contain all the words, in any order; words spread over two lines do
    // not count.
    static bool Logged(const std::vector<std::string>& words) {
        return std::any_of(platform::Log::Captured().begin(), platform::Log::Captured().end(),
                           [&](const std::string& line) {
                               return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
                                   return line.find(word) != std::string::npos;
                               });
                           });
    }

private:
    TempDir assets_;
    std::filesystem::path previousRoot_;
};
