// Every test must leave the process as it found it, so the whole program passes run in one process in
// any order. This listener notes the process-wide state before each test and fails the test that
// leaves any of it changed, naming what; it then puts it back so the tests after it are not misled.
// Two things the game itself changes in every scene, the log switch it asks for and the random
// generator, are put back without failing the test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <locale>
#include <string>
#include <vector>

#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/Device.h"

extern char** environ;

namespace {

std::vector<std::string> Environment() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) entries.emplace_back(*entry);
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string CurrentDirectory() {
    std::error_code error;
    return std::filesystem::current_path(error).string();
}

struct ProcessState {
    bool logRequested = true;
    bool logWritten = true;
    bool logKeptOn = false;
    bool logCapturing = false;
    bool eventLogOpen = false;
    bool engineAlive = false;
    bool deviceInstalled = false;
    std::string directory;
    std::string cLocale;
    std::string cppLocale;
    std::vector<std::string> environment;

    static ProcessState Now() {
        ProcessState state;
        state.logRequested = platform::Log::Requested();
        state.logWritten = platform::Log::Enabled();
        state.logKeptOn = platform::Log::KeptOn();
        state.logCapturing = platform::Log::Capturing();
        state.eventLogOpen = platform::EventLog::Enabled();
        state.engineAlive = platform::Engine::HasCurrent();
        state.deviceInstalled = platform::Device::IsInstalled();
        state.directory = CurrentDirectory();
        const char* cLocale = std::setlocale(LC_ALL, nullptr);
        state.cLocale = cLocale ? cLocale : "";
        state.cppLocale = std::locale().name();
        state.environment = Environment();
        return state;
    }
};

const char* OnOff(bool on) {
    return on ? "on" : "off";
}

void PutEnvironmentBack(const std::vector<std::string>& before) {
    for (const std::string& entry : Environment()) {
        const std::string name = entry.substr(0, entry.find('='));
        unsetenv(name.c_str());
    }
    for (const std::string& entry : before) {
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos) continue;
        setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
}

class ProcessStateCheck : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        before_ = ProcessState::Now();
        random_ = platform::Random::Generator();
    }

    void OnTestEnd(const testing::TestInfo&) override {
        const ProcessState after = ProcessState::Now();
        // A scene's camera asks log lines off as the released game does, and the lines stay on only
        // because the program keeps them on: what is asked goes back without failing the test.
        platform::Log::SetEnabled(before_.logRequested);
        // Every frame of a game draws numbers, so the generator goes back too: each test starts from
        // the numbers a fresh process would draw, run alone or after others.
        platform::Random::Generator() = random_;
        if (after.logWritten != before_.logWritten)
            ADD_FAILURE() << "the test left log lines " << (after.logWritten ? "written" : "unwritten")
                          << " (they were " << (before_.logWritten ? "written" : "unwritten") << ")";
        if (after.logKeptOn != before_.logKeptOn) {
            ADD_FAILURE() << "the test left log lines kept " << OnOff(after.logKeptOn) << " (they were kept "
                          << OnOff(before_.logKeptOn) << ")";
            platform::Log::KeepOn(before_.logKeptOn);
        }
        if (after.logCapturing != before_.logCapturing) {
            ADD_FAILURE() << "the test left log capture " << OnOff(after.logCapturing);
            platform::Log::CaptureForTests(before_.logCapturing);
            platform::Log::ClearCaptured();
        }
        if (after.eventLogOpen && !before_.eventLogOpen) {
            ADD_FAILURE() << "the test left an event log sink or listener set";
            platform::EventLog::SetSink({});
            platform::EventLog::SetListener({});
            platform::EventLog::SetFrameSource({});
        }
        if (after.engineAlive != before_.engineAlive)
            ADD_FAILURE() << "the test left "
                          << (after.engineAlive ? "an engine running" : "no current engine");
        if (after.deviceInstalled && !before_.deviceInstalled) {
            ADD_FAILURE() << "the test left device services installed";
            platform::UninstallDevice();
        }
        if (after.directory != before_.directory) {
            ADD_FAILURE() << "the test left the working directory at " << after.directory << " (it was "
                          << before_.directory << ")";
            std::error_code ignored;
            std::filesystem::current_path(before_.directory, ignored);
        }
        if (after.cLocale != before_.cLocale) {
            ADD_FAILURE() << "the test left the C locale at " << after.cLocale << " (it was "
                          << before_.cLocale << ")";
            std::setlocale(LC_ALL, before_.cLocale.c_str());
        }
        if (after.cppLocale != before_.cppLocale) {
            ADD_FAILURE() << "the test left the global locale at " << after.cppLocale << " (it was "
                          << before_.cppLocale << ")";
            try {
                std::locale::global(std::locale(before_.cppLocale));
            } catch (const std::exception&) {
                std::locale::global(std::locale::classic());
            }
        }
        if (after.environment != before_.environment) {
            std::string changed;
            std::vector<std::string> difference;
            std::set_symmetric_difference(before_.environment.begin(), before_.environment.end(),
                                          after.environment.begin(), after.environment.end(),
                                          std::back_inserter(difference));
            for (const std::string& entry : difference) changed += " " + entry.substr(0, entry.find('='));
            ADD_FAILURE() << "the test left the environment changed:" << changed;
            PutEnvironmentBack(before_.environment);
        }
    }

private:
    ProcessState before_;
    std::mt19937_64 random_;
};

const bool kChecked = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateCheck);
    return true;
}();

}  // namespace
