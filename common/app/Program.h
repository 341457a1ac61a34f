#pragma once
// The run of either program, from its start to its end: the splash window shows, and its timer
// makes the login and main windows and runs the start-up. Each edition's main() hands in its
// name, its windows and what it connects to the main window's commands.

#include <QString>
#include <functional>
#include <memory>

namespace tv {

class LoginWindow;
class MainWindow;
class SplashWindow;

struct ProgramEdition {
    // The application's name (the program's file name).
    QString name;
    // Installs the edition's parts of the shared code, before any window is made.
    std::function<void()> install;
    std::function<SplashWindow*()> splash;
    std::function<std::unique_ptr<LoginWindow>()> login;
    std::function<std::unique_ptr<MainWindow>()> main;
    // Connects the windows other parts of the program provide to the main window's commands;
    // called once, right after the main window is made.
    std::function<void(MainWindow&)> wire;
};

// Runs the program; returns its exit status. Where no display can be reached it says so and
// ends with status 1.
int runProgram(int argc, char** argv, const ProgramEdition& edition);

} // namespace tv
