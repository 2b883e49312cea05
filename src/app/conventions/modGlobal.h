#pragma once

#include "store/RecordSet.h"
#include "store/RecordStore.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// The shared state of the running program and the routines every window uses.
namespace modGlobal {

// The installation folder, which holds the owner's data: DataFolder::Locate unless set
// (tests set it).
QString InstallFolder();
void SetInstallFolder(const QString &folder);
// The program's own assets, which a first start lays the installation folder out from:
// DataFolder::Assets unless set (tests set it).
QString AssetFolder();
void SetAssetFolder(const QString &folder);
// A path under the installation folder, e.g. InstallPath("lawn/turfwise.twd").
QString InstallPath(const QString &relative);
QString DatabaseFile();                     // InstallPath("lawn/turfwise.twd")
QString IconFile();                         // the program's icon in images/

// The shared RecordStore instance. CreateStore replaces it with a fresh one over the
// database file; false (and the error) when the file is not a Turfwise database.
RecordStore *Store();
bool CreateStore(RecordStore::OpenError *error = nullptr);
void ReleaseStore();

// The business name from the profile.
extern QString BusinessName;

// The one shared record-set variable and its release.
extern std::optional<RecordSet> SharedRecordSet;
void ReleaseRecordSet();

// Waits until more than n whole seconds have passed on the Clock, letting window events
// run; returns true.
bool Pause(int seconds);

// The orderly end used when the database is missing and when the owner quits from the
// first-run profile window: releases the shared objects, makes the installation folder
// current and ends the process at once. In tests the process end is a seam that
// returns, so callers return right after calling it.
void ShutDown();
using ProcessEnd = std::function<void(int exitCode)>;
ProcessEnd SetProcessEnd(ProcessEnd end);
// Run by ShutDown before the process ends (the report data source hooks in here).
void SetShutDownHook(std::function<void()> hook);

// Strips leading and trailing white space from every line edit, typed choice and text box
// of the window.
void TrimTextFields(QWidget *window);
// The text without the white space at its ends (blanks, tabs, non-breaking spaces).
QString TrimBlanks(const QString &text);

// Registry access. The seven root flags in order: classes root, current configuration,
// current user, dynamic data, local machine, performance data, users.
enum class RootKey { None, ClassesRoot, CurrentConfig, CurrentUser, DynData, LocalMachine, PerformanceData, Users };
RootKey RootKeyFromFlags(bool classesRoot, bool currentConfig, bool currentUser, bool dynData,
                         bool localMachine, bool performanceData, bool users);
QString ReadRegistryString(const QString &keyPath, const QString &valueName,
                           bool classesRoot, bool currentConfig, bool currentUser, bool dynData,
                           bool localMachine, bool performanceData, bool users, bool addBackslash);
// Where the registry is read from: given root, key path and value name, the raw value
// (nullopt when the key or value is missing). The program's own backend uses QSettings'
// native format where a registry exists and has no keys elsewhere.
using RegistryBackend = std::function<std::optional<QString>(RootKey, const QString &, const QString &)>;
RegistryBackend SetRegistryBackend(RegistryBackend backend);

// The main window's frame: task windows are shown through ShowChildWindow (added to the
// frame, or brought to the front when already there) and cascaded. Without a frame
// (tests), a child is shown as a window of its own.
struct WindowHost {
    std::function<void(QWidget *)> showChild;
    std::function<void()> cascade;
};
void SetWindowHost(WindowHost host);
void ShowChildWindow(QWidget *window);
void CascadeChildWindows();
// Unloads a task window: closes its frame window when it has one, else the window.
void CloseWindow(QWidget *window);

} // namespace modGlobal
