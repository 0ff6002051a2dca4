#pragma once

#include <stdexcept>
#include <string>

// What a test needs from its scene: a missing object or component fails the test with its name (the
// test framework reports the exception) instead of ending the whole program on a null pointer.
template <class T>
T& Need(T* found, const std::string& what) {
    if (!found) throw std::runtime_error(what + " is missing");
    return *found;
}
