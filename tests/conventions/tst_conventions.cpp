/*
 * Tests the shared conventions of a Qt desktop program: its messages, clock, global state, text
 * fields, Enter navigation, keyed lists and registry reads. Qt Test calls the private slots of one
 * class, and a slot with a _data partner runs once per row of the table its partner fills. The
 * tests drive real widgets with simulated keys and clicks, while scripted messages, clocks,
 * registries and shutdowns stand in for the outside world. Many of the functions under test keep
 * global state, so a test that installs a hook, host, source or folder must undo it or leave it to
 * cleanup, which runs after each test. Focus tests need their window active first.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <ctime>

#include "app/conventions/AppIdentity.h"
#include "app/conventions/Clock.h"
#include "app/conventions/EnterNavigation.h"
#include "app/conventions/FieldHighlight.h"
#include "app/conventions/KeyboardHabits.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/ListLoading.h"
#include "app/conventions/TaskWindow.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "exchange/Csv.h"
#include "store/RecordStore.h"
#include "support/TestInstall.h"
#include "support/WidgetDriving.h"

using modGlobal::RootKey;

// QTest::addColumn and QFETCH carry their values through the meta-type system, so each enum used
// as a column is declared here. The macro has to stand at global scope, ahead of the unnamed
// namespace.
Q_DECLARE_METATYPE(MsgIcon)
Q_DECLARE_METATYPE(MsgButtons)
Q_DECLARE_METATYPE(MsgAnswer)
Q_DECLARE_METATYPE(RootKey)
Q_DECLARE_METATYPE(KeyedList::ColumnKind)

namespace {

// Shows a window and waits until it is the active one, so that focus events arrive.
bool ShowActive(QWidget *window)
{
    // The window has to be on screen before it can be activated. Without activation setFocus only
    // marks a widget as the one to get focus later, and hasFocus stays false.
    window->show();
    QApplication::setActiveWindow(window);
    // Returns false if the window is not active within Qt Test's default timeout, so callers wrap
    // the call in QVERIFY and stop there.
    return QTest::qWaitForWindowActive(window);
}

// The two properties of a caption that the highlight may change, read in one go.
struct CaptionState {
    bool bold;
    QColor colour;
};

// Reads the label's own font and the WindowText role of its palette, so it sees a highlight that
// is applied through those two.
CaptionState StateOf(const QLabel *label)
{
    return {label->font().bold(), label->palette().color(QPalette::WindowText)};
}

// The caption colours in the order a field goes through them: dark blue after linking, before the
// field has had the focus; blue while it has it; black once it has left. The tests never see a
// return to dark blue.
const QColor DarkBlue(0, 0, 192);
const QColor Blue(0, 0, 255);
const QColor Black(0, 0, 0);

// Walks the rows by position and asks the list for each key, so the result is the order on screen
// and changes with a sort.
QStringList KeysInOrder(const KeyedList &list)
{
    QStringList keys;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        keys << list.KeyOf(list.topLevelItem(i));
    return keys;
}

// Clicks the middle of a header section, away from the edges where a press would start a resize.
// With the widths 80, 120, 60 and 90, column 1 starts at 80 and is clicked at x = 80 + 120 / 2 =
// 140. The list must be shown and wide enough for the section to be in view.
void ClickHeader(KeyedList &list, int column)
{
    QHeaderView *header = list.header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Feeds Pause a fixed list of moments, one per read.
struct ScriptedTimes {
    // Must hold at least one moment: a read past the end is answered from the last one.
    QVector<QDateTime> times;
    // Counts the reads so far and doubles as the index of the next moment.
    int reads = 0;
    // How often Pause let events run between two reads.
    int rounds = 0;
};

} // namespace

// Qt Test finds the private slots by name and runs them in the order declared. A slot ending in
// _data is not a test of its own but fills the table for the test it is named after.
class TestConventions : public QObject
{
    Q_OBJECT

private slots:
    // A name Qt Test reserves: it runs after each test function and after each row of a table,
    // also when a check failed and the test returned early.
    void cleanup();

    // Identity and messages
    void captionAndVersion();
    void messageDefaultsAndScript();
    void realMessageBox_data();
    void realMessageBox();

    // The clock and Pause
    void pauseCountsWholeSeconds_data();
    void pauseCountsWholeSeconds();
    void pauseLetsEventsRun();
    void pauseOnTheRealClock();

    // Shared state
    void installPaths();
    void releaseRecordSet();
    void createStoreRefusesOtherFiles();
    void shutDownOrder();
    void waitCursorNests();
    void childWindows();

    // Text fields
    void trimTextFields_data();
    void trimTextFields();
    void trimLeavesOtherControls();
    void enterPressesTheFocusedButton();
    void notesKeepWhatWasThere_data();
    void notesKeepWhatWasThere();
    void taskWindowOpensInItsFirstField();

    // Caption highlight
    void highlightFollowsFocus_data();
    void highlightFollowsFocus();
    void highlightColourOnlyAndOwnership();

    // Enter navigation
    void enterWalksTheOrder_data();
    void enterWalksTheOrder();
    void enterArrival_data();
    void enterArrival();
    void enterReachesButtonWithoutClicking();
    void otherKeysPass();

    // Keyed lists
    void sortToggling_data();
    void sortToggling();
    void sortByKind_data();
    void sortByKind();
    void sortKeepsChosenRow();
    void cellsShowByKind();
    void rowAddedAfterSortStaysLast();
    void duplicateKeysRefused();
    void listExportsItsRowsAsShown();
    void recordsSharedUpToRepeatedKey();
    void columnLookupOnce();
    void loadFromStoreFields();
    void rowChosenByClickAndEnter();
    void checkBoxes_data();
    void checkBoxes();
    void editableCell_data();
    void editableCell();
    void checksAndTextsFollowSorts();
    void cellValueSetByKey();

    // Registry
    void rootKeyFromFlags_data();
    void rootKeyFromFlags();
    void readRegistryString_data();
    void readRegistryString();
    void registryWithoutBackendKeys();
};

// Puts the global state back to empty, so a test that stopped halfway does not pass its hooks,
// records or cursors on to the next one.
void TestConventions::cleanup()
{
    modGlobal::ReleaseRecordSet();
    // Hooks set by the tests capture local variables by reference, which are gone by now; a hook
    // left in place would reach into them.
    modGlobal::SetShutDownHook({});
    // The same holds for the window host, whose functions refer to a QMdiArea on the stack of the
    // test.
    modGlobal::SetWindowHost({});
    // Override cursors form a stack and one restore takes off one level, hence the loop.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// ---- Identity and messages -------------------------------------------------------------

void TestConventions::captionAndVersion()
{
    // The expected texts go through WithVersion, whose result for "{version}" alone is compared
    // with VersionText just below, so no version number is written into the test.
    QCOMPARE(AppIdentity::AppTitle(), QStringLiteral("Turfwise"));
    QCOMPARE(AppIdentity::VersionText(), WithVersion("{version}"));
    QCOMPARE(AppIdentity::TaskCaption(QStringLiteral("Update Business")),
             WithVersion("Turfwise  -  {version}  Update Business"));
    // A task text that has the separator in it is joined on unchanged.
    QCOMPARE(AppIdentity::TaskCaption(QStringLiteral("Main Screen Menu  -  Green Acres")),
             WithVersion("Turfwise  -  {version}  Main Screen Menu  -  Green Acres"));
}

// Checks what ShowMessage fills in when arguments are left out, and how a script of answers is
// used up by the questions.
void TestConventions::messageDefaultsAndScript()
{
    ScriptedMessages messages;
    // The answers are given out in this order: No to the first question, Yes to the second.
    messages.Answer({MsgAnswer::No, MsgAnswer::Yes});

    // A message with only an Ok button takes nothing from the script; the No stays for the
    // question that follows.
    QCOMPARE(ShowMessage(nullptr, QStringLiteral("Saved!"), MsgIcon::Information), MsgAnswer::Ok);
    // No default button is passed here, and the recorded one is checked below to be Yes. The
    // scripted No still wins over it.
    QCOMPARE(ShowMessage(nullptr, QStringLiteral("Another?"), MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::No);
    QCOMPARE(ShowMessage(nullptr, QStringLiteral("Quit?"), MsgIcon::Question, MsgButtons::YesNo,
                         QStringLiteral("Exit Setup"), MsgAnswer::No),
             MsgAnswer::Yes);
    // The script is used up: a question takes its default button.
    QCOMPARE(ShowMessage(nullptr, QStringLiteral("Again?"), MsgIcon::Question, MsgButtons::YesNo,
                         QString(), MsgAnswer::No),
             MsgAnswer::No);
    // Builds its text from the number and the description with a blank line between them, and is
    // recorded like the other messages, as the fifth.
    ShowListError(nullptr, 3265, QStringLiteral("Item not found in this collection."));

    // Four calls of ShowMessage and one of ShowListError make five, and both scripted answers are
    // gone.
    QCOMPARE(messages.Count(), 5);
    QCOMPARE(messages.Pending(), 0);
    // The messages are kept in the order shown, so index 0 is "Saved!" and index 4 the list error.
    const QVector<Message> &shown = messages.Shown();
    QCOMPARE(shown[0].title, QStringLiteral("Turfwise"));
    QCOMPARE(shown[0].icon, MsgIcon::Information);
    QCOMPARE(shown[0].buttons, MsgButtons::Ok);
    QCOMPARE(shown[1].title, QStringLiteral("Turfwise"));
    QCOMPARE(shown[1].defaultButton, MsgAnswer::Yes);
    QCOMPARE(shown[2].title, QStringLiteral("Exit Setup"));
    QCOMPARE(shown[2].defaultButton, MsgAnswer::No);
    QCOMPARE(shown[4].text, QStringLiteral("ERROR # 3265\n\nItem not found in this collection."));
    QCOMPARE(shown[4].icon, MsgIcon::Critical);
    QCOMPARE(shown[4].title, QStringLiteral("Turfwise"));
    QCOMPARE(messages.Last().text, shown[4].text);
}

// Pairs each icon with the Qt icon it must appear as; Exclamation, for one, becomes
// QMessageBox::Warning. The Qt icon is held as an int, which needs no meta-type declaration. In
// each row the answer equals the default button, because the test answers with Enter.
void TestConventions::realMessageBox_data()
{
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<MsgAnswer>("defaultButton");
    QTest::addColumn<int>("qtIcon");
    QTest::addColumn<MsgAnswer>("answer");

    QTest::newRow("plain ok") << MsgIcon::None << MsgButtons::Ok << MsgAnswer::Ok << int(QMessageBox::NoIcon) << MsgAnswer::Ok;
    QTest::newRow("critical") << MsgIcon::Critical << MsgButtons::Ok << MsgAnswer::Ok << int(QMessageBox::Critical) << MsgAnswer::Ok;
    QTest::newRow("exclamation") << MsgIcon::Exclamation << MsgButtons::Ok << MsgAnswer::Ok << int(QMessageBox::Warning) << MsgAnswer::Ok;
    QTest::newRow("information") << MsgIcon::Information << MsgButtons::Ok << MsgAnswer::Ok << int(QMessageBox::Information) << MsgAnswer::Ok;
    QTest::newRow("question, default yes") << MsgIcon::Question << MsgButtons::YesNo << MsgAnswer::Yes << int(QMessageBox::Question) << MsgAnswer::Yes;
    QTest::newRow("question, default no") << MsgIcon::Question << MsgButtons::YesNo << MsgAnswer::No << int(QMessageBox::Question) << MsgAnswer::No;
}

// The program's own answerer: a real box with the icon, the buttons and the default
// button; Enter answers with the default.
void TestConventions::realMessageBox()
{
    QFETCH(MsgIcon, icon);
    QFETCH(MsgButtons, buttons);
    QFETCH(MsgAnswer, defaultButton);
    QFETCH(int, qtIcon);
    QFETCH(MsgAnswer, answer);

    // Stays false if no message box was up when the timer fired, which tells a missing box apart
    // from one with the wrong content.
    bool seen = false;
    QString title;
    QString text;
    int iconSeen = -1;
    bool plain = false;
    QMessageBox::StandardButtons buttonsSeen;
    // ShowMessage does not return until the box is answered, so the look at the box is queued
    // beforehand. The timer with zero delay fires inside the event loop that the open box runs.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = true;
        // The properties are copied out while the box is open and compared only after ShowMessage
        // has returned.
        title = box->windowTitle();
        text = box->text();
        iconSeen = int(box->icon());
        plain = box->textFormat() == Qt::PlainText;
        buttonsSeen = box->standardButtons();
        // Enter presses the default button. That closes the box and lets ShowMessage return the
        // answer under test.
        QTest::keyClick(box, Qt::Key_Return);
    });
    // Tags and an ampersand would be taken for markup if the box guessed its format. text() gives
    // back the source either way, so the separate check for Qt::PlainText is the one that proves
    // they are shown literally.
    const QString message = QStringLiteral("<b>O'Brien</b> & Sons\n\nLine two");
    // The empty title stands for the program's own, which is why "Turfwise" is expected.
    const MsgAnswer result = ShowMessage(nullptr, message, icon, buttons, QString(), defaultButton);
    QVERIFY(seen);
    QCOMPARE(title, QStringLiteral("Turfwise"));
    QCOMPARE(text, message);
    QVERIFY(plain);
    QCOMPARE(iconSeen, qtIcon);
    QCOMPARE(buttonsSeen, buttons == MsgButtons::YesNo ? (QMessageBox::Yes | QMessageBox::No)
                                                       : QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(result, answer);
}

// ---- The clock and Pause ---------------------------------------------------------------

void TestConventions::pauseCountsWholeSeconds_data()
{
    // Each row lists the moments Pause will read. The first read notes the start, the last one
    // ends the wait, and events run after each read between them, so rounds is reads minus 2 in
    // every row.
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QVector<QDateTime>>("times");
    QTest::addColumn<int>("reads");
    QTest::addColumn<int>("rounds");

    const QDate day(2026, 6, 15);
    // Builds a moment on the fixed day, so a row needs to spell out just the time.
    auto at = [day](int h, int m, int s, int ms) { return QDateTime(day, QTime(h, m, s, ms)); };

    // Milliseconds do not count: 0, 400 and 999 ms all lie in second 0, and the wait ends at
    // 9:00:01, the first read in a later second.
    QTest::newRow("0: waits for the next whole second")
        << 0 << QVector<QDateTime>{at(9, 0, 0, 0), at(9, 0, 0, 400), at(9, 0, 0, 999), at(9, 0, 1, 0)} << 4 << 2;
    // From 9:00:00.900 to 9:00:01.100 only 200 ms pass, yet the whole second has changed from 0 to
    // 1, which is enough for a pause of 0.
    QTest::newRow("0: late in a second returns soon")
        << 0 << QVector<QDateTime>{at(9, 0, 0, 900), at(9, 0, 1, 100)} << 2 << 0;
    // The start counts as second 0 although it is 500 ms in. Second 2 is exactly 2 later and still
    // waits, even at 2.999; second 3 is more than 2 later and ends it.
    QTest::newRow("2: more than two whole seconds")
        << 2 << QVector<QDateTime>{at(9, 0, 0, 500), at(9, 0, 1, 0), at(9, 0, 2, 999), at(9, 0, 3, 0)} << 4 << 2;
    // Midnight is 1 second after 23:59:59 and not more than 1, so one more read is needed. The
    // date has to take part in the comparison, or the jump from 23:59:59 to 0:00:00 would look
    // like a step back.
    QTest::newRow("1: across midnight")
        << 1 << QVector<QDateTime>{at(23, 59, 59, 0), QDateTime(day.addDays(1), QTime(0, 0, 0)),
                                   QDateTime(day.addDays(1), QTime(0, 0, 1))} << 3 << 1;
    // The read at 9:00:00 lies before the noted 10:00:05 and becomes the new start. 9:00:01 is 1
    // second later and still waits, 9:00:02 ends it. Without the new start the pause would last
    // more than an hour.
    QTest::newRow("1: clock set back counts from there")
        << 1 << QVector<QDateTime>{at(10, 0, 5, 0), at(9, 0, 0, 0), at(9, 0, 1, 0), at(9, 0, 2, 0)} << 4 << 2;
}

// Runs Pause against a scripted clock, so the cases take no real time, and counts how often it
// read the clock and let events run.
void TestConventions::pauseCountsWholeSeconds()
{
    QFETCH(int, seconds);
    QFETCH(QVector<QDateTime>, times);
    QFETCH(int, reads);
    QFETCH(int, rounds);

    // Only the moments are given; both counters start at their default of 0.
    ScriptedTimes script{times};
    Clock::Source source;
    source.now = [&script] {
        const int i = script.reads++;
        // Past the script the clock leaps ahead, so a faulty Pause still ends.
        return i < script.times.size() ? script.times[i] : script.times.last().addSecs(3600);
    };
    source.processEvents = [&script] { ++script.rounds; };
    Clock::SetSource(source);
    const bool result = modGlobal::Pause(seconds);
    // The source holds references to the local script, so it is taken out before the checks: a
    // failing QVERIFY returns at once and would leave the references behind.
    Clock::SetSource({});

    QVERIFY(result);
    QCOMPARE(script.reads, reads);
    QCOMPARE(script.rounds, rounds);
}

// Runs Pause against a clock that moves on by one second with each read, and shows that waiting
// events are handled only when Pause really has to wait.
void TestConventions::pauseLetsEventsRun()
{
    InstantClock clock(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
    int ran = 0;
    // Queued before the first Pause, but it can run only once events are processed.
    QTimer::singleShot(0, this, [&ran] { ++ran; });

    QVERIFY(modGlobal::Pause(0));
    QCOMPARE(clock.Reads(), 2);        // noted 09:00:00, then 09:00:01 is past it
    QCOMPARE(clock.EventRounds(), 0);
    // The first Pause ended at its second read without a round of events, so the queued timer has
    // not fired yet.
    QCOMPARE(ran, 0);

    QVERIFY(modGlobal::Pause(2));
    QCOMPARE(clock.Reads(), 2 + 4);    // 09:00:02 noted, 03 and 04 wait, 05 ends it
    QCOMPARE(clock.EventRounds(), 2);
    // The second Pause processes events twice. The timer is a single shot and fires once.
    QCOMPARE(ran, 1);
    // Six reads of one second each have moved the clock from 9:00:00 to 9:00:06.
    QCOMPARE(clock.Current(), QDateTime(QDate(2026, 6, 15), QTime(9, 0, 6)));
}

// The real clock: at most one second for n = 0, without keeping a core busy meanwhile.
void TestConventions::pauseOnTheRealClock()
{
    QElapsedTimer wall;
    wall.start();
    // Processor time is taken alongside the elapsed time. A loop that spins until the second
    // changes would use about as much of one as of the other.
    const std::clock_t cpuStart = std::clock();
    QVERIFY(modGlobal::Pause(0));
    const double cpuMs = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const qint64 wallMs = wall.elapsed();
    // One second is the longest wait for a pause of 0, when it starts right at the beginning of a
    // second; 100 ms are left for a slow machine.
    QVERIFY2(wallMs <= 1100, qPrintable(QString::number(wallMs)));
    // Allows processor time up to half the time waited, with the wait counted as at least 100 ms.
    // A wait of 800 ms allows 400 ms; a start late in a second that waits 20 ms still allows 50
    // ms, so a few busy milliseconds do not fail it.
    QVERIFY2(cpuMs < 0.5 * double(qMax<qint64>(wallMs, 100)), qPrintable(QStringLiteral("cpu %1 ms of %2 ms").arg(cpuMs).arg(wallMs)));
}

// ---- Shared state ----------------------------------------------------------------------

void TestConventions::installPaths()
{
    // Checks the paths built from the install folder, first with a folder set and then with none,
    // where the environment decides.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    modGlobal::SetInstallFolder(dir.path());
    QCOMPARE(modGlobal::InstallFolder(), QDir(dir.path()).absolutePath());
    QCOMPARE(modGlobal::DatabaseFile(), QDir(dir.path()).filePath(QStringLiteral("lawn/turfwise.twd")));
    QCOMPARE(modGlobal::IconFile(), QDir(dir.path()).filePath(QStringLiteral("images/turfwise.png")));
    QCOMPARE(modGlobal::InstallPath(QStringLiteral("Bin/error.log")), QDir(dir.path()).filePath(QStringLiteral("Bin/error.log")));
    // Unset, it is the owner's data folder, never the folder the program sits in.
    modGlobal::SetInstallFolder(QString());
    // qgetenv returns a null array for a variable that is not set, which differs from an empty
    // one; the restore below relies on that.
    const QByteArray before = qgetenv("TURFWISE_HOME");
    // The variable is set after the folder was cleared, so this passes only if InstallFolder looks
    // at the environment when it is asked.
    qputenv("TURFWISE_HOME", dir.path().toLocal8Bit());
    // The result is kept and compared only after the environment is back as it was, so a failure
    // cannot leave the variable pointing at the temporary folder.
    const QString unset = modGlobal::InstallFolder();
    // With a null value there was no variable before, so the lines below remove it again instead
    // of leaving an empty one.
    qputenv("TURFWISE_HOME", before);
    if (before.isNull())
        qunsetenv("TURFWISE_HOME");
    QCOMPARE(unset, QDir(dir.path()).absolutePath());
}

// Goes through the three states the shared record set can be in when it is released: none held,
// held and open, held but closed.
void TestConventions::releaseRecordSet()
{
    // Nothing held: nothing happens.
    modGlobal::ReleaseRecordSet();
    QVERIFY(!modGlobal::SharedRecordSet);

    // The shared set behaves like an optional value: it tests true while a set is held, and ->
    // reaches the set inside.
    modGlobal::SharedRecordSet = RecordSet({QStringLiteral("LawnID")}, {{QStringLiteral("C-1")}, {QStringLiteral("C-2")}});
    QVERIFY(modGlobal::SharedRecordSet->IsOpen());
    modGlobal::ReleaseRecordSet();
    QVERIFY(!modGlobal::SharedRecordSet);

    // A set closed already is released without complaint.
    ScriptedMessages messages;
    modGlobal::SharedRecordSet = RecordSet({QStringLiteral("LawnID")}, {{QStringLiteral("C-1")}});
    // Closing does not release: the closed set is still held until the next line lets it go.
    modGlobal::SharedRecordSet->Close();
    modGlobal::ReleaseRecordSet();
    QVERIFY(!modGlobal::SharedRecordSet);
    // A complaint would have come as a message and been recorded here.
    QCOMPARE(messages.Count(), 0);
}

// Opening a store over a file that is not a database must fail with an error and leave the store
// in use untouched.
void TestConventions::createStoreRefusesOtherFiles()
{
    TestInstall install;
    // Tested for null and nothing more: the CreateStore below replaces the shared instance, so
    // this pointer must not be used after it.
    RecordStore *working = modGlobal::Store();
    QVERIFY(working);

    // A fresh instance over the same database replaces the shared one.
    QVERIFY(modGlobal::CreateStore());
    QVERIFY(modGlobal::Store());

    QTemporaryDir other;
    QVERIFY(QDir(other.path()).mkpath(QStringLiteral("lawn")));
    QFile junk(QDir(other.path()).filePath(QStringLiteral("lawn/turfwise.twd")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // A file with the right name in the right place, whose content is no database. The failure
    // therefore comes from what is in the file and not from its absence.
    junk.write(QByteArray(4096, 'x'));
    junk.close();

    // Taken after the successful CreateStore, so it is the instance that the failing call must
    // leave in place.
    RecordStore *before = modGlobal::Store();
    modGlobal::SetInstallFolder(other.path());
    RecordStore::OpenError error;
    // The error argument is optional; the call further up leaves it out. On failure it must bring
    // a number other than 0 and a description.
    QVERIFY(!modGlobal::CreateStore(&error));
    QVERIFY(error.number != 0);
    QVERIFY(!error.description.isEmpty());
    // The instance in use stays, so windows still have a store to call.
    QCOMPARE(modGlobal::Store(), before);
    // The other folder is removed when the test ends, so the global setting is pointed back at the
    // working one first.
    modGlobal::SetInstallFolder(install.Folder());
}

// Fills all the shared state, shuts down and checks that everything was released, in the right
// order, before the process was told to end.
void TestConventions::shutDownOrder()
{
    TestInstall install;
    // Records the end of the process instead of carrying it out, so ShutDown returns and the
    // checks below can run.
    RecordedShutDown processEnd;
    QTemporaryDir elsewhere;
    // Moves the current folder away from the install folder. The check below that it is the
    // install folder can then pass only if ShutDown changes it.
    QVERIFY(QDir::setCurrent(elsewhere.path()));

    modGlobal::SharedRecordSet = RecordSet({QStringLiteral("LawnID")}, {{QStringLiteral("C-1")}});
    // Two levels, so that a shutdown that restores the cursor once would leave one behind and be
    // noticed.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::WaitCursor);

    QStringList steps;
    // Notes whether the store still exists at the moment the hook runs. What the hook releases may
    // still need the store, so the hook has to come first.
    modGlobal::SetShutDownHook([&] {
        steps << (modGlobal::Store() ? QStringLiteral("reports released, store still there")
                                     : QStringLiteral("reports released after the store"));
        // Inside a lambda a failing QVERIFY leaves only the lambda. The failure is still recorded
        // against the test.
        QVERIFY(!processEnd.Ended());
    });

    modGlobal::ShutDown();

    // Comparing the whole list shows two things at once: the hook ran exactly once, and the store
    // was still there when it did.
    QCOMPARE(steps, QStringList{QStringLiteral("reports released, store still there")});
    QVERIFY(!modGlobal::Store());
    QVERIFY(!modGlobal::SharedRecordSet);
    // Both sides are made canonical, since a temporary folder may be reached through a symbolic
    // link and then has two different spellings.
    QCOMPARE(QDir(QDir::currentPath()).canonicalPath(), QDir(install.Folder()).canonicalPath());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(processEnd.Count(), 1);
    QCOMPARE(processEnd.ExitCode(), 0);
}

// Each WaitCursor holds one level of the override cursor for as long as it lives, so the hourglass
// stays until the outermost one ends.
void TestConventions::waitCursorNests()
{
    QVERIFY(!QApplication::overrideCursor());
    {
        WaitCursor outer;
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            WaitCursor inner;
        }
        // The end of the inner one takes off its own level only; the outer one still shows the
        // hourglass.
        QVERIFY(QApplication::overrideCursor());
    }
    QVERIFY(!QApplication::overrideCursor());
}

// Shows and closes a window in both settings: on its own when no host is set, and inside an MDI
// area through the host's two functions.
void TestConventions::childWindows()
{
    // Without a frame a task window is a window of its own.
    auto *alone = new QWidget;
    // With this attribute a close also deletes the window, which the guard below turns into
    // something the test can see.
    alone->setAttribute(Qt::WA_DeleteOnClose);
    // A QPointer becomes null when its object is deleted, so the test can ask about the window
    // without touching freed memory.
    QPointer<QWidget> aloneGuard(alone);
    modGlobal::ShowChildWindow(alone);
    QVERIFY(alone->isVisible());
    modGlobal::CascadeChildWindows(); // no frame: nothing to arrange
    modGlobal::CloseWindow(alone);
    // The deletion after a close is deferred to the event loop, so the check repeats until it has
    // happened.
    QTRY_VERIFY(!aloneGuard);

    // In the frame, closing the window closes its frame window too.
    QMdiArea area;
    int cascades = 0;
    // The host is a pair of functions: the first puts a window into the frame, the second arranges
    // the windows. They refer to local variables here, and cleanup removes them after the test.
    modGlobal::SetWindowHost({[&area](QWidget *w) { area.addSubWindow(w)->show(); }, [&cascades] { ++cascades; }});
    auto *task = new QWidget;
    modGlobal::ShowChildWindow(task);
    modGlobal::CascadeChildWindows();
    QCOMPARE(cascades, 1);
    QCOMPARE(area.subWindowList().size(), 1);
    // QMdiArea wraps the widget in a QMdiSubWindow of its own and makes that the parent.
    QPointer<QMdiSubWindow> frame(qobject_cast<QMdiSubWindow *>(task->parentWidget()));
    QVERIFY(frame);
    // Makes sure the frame window is deleted when closed and not just hidden, so that the guard
    // can tell.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // The call is given the inner widget. Closing that alone would leave an empty frame window in
    // the area.
    modGlobal::CloseWindow(task);
    QTRY_VERIFY(!frame);
    QCOMPARE(area.subWindowList().size(), 0);
}

// ---- Text fields -----------------------------------------------------------------------

void TestConventions::trimTextFields_data()
{
    // Blanks, tabs and no-break spaces go from both ends; line breaks stay. Rows with
    // singleLineToo false hold line breaks and are tried only in the multi-line boxes, since a
    // QLineEdit is made for one line.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::addColumn<bool>("singleLineToo");

    QTest::newRow("blanks at both ends") << "  Green Acres  " << "Green Acres" << true;
    QTest::newRow("only blanks") << "     " << "" << true;
    QTest::newRow("blanks inside stay") << " 12  Elm   St " << "12  Elm   St" << true;
    QTest::newRow("tabs go") << "\t Oak \t" << "Oak" << true;
    // Blank and tab alternate at the ends, so trimming has to go on until it meets another
    // character and not stop after one kind.
    QTest::newRow("blank then tab") << "  \tOak\t  " << "Oak" << true;
    QTest::newRow("no-break spaces go") << QStringLiteral("\u00a0Oak\u00a0") << QStringLiteral("Oak") << true;
    // Nothing is left here; QCOMPARE takes the null QString as equal to an empty text.
    QTest::newRow("only no-break spaces and tabs") << QStringLiteral("\u00a0\t\u00a0") << QString() << true;
    QTest::newRow("empty") << "" << "" << true;
    // The line break is the outermost character and ends the trimming, so the blanks behind it
    // stay too.
    QTest::newRow("line breaks stay") << "\n Notes \n" << "\n Notes \n" << false;
    // The blanks lie outside the text here and go, while the line break inside stays.
    QTest::newRow("blanks around line breaks") << "  Gate code\n1234  " << "Gate code\n1234" << false;
}

// Puts the same text into every kind of text box, trims the window once and reads them all back.
// The window need not be shown, because the fields are found as its children.
void TestConventions::trimTextFields()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QFETCH(bool, singleLineToo);

    QWidget window;
    auto *line = new QLineEdit(&window);
    auto *readOnly = new QLineEdit(&window);
    // Read-only boxes are trimmed like the others: the flag stops the user, not setText.
    readOnly->setReadOnly(true);
    auto *rich = new QTextEdit(&window);
    auto *plain = new QPlainTextEdit(&window);
    // A box inside another widget is not a direct child of the window, so the search has to go
    // down through all levels.
    auto *nested = new QWidget(&window);
    auto *deep = new QLineEdit(nested);

    // Text documents read a no-break space back as a blank, so they only take the others.
    const bool richToo = !text.contains(QChar(0x00a0));
    if (singleLineToo) {
        line->setText(text);
        readOnly->setText(text);
        deep->setText(text);
    }
    if (richToo) {
        rich->setPlainText(text);
        plain->setPlainText(text);
    }

    // One call covers the whole window; the boxes left empty by the two conditions above are
    // trimmed as well and stay empty.
    modGlobal::TrimTextFields(&window);

    if (singleLineToo) {
        QCOMPARE(line->text(), trimmed);
        QCOMPARE(readOnly->text(), trimmed);
        QCOMPARE(deep->text(), trimmed);
    }
    if (richToo) {
        QCOMPARE(rich->toPlainText(), trimmed);
        QCOMPARE(plain->toPlainText(), trimmed);
    }
}

// Marks the border of TrimTextFields: an editable combo box is trimmed, while a fixed list, a box
// with an input mask and a label keep their blanks, and rich text keeps its formatting.
void TestConventions::trimLeavesOtherControls()
{
    QWidget window;
    auto *combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("  Weekly  "));
    auto *blankChoice = new QComboBox(&window);
    blankChoice->setEditable(true);
    blankChoice->addItem(QStringLiteral("Weekly"));
    // A no-break space, a blank and a tab: nothing is left after trimming, and the list's one
    // entry must not slip in instead.
    blankChoice->setEditText(QStringLiteral("\u00a0 \t"));
    auto *fixedChoice = new QComboBox(&window);
    fixedChoice->addItem(QStringLiteral(" Hourly "));
    auto *masked = new QLineEdit(&window);
    // With a mask the positions not yet filled are part of the text that is edited. Trimming could
    // shift or cut them, so the text is noted here and must come back the same.
    masked->setInputMask(QStringLiteral("(999) 999-9999"));
    masked->setText(QStringLiteral("555"));
    const QString maskedBefore = masked->text();
    auto *label = new QLabel(QStringLiteral("  Name  "), &window);
    auto *rich = new QTextEdit(&window);
    // Builds the text from three pieces: two blanks, a bold word and a plain word with two blanks
    // after it. Both ends have something to trim, and the format changes in between.
    QTextCursor cursor(rich->document());
    cursor.insertText(QStringLiteral("  "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Bold"), bold);
    cursor.insertText(QStringLiteral(" words  "), QTextCharFormat());

    modGlobal::TrimTextFields(&window);
    // A null window is accepted and nothing happens.
    modGlobal::TrimTextFields(nullptr);

    // A typed choice is trimmed like a box, so one of blanks only is refused as empty; a
    // fixed list is not typed.
    QCOMPARE(combo->currentText(), QStringLiteral("Weekly"));
    QCOMPARE(blankChoice->currentText(), QString());
    QCOMPARE(fixedChoice->currentText(), QStringLiteral(" Hourly "));
    QCOMPARE(masked->text(), maskedBefore);
    QCOMPARE(label->text(), QStringLiteral("  Name  "));
    QCOMPARE(rich->toPlainText(), QStringLiteral("Bold words"));
    // The rich text keeps its formatting.
    QTextCursor check(rich->document());
    // charFormat describes the character before the cursor, so position 1 asks about the "B" that
    // is now first. Setting the trimmed text anew with setPlainText would have lost its bold.
    check.setPosition(1);
    QCOMPARE(check.charFormat().fontWeight(), int(QFont::Bold));
}

// ---- Caption highlight -----------------------------------------------------------------

void TestConventions::highlightFollowsFocus_data()
{
    // Each row names a kind of field, and the test builds the matching widget.
    QTest::addColumn<QString>("kind");
    QTest::newRow("text box") << "line";
    QTest::newRow("editable list") << "editable";
    QTest::newRow("fixed list") << "combo";
    QTest::newRow("date picker") << "date";
    QTest::newRow("multi-line box") << "text";
}

// Follows a caption through its field gaining and losing the focus, by the keyboard and by the
// mouse. Losing the focus must look the same after either.
void TestConventions::highlightFollowsFocus()
{
    QFETCH(QString, kind);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // First in the tab order, so that the field does not take the focus on showing.
    auto *other = new QLineEdit(&window);
    auto *caption = new QLabel(QStringLiteral("Field:"), &window);
    QWidget *field = nullptr;
    if (kind == QLatin1String("line")) {
        field = new QLineEdit(&window);
    } else if (kind == QLatin1String("editable") || kind == QLatin1String("combo")) {
        auto *combo = new QComboBox(&window);
        combo->addItems({QStringLiteral("Weekly"), QStringLiteral("Monthly")});
        // One branch serves both kinds of combo box. An editable one has a line edit inside whose
        // focus is passed to the combo box, so hasFocus works for both.
        combo->setEditable(kind == QLatin1String("editable"));
        field = combo;
    } else if (kind == QLatin1String("date")) {
        field = new QDateEdit(QDate(2008, 6, 2), &window);
    } else {
        // The remaining kind, "text".
        field = new QTextEdit(&window);
    }
    layout->addWidget(other);
    layout->addWidget(caption);
    layout->addWidget(field);
    // Linking alone already gives the caption its resting look, dark blue and not bold, before any
    // focus event.
    FieldHighlight::Link(field, caption);
    QVERIFY(ShowActive(&window));

    // The focus arrives with the activation of the window, which may take a few rounds of events,
    // hence the repeated check.
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(StateOf(caption).bold, false);
    QCOMPARE(StateOf(caption).colour, DarkBlue);

    // Focus in by the keyboard and by a click.
    QTest::keyClick(other, Qt::Key_Tab);
    QTRY_VERIFY(field->hasFocus());
    QCOMPARE(StateOf(caption).bold, true);
    QCOMPARE(StateOf(caption).colour, Blue);

    other->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(StateOf(caption).bold, false);
    // Black and not the dark blue of the start: a field that has been visited can be told from one
    // that has not.
    QCOMPARE(StateOf(caption).colour, Black);

    // In an active window setFocus delivers the focus events before it returns, so these checks
    // need no waiting.
    field->setFocus(Qt::MouseFocusReason);
    QCOMPARE(StateOf(caption).colour, Blue);
    other->setFocus(Qt::TabFocusReason);
    QCOMPARE(StateOf(caption).colour, Black);
}

// Covers the variant that changes the colour only, and what happens when the caption or the field
// is deleted before the other.
void TestConventions::highlightColourOnlyAndOwnership()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *caption = new QLabel(QStringLiteral("Notes:"), &window);
    auto *notes = new QTextEdit(&window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(caption);
    layout->addWidget(notes);
    layout->addWidget(other);
    // The third argument leaves the weight of the caption alone, so the focus changes its colour
    // but never makes it bold.
    FieldHighlight::Link(notes, caption, true);
    QVERIFY(ShowActive(&window));

    notes->setFocus(Qt::TabFocusReason);
    QCOMPARE(StateOf(caption).bold, false);
    QCOMPARE(StateOf(caption).colour, Blue);
    other->setFocus(Qt::TabFocusReason);
    QCOMPARE(StateOf(caption).colour, Black);

    // The highlight belongs to the field and goes with it; a caption that goes first
    // leaves the field working.
    QPointer<FieldHighlight> highlight = notes->findChild<FieldHighlight *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(highlight);
    // The two focus changes after this run the highlight without a caption. It has to notice that
    // the label is gone, or it would write to freed memory.
    delete caption;
    notes->setFocus(Qt::TabFocusReason);
    other->setFocus(Qt::TabFocusReason);
    delete notes;
    QVERIFY(!highlight);
}

// ---- Enter navigation ------------------------------------------------------------------

namespace {

// A window with one of each kind of control, chained by Enter in this order.
struct NavigationWindow {
    // Owns the controls below as its children and deletes them when this struct goes; the raw
    // pointers are valid just as long.
    QWidget window;
    QLineEdit *name;
    QComboBox *editable;
    QComboBox *fixed;
    QDateEdit *date;
    QCheckBox *check;
    QRadioButton *option;
    QTextEdit *notes;
    QPushButton *save;
    // The chain for EnterNavigation, and the order in which the controls are laid out.
    QVector<QWidget *> order;

    // Creates the controls in the order of the chain. Qt's default tab order follows creation, so
    // Tab and Enter lead from one control to the same next one.
    NavigationWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        name = new QLineEdit(QStringLiteral("Smith"), &window);
        editable = new QComboBox(&window);
        editable->setEditable(true);
        editable->addItems({QStringLiteral("Weekly"), QStringLiteral("Monthly")});
        fixed = new QComboBox(&window);
        fixed->addItems({QStringLiteral("Cash"), QStringLiteral("Check")});
        date = new QDateEdit(QDate(2008, 6, 2), &window);
        check = new QCheckBox(QStringLiteral("Mow"), &window);
        option = new QRadioButton(QStringLiteral("Hourly"), &window);
        notes = new QTextEdit(&window);
        notes->setPlainText(QStringLiteral("Gate code 12"));
        save = new QPushButton(QStringLiteral("&Save"), &window);
        // The button comes last, so Enter has to pass every kind of control to reach it.
        order = {name, editable, fixed, date, check, option, notes, save};
        for (QWidget *w : order)
            layout->addWidget(w);
    }
};

} // namespace

// The main Enter key and the one on the keypad have different key codes, and the keypad one
// carries its own modifier. Both must move on.
void TestConventions::enterWalksTheOrder_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::newRow("Return") << int(Qt::Key_Return) << false;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
}

// Presses Enter from the first control to the last and checks after each press that the focus
// moved exactly one step, then that no control reacted to the key itself.
void TestConventions::enterWalksTheOrder()
{
    QFETCH(int, key);
    QFETCH(bool, keypad);

    NavigationWindow w;
    EnterNavigation::Install(&w.window, w.order, false);
    QVERIFY(ShowActive(&w.window));
    QSignalSpy returned(w.name, &QLineEdit::returnPressed);
    QSignalSpy comboTexts(w.editable, &QComboBox::currentTextChanged);
    QSignalSpy checked(w.check, &QCheckBox::toggled);
    const int editableCount = w.editable->count();

    w.name->setFocus();
    // Eight controls make seven steps; the last one, the button, has nothing after it and gets no
    // Enter here.
    for (int i = 0; i + 1 < w.order.size(); ++i) {
        QWidget *focused = QApplication::focusWidget();
        // The focus may sit on a widget inside the control, so an inner widget counts as the
        // control itself.
        QVERIFY2(focused == w.order[i] || w.order[i]->isAncestorOf(focused), qPrintable(QString::number(i)));
        QTest::keyClick(focused, Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
        QTRY_VERIFY2(w.order[i + 1]->hasFocus(), qPrintable(QStringLiteral("step %1").arg(i)));
    }
    // Enter was swallowed everywhere: no line-edit signal, no new list entry, no line in
    // the notes, the check box untouched.
    QCOMPARE(returned.count(), 0);
    QCOMPARE(w.editable->count(), editableCount);
    QCOMPARE(comboTexts.count(), 0);
    QCOMPARE(checked.count(), 0);
    QCOMPARE(w.notes->toPlainText(), QStringLiteral("Gate code 12"));
}

void TestConventions::enterArrival_data()
{
    // Whether the content is selected when Enter arrives, or the caret just stands at its end.
    QTest::addColumn<bool>("selectAll");
    QTest::newRow("select all on arrival") << true;
    QTest::newRow("caret only") << false;
}

// Types one letter after each arrival. It replaces the content if all was selected and is added at
// the end if not: "Smith" becomes "Z" or "SmithZ".
void TestConventions::enterArrival()
{
    QFETCH(bool, selectAll);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // An empty box whose only part is to be the place the first Enter is pressed in.
    auto *first = new QLineEdit(&window);
    auto *name = new QLineEdit(QStringLiteral("Smith"), &window);
    auto *list = new QComboBox(&window);
    list->setEditable(true);
    list->setEditText(QStringLiteral("Weekly"));
    auto *notes = new QTextEdit(&window);
    notes->setPlainText(QStringLiteral("Gate"));
    auto *date = new QDateEdit(QDate(2008, 6, 2), &window);
    const QVector<QWidget *> order{first, name, list, notes, date};
    for (QWidget *w : order)
        layout->addWidget(w);
    EnterNavigation::Install(&window, order, selectAll);
    QVERIFY(ShowActive(&window));

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    QVERIFY(name->hasFocus());
    QTest::keyClicks(name, QStringLiteral("Z"));
    QCOMPARE(name->text(), selectAll ? QStringLiteral("Z") : QStringLiteral("SmithZ"));

    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(list->hasFocus());
    QTest::keyClicks(list->lineEdit(), QStringLiteral("Q"));
    QCOMPARE(list->currentText(), selectAll ? QStringLiteral("Q") : QStringLiteral("WeeklyQ"));

    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(notes->hasFocus());
    QTest::keyClicks(notes, QStringLiteral("X"));
    QCOMPARE(notes->toPlainText(), selectAll ? QStringLiteral("X") : QStringLiteral("GateX"));

    // In a multi-line box Return would normally add a line; here it has to move on to the date.
    QTest::keyClick(notes, Qt::Key_Return);
    QVERIFY(date->hasFocus());
    // A date editor does not take letters, so the selection is read from the line edit inside it
    // instead of being shown by typing.
    if (selectAll) {
        auto *edit = date->findChild<QLineEdit *>();
        QVERIFY(edit);
        QCOMPARE(edit->selectedText(), edit->text());
    }
}

// Uses a real QDialog, where an Enter that gets through presses a default button. Arriving at a
// button must neither click it nor close the dialog.
void TestConventions::enterReachesButtonWithoutClicking()
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *terms = new QLineEdit(QStringLiteral("30"), &dialog);
    auto *disabled = new QLineEdit(&dialog);
    disabled->setEnabled(false);
    auto *save = new QPushButton(QStringLiteral("&Save"), &dialog);
    auto *exit = new QPushButton(QStringLiteral("e&Xit"), &dialog);
    // Both buttons are ready to react to a stray Enter, so one that is not swallowed would show up
    // in one of the two spies below.
    save->setAutoDefault(true);
    exit->setDefault(true);
    layout->addWidget(terms);
    layout->addWidget(disabled);
    layout->addWidget(save);
    layout->addWidget(exit);
    // Step links a single pair: Enter in the first control goes to the second. The chain from
    // terms to save is made of two such steps over the disabled box.
    EnterNavigation::Step(terms, disabled, false);
    EnterNavigation::Step(disabled, save, false);
    QVERIFY(ShowActive(&dialog));
    QSignalSpy saveClicks(save, &QPushButton::clicked);
    QSignalSpy exitClicks(exit, &QPushButton::clicked);

    terms->setFocus();
    QTest::keyClick(terms, Qt::Key_Return);
    // A single step does not know what follows a disabled box: the focus stays.
    QVERIFY(terms->hasFocus());

    // Install knows the whole order, so it can pass over the disabled box and take Enter from
    // terms straight to save. It is laid over the two steps set before.
    EnterNavigation::Install(&dialog, {terms, disabled, save}, false);
    QTest::keyClick(terms, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_VERIFY(save->hasFocus());
    // The counts cover both presses, the one that stayed in the box and the one that reached the
    // button.
    QCOMPARE(saveClicks.count(), 0);
    QCOMPARE(exitClicks.count(), 0);
    QVERIFY(dialog.isVisible());
}

// The navigation may take only the plain Enter keys. Letters, Backspace, Tab, Space and Ctrl+Enter
// have to reach the controls as usual.
void TestConventions::otherKeysPass()
{
    NavigationWindow w;
    EnterNavigation::Install(&w.window, w.order, true);
    QVERIFY(ShowActive(&w.window));

    w.name->setFocus();
    // Puts the caret behind "Smith" with nothing selected, so the typed text is added and does not
    // replace the name.
    w.name->end(false);
    QTest::keyClicks(w.name, QStringLiteral("-Jones"));
    QTest::keyClick(w.name, Qt::Key_Backspace);
    QTest::keyClick(w.name, Qt::Key_Tab);
    // "Smith" with "-Jones" is "Smith-Jones", and Backspace takes off the "s". Tab then moved on
    // without adding anything.
    QCOMPARE(w.name->text(), QStringLiteral("Smith-Jone"));
    QVERIFY(w.editable->hasFocus());

    w.notes->setFocus();
    w.notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.notes, QStringLiteral(" ok"));
    QCOMPARE(w.notes->toPlainText(), QStringLiteral("Gate code 12 ok"));
    // Ctrl+Enter is not the Enter of the navigation.
    QTest::keyClick(w.notes, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(w.notes->hasFocus());

    w.check->setFocus();
    QTest::keyClick(w.check, Qt::Key_Space);
    QVERIFY(w.check->isChecked());
}

// ---- Keyed lists -----------------------------------------------------------------------

namespace {

// Four rows in the order C-1, C-2, C-10, C-3. The columns are given no kinds, so fees and dates
// are plain texts here and sort as such.
void FillLawns(KeyedList &list)
{
    list.SetColumns({QStringLiteral("Account"), QStringLiteral("Name"), QStringLiteral("Fee"), QStringLiteral("Start")},
                    {80, 120, 60, 90});
    list.AddRow(QStringLiteral("C-1"), {QStringLiteral("C-1"), QStringLiteral("smith"), QStringLiteral("9.00"), QStringLiteral("12/01/2008")});
    list.AddRow(QStringLiteral("C-2"), {QStringLiteral("C-2"), QStringLiteral("Adams"), QStringLiteral("10.00"), QStringLiteral("01/05/2009")});
    list.AddRow(QStringLiteral("C-10"), {QStringLiteral("C-10"), QStringLiteral("Jones"), QStringLiteral("100.00"), QStringLiteral("06/15/2007")});
    list.AddRow(QStringLiteral("C-3"), {QStringLiteral("C-3"), QStringLiteral("brown"), QStringLiteral("2.50"), QStringLiteral("02/28/2008")});
}

} // namespace

// Each row gives the columns to click and the order of the keys expected after each click.
void TestConventions::sortToggling_data()
{
    QTest::addColumn<QVector<int>>("clicks");
    QTest::addColumn<QList<QStringList>>("orders");

    const QStringList byNameDown{"C-1", "C-10", "C-3", "C-2"};   // smith, Jones, brown, Adams
    const QStringList byNameUp{"C-2", "C-3", "C-10", "C-1"};
    // A new list counts as ascending, and a click turns the direction round before sorting, so the
    // first click sorts descending.
    QTest::newRow("same column twice: descending, then ascending")
        << QVector<int>{1, 1} << QList<QStringList>{byNameDown, byNameUp};
    // The direction belongs to the list and not to a column: down, up, and down again for the
    // third click, although that one is on another column.
    QTest::newRow("another column after: descending again")
        << QVector<int>{1, 1, 0}
        << QList<QStringList>{byNameDown, byNameUp, QStringList{"C-3", "C-2", "C-10", "C-1"}};
    // As texts the fees fall in the order 9.00, 2.50, 100.00, 10.00, because the first character
    // decides before the length does. Sorting by value needs a column of the kind Amount.
    QTest::newRow("numbers compare as text")
        << QVector<int>{2, 2}
        << QList<QStringList>{QStringList{"C-1", "C-3", "C-10", "C-2"}, QStringList{"C-2", "C-10", "C-3", "C-1"}};
    // The first click, on the account, uses up the descending turn, so the date column is sorted
    // ascending: 01/05/2009, 02/28/2008, 06/15/2007, 12/01/2008. The month decides and the year
    // hardly counts.
    QTest::newRow("dates compare as text")
        << QVector<int>{0, 3}
        << QList<QStringList>{QStringList{"C-3", "C-2", "C-10", "C-1"}, QStringList{"C-2", "C-3", "C-10", "C-1"}};
}

// Clicks real headers, so the path from the mouse to the sorted rows is covered as a whole.
void TestConventions::sortToggling()
{
    QFETCH(QVector<int>, clicks);
    QFETCH(QList<QStringList>, orders);

    KeyedList list;
    FillLawns(list);
    // The four columns take 350 pixels. At 500 each header section is in view and can be clicked.
    list.resize(500, 300);
    QVERIFY(ShowActive(&list));
    QCOMPARE(list.Direction(), Qt::AscendingOrder);

    Qt::SortOrder expected = Qt::AscendingOrder;
    for (int i = 0; i < clicks.size(); ++i) {
        ClickHeader(list, clicks[i]);
        // Turned round at each click without looking at the column, just as the list is expected
        // to do.
        expected = expected == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        QCOMPARE(list.Direction(), expected);
        QCOMPARE(KeysInOrder(list), orders[i]);
        // The hourglass is gone again.
        QVERIFY(!QApplication::overrideCursor());
    }
}

using Kind = KeyedList::ColumnKind;

// One table for the kinds of column. The keys mostly repeat the values, so the expected orders can
// be read without looking anything up.
void TestConventions::sortByKind_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QVariantList>("values");      // one per key, in the order added
    // Both directions are written out because one is not always the reverse of the other: for 5,
    // empty, n/a and -1 the two rows without an amount stay in the order empty, n/a both ways.
    QTest::addColumn<QStringList>("descending");   // the first click
    QTest::addColumn<QStringList>("ascending");    // the second

    QTest::newRow("amounts as numbers")
        << Kind::Amount << QStringList{"9", "10", "100", "2.5"} << QVariantList{9.0, 10.0, 100.0, 2.5}
        << QStringList{"100", "10", "9", "2.5"} << QStringList{"2.5", "9", "10", "100"};
    // Parentheses mean a negative amount and commas part the thousands, so the values are 12, -45,
    // -3, -1200 and 1200.
    const QStringList amountTexts{"12.00", "(45.00)", "-3.00", "(1,200.00)", "1,200.00"};
    QTest::newRow("amount texts, negatives in parentheses")
        << Kind::Amount << amountTexts << QVariantList(amountTexts.cbegin(), amountTexts.cend())
        << QStringList{"1,200.00", "12.00", "-3.00", "(45.00)", "(1,200.00)"}
        << QStringList{"(1,200.00)", "(45.00)", "-3.00", "12.00", "1,200.00"};
    // Equal keys keep the order they had, whichever the direction.
    QTest::newRow("no amount comes first")
        << Kind::Amount << QStringList{"5", "empty", "n/a", "-1"} << QVariantList{5.0, QVariant(), QStringLiteral("n/a"), -1.0}
        << QStringList{"5", "-1", "empty", "n/a"} << QStringList{"empty", "n/a", "-1", "5"};
    // Compared as dates, June 2007 comes first and January 2009 last; as texts "1/5/2009" would
    // come before "6/15/2007".
    QTest::newRow("dates across years")
        << Kind::Date << QStringList{"12/1/2008", "1/5/2009", "6/15/2007", "2/28/2008"}
        << QVariantList{QDate(2008, 12, 1), QDate(2009, 1, 5), QDate(2007, 6, 15), QDate(2008, 2, 28)}
        << QStringList{"1/5/2009", "12/1/2008", "2/28/2008", "6/15/2007"}
        << QStringList{"6/15/2007", "2/28/2008", "12/1/2008", "1/5/2009"};
    // The ISO text mixed in has to be understood too: 2008-03-01 falls between 2/28/2008 and
    // 12/1/2008.
    const QStringList dateTexts{"12/1/2008", "1/5/2009", "6/15/2007", "2/28/2008", "2008-03-01"};
    QTest::newRow("date texts across years")
        << Kind::Date << dateTexts << QVariantList(dateTexts.cbegin(), dateTexts.cend())
        << QStringList{"1/5/2009", "12/1/2008", "2008-03-01", "2/28/2008", "6/15/2007"}
        << QStringList{"6/15/2007", "2/28/2008", "2008-03-01", "12/1/2008", "1/5/2009"};
    const QStringList ids{"C-10", "C-2", "C-1", "C-3"};
    // The number part is compared by value, so C-10 comes after C-3; as texts it would come before
    // C-2.
    QTest::newRow("identifiers by their number")
        << Kind::Identifier << ids << QVariantList(ids.cbegin(), ids.cend())
        << QStringList{"C-10", "C-3", "C-2", "C-1"} << QStringList{"C-1", "C-2", "C-3", "C-10"};
    // The letters decide first and their case does not matter: C, EQ, I. Within C the number
    // decides, so c-3 comes before C-10.
    const QStringList mixedIds{"I-2", "C-10", "EQ-1", "c-3"};
    QTest::newRow("identifiers by their letters first")
        << Kind::Identifier << mixedIds << QVariantList(mixedIds.cbegin(), mixedIds.cend())
        << QStringList{"I-2", "EQ-1", "C-10", "c-3"} << QStringList{"c-3", "C-10", "EQ-1", "I-2"};
    // An accented letter sorts with its base letter, so émile stands between edith and Eve, and
    // Ødegaard between nash and Zoe. Comparing character codes would put both after Zoe.
    const QStringList names{"Zoe", "émile", "Eve", "adams", "edith", "Ødegaard", "nash"};
    QTest::newRow("text ignoring case, accents where the locale puts them")
        << Kind::Text << names << QVariantList(names.cbegin(), names.cend())
        << QStringList{"Zoe", "Ødegaard", "nash", "Eve", "émile", "edith", "adams"}
        << QStringList{"adams", "edith", "émile", "Eve", "nash", "Ødegaard", "Zoe"};
    // The three are equal when case is ignored, so the order they were added in has to survive
    // both directions.
    const QStringList cases{"smith", "Smith", "SMITH"};
    QTest::newRow("text differing only in case keeps its order")
        << Kind::Text << cases << QVariantList(cases.cbegin(), cases.cend()) << cases << cases;
}

// Sorts through SortByColumn instead of a click; it turns the direction round in the same way, so
// the first call sorts descending.
void TestConventions::sortByKind()
{
    QFETCH(Kind, kind);
    QFETCH(QStringList, keys);
    QFETCH(QVariantList, values);
    QFETCH(QStringList, descending);
    QFETCH(QStringList, ascending);

    KeyedList list;
    // The key column is plain text and the value column has the kind under test. The empty list
    // leaves the widths alone.
    list.SetColumns({QStringLiteral("Key"), QStringLiteral("Value")}, {}, {Kind::Text, kind});
    for (qsizetype i = 0; i < keys.size(); ++i)
        QVERIFY(list.AddValues(keys[i], {keys[i], values[i]}));
    list.SortByColumn(1);
    QCOMPARE(list.Direction(), Qt::DescendingOrder);
    QCOMPARE(KeysInOrder(list), descending);
    list.SortByColumn(1);
    QCOMPARE(list.Direction(), Qt::AscendingOrder);
    QCOMPARE(KeysInOrder(list), ascending);
    QVERIFY(!QApplication::overrideCursor());
}

// Shows that the selection, the current row and a row found earlier all belong to the row itself
// and not to its position.
void TestConventions::sortKeepsChosenRow()
{
    KeyedList list;
    FillLawns(list);
    list.resize(500, 300);
    QVERIFY(ShowActive(&list));
    // Found before the sort and used after it.
    const KeyedList::Row jones = list.FindKey(QStringLiteral("C-10"));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.visualItemRect(jones).center());
    QCOMPARE(list.SelectedKey(), QStringLiteral("C-10"));

    ClickHeader(list, 1);
    QCOMPARE(KeysInOrder(list), (QStringList{"C-1", "C-10", "C-3", "C-2"}));
    // The chosen row is still the chosen one, where it now stands, and a row found before
    // the sort is still that row.
    QCOMPARE(list.SelectedKey(), QStringLiteral("C-10"));
    QCOMPARE(list.KeyOf(list.currentItem()), QStringLiteral("C-10"));
    QVERIFY(jones->isSelected());
    QCOMPARE(jones->text(1), QStringLiteral("Jones"));
    // The chosen row stood at position 2 and now stands at 1. A selection kept by position would
    // have ended up on another row.
    QCOMPARE(list.KeyOf(list.topLevelItem(1)), QStringLiteral("C-10"));
    QVERIFY(!list.topLevelItem(0)->isSelected());
}

// Shows how one and the same value looks under different kinds of column, and that texts are
// passed through as given.
void TestConventions::cellsShowByKind()
{
    KeyedList list;
    // Five columns but four kinds; the last column has none and shows its value as plain text.
    list.SetColumns({QStringLiteral("Id"), QStringLiteral("Fee"), QStringLiteral("Rate"), QStringLiteral("Start"),
                     QStringLiteral("Name")},
                    {}, {Kind::Identifier, Kind::Amount, Kind::Amount, Kind::Date});
    // This pattern has no thousands comma, so 1234567.891 shows as 1234567.89 here and as
    // 1,234,567.89 in the Fee column beside it.
    list.SetAmountPattern(2, QStringLiteral("####0.#0"));
    QVERIFY(list.AddValues(QStringLiteral("C-1"), {QStringLiteral("C-1"), 1234567.891, 1234567.891, QDate(1984, 2, 8),
                                                   QStringLiteral("Moss")}));
    // The amount -1234.5 gets its comma and two decimals, 0.0 is shown as 0.00 and not left empty,
    // a text in the date column stays as it is, and the number 7 shows as "7".
    QVERIFY(list.AddValues(QStringLiteral("C-2"), {QStringLiteral("C-2"), -1234.5, 0.0, QStringLiteral("N/A"), 7}));
    // Ready-made texts show as they are, whatever the column's kind; so does a missing value.
    QVERIFY(list.AddRow(QStringLiteral("C-3"), {QStringLiteral("C-3"), QStringLiteral("(45.00)")}));

    // Finds the row by its key and reads it across, so a row with too few values gives empty texts
    // for the rest.
    auto texts = [&list](const QString &key) {
        QStringList shown;
        for (int column = 0; column < list.columnCount(); ++column)
            shown << list.FindKey(key)->text(column);
        return shown;
    };
    QCOMPARE(texts(QStringLiteral("C-1")), (QStringList{"C-1", "1,234,567.89", "1234567.89", "2/8/1984", "Moss"}));
    QCOMPARE(texts(QStringLiteral("C-2")), (QStringList{"C-2", "-1,234.50", "0.00", "N/A", "7"}));
    QCOMPARE(texts(QStringLiteral("C-3")), (QStringList{"C-3", "(45.00)", "", "", ""}));
    // The view is given the same texts.
    QCOMPARE(list.model()->index(0, 1).data().toString(), QStringLiteral("1,234,567.89"));
    QCOMPARE(list.headerItem()->text(3), QStringLiteral("Start"));
}

// Adding does not sort again. Zimmer would come first in a list sorted by name descending, yet
// both new rows stay at the end in the order added.
void TestConventions::rowAddedAfterSortStaysLast()
{
    KeyedList list;
    FillLawns(list);
    list.SortByColumn(1);
    QCOMPARE(KeysInOrder(list), (QStringList{"C-1", "C-10", "C-3", "C-2"}));
    QVERIFY(list.AddRow(QStringLiteral("C-11"), {QStringLiteral("C-11"), QStringLiteral("Zimmer"), QStringLiteral("1.00"), QStringLiteral("01/01/2010")}));
    QVERIFY(list.AddRow(QStringLiteral("C-12"), {QStringLiteral("C-12"), QStringLiteral("Aaron"), QStringLiteral("1.00"), QStringLiteral("01/01/2010")}));
    QCOMPARE(KeysInOrder(list), (QStringList{"C-1", "C-10", "C-3", "C-2", "C-11", "C-12"}));
}

// "Export to CSV..." on the context menu writes the rows in their order on screen under
// the visible captions: amounts as plain numbers and dates as ISO whether held as values
// or as ready-made texts, other texts as shown and guarded against formulas.
void TestConventions::listExportsItsRowsAsShown()
{
    ScriptedMessages messages;
    QTemporaryDir folder;
    QWidget window;
    // The proposed file name is the part of the title after the program's name: "Customer
    // Accounts.csv".
    window.setWindowTitle(QStringLiteral("Turfwise  -  Customer Accounts"));
    auto *list = new KeyedList(&window);
    list->SetColumns({QStringLiteral("Id"), QStringLiteral("Fee"), QStringLiteral("Start"), QStringLiteral("Name"),
                      QStringLiteral("Hidden")},
                     {}, {Kind::Identifier, Kind::Amount, Kind::Date, Kind::Text, Kind::Text});
    // A hidden column is left out of the file, in the header as well as in the rows.
    list->setColumnHidden(4, true);
    // A text starting with "=" would be run as a formula by a spreadsheet. It is written with an
    // apostrophe in front, as the last row below shows.
    const QString formula = QStringLiteral("=cmd|' /C calc'!A0");
    // The comma and the quotes need quoting in CSV, and the other characters need an encoding that
    // can hold them; reading the file back has to return the text unchanged.
    const QString accents = QString::fromUtf8("José, \"李\"");
    QVERIFY(list->AddValues(QStringLiteral("C-1"), {QStringLiteral("C-1"), 1234.5, QDate(2026, 3, 1), formula, 1}));
    QVERIFY(list->AddValues(QStringLiteral("C-2"), {QStringLiteral("C-2"), -12.0, QStringLiteral("N/A"), accents, 2}));
    QVERIFY(list->AddRow(QStringLiteral("C-3"), {QStringLiteral("C-3"), QStringLiteral("(45.00)"), QStringLiteral("3/4/2026")}));
    list->SortByColumn(0);   // the first click sorts descending
    window.resize(400, 200);
    window.show();

    QStringList proposed;
    // Given without an ending; the export adds ".csv", and the file is read under that name below.
    QString chosen = folder.filePath(QStringLiteral("accounts"));
    // The chooser is global and refers to local variables, so the one it replaces is kept and put
    // back at the end. It reads chosen at each call, so a later assignment decides what the next
    // export is told.
    const KeyedList::CsvFileChooser previous = KeyedList::SetCsvFileChooser([&](QWidget *, const QString &suggestion) {
        proposed << QFileInfo(suggestion).fileName();
        return chosen;
    });
    // Sent to the viewport, where a right click on the rows would arrive, with the position both
    // inside the list and on the screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), list->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(list->viewport(), &event);
    QMenu *menu = list->findChild<QMenu *>(QStringLiteral("mnuListContext"));
    QVERIFY(menu);
    QAction *exportCsv = menu->findChild<QAction *>(QStringLiteral("actExportCsv"));
    QVERIFY(exportCsv);
    QCOMPARE(exportCsv->text(), QStringLiteral("Export to CSV..."));
    exportCsv->trigger();
    menu->close();

    QCOMPARE(messages.Count(), 0);
    QCOMPARE(proposed, QStringList{"Customer Accounts.csv"});
    QString error;
    const auto table = Exchange::ReadCsv(chosen + QStringLiteral(".csv"), &error);
    QVERIFY2(table, qPrintable(error));
    QCOMPARE(table->header, (QStringList{"Id", "Fee", "Start", "Name"}));
    QCOMPARE(table->rows.size(), 3);
    // C-3 comes first because of the descending sort. Its ready-made texts are converted as values
    // would be: (45.00) to -45.00 and 3/4/2026 to 2026-03-04. The name that was never given is
    // empty.
    QCOMPARE(table->rows[0], (QStringList{"C-3", "-45.00", "2026-03-04", ""}));
    // N/A is no date and is written as it stands.
    QCOMPARE(table->rows[1], (QStringList{"C-2", "-12.00", "N/A", accents}));
    QCOMPARE(table->rows[2], (QStringList{"C-1", "1234.50", "2026-03-01", "'" + formula}));

    // In a task window (inside the frame, whose caption is the frame's), the task and the day.
    window.setProperty(TaskWindowFrame::TaskProperty, QStringLiteral("Update Customer Account"));
    // Empties the list, so that the next comparison sees only the name proposed by the second
    // export.
    proposed.clear();
    QVERIFY(list->ExportToCsv());
    QCOMPARE(proposed, QStringList{QStringLiteral("Update Customer Account %1.csv")
                                       .arg(Clock::Today().toString(Qt::ISODate))});

    // Cancelled: nothing written, nothing said.
    chosen.clear();
    // An empty name from the chooser means the user gave up. The export returns false, but that is
    // no error and no message appears.
    QVERIFY(!list->ExportToCsv());
    QCOMPARE(messages.Count(), 0);

    // A folder that cannot be written: one clear message, no file left.
    chosen = folder.filePath(QStringLiteral("no such folder/accounts.csv"));
    // The folder in the path does not exist, so the file cannot be created. This false does come
    // with a message.
    QVERIFY(!list->ExportToCsv());
    QCOMPARE(messages.Count(), 1);
    QCOMPARE(messages.Last().icon, MsgIcon::Critical);
    QVERIFY2(messages.Last().text.startsWith(QStringLiteral("The list could not be exported.")),
             qPrintable(messages.Last().text));
    QVERIFY(messages.Last().text.contains(QDir::toNativeSeparators(chosen)));
    QVERIFY(!QFileInfo::exists(chosen));
    // The chooser set above refers to variables that end with this test.
    KeyedList::SetCsvFileChooser(previous);
}

// A key can be in the list once. The second row with a key is refused as a whole, and the first
// one keeps its texts.
void TestConventions::duplicateKeysRefused()
{
    KeyedList list;
    FillLawns(list);
    // The refusal shows in the return value alone; the row count stays at 4.
    QVERIFY(!list.AddRow(QStringLiteral("C-2"), {QStringLiteral("C-2"), QStringLiteral("Other")}));
    QCOMPARE(list.topLevelItemCount(), 4);
    QCOMPARE(list.FindKey(QStringLiteral("C-2"))->text(1), QStringLiteral("Adams"));
    // Keys are exact texts.
    QVERIFY(list.AddRow(QStringLiteral("c-2"), {QStringLiteral("c-2"), QStringLiteral("Lower")}));

    // Clearing frees every key.
    list.ClearRows();
    QCOMPARE(list.topLevelItemCount(), 0);
    // The columns and their widths stay.
    QCOMPARE(list.columnCount(), 4);
    QCOMPARE(list.columnWidth(1), 120);
    QCOMPARE(list.headerItem()->text(2), QStringLiteral("Fee"));
    // C-1 was in the list before the clearing and is accepted again, which shows that the keys
    // went with the rows.
    QVERIFY(list.AddRow(QStringLiteral("C-1"), {QStringLiteral("C-1")}));
}

// Gives the list whole records instead of single rows. A map tells which field each column shows,
// and taking stops at the first key that has come before.
void TestConventions::recordsSharedUpToRepeatedKey()
{
    KeyedList list;
    list.SetColumns({QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Balance"), QStringLiteral("None")}, {},
                    {Kind::Identifier, Kind::Text, Kind::Amount});
    QVERIFY(list.AddRow(QStringLiteral("X-1"), {QStringLiteral("X-1")}));
    // Records as the store gives them: id, balance, name. The list shows id, name, balance
    // and a column without a field.
    const QVector<QVector<QVariant>> records = {
        {QStringLiteral("C-2"), 10.5, QStringLiteral("Adams")},
        {QStringLiteral("C-10"), -2.0, QStringLiteral("brown")},
        {QStringLiteral("C-2"), 99.0, QStringLiteral("Twice")},
        {QStringLiteral("C-3"), 1.0, QStringLiteral("Cole")},
    };
    // The map is read by column: name from field 2, balance from field 1, and -1 for a column
    // without a field. The last argument is the field with the key. The third record repeats C-2,
    // so taking ends there with 2 rows, and C-3 after it is not shown either.
    QCOMPARE(list.SetRecords(records, {0, 2, 1, -1}, 0), 2);
    // The records take the place of every row held before.
    QCOMPARE(KeysInOrder(list), (QStringList{"C-2", "C-10"}));
    QVERIFY(!list.FindKey(QStringLiteral("X-1")));
    QCOMPARE(list.FindKey(QStringLiteral("C-2"))->text(1), QStringLiteral("Adams"));
    QCOMPARE(list.FindKey(QStringLiteral("C-2"))->text(2), QStringLiteral("10.50"));
    QCOMPARE(list.FindKey(QStringLiteral("C-2"))->text(3), QString());
    QCOMPARE(list.FindKey(QStringLiteral("C-10"))->text(2), QStringLiteral("-2.00"));

    // A row added afterwards is placed as the records' fields are.
    QVERIFY(list.AddRow(QStringLiteral("C-4"), {QStringLiteral("C-4"), QStringLiteral("Dunn"), QStringLiteral("3.00")}));
    // Keys that came with the records count as taken, just like those of added rows.
    QVERIFY(!list.AddRow(QStringLiteral("C-10"), {QStringLiteral("C-10")}));
    QCOMPARE(list.FindKey(QStringLiteral("C-4"))->text(1), QStringLiteral("Dunn"));
    QCOMPARE(list.FindKey(QStringLiteral("C-4"))->text(2), QStringLiteral("3.00"));
    // Identifiers sort by number, descending on the first call. The rows from the records and the
    // added one are sorted together.
    list.SortByColumn(0);
    QCOMPARE(KeysInOrder(list), (QStringList{"C-10", "C-4", "C-2"}));
}

// Lists look a column up once by name and read every row by its position.
void TestConventions::columnLookupOnce()
{
    // Two records, the second without a fee. Reading starts at the first record.
    RecordSet rows({QStringLiteral("LawnID"), QStringLiteral("Fee")},
                   {{QStringLiteral("C-1"), 45.0}, {QStringLiteral("C-2"), QVariant()}});
    // Column names are found whatever their case, and a name not in the set gives -1. Asking for
    // the same name twice must give the same answer, for a miss as well.
    QCOMPARE(rows.ColumnIndex(QStringLiteral("lawnid")), 0);
    QCOMPARE(rows.ColumnIndex(QStringLiteral("FEE")), 1);
    QCOMPARE(rows.ColumnIndex(QStringLiteral("Fee")), 1);
    QCOMPARE(rows.ColumnIndex(QStringLiteral("Notes")), -1);
    QCOMPARE(rows.ColumnIndex(QStringLiteral("Notes")), -1);
    QCOMPARE(rows.Field(1).toDouble(), 45.0);
    QCOMPARE(rows.Field(QStringLiteral("fee")).toDouble(), 45.0);
    // A position outside the columns gives a null value, so the -1 of a failed lookup can be
    // passed on without a check.
    QVERIFY(rows.Field(-1).isNull());
    QVERIFY(rows.Field(2).isNull());
    rows.MoveNext();
    QCOMPARE(rows.Field(0).toString(), QStringLiteral("C-2"));
    QVERIFY(rows.Field(1).isNull());
    // Moves past the last record. Reading there gives null values too.
    rows.MoveNext();
    QVERIFY(rows.Field(0).isNull());
    // A closed set has no columns left, whatever was asked before.
    rows.Close();
    QCOMPARE(rows.ColumnIndex(QStringLiteral("Fee")), -1);
    QVERIFY(!rows.HasColumn(QStringLiteral("LawnID")));
}

// Follows invoices from the database through a ListSource into a list: the rows and their order
// come from the query, their look and sorting from the fields' kinds.
void TestConventions::loadFromStoreFields()
{
    TestInstall install;
    ScriptedMessages messages;
    const QString file = install.Path(QStringLiteral("lawn/turfwise.twd"));
    // Each row has a catch: a fraction, a missing company with a negative amount, and a date field
    // that holds no date. They are not inserted in the order the list is expected to show.
    for (const char *row : {"('I-2', 'C-1', 'Moss', 1200.5, '2025-01-05')", "('I-10', 'C-2', NULL, -45, '2024-12-31')",
                            "('I-9', 'C-1', 'Moss', 9, 'soon')"}) {
        QVERIFY(ExecSql(file, QStringLiteral("INSERT INTO tblInvoice (InvoiceID, LawnID, Company, InvoiceAmount, InvoiceDate) "
                                             "VALUES %1").arg(QLatin1String(row))));
    }
    QWidget window;
    KeyedList list(&window);
    list.SetColumns({QStringLiteral("Invoice"), QStringLiteral("Customer"), QStringLiteral("Amount"), QStringLiteral("Date")});
    ListLoading::ListSource source;
    // The query is a member function of the store; the loader calls it on the store it uses.
    source.query = &RecordStore::ListInvoices;
    // One entry for each list column: the field's name, its kind and, for amounts, a pattern. The
    // second name is written in lower case, as names are found whatever their case.
    source.fields = {{QStringLiteral("InvoiceID"), Kind::Identifier, {}},
                     {QStringLiteral("company"), Kind::Text, {}},
                     {QStringLiteral("InvoiceAmount"), Kind::Amount, QStringLiteral("$##,##0.#0")},
                     {QStringLiteral("InvoiceDate"), Kind::Date, {}}};
    source.rightAligned = {2};
    source.noRecordsText = QStringLiteral("None! ");
    // The result is compared as an int, so that a failure can print both values.
    QCOMPARE(int(ListLoading::LoadKeyedList(&window, &list, source)), int(ListLoading::LoadResult::Rows));
    QCOMPARE(messages.Count(), 0);
    // After loading, the shared record set is either released or closed; an open one would mean
    // that the loader had not finished with it.
    QVERIFY(!modGlobal::SharedRecordSet || !modGlobal::SharedRecordSet->IsOpen());

    // The store's order; each field formatted by its column, a field that is not a date
    // shown as stored.
    QCOMPARE(KeysInOrder(list), (QStringList{"I-2", "I-9", "I-10"}));
    // The pattern brings the dollar sign and the comma. For -45 the minus stands before the sign,
    // as checked below for I-10, whose missing company shows as an empty text.
    QCOMPARE(list.FindKey(QStringLiteral("I-2"))->text(2), QStringLiteral("$1,200.50"));
    QCOMPARE(list.FindKey(QStringLiteral("I-2"))->text(3), QStringLiteral("1/5/2025"));
    QCOMPARE(list.FindKey(QStringLiteral("I-10"))->text(1), QString());
    QCOMPARE(list.FindKey(QStringLiteral("I-10"))->text(2), QStringLiteral("-$45.00"));
    QCOMPARE(list.FindKey(QStringLiteral("I-9"))->text(3), QStringLiteral("soon"));
    QCOMPARE(list.model()->index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    // Only the columns named in rightAligned carry an alignment; for the others the model gives no
    // value and the view uses its own.
    QVERIFY(!list.model()->index(0, 1).data(Qt::TextAlignmentRole).isValid());

    // Each column sorts by its kind.
    list.SortByColumn(2);
    QCOMPARE(KeysInOrder(list), (QStringList{"I-2", "I-9", "I-10"}));
    list.SortByColumn(3);
    QCOMPARE(KeysInOrder(list), (QStringList{"I-9", "I-10", "I-2"}));
    list.SortByColumn(0);
    QCOMPARE(KeysInOrder(list), (QStringList{"I-10", "I-9", "I-2"}));

    // Loading again starts afresh.
    QVERIFY(ExecSql(file, QStringLiteral("DELETE FROM tblInvoice WHERE InvoiceID = 'I-9'")));
    // The list was sorted and held three rows. After loading again it shows the two that are left
    // in the order of the store, not in that of the last sort.
    QCOMPARE(int(ListLoading::LoadKeyedList(&window, &list, source)), int(ListLoading::LoadResult::Rows));
    QCOMPARE(KeysInOrder(list), (QStringList{"I-2", "I-10"}));
}

// Separates moving through the rows from choosing one: a click and Enter send RowChosen, while
// arrow keys and typed letters only move.
void TestConventions::rowChosenByClickAndEnter()
{
    KeyedList list;
    FillLawns(list);
    list.resize(500, 300);
    QVERIFY(ShowActive(&list));
    QSignalSpy chosen(&list, &KeyedList::RowChosen);

    const KeyedList::Row row = list.FindKey(QStringLiteral("C-10"));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.visualItemRect(row).center());
    QCOMPARE(chosen.count(), 1);
    // Taking the signal out of the spy sets its count back to 0, so each later check counts only
    // what is new.
    QCOMPARE(chosen.takeFirst().at(0).toString(), QStringLiteral("C-10"));
    QCOMPARE(list.SelectedKey(), QStringLiteral("C-10"));

    // Arrow keys move through the rows without loading them.
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Up);
    QTest::keyClick(&list, Qt::Key_Up);
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(list.KeyOf(list.currentItem()), QStringLiteral("C-2"));

    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.takeFirst().at(0).toString(), QStringLiteral("C-2"));

    // Typing jumps to the next row starting with the letter, without loading it.
    QTest::keyClick(&list, Qt::Key_C, Qt::NoModifier);
    QCOMPARE(list.KeyOf(list.currentItem()), QStringLiteral("C-10"));
    QTest::keyClick(&list, Qt::Key_C, Qt::NoModifier);
    QCOMPARE(list.KeyOf(list.currentItem()), QStringLiteral("C-3"));
    QCOMPARE(chosen.count(), 0);
    QTest::keyClick(&list, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.takeFirst().at(0).toString(), QStringLiteral("C-3"));
}

namespace {

// The list with check boxes and a fee the owner types, shown and active: Id, Name, Fee.
void FillCheckList(KeyedList &list)
{
    list.SetColumns({QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Fee")}, {80, 120, 80},
                    {Kind::Identifier, Kind::Text, Kind::Amount});
    list.SetCellAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    list.SetCheckable(true);
    // The second argument is the object name under which the tests find the edit box, the third
    // the number of characters it takes.
    list.SetEditableColumn(2, QStringLiteral("txtFee"), 10);
    list.AddValues(QStringLiteral("C-1"), {QStringLiteral("C-1"), QStringLiteral("smith"), 9.0});
    list.AddValues(QStringLiteral("C-2"), {QStringLiteral("C-2"), QStringLiteral("Adams"), 10.0});
    list.AddValues(QStringLiteral("C-10"), {QStringLiteral("C-10"), QStringLiteral("Jones"), 100.0});
    list.AddValues(QStringLiteral("C-3"), {QStringLiteral("C-3"), QStringLiteral("brown"), 2.5});
}

// Where the check box of a row is drawn, as the list's delegate places it.
QRect CheckBoxOf(KeyedList &list, const KeyedList::Row &row)
{
    // initStyleOption is protected in QStyledItemDelegate; the using-declaration in this local
    // type makes it callable.
    struct Options : QStyledItemDelegate {
        using QStyledItemDelegate::initStyleOption;
    } options;
    const QModelIndex index = list.model()->index(list.indexOfTopLevelItem(row), 0);
    QStyleOptionViewItem option;
    option.initFrom(list.viewport());
    option.rect = list.visualRect(index);
    // Fills in what the index holds, including that the cell has a check box. Without that the
    // style has no reason to leave room for one.
    options.initStyleOption(&option, index);
    option.widget = &list;
    return list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
}

// Gives the middle of a cell in coordinates of the viewport, for the mouse events below.
QPoint CellCentre(KeyedList &list, const KeyedList::Row &row, int column)
{
    return list.visualRect(list.model()->index(list.indexOfTopLevelItem(row), column)).center();
}

// Empties the spy while copying, so the next call returns only signals sent after this one.
QList<QVariantList> Take(QSignalSpy &spy)
{
    QList<QVariantList> heard;
    while (!spy.isEmpty())
        heard << spy.takeFirst();
    return heard;
}

} // namespace

// A check is flipped by a click on its box or Space anywhere on the row, or set by key;
// each change is heard once with the row's key.
void TestConventions::checkBoxes_data()
{
    // Names the way in which the check is changed; what follows from it must be the same for all
    // three.
    QTest::addColumn<QString>("how");
    QTest::newRow("click on the box") << "click";
    QTest::newRow("Space, the focus in another column") << "space";
    QTest::newRow("set by key") << "key";
}

void TestConventions::checkBoxes()
{
    QFETCH(QString, how);

    KeyedList list;
    FillCheckList(list);
    list.resize(400, 300);
    QVERIFY(ShowActive(&list));
    QSignalSpy heard(&list, &KeyedList::CheckChanged);
    const KeyedList::Row jones = list.FindKey(QStringLiteral("C-10"));
    QVERIFY(!jones->isChecked());
    // A click and Space turn the check over whatever it was, and only the third way uses the
    // argument. The calls therefore have to alternate, starting with true on an unchecked row.
    const auto flip = [&](bool to) {
        if (how == QLatin1String("click")) {
            QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, CheckBoxOf(list, jones).center());
        } else if (how == QLatin1String("space")) {
            // The current cell is in the name column, so Space has to work away from the column
            // with the box.
            list.setCurrentItem(jones, 1);
            QTest::keyClick(&list, Qt::Key_Space);
        } else {
            QVERIFY(list.SetChecked(QStringLiteral("C-10"), to));
        }
    };

    flip(true);
    QVERIFY(jones->isChecked());
    QVERIFY(list.IsChecked(QStringLiteral("C-10")));
    // Reads the state through the model as well, which is where the view takes it from when it
    // draws the box.
    QCOMPARE(list.model()->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // One signal with the key and the new state; a second one for the same change would make the
    // lists differ.
    QCOMPARE(Take(heard), (QList<QVariantList>{{QStringLiteral("C-10"), true}}));
    // The other rows are left as they were.
    QCOMPARE(list.model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(!list.IsChecked(QStringLiteral("C-1")));

    flip(false);
    QVERIFY(!jones->isChecked());
    QCOMPARE(Take(heard), (QList<QVariantList>{{QStringLiteral("C-10"), false}}));

    // Setting a row to the state it has changes nothing; an unknown key is no row.
    QVERIFY(list.SetChecked(QStringLiteral("C-10"), false));
    QVERIFY(!list.SetChecked(QStringLiteral("C-99"), true));
    QVERIFY(!list.IsChecked(QStringLiteral("C-99")));
    QCOMPARE(heard.count(), 0);
}

// F2 opens the editable cell of the current row wherever the focus is in the row; a
// double-click opens it on the cell only. Enter or FinishEditing keeps the text as typed,
// Escape or the same text again changes nothing.
void TestConventions::editableCell_data()
{
    // Each row gives the way in, the text typed, the way out, the text the cell then shows and
    // whether CellEdited is expected.
    QTest::addColumn<QString>("open");    // F2, double-click, double-click name
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("close");   // Enter, Escape, finish
    QTest::addColumn<QString>("shown");   // the fee afterwards
    QTest::addColumn<bool>("edited");

    // The text is kept as typed even though it is no amount: the cell does not check or reformat
    // it.
    QTest::newRow("F2, Enter") << "F2" << "12abc" << "Enter" << "12abc" << true;
    QTest::newRow("double-click on the cell, Enter") << "double-click" << "(4.00)" << "Enter" << "(4.00)" << true;
    QTest::newRow("F2, Escape") << "F2" << "55" << "Escape" << "100.00" << false;
    QTest::newRow("box left open, finished by the window") << "F2" << "7.5" << "finish" << "7.5" << true;
    // Typing what was there already counts as no change, so no signal is expected.
    QTest::newRow("the text shown typed again") << "F2" << "100.00" << "Enter" << "100.00" << false;
    // The box takes 10 characters, so the eleventh, the last 1, is lost.
    QTest::newRow("longer than the box takes") << "F2" << "12345678901" << "Enter" << "1234567890" << true;
    // An empty text is a change like any other and is reported.
    QTest::newRow("emptied") << "F2" << "" << "Enter" << "" << true;
    QTest::newRow("double-click on another column") << "double-click name" << "" << "" << "100.00" << false;
}

// Opens the cell, replaces its text, closes it and checks three places: the row, the model and the
// signals.
void TestConventions::editableCell()
{
    QFETCH(QString, open);
    QFETCH(QString, typed);
    QFETCH(QString, close);
    QFETCH(QString, shown);
    QFETCH(bool, edited);

    KeyedList list;
    FillCheckList(list);
    list.resize(400, 300);
    QVERIFY(ShowActive(&list));
    QSignalSpy heard(&list, &KeyedList::CellEdited);
    QSignalSpy chosen(&list, &KeyedList::RowChosen);
    const KeyedList::Row jones = list.FindKey(QStringLiteral("C-10"));

    if (open == QLatin1String("F2")) {
        list.setCurrentItem(jones, 0);
        QTest::keyClick(&list, Qt::Key_F2);
    } else {
        const int column = open == QLatin1String("double-click") ? 2 : 1;
        // As the system sends a double-click: a click, then the second press as a double-click.
        const QPoint at = CellCentre(list, jones, column);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // The box is made when editing starts, so it is looked up only now, by the name set with
    // SetEditableColumn.
    auto *box = list.findChild<QLineEdit *>(QStringLiteral("txtFee"));
    if (open == QLatin1String("double-click name")) {
        QVERIFY(!box || !box->isVisible());
    } else {
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("100.00"));
        QCOMPARE(box->maxLength(), 10);
        QCOMPARE(box->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        // Selects and deletes first, so that the row with nothing to type really ends up with an
        // empty box.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, typed);
        if (close == QLatin1String("Enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (close == QLatin1String("Escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else
            list.FinishEditing();
        // The box is deleted later and not at once. Processing events need not deliver deferred
        // deletions at this point, so they are sent explicitly before the check that the box is
        // gone.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!list.findChild<QLineEdit *>(QStringLiteral("txtFee")));
    }

    QCOMPARE(jones->text(2), shown);
    QCOMPARE(list.model()->index(2, 2).data().toString(), shown);
    // Either exactly one signal with the key and the text kept, or none.
    const QList<QVariantList> expected = edited ? QList<QVariantList>{{QStringLiteral("C-10"), shown}} : QList<QVariantList>{};
    QCOMPARE(Take(heard), expected);
    // Enter in the box keeps the text; it does not choose the row.
    if (open == QLatin1String("F2"))
        QCOMPARE(chosen.count(), 0);
    // The other cells are not the owner's to type into.
    QCOMPARE(jones->text(1), QStringLiteral("Jones"));
    QCOMPARE(list.FindKey(QStringLiteral("C-2"))->text(2), QStringLiteral("10.00"));
}

// Checks and typed texts belong to their rows: a sort moves them with the rows, and a typed
// amount sorts by its number.
void TestConventions::checksAndTextsFollowSorts()
{
    KeyedList list;
    FillCheckList(list);
    list.resize(400, 300);
    QVERIFY(ShowActive(&list));
    QVERIFY(list.SetChecked(QStringLiteral("C-3"), true));
    list.setCurrentItem(list.FindKey(QStringLiteral("C-1")), 2);
    QTest::keyClick(&list, Qt::Key_F2);
    auto *box = list.findChild<QLineEdit *>(QStringLiteral("txtFee"));
    QVERIFY(box);
    box->selectAll();
    // Exactly the 10 characters the box takes. As an amount it is -1000, the smallest in the list.
    QTest::keyClicks(box, QStringLiteral("(1,000.00)"));
    // A header click while the box is open keeps the text first.
    ClickHeader(list, 2);
    QCOMPARE(list.FindKey(QStringLiteral("C-1"))->text(2), QStringLiteral("(1,000.00)"));
    // Descending by value: 100, 10, 2.5, -1000. The typed text has been read as a number; with the
    // old 9.00, C-1 would stand between C-2 and C-3.
    QCOMPARE(KeysInOrder(list), (QStringList{"C-10", "C-2", "C-3", "C-1"}));
    ClickHeader(list, 2);
    QCOMPARE(KeysInOrder(list), (QStringList{"C-1", "C-3", "C-2", "C-10"}));

    QStringList checked;
    // Goes by position through the model, as the view does when it draws, and collects the keys of
    // the rows found checked.
    for (int position = 0; position < list.topLevelItemCount(); ++position) {
        if (list.model()->index(position, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
            checked << list.KeyOf(list.topLevelItem(position));
    }
    QCOMPARE(checked, QStringList{QStringLiteral("C-3")});
    QCOMPARE(list.indexOfTopLevelItem(list.FindKey(QStringLiteral("C-3"))), 1);
    QCOMPARE(list.model()->index(0, 2).data().toString(), QStringLiteral("(1,000.00)"));

    // Space flips the row now under the focus, where it stands after the sort.
    list.setCurrentItem(list.FindKey(QStringLiteral("C-10")), 0);
    QTest::keyClick(&list, Qt::Key_Space);
    QVERIFY(list.IsChecked(QStringLiteral("C-10")));
    QVERIFY(list.model()->index(3, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked);
    // The third click sorts descending again, now by the account number. Both checks go with their
    // rows.
    ClickHeader(list, 0);
    QCOMPARE(KeysInOrder(list), (QStringList{"C-10", "C-3", "C-2", "C-1"}));
    QVERIFY(list.IsChecked(QStringLiteral("C-10")) && list.IsChecked(QStringLiteral("C-3")));
    QVERIFY(!list.IsChecked(QStringLiteral("C-1")) && !list.IsChecked(QStringLiteral("C-2")));

    // Rows read again start unchecked, as typed by no one.
    list.ClearRows();
    QVERIFY(list.AddValues(QStringLiteral("C-3"), {QStringLiteral("C-3"), QStringLiteral("brown"), 2.5}));
    QVERIFY(!list.IsChecked(QStringLiteral("C-3")));
}

// A list without check boxes or an editable column is as it always was: Space and F2 do
// nothing to it, and no cell offers a box.
void TestConventions::cellValueSetByKey()
{
    KeyedList plain;
    FillLawns(plain);
    plain.resize(400, 300);
    QVERIFY(ShowActive(&plain));
    QSignalSpy checks(&plain, &KeyedList::CheckChanged);
    plain.setCurrentItem(plain.FindKey(QStringLiteral("C-2")), 1);
    QTest::keyClick(&plain, Qt::Key_Space);
    QTest::keyClick(&plain, Qt::Key_F2);
    QVERIFY(!plain.findChild<QLineEdit *>());
    QCOMPARE(checks.count(), 0);
    // The key exists, but the list has no check boxes, so the call is refused.
    QVERIFY(!plain.SetChecked(QStringLiteral("C-2"), true));
    // With no value for this role the view draws no box at all, which is not the same as an
    // unchecked one.
    QVERIFY(!plain.model()->index(1, 0).data(Qt::CheckStateRole).isValid());
    QVERIFY(!(plain.model()->flags(plain.model()->index(1, 0)) & (Qt::ItemIsUserCheckable | Qt::ItemIsEditable)));

    // The window sets cells by key: a value shown by its column's kind, or nothing.
    KeyedList list;
    FillCheckList(list);
    QVERIFY(list.SetValue(QStringLiteral("C-2"), 2, 1234.5));
    QCOMPARE(list.FindKey(QStringLiteral("C-2"))->text(2), QStringLiteral("1,234.50"));
    // An empty QVariant clears the cell.
    QVERIFY(list.SetValue(QStringLiteral("C-2"), 1, QVariant()));
    QCOMPARE(list.FindKey(QStringLiteral("C-2"))->text(1), QString());
    QVERIFY(!list.SetValue(QStringLiteral("C-99"), 1, QStringLiteral("x")));
    // The columns run from 0 to 2, so 3 is refused just like an unknown key.
    QVERIFY(!list.SetValue(QStringLiteral("C-2"), 3, QStringLiteral("x")));

    // Records from the store: a column shown without a field takes its value all the same,
    // and the records' own fields stay as they were.
    KeyedList records;
    // The third column is mapped to -1 below and so shows nothing of the third field, whose text
    // "hidden" must not appear.
    records.SetColumns({QStringLiteral("Id"), QStringLiteral("Balance"), QStringLiteral("Note")}, {},
                       {Kind::Identifier, Kind::Amount, Kind::Text});
    QCOMPARE(records.SetRecords({{QStringLiteral("C-1"), 5.0, QStringLiteral("hidden")},
                                 {QStringLiteral("C-2"), 6.0, QStringLiteral("hidden")}},
                                {0, 1, -1}, 0),
             2);
    // Only this row gets the text. The same column in the other row stays empty, and the balance
    // from the record is still there.
    QVERIFY(records.SetValue(QStringLiteral("C-2"), 2, QStringLiteral("called")));
    QCOMPARE(records.FindKey(QStringLiteral("C-2"))->text(2), QStringLiteral("called"));
    QCOMPARE(records.FindKey(QStringLiteral("C-1"))->text(2), QString());
    QCOMPARE(records.FindKey(QStringLiteral("C-2"))->text(1), QStringLiteral("6.00"));
}

// ---- Registry --------------------------------------------------------------------------

namespace {

// Flags in their order: classes root, current configuration, current user, dynamic
// data, local machine, performance data, users.
QVector<bool> Flags(int mask)
{
    QVector<bool> flags(7);
    for (int i = 0; i < 7; ++i)
        flags[i] = (mask >> (6 - i)) & 1;
    return flags;
}

} // namespace

// The first seven masks set one flag each, the last three several at once: the flag that comes
// first in the order decides, whatever follows it.
void TestConventions::rootKeyFromFlags_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<RootKey>("root");

    // Without a flag there is no root to read from.
    QTest::newRow("none") << 0 << RootKey::None;
    QTest::newRow("classes root") << 0b1000000 << RootKey::ClassesRoot;
    QTest::newRow("current config") << 0b0100000 << RootKey::CurrentConfig;
    QTest::newRow("current user") << 0b0010000 << RootKey::CurrentUser;
    QTest::newRow("dynamic data") << 0b0001000 << RootKey::DynData;
    QTest::newRow("local machine") << 0b0000100 << RootKey::LocalMachine;
    QTest::newRow("performance data") << 0b0000010 << RootKey::PerformanceData;
    QTest::newRow("users") << 0b0000001 << RootKey::Users;
    QTest::newRow("all: the first wins") << 0b1111111 << RootKey::ClassesRoot;
    QTest::newRow("local machine and users") << 0b0000101 << RootKey::LocalMachine;
    QTest::newRow("current user and later ones") << 0b0011111 << RootKey::CurrentUser;
}

// Hands the flags over one by one in the order in which Flags lists them.
void TestConventions::rootKeyFromFlags()
{
    QFETCH(int, mask);
    QFETCH(RootKey, root);
    const QVector<bool> f = Flags(mask);
    QCOMPARE(modGlobal::RootKeyFromFlags(f[0], f[1], f[2], f[3], f[4], f[5], f[6]), root);
}

// The expected results for the values that the test puts into its registry. A missing key or value
// and one that is too long all come back as an empty text.
void TestConventions::readRegistryString_data()
{
    QTest::addColumn<QString>("keyPath");
    QTest::addColumn<QString>("valueName");
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("addBackslash");
    QTest::addColumn<QString>("expected");

    const QString browser = QStringLiteral("http\\shell\\open\\command");
    const QString tools = QStringLiteral("Software\\Quillmoor\\Turfwise");
    const int hkcr = 0b1000000;
    const int hkcu = 0b0010000;

    // An empty value name asks for the key's default value. It is stored with two blanks at each
    // end, which are trimmed.
    QTest::newRow("default value, trimmed") << browser << "" << hkcr << false << "\"C:\\Web\\browser.exe\" -- \"%1\"";
    QTest::newRow("missing key") << "https\\shell\\open\\command" << "" << hkcr << false << "";
    QTest::newRow("missing value") << browser << "Other" << hkcr << false << "";
    QTest::newRow("no root flag") << browser << "" << 0 << false << "";
    // Classes root comes first and does not have this key. Current user has it but is not tried,
    // so the result is empty.
    QTest::newRow("the first flag picks the root") << tools << "Path" << (hkcr | hkcu) << false << "";
    QTest::newRow("later flags are ignored") << tools << "Path" << (hkcu | 0b0000101) << false << "C:\\Turfwise";
    QTest::newRow("add backslash") << tools << "Path" << hkcu << true << "C:\\Turfwise\\";
    QTest::newRow("backslash already there") << tools << "PathSlash" << hkcu << true << "C:\\Turfwise\\";
    // The blanks go first and the backslash is added after that; the other way round it would
    // stand behind the blanks.
    QTest::newRow("backslash after trimming") << tools << "PathBlanks" << hkcu << true << "C:\\Turfwise\\";
    // A value that exists but is empty still gets its backslash.
    QTest::newRow("empty value with backslash") << tools << "Empty" << hkcu << true << "\\";
    QTest::newRow("empty value") << tools << "Empty" << hkcu << false << "";
    QTest::newRow("only blanks") << tools << "Blanks" << hkcu << false << "";
    // Stored with a blank outside each tab. Only the blanks go, unlike in the text fields, where
    // tabs are trimmed as well.
    QTest::newRow("tabs are not blanks") << tools << "Tabs" << hkcu << false << "\t x \t";
    QTest::newRow("254 characters fit") << tools << "Len254" << hkcu << false << QString(254, QLatin1Char('x'));
    // The backslash comes on top of the 254 characters and makes the result 255 long; the limit
    // holds for the stored value only.
    QTest::newRow("254 characters and a backslash") << tools << "Len254" << hkcu << true << QString(254, QLatin1Char('x')) + "\\";
    QTest::newRow("255 characters leave no room") << tools << "Len255" << hkcu << false << "";
    QTest::newRow("300 characters") << tools << "Len300" << hkcu << false << "";
    // Five blanks and 250 letters make 255 characters. The length is judged before the trimming,
    // so the value is too long although 250 would be left.
    QTest::newRow("blanks count in the buffer") << tools << "Padded255" << hkcu << false << "";
}

// Fills a registry in memory with the same values for each row and reads one of them.
void TestConventions::readRegistryString()
{
    QFETCH(QString, keyPath);
    QFETCH(QString, valueName);
    QFETCH(int, mask);
    QFETCH(bool, addBackslash);
    QFETCH(QString, expected);

    // Takes the place of the program's registry for as long as it lives, so nothing is read from
    // the machine's own.
    MemoryRegistry registry;
    const QString tools = QStringLiteral("Software\\Quillmoor\\Turfwise");
    registry.Set(RootKey::ClassesRoot, QStringLiteral("http\\shell\\open\\command"), QString(),
                 QStringLiteral("  \"C:\\Web\\browser.exe\" -- \"%1\"  "));
    registry.Set(RootKey::CurrentUser, tools, QStringLiteral("Path"), QStringLiteral("C:\\Turfwise"));
    registry.Set(RootKey::CurrentUser, tools, QStringLiteral("PathSlash"), QStringLiteral("C:\\Turfwise\\"));
    registry.Set(RootKey::CurrentUser, tools, QStringLiteral("PathBlanks"), QStringLiteral("  C:\\Turfwise  "));
    registry.Set(RootKey::CurrentUser, tools, QStringLiteral("Empty"), QString());
    registry.Set(RootKey::CurrentUser, tools, QStringLiteral("Blanks"), QStringLiteral("     "));
    registry.Set(RootKey::CurrentUser, tools, QStringLiteral("Tabs"), QStringLiteral(" \t x \t "));
    registry.Set(RootKey::CurrentUser, tools, QStringLiteral("Len254"), QString(254, QLatin1Char('x')));
    registry.Set(RootKey::CurrentUser, tools, QStringLiteral("Len255"), QString(255, QLatin1Char('x')));
    registry.Set(RootKey::CurrentUser, tools, QStringLiteral("Len300"), QString(300, QLatin1Char('x')));
    registry.Set(RootKey::CurrentUser, tools, QStringLiteral("Padded255"),
                 QString(5, QLatin1Char(' ')) + QString(250, QLatin1Char('x')));
    // The same value under users, which the flags in these cases never pick first.
    registry.Set(RootKey::Users, tools, QStringLiteral("Path"), QStringLiteral("D:\\Other"));

    // The mask is spread over the seven arguments in the order of Flags.
    const QVector<bool> f = Flags(mask);
    QCOMPARE(modGlobal::ReadRegistryString(keyPath, valueName, f[0], f[1], f[2], f[3], f[4], f[5], f[6], addBackslash),
             expected);
}

// Away from Windows the first call asks for a backslash too and still expects an empty text, so a
// key that is not there does not yield a lone backslash. After it, a registry in memory is
// installed for one block and must be gone afterwards.
void TestConventions::registryWithoutBackendKeys()
{
    // The program's own backend: on this system there is no registry and so no keys.
#ifndef Q_OS_WIN
    QCOMPARE(modGlobal::ReadRegistryString(QStringLiteral("http\\shell\\open\\command"), QString(),
                                           true, false, false, false, false, false, false, true),
             QString());
#endif
    // Installing and removing a backend restores the previous one.
    {
        // Its end at the closing brace brings the previous backend back; the same read below then
        // finds nothing.
        MemoryRegistry registry;
        registry.Set(RootKey::Users, QStringLiteral("Key"), QStringLiteral("Name"), QStringLiteral("Value"));
        QCOMPARE(modGlobal::ReadRegistryString(QStringLiteral("Key"), QStringLiteral("Name"),
                                               false, false, false, false, false, false, true, false),
                 QStringLiteral("Value"));
    }
    QCOMPARE(modGlobal::ReadRegistryString(QStringLiteral("Key"), QStringLiteral("Name"),
                                           false, false, false, false, false, false, true, false),
             QString());
}

// ---- Keyboard habits --------------------------------------------------------------------

void TestConventions::enterPressesTheFocusedButton()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *box = new QLineEdit(&window);
    QPushButton *save = TaskWindowFrame::Button(&window, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    layout->addWidget(box);
    layout->addWidget(save);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy clicks(save, &QPushButton::clicked);

    // Enter in a box does not press the button: it is never the default.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(clicks.count(), 0);
    // Enter, the keypad's Enter and Space on the focused button each press it.
    save->setFocus();
    // By itself a QPushButton that is no default button reacts to Space but not to Enter, so the
    // first two presses depend on what the program adds.
    QTest::keyClick(save, Qt::Key_Return);
    QTest::keyClick(save, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(save, Qt::Key_Space);
    // One click for each of the three keys: none missed, none counted twice.
    QCOMPARE(clicks.count(), 3);
    // A button that cannot be used is not pressed.
    save->setEnabled(false);
    QTest::keyClick(save, Qt::Key_Return);
    QCOMPARE(clicks.count(), 3);
}

// The limit must never cost text that was there before; it only cuts what is being added.
void TestConventions::notesKeepWhatWasThere_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("kept");

    // The limit is 10 characters.
    QTest::newRow("fits") << "abc" << "def" << false << "abcdef";
    // Eight characters are stored, so two of the three typed ones fit.
    QTest::newRow("typing stops at the limit") << "abcdefgh" << "xyz" << false << "abcdefghxy";
    QTest::newRow("a paste loses only its overflow") << "abcdefgh" << "xyz" << true << "abcdefghxy";
    // Thirteen characters were stored before the limit of 10 was set. They stay, and the typed one
    // is refused.
    QTest::newRow("a longer stored note stays whole") << "0123456789ABC" << "x" << false << "0123456789ABC";
    QTest::newRow("a long paste into an empty box") << "" << "0123456789ABCDEF" << true << "0123456789";
}

// Runs each case through both kinds of multi-line box, which must behave alike.
void TestConventions::notesKeepWhatWasThere()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(QString, kept);

    QTextEdit rich;
    QPlainTextEdit plain;
    // What the window loads is stored text: the limit is set after it, as the windows do.
    rich.setPlainText(stored);
    plain.setPlainText(stored);
    KeyboardHabits::LimitNotes(&rich, 10);
    KeyboardHabits::LimitNotes(&plain, 10);
    // Setting the text leaves the caret at the start, so it is moved to the end, where the new
    // text is to be added.
    rich.moveCursor(QTextCursor::End);
    plain.moveCursor(QTextCursor::End);
    if (pasted) {
        // Arrives as a single change, as a paste does, while keyClicks below sends one character
        // at a time. The limit has to cut the first in the middle and stop the second.
        rich.insertPlainText(typed);
        plain.insertPlainText(typed);
    } else {
        QTest::keyClicks(&rich, typed);
        QTest::keyClicks(&plain, typed);
    }
    QCOMPARE(rich.toPlainText(), kept);
    QCOMPARE(plain.toPlainText(), kept);
}

namespace {

// A small task window with two controls, just enough to show where the focus goes on opening.
class FirstFieldWindow : public TaskWindow
{
public:
    FirstFieldWindow()
    {
        auto *layout = new QVBoxLayout(this);
        save = new QPushButton(QStringLiteral("Save"), this);
        name = new QLineEdit(this);
        // The button comes first in the tab chain, where the focus would go by itself.
        layout->addWidget(save);
        layout->addWidget(name);
    }
    // There is nothing to load, so it reports success at once.
    bool Load() override { return true; }
    // Names the field for the focus, here the second control and not the one Qt would pick.
    QWidget *FirstField() const override { return name; }
    QPushButton *save;
    QLineEdit *name;
};

} // namespace

// Opens a task window inside a real MDI area and checks that the focus lands in the field it
// names, ready for typing.
void TestConventions::taskWindowOpensInItsFirstField()
{
    TestInstall install;
    QMdiArea area;
    area.resize(800, 600);
    // The second function does nothing, as no windows are arranged here.
    modGlobal::SetWindowHost({[&area](QWidget *w) { area.addSubWindow(w)->show(); }, [] {}});
    area.show();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    QWidget *opened = OpenTaskWindow<FirstFieldWindow>();
    // The window comes back as a plain QWidget; the template argument above makes the cast to its
    // real type valid.
    auto *window = static_cast<FirstFieldWindow *>(opened);
    modGlobal::ShowChildWindow(window);
    // The focus may arrive some rounds of events after the window is shown, hence the repeated
    // check.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window->name));
    // What the owner types at once lands in the first field.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ann"));
    QCOMPARE(window->name->text(), QStringLiteral("Ann"));
    // The host refers to the local area, so it is removed before the area goes.
    modGlobal::SetWindowHost({});
}

// TestConventions uses Q_OBJECT in a source file and not in a header, so its moc code has to be
// included below for the slots to be found.
TURFWISE_TEST_MAIN(TestConventions)
#include "tst_conventions.moc"
