#pragma once

#include <QString>

#include <memory>

#include "app/Backup.h"

class frmMain;

// The program's start-up: a straight sequence (after laying out a data folder not there
// yet) with two early exits (the database file is missing; the owner quits from the
// first-run profile window) and the start-up error path (the data folder cannot be laid
// out; the store cannot be made; the database fails its check). Each step is its own
// routine.
class Startup
{
public:
    enum class Outcome {
        Running,            // the main window is shown
        DatabaseMissing,    // one message, then ShutDown
        StartupError,       // error log and the start-up error box (a damaged database, a data
                            // folder that cannot be laid out)
        Quit                // the owner quit from the first-run profile window
    };

    Startup();
    ~Startup();
    Startup(const Startup &) = delete;
    Startup &operator=(const Startup &) = delete;

    // Runs the whole sequence.
    Outcome Execute();

    frmMain *MainWindow() const { return m_main.get(); }

    // The steps.
    // A first start with no data folder lays it out from the program's assets, owner-only;
    // false (after the start-up error box) when it cannot.
    static bool LayOutDataFolder();
    static bool DatabaseExists();
    // Keeps the database to its owner and runs the quick check on it, at every start. A
    // damaged database takes the start-up error path (Damaged: start-up ends there).
    static Backup::Health CheckDatabase();
    // False when the owner quit from the first-run profile window.
    static bool LoadBusinessProfile();
    // Releases the shared objects and ends the process (a seam in tests).
    static void ShutDown();

    // The program: the application object, the sequence, then the main window's events.
    static int Run(int argc, char *argv[]);

private:
    std::unique_ptr<frmMain> m_main;
};
