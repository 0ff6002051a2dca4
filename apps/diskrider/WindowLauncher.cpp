/*
 * Finds the running executable's folder through Linux's /proc link and replaces the process with a
 * sibling program, so the working directory does not matter.
 */
#include "WindowLauncher.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

int LaunchWindowExecutable(const char* fileName, char** argv) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::cerr << "diskrider: cannot find the folder of this executable: " << error.message() << "\n";
        return 2;
    }
    const std::string window = (self.parent_path() / fileName).string();
    // On success execv does not return, so everything below is the failure path. argv must end
    // with a null pointer.
    execv(window.c_str(), argv);
    std::cerr << "diskrider: cannot start the window front end " << window << ": " << std::strerror(errno)
              << "\n";
    return 2;
}
