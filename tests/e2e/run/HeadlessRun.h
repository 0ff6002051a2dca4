#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace e2etest {

using platform::Json;

// One headless run of the real executable in a fresh data folder; the event log and state are read back.
// A negative frame count keeps the executable's own limit.
struct HeadlessRun {
    std::vector<Json> events;
    Json state;
    int exitCode = -1;

    HeadlessRun(const std::string& script, int maxFrames, const std::vector<std::string>& extra = {}) {
        std::random_device random;
        const auto dir =
            std::filesystem::temp_directory_path() / ("diskrider_e2e_run_" + std::to_string(random()));
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "script.txt") << script;
        std::string command = std::string(DISKRIDER_EXE) + " --headless --assets " + DISKRIDER_ASSET_DIR +
                              " --data-dir " + (dir / "data").string() + " --script " +
                              (dir / "script.txt").string() + " --events " + (dir / "events.jsonl").string() +
                              " --state " + (dir / "state.json").string();
        if (maxFrames >= 0) command += " --max-frames " + std::to_string(maxFrames);
        for (const auto& word : extra) command += " " + word;
        command += " > " + (dir / "out.txt").string() + " 2>&1";
        exitCode = std::system(command.c_str());
        std::ifstream log(dir / "events.jsonl");
        for (std::string line; std::getline(log, line);)
            if (!line.empty()) events.push_back(Json::parse(line, nullptr, false));
        std::ifstream stateFile(dir / "state.json");
        state = Json::parse(stateFile, nullptr, false);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Index of the first line from `from` on with that event and fields; -1 when there is none.
    int Find(const std::string& event, const Json& fields = Json::object(), int from = 0) const {
        for (int i = from; i < static_cast<int>(events.size()); ++i) {
            if (events[i].value("event", "") != event) continue;
            bool match = true;
            for (auto it = fields.begin(); it != fields.end(); ++it)
                match = match && events[i].value(it.key(), Json()) == it.value();
            if (match) return i;
        }
        return -1;
    }
};

// A script of tests/data/scripts, such as "stage_1_win".
inline std::string ScriptText(const std::string& name) {
    std::ifstream file(std::filesystem::path(DISKRIDER_TEST_DATA_DIR) / "scripts" / (name + ".txt"));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace e2etest
