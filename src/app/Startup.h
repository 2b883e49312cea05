#pragma once

#include <QString>

#include <functional>
#include <memory>

class frmMain;

// The program's start-up: a straight sequence with two early exits (the database file
// is missing; the owner quits from the first-run profile window) and the start-up error
// path. Each step is its own routine.
class Startup
{
public:
    enum class Step {
        Hourglass,
        HelpFile,
        Clipboard,
        CreateStore,
        DatabaseExists,
        OfferBackup,
        LoadBusinessProfile,
        LoadMainWindow,
        Splash,
        ShowMainWindow
    };
    enum class Outcome {
        Running,            // the main window is shown
        DatabaseMissing,    // one message, then ShutDown
        StartupError,       // error log and the start-up error box
        Quit                // the owner quit from the first-run profile window
    };

    Startup();
    ~Startup();
    Startup(const Startup &) = delete;
    Startup &operator=(const Startup &) = delete;

    // Runs the whole sequence.
    Outcome Execute();

    // Called as each step begins, so that the order can be followed.
    void SetStepObserver(std::function<void(Step)> observer) { m_observer = std::move(observer); }

    frmMain *MainWindow() const { return m_main.get(); }

    // The steps.
    static bool DatabaseExists();
    // False when the owner quit from the first-run profile window.
    static bool LoadBusinessProfile();
    // Releases the shared objects and ends the process (a seam in tests).
    static void ShutDown();

    // The program: the application object, the sequence, then the main window's events.
    static int Run(int argc, char *argv[]);

private:
    void Enter(Step step);

    std::function<void(Step)> m_observer;
    std::unique_ptr<frmMain> m_main;
};
