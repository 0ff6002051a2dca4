/*
 * Lets tests check hook order across components by appending the label and hook name to one list.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/Engine.h"

// A component that writes every hook it receives into a shared journal.
class Recorder : public platform::Component {
public:
    // Shared by all recorders and not emptied here, so a test clears it before comparing.
    static inline std::vector<std::string> journal;

    std::string label = "r";

    void OnCreate() override { journal.push_back(label + ".create"); }
    void OnStart() override { journal.push_back(label + ".start"); }
    void OnFrame() override { journal.push_back(label + ".frame"); }
    void OnDestroyed() override { journal.push_back(label + ".destroyed"); }

    template <class B>
    static void Reflect(B& type) {
        type.Field("label", &Recorder::label);
    }
};
