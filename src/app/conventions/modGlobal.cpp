#include "app/conventions/modGlobal.h"

#include "app/conventions/StoreWait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include "exchange/OutputFile.h"
#include "reports/DataReport.h"
#include "install/DataFolder.h"
#include "app/conventions/Clock.h"

namespace modGlobal {

QString BusinessName;
std::optional<RecordSet> SharedRecordSet;

namespace {

QString &FolderOverride()
{
    static QString folder;
    return folder;
}

QString &AssetOverride()
{
    static QString folder;
    return folder;
}

std::unique_ptr<RecordStore> &SharedStore()
{
    static std::unique_ptr<RecordStore> store;
    return store;
}

std::function<void()> &ShutDownHook()
{
    static std::function<void()> hook;
    return hook;
}

void EndProcessNow(int exitCode)
{
    // Nothing may run after this point: no close handlers, no questions.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

ProcessEnd &CurrentProcessEnd()
{
    static ProcessEnd end = EndProcessNow;
    return end;
}

WindowHost &Host()
{
    static WindowHost host;
    return host;
}

// The system's registry where there is one; elsewhere there are no keys at all.
#ifdef Q_OS_WIN
QString RootName(RootKey root)
{
    switch (root) {
    case RootKey::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    case RootKey::CurrentConfig: return QStringLiteral("HKEY_CURRENT_CONFIG");
    case RootKey::CurrentUser: return QStringLiteral("HKEY_CURRENT_USER");
    case RootKey::DynData: return QStringLiteral("HKEY_DYN_DATA");
    case RootKey::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RootKey::PerformanceData: return QStringLiteral("HKEY_PERFORMANCE_DATA");
    case RootKey::Users: return QStringLiteral("HKEY_USERS");
    case RootKey::None: break;
    }
    return QString();
}

#endif

std::optional<QString> NativeRegistry(RootKey root, const QString &keyPath, const QString &valueName)
{
#ifdef Q_OS_WIN
    const QString rootName = RootName(root);
    if (rootName.isEmpty())
        return std::nullopt;
    QString path = keyPath;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    QSettings key(rootName + QLatin1Char('\\') + path, QSettings::NativeFormat);
    if (key.status() != QSettings::NoError)
        return std::nullopt;
    // QSettings names a key's default value "Default".
    const QString name = valueName.isEmpty() ? QStringLiteral("Default") : valueName;
    if (!key.contains(name))
        return std::nullopt;
    return key.value(name).toString();
#else
    Q_UNUSED(root);
    Q_UNUSED(keyPath);
    Q_UNUSED(valueName);
    return std::nullopt;
#endif
}

RegistryBackend &Registry()
{
    static RegistryBackend backend = NativeRegistry;
    return backend;
}

// White space the owner sees as nothing at the end of a box; line breaks are kept, so a
// note keeps its paragraphs.
bool IsTrimmable(QChar c)
{
    return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QChar::ParagraphSeparator
        && c != QChar::LineSeparator;
}

// Removes blanks at both ends of a document through a cursor, so that the formatting of
// a rich-text box and its undo history stay as they are.
void StripDocumentBlanks(QTextDocument *document)
{
    const int end = document->characterCount() - 1; // the last position is the final paragraph end
    int first = 0;
    while (first < end && IsTrimmable(document->characterAt(first)))
        ++first;
    int last = end;
    while (last > first && IsTrimmable(document->characterAt(last - 1)))
        --last;
    if (first == 0 && last == end)
        return;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    if (last < end) {
        cursor.setPosition(last);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    if (first > 0) {
        cursor.setPosition(0);
        cursor.setPosition(first, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
}

// The line edit inside an editable list or a date or number box belongs to that control,
// which is not a text box.
bool IsPartOfAnotherControl(const QLineEdit *edit)
{
    for (QObject *parent = edit->parent(); parent; parent = parent->parent()) {
        if (parent->inherits("QComboBox") || parent->inherits("QAbstractSpinBox"))
            return true;
        if (parent->isWidgetType() && static_cast<QWidget *>(parent)->isWindow())
            break;
    }
    return false;
}

} // namespace

QString TrimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsTrimmable(text.at(first)))
        ++first;
    while (last > first && IsTrimmable(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

QString InstallFolder()
{
    if (!FolderOverride().isEmpty())
        return FolderOverride();
    return DataFolder::Locate(QCoreApplication::applicationDirPath());
}

QString AssetFolder()
{
    if (!AssetOverride().isEmpty())
        return AssetOverride();
    return DataFolder::Assets(QCoreApplication::applicationDirPath());
}

void SetAssetFolder(const QString &folder)
{
    AssetOverride() = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

void SetInstallFolder(const QString &folder)
{
    FolderOverride() = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
    // Reports and exports never write into the installation's own folders.
    OutputFile::SetInstallFolder(InstallFolder());
}

QString InstallPath(const QString &relative)
{
    return QDir::cleanPath(QDir(InstallFolder()).filePath(relative));
}

QString DatabaseFile()
{
    return StoreLocation::FileIn(InstallFolder());
}

QString IconFile()
{
    return InstallPath(QStringLiteral("images/turfwise.png"));
}

RecordStore *Store()
{
    return SharedStore().get();
}

bool CreateStore(RecordStore::OpenError *error)
{
    static bool releaseAtExit = false;
    if (!releaseAtExit && QCoreApplication::instance()) {
        // Close the connection while Qt is still there, not in a static destructor.
        qAddPostRoutine(ReleaseStore);
        releaseAtExit = true;
    }
    // A save kept waiting by another computer shows so, with Cancel.
    static StoreWait waiter;
    RecordStore::SetLockWaiter(&waiter);
    RecordStore::OpenError openError;
    // The installation's file, or the server its lawn/turfwise.server names.
    const StoreLocation where = StoreLocation::ForInstallFolder(InstallFolder());
    std::unique_ptr<RecordStore> fresh = RecordStore::Open(where, &openError);
    if (error)
        *error = openError;
    if (!fresh)
        return false; // the instance in use, if any, stays: windows keep a store to call
    SharedStore() = std::move(fresh);
    // The reports read the same store on a connection of their own.
    Reports::SetReportStore(where);
    return true;
}

void ReleaseStore()
{
    SharedStore().reset();
}

void ReleaseRecordSet()
{
    if (SharedRecordSet)
        SharedRecordSet->Close();
    SharedRecordSet.reset();
}

bool Pause(int seconds)
{
    auto wholeSeconds = [](QDateTime moment) {
        moment.setTime(QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));
        return moment;
    };
    QDateTime noted = wholeSeconds(Clock::Now());
    for (;;) {
        const QDateTime now = wholeSeconds(Clock::Now());
        const qint64 passed = noted.secsTo(now);
        if (passed > seconds)
            break;
        if (passed < 0)
            noted = now; // the system clock was set back: count from here, never wait for hours
        Clock::ProcessEvents();
        Clock::Rest();
    }
    return true;
}

void ShutDown()
{
    // Each step runs whatever the previous one did.
    if (ShutDownHook())
        ShutDownHook()();
    ReleaseRecordSet();
    ReleaseStore();
    QDir::setCurrent(InstallFolder());
    if (QCoreApplication::instance() && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
    const ProcessEnd end = CurrentProcessEnd();
    end(0);
}

ProcessEnd SetProcessEnd(ProcessEnd end)
{
    ProcessEnd previous = CurrentProcessEnd();
    CurrentProcessEnd() = end ? std::move(end) : ProcessEnd(EndProcessNow);
    return previous;
}

void SetShutDownHook(std::function<void()> hook)
{
    ShutDownHook() = std::move(hook);
}

void TrimTextFields(QWidget *window)
{
    if (!window)
        return;
    for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
        // A masked box is not a plain text box: its blanks are the mask's places.
        if (IsPartOfAnotherControl(edit) || !edit->inputMask().isEmpty())
            continue;
        const QString text = edit->text();
        const QString trimmed = TrimBlanks(text);
        if (trimmed != text)
            edit->setText(trimmed);
    }
    // A typed choice (Schedule, Assigned To) is text the owner typed as well.
    for (QComboBox *combo : window->findChildren<QComboBox *>()) {
        if (!combo->isEditable())
            continue;
        const QString text = combo->currentText();
        const QString trimmed = TrimBlanks(text);
        if (trimmed != text)
            combo->setEditText(trimmed);
    }
    for (QTextEdit *edit : window->findChildren<QTextEdit *>())
        StripDocumentBlanks(edit->document());
    for (QPlainTextEdit *edit : window->findChildren<QPlainTextEdit *>())
        StripDocumentBlanks(edit->document());
}

RootKey RootKeyFromFlags(bool classesRoot, bool currentConfig, bool currentUser, bool dynData,
                         bool localMachine, bool performanceData, bool users)
{
    if (classesRoot)
        return RootKey::ClassesRoot;
    if (currentConfig)
        return RootKey::CurrentConfig;
    if (currentUser)
        return RootKey::CurrentUser;
    if (dynData)
        return RootKey::DynData;
    if (localMachine)
        return RootKey::LocalMachine;
    if (performanceData)
        return RootKey::PerformanceData;
    if (users)
        return RootKey::Users;
    return RootKey::None;
}

QString ReadRegistryString(const QString &keyPath, const QString &valueName,
                           bool classesRoot, bool currentConfig, bool currentUser, bool dynData,
                           bool localMachine, bool performanceData, bool users, bool addBackslash)
{
    // The value is read into a buffer of this many characters, its terminating zero included.
    constexpr qsizetype BufferSize = 255;
    const RootKey root = RootKeyFromFlags(classesRoot, currentConfig, currentUser, dynData,
                                          localMachine, performanceData, users);
    if (root == RootKey::None || !Registry())
        return QString();
    const std::optional<QString> value = Registry()(root, keyPath, valueName);
    if (!value || value->size() + 1 > BufferSize)
        return QString();
    // A registry value loses its blanks only (U+0020), as the value was always read.
    qsizetype first = 0;
    qsizetype last = value->size();
    while (first < last && value->at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && value->at(last - 1) == QLatin1Char(' '))
        --last;
    QString text = value->mid(first, last - first);
    if (addBackslash && !text.endsWith(QLatin1Char('\\')))
        text += QLatin1Char('\\');
    return text;
}

RegistryBackend SetRegistryBackend(RegistryBackend backend)
{
    RegistryBackend previous = Registry();
    Registry() = backend ? std::move(backend) : RegistryBackend(NativeRegistry);
    return previous;
}

void SetWindowHost(WindowHost host)
{
    Host() = std::move(host);
}

void ShowChildWindow(QWidget *window)
{
    if (!window)
        return;
    if (Host().showChild) {
        Host().showChild(window);
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void CascadeChildWindows()
{
    if (Host().cascade)
        Host().cascade();
}

void CloseWindow(QWidget *window)
{
    if (!window)
        return;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

} // namespace modGlobal
