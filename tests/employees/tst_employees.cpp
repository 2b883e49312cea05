// The employee windows, driven through their widgets: what they store, what they say,
// and where the focus goes.

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <memory>

#include "support/TestInstall.h"
#include "support/WidgetDriving.h"
#include "app/conventions/AppIdentity.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/TaskWindows.h"
#include "format/Format.h"
#include "forms/employees/EmployeeEditor.h"
#include "forms/employees/frmAddEmployee.h"
#include "forms/employees/frmUpdateEmployee.h"
#include "reports/ReportWindow.h"
#include "reports/Reports.h"
#include "store/RecordStore.h"

namespace {

// ---- messages ---------------------------------------------------------------------------

QString IconName(MsgIcon icon)
{
    // No default label, so a compiler that checks enum switches can point out an enumerator added
    // later without a name here. A value outside the five falls through to the empty string, which
    // no expected line contains.
    switch (icon) {
    case MsgIcon::None: return QStringLiteral("no icon");
    case MsgIcon::Critical: return QStringLiteral("critical");
    case MsgIcon::Exclamation: return QStringLiteral("exclamation");
    case MsgIcon::Question: return QStringLiteral("question");
    case MsgIcon::Information: return QStringLiteral("information");
    }
    return QString();
}

// Names the button that is preselected in the message, not the one the script presses. The
// scripted answers are queued separately, so a wrong default shows up in the compared line even
// when the answer given is the same.
QString AnswerName(MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::Ok: return QStringLiteral("Ok");
    case MsgAnswer::Yes: return QStringLiteral("Yes");
    case MsgAnswer::No: return QStringLiteral("No");
    }
    return QString();
}

// One line per message, so a whole conversation compares at once.
QString Describe(const Message &m)
{
    // The five-argument arg() fills all places in one pass, so a percent sign in a message text is
    // not taken for a further place. Error("X") gives "[X] [Turfwise] critical Ok default Ok". The
    // brackets keep leading and trailing blanks visible when a comparison fails.
    return QStringLiteral("[%1] [%2] %3 %4 default %5")
        .arg(m.text, m.title, IconName(m.icon),
             m.buttons == MsgButtons::YesNo ? QStringLiteral("YesNo") : QStringLiteral("Ok"),
             AnswerName(m.defaultButton));
}

QString Error(const QString &text)
{
    // The sixth member of Message stays empty here because Describe does not print it. Tests that
    // care about the explanation of a store failure hand the message itself to
    // CheckStoreFailureExplained.
    return Describe({text, QStringLiteral("Turfwise"), MsgIcon::Critical, MsgButtons::Ok, MsgAnswer::Ok, {}});
}

QString Warning(const QString &text)
{
    return Describe({text, QStringLiteral("Turfwise"), MsgIcon::Exclamation, MsgButtons::Ok, MsgAnswer::Ok, {}});
}

// Question and answer pairs are always YesNo here, and the caller names the default, because it
// differs: the "another" questions and the delete question default to No, the datasheet offer to
// Yes.
QString Question(const QString &text, const QString &title, MsgAnswer defaultButton)
{
    return Describe({text, title, MsgIcon::Question, MsgButtons::YesNo, defaultButton, {}});
}

// These constants are built before main runs, which works because Question, Describe and the two
// name functions need no application object. The blank before the line breaks and the one at the
// end belong to the text and are compared too.
const QString SavedAnother = Question(
    QStringLiteral("New Employee Record Saved! \n\nDo you want to add another Employee? "),
    QStringLiteral("Record Saved Successfully"), MsgAnswer::No);
const QString UpdatedAnother = Question(
    QStringLiteral("Employee Record Updated! \n\nDo you want to update another Employee? "),
    QStringLiteral("Record Updated Successfully"), MsgAnswer::No);
const QString DeletedAnother = Question(
    QStringLiteral("Employee Record Deleted! \n\nDo you want to delete another Employee? "),
    QStringLiteral("Record Deleted Successfully"), MsgAnswer::No);
// The caller passes the identifier and the stored name together: "E-1, Ann Lee" becomes "Delete
// employee E-1, Ann Lee?". Unlike most of the other texts it has no trailing blank.
QString DeleteQuestion(const QString &named)
{
    return Question(QStringLiteral("Delete employee ") + named + u'?', QStringLiteral("Turfwise"), MsgAnswer::No);
}
// The one question here whose default is Yes. In the expected conversations it follows
// SavedAnother or UpdatedAnother, whichever way that was answered, and never follows a delete.
const QString DatasheetOffer = Question(
    QStringLiteral("Do you want to create a Profile Datasheet for this employee? "),
    QStringLiteral("Turfwise"), MsgAnswer::Yes);

// Comparing the whole list checks the number and order of the messages as well as their wording,
// so an extra or repeated message fails a test just as a missing one does.
QStringList Described(const ScriptedMessages &messages)
{
    QStringList lines;
    for (const Message &m : messages.Shown())
        lines << Describe(m);
    return lines;
}

// ---- the store --------------------------------------------------------------------------

// Makes the store refuse one kind of write from now on.
bool Refuse(const char *operation)
{
    // Both places take the operation, so "INSERT" creates a trigger named refuseINSERT that fires
    // before an insert. RAISE(ABORT) makes the statement fail and undoes it. The trigger lives in
    // the database file and works until it is dropped by that name, as updateRefusedKeepsInput
    // does with refuseUPDATE; a second call for the same operation would fail on the existing
    // name.
    return ExecSql(modGlobal::DatabaseFile(), QStringLiteral("CREATE TRIGGER refuse%1 BEFORE %1 ON tblEmployees "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(QLatin1String(operation)));
}

using Row = QHash<QString, QVariant>;

// The employees as the store reads them back, through a store of their own.
QVector<Row> StoredEmployees()
{
    QVector<Row> rows;
    // Opened afresh on each call, so the result shows what is in the file at that moment and not
    // what a window or the shared store still holds. A file that can't be opened gives an empty
    // list, the same result as an empty table.
    std::unique_ptr<RecordStore> store = RecordStore::Open(modGlobal::DatabaseFile());
    if (!store)
        return rows;
    RecordSet rs = store->ListEmployees();
    // Each row is copied into a hash by column name, so the rows stay usable after the record set
    // and its store are gone, and two whole rows can be compared with one QCOMPARE.
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        Row row;
        for (const QString &column : rs.Columns())
            row.insert(column, rs.Field(column));
        rows << row;
    }
    return rows;
}

// The identifiers come in the order ListEmployees gives them. addIdentifiers relies on this when
// it takes the last one as the employee just added.
QStringList StoredIds()
{
    QStringList ids;
    for (const Row &row : StoredEmployees())
        ids << row.value(QStringLiteral("EmpID")).toString();
    return ids;
}

Row StoredEmployee(const QString &empId)
{
    for (const Row &row : StoredEmployees()) {
        if (row.value(QStringLiteral("EmpID")).toString() == empId)
            return row;
    }
    // An unknown identifier gives an empty row, not a failure. Its values then read as an empty
    // string, zero or an invalid date, so a check that expects zero needs a null check beside it,
    // as addInputCases has for the pay rate.
    return {};
}

// An employee put straight into the store, as an earlier session would have left it.
StoreResult AddStored(const QString &empId, const QString &first, const QString &last, double rate = 12.5,
               const QString &basis = QStringLiteral("Hour"), const QDate &dob = QDate(1974, 7, 4))
{
    // Nearly every field gets a value of its own, so that two swapped columns show up in a
    // comparison. First and last name feed several fields: "Bo" and "Ray" give the full name "Bo
    // Ray", the contact "Kim Ray" and the notes "Notes of Bo". The middle name is left out of the
    // full name, as the windows do it.
    EmployeeFields f;
    f[Emp::FName] = first;
    f[Emp::MName] = QStringLiteral("Q");
    f[Emp::LName] = last;
    f[Emp::Add1] = QStringLiteral("1 Main St");
    f[Emp::Add2] = QStringLiteral("Unit 2");
    f[Emp::City] = QStringLiteral("Hammond");
    f[Emp::State] = QStringLiteral("LA");
    f[Emp::Zip] = QStringLiteral("70401");
    f[Emp::Phone1] = QStringLiteral("985-555-0100");
    f[Emp::Phone2] = QStringLiteral("985-555-0101");
    f[Emp::SSN] = QStringLiteral("111-22-3333");
    f[Emp::Contact] = QStringLiteral("Kim ") + last;
    f[Emp::ContactPhone] = QStringLiteral("985-555-0199");
    f[Emp::PayType] = basis;
    f[Emp::Notes] = QStringLiteral("Notes of ") + first;
    f[Emp::EmpID] = empId;
    f[Emp::FullName] = first + QLatin1Char(' ') + last;
    // The rate and the date of birth travel beside the text fields, as a number and a date. The
    // record goes through the shared store, past the windows and their checks, which lets tests
    // store a basis such as "hour" that no option button offers.
    return modGlobal::Store()->AddEmployee(f, rate, dob);
}

// ---- the windows ------------------------------------------------------------------------

void Show(QWidget *window)
{
    // Showing is not enough: keyboard focus needs an active window, so this waits until the window
    // system has made it so. QVERIFY leaves the function without a value when it fails, so a
    // helper that uses it has to return void.
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// What the owner types: boxes 0 to 14, the date of birth and the pay basis.
struct Typed {
    // The index is the number of the box in the editor: 0 to 13 are the line edits, 14 is the
    // notes.
    std::array<QString, 15> boxes;
    QString dob;
    // An index into optBox: 0 is stored as "Hour", 1 as "Job" and 2 as "Week".
    int basis = 0;
};

// The date is a parameter because the add window takes digits into a mask while the update window
// takes free text. The remaining values pass every check, so a test can spoil one of them and know
// which check answers.
Typed Complete(const QString &dob)
{
    Typed t;
    // The state and the postal code are in lower case so that a saved record shows the change to
    // "LA" and "K1A 0B1". The basis set below is 2, not the preselected 0, so a choice that was
    // ignored would be noticed.
    t.boxes = {"Ann", "B", "Lee", "12 Oak Lane", "Apt 4", "Baton Rouge", "la", "k1a 0b1",
               "225-555-0101", "225-555-0102", "123-45-6789", "Joe Lee", "225-555-0199",
               "12.50", "Mows on Tuesdays"};
    t.dob = dob;
    t.basis = 2;
    return t;
}

void Fill(EmployeeEditor *editor, const Typed &t)
{
    // The loop stops at 13 because the notes are a QPlainTextEdit and not part of the txtBox
    // array. DateBox() stands for a different widget in each window, named mskBox when adding and
    // txtBox15 when updating.
    for (int i = 0; i < 14; ++i)
        TypeInto(editor->txtBox[i], t.boxes[size_t(i)]);
    TypeInto(editor->txtBox14, t.boxes[14]);
    TypeInto(editor->DateBox(), t.dob);
    QTest::mouseClick(editor->optBox[size_t(t.basis)], Qt::LeftButton);
}

// An update window as the menu opens it (made, then loaded), shown and active.
frmUpdateEmployee *ShownUpdate()
{
    // The list is filled while the window is being made, so employees a test wants to see there
    // must be stored before this call. A factory that returns another type of window gives null
    // here and nothing is shown.
    auto *window = qobject_cast<frmUpdateEmployee *>(TaskWindows::CreateUpdateEmployee());
    if (window)
        Show(window);
    return window;
}

// A window as the main window's menu opens it, in front, past the moment it puts the
// focus in its first field.
template <class Window>
Window *Opened(QWidget *(*create)())
{
    // The template argument says which window the factory is expected to make; any other type ends
    // in null, which the callers check with QVERIFY before going on.
    auto *window = qobject_cast<Window *>(create());
    if (!window)
        return nullptr;
    Show(window);
    // The window sets its first focus through an event that runs after it is shown. Without this
    // turn of the event loop that event could arrive later and pull the focus away from the field
    // a test has just chosen.
    QCoreApplication::processEvents();
    return window;
}

// Asks the window for its own focus child, which it remembers even while another window is active.
// The keyboard tests use FocusName without an argument instead. Empty when the window has no focus
// child.
QString FocusName(QWidget *window)
{
    return window->focusWidget() ? window->focusWidget()->objectName() : QString();
}

// Handles the two kinds of text field the editor has and gives an empty string for anything else,
// such as a button or the list. QTextCursor separates selected lines with a paragraph separator
// instead of a newline, so a selection over several lines would not equal toPlainText().
QString SelectedText(QWidget *field)
{
    if (auto *box = qobject_cast<QLineEdit *>(field))
        return box->selectedText();
    if (auto *notes = qobject_cast<QPlainTextEdit *>(field))
        return notes->textCursor().selectedText();
    return QString();
}

// The counterpart of SelectedText: the two are equal when the whole field is selected. For a box
// with an input mask text() drops the blank positions, while displayText() keeps them, as the
// selection does.
QString TextOf(QWidget *field)
{
    if (auto *box = qobject_cast<QLineEdit *>(field))
        return box->inputMask().isEmpty() ? box->text() : box->displayText();
    if (auto *notes = qobject_cast<QPlainTextEdit *>(field))
        return notes->toPlainText();
    return QString();
}

// Null when no employee sheet is open, which is how the tests check that a refused offer opened
// none. The sheet is looked up anew on each call, so it is found after the window that opened it
// has closed.
Reports::ReportWindow *EmployeeSheet()
{
    return qobject_cast<Reports::ReportWindow *>(Reports::ReportWindowOf(ReportId::Employee));
}

// The ten checks in order: the message, the field that gets the focus, and the text
// that makes the check pass for the next round.
struct Check {
    int box;            // -1: the date box
    // The bare text; WalkChecks wraps it with Error, since each of the ten refusals is a critical
    // message with one Ok button.
    QString message;
    QString passing;
};

QVector<Check> Checks(bool addWindow)
{
    // The middle name, second address line, postal code, cell phone, social security number and
    // notes (1, 4, 7, 9, 10, 14) are missing from the list because they may stay empty. The date
    // is checked after box 12 and before the pay rate. The two windows word the last two messages
    // differently, down to the blanks, and the passing dates both mean 8 February 1984, typed as
    // the window's date box takes it.
    return {
        {0, "Employee's First Name is missing! ", "Ann"},
        {2, "Employee's Last Name is missing! ", "Lee"},
        {3, "Employee's main Address is missing! ", "12 Oak Lane"},
        {5, "Employee's City Name is missing! ", "Baton Rouge"},
        {6, "Employee's State/Province Name is missing! ", "LA"},
        {8, "Employee's Home Phone is missing! ", "225-555-0101"},
        {11, "Employee's emergency Contact Name is missing! ", "Joe Lee"},
        {12, "Employee's emergency Contact Phone number is missing! ", "225-555-0199"},
        {-1, addWindow ? "Employee's Date Of Birth is missing or invalid!  Enter the date like 07/04/1974"
                       : "Employee's Date Of Birth is missing or invalid! Enter the date like 02/08/1984",
         addWindow ? "02081984" : "2/8/1984"},
        {13, addWindow ? "Employee's Pay Rate field must either be empty of contain numbers! For example 12.50"
                       : "Employee's Pay Rate field must either be empty of contain numbers! For example 7.50 ",
         "7.50"},
    };
}

// Walks the checks of a window whose required boxes are empty and whose pay rate reads
// "7.5x": each Save stops at the next check, with the focus on its field.
template <class Window>
void WalkChecks(Window *window, ScriptedMessages &messages, bool addWindow)
{
    // One field is corrected per round, so the next Save must get exactly one check further. A
    // check that is skipped or out of order shows as the wrong message. After the last round all
    // ten pass but nothing is saved yet: the callers look at the store first and then press Save
    // themselves.
    EmployeeEditor *editor = window->Editor();
    for (const Check &check : Checks(addWindow)) {
        messages.Clear();
        QTest::mouseClick(window->cmdSave, Qt::LeftButton);
        QCOMPARE(Described(messages), QStringList{Error(check.message)});
        // The cast gives both branches of the conditional the same type, since one is the date box
        // and the other an element of the array.
        QWidget *field = check.box < 0 ? static_cast<QWidget *>(editor->DateBox()) : editor->txtBox[size_t(check.box)];
        QCOMPARE(window->focusWidget(), field);
        // The date and the pay rate are selected so that typing replaces them.
        if (check.box == 13)
            QCOMPARE(SelectedText(field), QStringLiteral("7.5x"));
        // Here it is enough that something is selected: in the add window the date box is still an
        // empty mask at this point, in the update window it holds free text.
        if (check.box < 0)
            QVERIFY(editor->DateBox()->hasSelectedText());
        if (auto *box = qobject_cast<QLineEdit *>(field))
            TypeInto(box, check.passing);
    }
}

} // namespace

// QtTest runs each private slot as a test, and one with a matching _data slot once for each row.
// Each run gets fresh fixtures from init and leaves no windows behind through cleanup, so tests
// may store E-1 again and again and can run in any order or alone.
class TestEmployees : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dateMask_data();
    void dateMask();

    // Adding
    void addWindowOpens();
    void addPacksEveryPosition();
    void addChecksInOrder();
    void addInputCases_data();
    void addInputCases();
    void addIdentifiers_data();
    void addIdentifiers();
    void enterOrder_data();
    void enterOrder();
    void addAnotherYesClearsBeforeDatasheet();
    void addAnotherNoOffersDatasheetAndCloses();
    void addRefusedKeepsInput();

    // Updating and deleting
    void updateListShowsEveryColumn();
    void updateEmptyStoreStaysOpen();
    void updateSelectionAndUnchangedSave();
    void updateSavesChanges();
    void updateUnknownPayBasisShowsNone();
    void largePayRatesSavedUnchanged_data();
    void largePayRatesSavedUnchanged();
    void updateWithoutSelection_data();
    void updateWithoutSelection();
    void updateChecksInOrder();
    void updateRefusedKeepsInput();
    void deleteEmployee_data();
    void deleteEmployee();
    void deleteRefusedClears();
    void factoriesOpenTheWindows();

    // The keyboard
    void windowsOpenWithTheFocusInTheirFirstField_data();
    void windowsOpenWithTheFocusInTheirFirstField();
    void addedWithTheKeyboardAlone();
    void notesEnterSelectsTheCaretLine_data();
    void notesEnterSelectsTheCaretLine();
    void tabFollowsTheLayout_data();
    void tabFollowsTheLayout();
    void enteringABoxWithTabOrClickSelectsNothing_data();
    void enteringABoxWithTabOrClickSelectsNothing();
    void refusedDateStaysSelectedWhenTheWindowComesBack();
    void focusedButtonsPressOnEnterAndSpace_data();
    void focusedButtonsPressOnEnterAndSpace();
    void storedNotesBeyondTheLimitStayWhole();

private:
    // Made in init and released in cleanup, in reverse order. A test reaches the first and the
    // last only through their effect; m_messages is the one it talks to, queueing answers before a
    // click and reading the conversation after it.
    std::unique_ptr<TestInstall> m_install;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<InstantClock> m_clock;
};

void TestEmployees::init()
{
    // The install comes first because the store and its database file, which the tests reach
    // through modGlobal, have to be in place before any window is made.
    m_install = std::make_unique<TestInstall>();
    m_messages = std::make_unique<ScriptedMessages>();
    m_clock = std::make_unique<InstantClock>();
}

void TestEmployees::cleanup()
{
    Reports::ReleaseAll();
    // topLevelWidgets() returns a list of its own, so deleting while walking it is fine. Only task
    // windows are deleted, because other top-level widgets may belong to someone else, such as one
    // living on a test's stack.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<TaskWindow *>(widget))
            delete widget;
    }
    // A window that closed itself may only be marked for deletion. Carrying that out now makes
    // sure no window outlives the store and the message script that are released next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_clock.reset();
    m_messages.reset();
    m_install.reset();
}

// ---- the date mask ----------------------------------------------------------------------

void TestEmployees::dateMask_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("mask");
    // In a Qt input mask 9 asks for a digit, and the part after the semicolon sets the character
    // shown for an empty position. The order of day, month and year and the separator come from
    // the locale, so each row differs in one or both.
    QTest::newRow("month first") << "en_US" << "99/99/9999;_";
    QTest::newRow("dots") << "de_DE" << "99.99.9999;_";
    QTest::newRow("year first") << "sv_SE" << "9999-99-99;_";
}

void TestEmployees::dateMask()
{
    QFETCH(QString, locale);
    QFETCH(QString, mask);
    // The locale is passed in rather than taken from the machine, so the three rows give the same
    // result wherever they run.
    QCOMPARE(EmployeeEditor::DateMask(QLocale(locale)), mask);
}

// ---- adding -----------------------------------------------------------------------------

void TestEmployees::addWindowOpens()
{
    // Set before the window is made, because the header is expected to show it from the start.
    modGlobal::BusinessName = QStringLiteral("Green Acres Lawn");
    auto *window = new frmAddEmployee;
    Show(window);
    QCOMPARE(window->windowTitle(), WithVersion("Turfwise  -  {version}  Add New Employee Records"));
    QCOMPARE(window->lblHeader->text(), QStringLiteral("Green Acres Lawn"));
    QVERIFY(window->Editor()->optBox[0]->isChecked());
    QCOMPARE(window->Editor()->DateBox()->displayText(), QStringLiteral("__/__/____"));
    QCOMPARE(window->Editor()->txtBox[13]->toolTip(), QStringLiteral(" Employee's rate of pay "));
    QCOMPARE(window->Editor()->txtBox[0]->maxLength(), 35);
    // The pay rate takes any amount the store keeps, grouped, as the update window does.
    QCOMPARE(window->Editor()->txtBox[13]->maxLength(), Format::AmountTextLength());
    QVERIFY(!window->findChild<QPushButton *>(QStringLiteral("cmdDelete")));

    // The notes take 254 characters however many are typed.
    TypeInto(window->Editor()->txtBox14, QString(300, QLatin1Char('n')));
    // 300 characters are typed and 254 remain: what goes beyond the limit is dropped, and what was
    // already there stays.
    QCOMPARE(window->Editor()->txtBox14->toPlainText().size(), 254);

    // A click into the middle of the empty date box still fills it from the start.
    QLineEdit *date = window->Editor()->DateBox();
    // The point lies 8 pixels from the right edge, where a click would normally put the caret at
    // the end of the mask. The eight digits fit only if the caret goes back to the first position.
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 8, date->height() / 2));
    QTest::keyClicks(date, QStringLiteral("07041974"));
    QCOMPARE(date->displayText(), QStringLiteral("07/04/1974"));

    // Dates as they are written: a separator fills a part out and moves on.
    for (const auto &[typed, shown] : {std::pair{"6/2/1995", "06/02/1995"}, std::pair{"6-2-1995", "06/02/1995"},
                                       std::pair{"06/02/1995", "06/02/1995"}, std::pair{"12/5/1980", "12/05/1980"},
                                       std::pair{"06021995", "06/02/1995"}}) {
        // Traced for "6/2/1995": after the 6 the slash turns the first part into 06 and moves to
        // the second, the next slash makes 02, and four digits fill the year. "06021995" needs no
        // separators because the parts are already full.
        TypeInto(date, QString::fromLatin1(typed));
        QCOMPARE(date->displayText(), QString::fromLatin1(shown));
    }
}

void TestEmployees::addPacksEveryPosition()
{
    // The guarded pointer turns null when the window is destroyed, which answering No to "another"
    // brings about. The plain pointer beside it must not be used after the click.
    QPointer<QWidget> window = new frmAddEmployee;
    auto *add = static_cast<frmAddEmployee *>(window.data());
    Show(add);
    Fill(add->Editor(), Complete(QStringLiteral("07041974")));
    // Answers have to be queued before the click, because the click runs the whole save, both
    // questions included, before it returns. The first answer closes the window, the second
    // declines the datasheet.
    m_messages->Answer({MsgAnswer::No, MsgAnswer::No});
    QTest::mouseClick(add->cmdSave, Qt::LeftButton);

    QCOMPARE(Described(*m_messages), (QStringList{SavedAnother, DatasheetOffer}));
    QVERIFY(Gone(window));
    QVERIFY(!EmployeeSheet());

    const Row row = StoredEmployee(QStringLiteral("E-1"));
    // What was typed and what is stored differ in places: "la" becomes "LA", "k1a 0b1" becomes
    // "K1A 0B1", the third option becomes "Week", "12.50" the number 12.5, and the full name is
    // made of first and last name only.
    const QVector<QPair<QString, QVariant>> expected = {
        {"FName", "Ann"}, {"MName", "B"}, {"LName", "Lee"}, {"Add1", "12 Oak Lane"}, {"Add2", "Apt 4"},
        {"City", "Baton Rouge"}, {"State", "LA"}, {"Zip", "K1A 0B1"}, {"Phone1", "225-555-0101"},
        {"Phone2", "225-555-0102"}, {"SSN", "123-45-6789"}, {"Contact", "Joe Lee"},
        {"ContactPhone", "225-555-0199"}, {"PayType", "Week"}, {"Notes", "Mows on Tuesdays"},
        {"EmpID", "E-1"}, {"FullName", "Ann Lee"}, {"PayRate", 12.5}, {"DOB", QDate(1974, 7, 4)}};
    for (const auto &[column, value] : expected)
        QCOMPARE(row.value(column).toString(), value.toString());
    // The loop compares values as text, which says nothing of their type. Reading the date as a
    // date shows that it comes back as one.
    QCOMPARE(row.value(QStringLiteral("DOB")).toDate(), QDate(1974, 7, 4));
}

void TestEmployees::addChecksInOrder()
{
    auto *window = new frmAddEmployee;
    Show(window);
    // An empty pay rate would pass, so the box needs bad text from the start for the tenth check
    // to have something to refuse. The other nine fail because their fields are still empty.
    TypeInto(window->Editor()->txtBox[13], QStringLiteral("7.5x"));
    WalkChecks(window, *m_messages, true);
    QVERIFY(StoredIds().isEmpty());

    // With every check passed the record goes in.
    m_messages->Clear();
    // Yes keeps the window open after the save. The record gets "Hour" below because no option was
    // clicked and the first one is preselected.
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    QCOMPARE(Described(*m_messages), (QStringList{SavedAnother, DatasheetOffer}));
    const Row row = StoredEmployee(QStringLiteral("E-1"));
    QCOMPARE(row.value(QStringLiteral("DOB")).toDate(), QDate(1984, 2, 8));
    QCOMPARE(row.value(QStringLiteral("PayRate")).toDouble(), 7.5);
    QCOMPARE(row.value(QStringLiteral("PayType")).toString(), QStringLiteral("Hour"));
}

// Each row replaces one field of an otherwise complete employee. An expected message means the
// save is refused with the focus on that field; an empty message means it is stored with the given
// pay rate.
void TestEmployees::addInputCases_data()
{
    QTest::addColumn<int>("box");          // -1: the date box
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");  // empty: saved
    QTest::addColumn<double>("payRate");

    const QString dateMessage = QStringLiteral("Employee's Date Of Birth is missing or invalid!  Enter the date like 07/04/1974");
    const QString rateMessage = QStringLiteral("Employee's Pay Rate field must either be empty of contain numbers! For example 12.50");
    const QString nbsp(QChar(0x00A0));
    QTest::newRow("first name of blanks") << 0 << "   " << "Employee's First Name is missing! " << 0.0;
    QTest::newRow("city of blanks") << 5 << "  " << "Employee's City Name is missing! " << 0.0;
    QTest::newRow("first name of tabs and no-break spaces") << 0 << QStringLiteral("\t") + nbsp + QStringLiteral(" \t")
                                                            << "Employee's First Name is missing! " << 0.0;
    QTest::newRow("contact of no-break spaces") << 11 << nbsp + nbsp << "Employee's emergency Contact Name is missing! "
                                                << 0.0;
    QTest::newRow("day and month only") << -1 << "0704" << dateMessage << 0.0;
    QTest::newRow("half a year") << -1 << "070419" << dateMessage << 0.0;
    // 30 February fills the mask completely, so only a check of the calendar can refuse it. The
    // two rows before it leave the mask partly empty.
    QTest::newRow("no such day") << -1 << "02301990" << dateMessage << 0.0;
    QTest::newRow("rate with a letter") << 13 << "12.5O" << rateMessage << 0.0;
    QTest::newRow("rate of two points") << 13 << "1.2.3" << rateMessage << 0.0;
    // An empty rate is accepted and stored as zero, the same as a typed "0"; the test also checks
    // that it isn't stored as null.
    QTest::newRow("no pay rate") << 13 << "" << "" << 0.0;
    QTest::newRow("rate 12.50") << 13 << "12.50" << "" << 12.5;
    QTest::newRow("rate grouped") << 13 << "1,234.5" << "" << 1234.5;
    QTest::newRow("rate in blanks") << 13 << " 9 " << "" << 9.0;
    QTest::newRow("negative rate") << 13 << "-12.50" << rateMessage << 0.0;
    QTest::newRow("a cent below zero") << 13 << "-0.01" << rateMessage << 0.0;
    QTest::newRow("rate of zero") << 13 << "0" << "" << 0.0;
    QTest::newRow("largest rate") << 13 << "999,999,999.99" << "" << 999999999.99;
    QTest::newRow("rate past the largest") << 13 << "1000000000" << rateMessage << 0.0;
    // The largest amount is 999999999.99. Rounded to cents, 999999999.995 would become
    // 1000000000.00, so the limit has to hold for the rounded value and not just for the typed
    // one.
    QTest::newRow("rate rounding past the largest") << 13 << "999999999.995" << rateMessage << 0.0;
    QTest::newRow("rate too long to be an amount") << 13 << "999999999999999.99" << rateMessage << 0.0;
}

void TestEmployees::addInputCases()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(double, payRate);

    auto *window = new frmAddEmployee;
    Show(window);
    Typed input = Complete(QStringLiteral("07041974"));
    // "Job" is not the preselected basis, so a stored "Job" shows that the click on the option
    // reached the record.
    input.basis = 1;
    if (box < 0)
        input.dob = typed;
    else
        input.boxes[size_t(box)] = typed;
    Fill(window->Editor(), input);
    // Queued for the rows that save. A refused row asks nothing and leaves both answers unused,
    // which is why the messages shown are compared and not the answers.
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);

    if (!message.isEmpty()) {
        QCOMPARE(Described(*m_messages), QStringList{Error(message)});
        QWidget *field = box < 0 ? static_cast<QWidget *>(window->Editor()->DateBox()) : window->Editor()->txtBox[size_t(box)];
        QCOMPARE(window->focusWidget(), field);
        // Typing stops at the box's limit.
        if (box == 13)
            QCOMPARE(SelectedText(field), typed.left(window->Editor()->txtBox[13]->maxLength()));
        // Nothing is stored and nothing typed is lost.
        QVERIFY(StoredIds().isEmpty());
        // No row changes the last name, so it can stand for the input that must survive a refusal.
        QCOMPARE(window->Editor()->txtBox[2]->text(), QStringLiteral("Lee"));
        return;
    }
    QCOMPARE(Described(*m_messages), (QStringList{SavedAnother, DatasheetOffer}));
    const Row row = StoredEmployee(QStringLiteral("E-1"));
    // Without this a missing column would pass the rows that expect zero, because an invalid value
    // also converts to 0.0.
    QVERIFY(!row.value(QStringLiteral("PayRate")).isNull());
    QCOMPARE(row.value(QStringLiteral("PayRate")).toDouble(), payRate);
    QCOMPARE(row.value(QStringLiteral("PayType")).toString(), QStringLiteral("Job"));
}

void TestEmployees::addIdentifiers_data()
{
    QTest::addColumn<int>("stored");       // E-1 ... E-n in the store first
    QTest::addColumn<QStringList>("deleted");
    QTest::addColumn<QString>("next");
    QTest::newRow("first") << 0 << QStringList{} << "E-1";
    // E-9 sorts after E-10 as text, so a highest number found by comparing text would go wrong
    // from the tenth employee on. This row needs the numbers compared as numbers.
    QTest::newRow("after nine") << 9 << QStringList{} << "E-10";
    // E-2 is gone and E-1 is the highest left, yet the next is E-3. Used identifiers are not given
    // out again, so the number can't come from the remaining rows alone; the row after this one
    // shows the same for an empty table.
    QTest::newRow("after deleting the last") << 2 << QStringList{"E-2"} << "E-3";
    QTest::newRow("after deleting all") << 3 << QStringList{"E-1", "E-2", "E-3"} << "E-4";
}

void TestEmployees::addIdentifiers()
{
    QFETCH(int, stored);
    QFETCH(QStringList, deleted);
    QFETCH(QString, next);

    for (int i = 1; i <= stored; ++i)
        QVERIFY(AddStored(QStringLiteral("E-%1").arg(i), QStringLiteral("First%1").arg(i), QStringLiteral("Last")));
    for (const QString &id : deleted)
        QVERIFY(modGlobal::Store()->DeleteEmployee(id));

    auto *window = new frmAddEmployee;
    Show(window);
    // Asked before the save and compared with what the save then uses. The last check of the test
    // derives its expectation from the text after "E-": for "E-10", mid(2) is "10" and the next
    // must be "E-11".
    QCOMPARE(window->NextEmployeeId(), next);
    Fill(window->Editor(), Complete(QStringLiteral("07041974")));
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    QCOMPARE(StoredIds().last(), next);
    QCOMPARE(StoredEmployee(next).value(QStringLiteral("FullName")).toString(), QStringLiteral("Ann Lee"));
    // Nothing is reserved: the next save asks again.
    QCOMPARE(window->NextEmployeeId(), QStringLiteral("E-%1").arg(next.mid(2).toInt() + 1));
}

// Each row is one step of Enter. The date comes between boxes 10 and 11 under a different name in
// each window, both the pay rate and the pay basis lead to the notes, and the notes are the end of
// the way.
void TestEmployees::enterOrder_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("first to middle name") << false << "txtBox0" << "txtBox1";
    QTest::newRow("city to state") << false << "txtBox5" << "txtBox6";
    QTest::newRow("social security to date") << false << "txtBox10" << "mskBox";
    QTest::newRow("date to contact") << false << "mskBox" << "txtBox11";
    QTest::newRow("contact to contact phone") << false << "txtBox11" << "txtBox12";
    QTest::newRow("contact phone to pay rate") << false << "txtBox12" << "txtBox13";
    QTest::newRow("pay rate to notes") << false << "txtBox13" << "txtBox14";
    QTest::newRow("pay basis to notes") << false << "optBox2" << "txtBox14";
    QTest::newRow("notes stay") << false << "txtBox14" << "txtBox14";
    QTest::newRow("update: social security to date") << true << "txtBox10" << "txtBox15";
    QTest::newRow("update: date to contact") << true << "txtBox15" << "txtBox11";
    QTest::newRow("update: pay rate to notes") << true << "txtBox13" << "txtBox14";
    QTest::newRow("update: notes stay") << true << "txtBox14" << "txtBox14";
}

void TestEmployees::enterOrder()
{
    QFETCH(bool, update);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QWidget *window = nullptr;
    EmployeeEditor *editor = nullptr;
    if (update) {
        QVERIFY(AddStored(QStringLiteral("E-1"), QStringLiteral("Ann"), QStringLiteral("Lee")));
        auto *updateWindow = ShownUpdate();
        window = updateWindow;
        editor = updateWindow->Editor();
        // Choosing a row fills the boxes, so the field reached by Enter has text that can be
        // selected. In the other branch Fill does the same.
        ClickRow(updateWindow->lvEmployees, QStringLiteral("E-1"));
    } else {
        auto *addWindow = new frmAddEmployee;
        window = addWindow;
        editor = addWindow->Editor();
        Show(window);
        Fill(editor, Complete(QStringLiteral("07041974")));
    }
    // Taken before the key press, so that a line break added by Enter would show as a difference.
    const QString notes = editor->txtBox14->toPlainText();

    auto *start = Child<QWidget>(window, from);
    QVERIFY(start);
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Return);
    QCOMPARE(FocusName(window), to);
    // Enter never breaks a line and never saves.
    QCOMPARE(editor->txtBox14->toPlainText(), notes);
    QCOMPARE(m_messages->Count(), 0);
    // The reached field's text is selected, so that typing replaces it.
    if (from != to) {
        // Skipped for the notes staying where they are, as nothing is newly entered then. The
        // notes in both branches are a single line, so selecting the caret's line and selecting
        // the whole text come to the same here.
        auto *target = Child<QWidget>(window, to);
        QCOMPARE(SelectedText(target), TextOf(target));
    }
}

void TestEmployees::addAnotherYesClearsBeforeDatasheet()
{
    QPointer<frmAddEmployee> window = new frmAddEmployee;
    Show(window);

    // What the window holds when each question is asked.
    QStringList asked;
    // The usual script only records messages. This answerer also looks into the window at the
    // moment of each question, which is the only way to see whether the boxes were cleared before
    // or after it.
    const MessageAnswerer previous = SetMessageAnswerer([&](QWidget *, const Message &m) {
        asked << m.text + QStringLiteral(" | first name [") + window->Editor()->txtBox[0]->text() + QStringLiteral("] date [")
                + window->Editor()->DateBox()->displayText() + QStringLiteral("] basis ")
                + (window->Editor()->optBox[0]->isChecked() ? QStringLiteral("Hour") : QStringLiteral("other"));
        return MsgAnswer::Yes;
    });
    Fill(window->Editor(), Complete(QStringLiteral("07041974")));
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    // The answerer refers to local variables of this test, so the previous one has to be back
    // before they go out of scope. Every question between the two calls is answered Yes.
    SetMessageAnswerer(previous);

    // At the first question the window still holds Ann, 07/04/1974 and the chosen basis; at the
    // second it is already empty with "Hour" chosen. The datasheet can therefore not be made from
    // the boxes and has to come from the stored record.
    QCOMPARE(asked, (QStringList{
        "New Employee Record Saved! \n\nDo you want to add another Employee?  | first name [Ann] date [07/04/1974] basis other",
        "Do you want to create a Profile Datasheet for this employee?  | first name [] date [__/__/____] basis Hour"}));
    QVERIFY(!Gone(QPointer<QWidget>(window.data())));
    QCOMPARE(FocusName(window), QStringLiteral("txtBox0"));
    QVERIFY(window->Editor()->txtBox14->toPlainText().isEmpty());

    // Yes to the datasheet shows the new employee's sheet.
    Reports::ReportWindow *sheet = EmployeeSheet();
    QVERIFY(sheet);
    // The boxes were empty when the offer was accepted, so this shows that the sheet opened for
    // the right employee. The rate is printed with two decimals although it is stored as 12.5.
    QCOMPARE(sheet->Document().TextsOf(QStringLiteral("txtEmpID")), QStringList{QStringLiteral("E-1")});
    QCOMPARE(sheet->Document().TextsOf(QStringLiteral("txtPayRate")), QStringList{QStringLiteral("12.50")});
}

void TestEmployees::addAnotherNoOffersDatasheetAndCloses()
{
    QPointer<QWidget> window = new frmAddEmployee;
    Show(window);
    Fill(static_cast<frmAddEmployee *>(window.data())->Editor(), Complete(QStringLiteral("07041974")));
    m_messages->Answer({MsgAnswer::No, MsgAnswer::Yes});
    QTest::mouseClick(static_cast<frmAddEmployee *>(window.data())->cmdSave, Qt::LeftButton);
    QCOMPARE(Described(*m_messages), (QStringList{SavedAnother, DatasheetOffer}));
    QVERIFY(Gone(window));
    // The sheet has to outlive the window that offered it: the window is already gone at this
    // point.
    QVERIFY(EmployeeSheet());
    QCOMPARE(EmployeeSheet()->Document().TextsOf(QStringLiteral("txtFName")), QStringList{QStringLiteral("Ann")});
}

void TestEmployees::addRefusedKeepsInput()
{
    auto *window = new frmAddEmployee;
    Show(window);
    // Set after the window has opened, so that only the write is refused. No answers are queued,
    // since a failed save shows one message and neither asks for another employee nor offers a
    // datasheet.
    QVERIFY(Refuse("INSERT"));
    Fill(window->Editor(), Complete(QStringLiteral("07041974")));
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);

    QCOMPARE(Described(*m_messages), QStringList{Error(QStringLiteral("Employee Record was NOT Saved! "))});
    CheckStoreFailureExplained(m_messages->Last(), QStringLiteral("frmAddEmployee"));
    QVERIFY(StoredIds().isEmpty());
    // The owner can try again with everything still there.
    QCOMPARE(window->Editor()->txtBox[0]->text(), QStringLiteral("Ann"));
    // Still in lower case: the change to capitals is made for the record and not written back into
    // the box.
    QCOMPARE(window->Editor()->txtBox[6]->text(), QStringLiteral("la"));
    QCOMPARE(window->Editor()->DateBox()->displayText(), QStringLiteral("07/04/1974"));
    // The clicked option stays as well. A window that cleared itself would show the first one
    // again.
    QVERIFY(window->Editor()->optBox[2]->isChecked());
    QCOMPARE(window->Editor()->txtBox14->toPlainText(), QStringLiteral("Mows on Tuesdays"));
}

// ---- updating and deleting --------------------------------------------------------------

void TestEmployees::updateListShowsEveryColumn()
{
    QVERIFY(AddStored(QStringLiteral("E-1"), QStringLiteral("Ann"), QStringLiteral("Lee"), 12.5, QStringLiteral("Hour"),
                      QDate(1974, 7, 4)));
    QVERIFY(AddStored(QStringLiteral("E-2"), QStringLiteral("Bo"), QStringLiteral("Ray"), 1234.5, QStringLiteral("Week"),
                      QDate(1984, 2, 8)));
    // A row written elsewhere with most fields empty (null).
    QVERIFY(ExecSql(modGlobal::DatabaseFile(),
                    QStringLiteral("INSERT INTO tblEmployees (EmpID, FName, LName) VALUES ('E-10', 'Cy', 'Nil')")));

    modGlobal::BusinessName = QStringLiteral("Green Acres Lawn");
    auto *window = ShownUpdate();
    QCOMPARE(m_messages->Count(), 0);
    QCOMPARE(window->windowTitle(), WithVersion("Turfwise  -  {version}  Update Employee Records"));
    QCOMPARE(window->lblHeader->text(), QStringLiteral("Green Acres Lawn"));
    // The label is hidden but not idle: it holds the identifier of the chosen employee, which
    // other tests read to see whether there is a selection.
    QVERIFY(window->lblID->isHidden());
    QCOMPARE(window->Editor()->txtBox[13]->maxLength(), Format::AmountTextLength());

    KeyedList *list = window->lvEmployees;
    QCOMPARE(HeadingsOf(list),
             (QStringList{"Emp ID", "First Name", "Mid Name", "Last Name", "Address", "Address", "City",
                          "State / Prov", "Postal Code", "Home Phone", "Cell Phone", "SSN", "DOB", "Contact",
                          "Contact Phone", "Pay Rate", "PayType", "Notes"}));
    // Sorted as text E-10 would come between E-1 and E-2, so this order fails a plain text sort.
    const QStringList order = {"E-1", "E-2", "E-10"};
    QCOMPARE(KeysOf(list), order);
    QCOMPARE(CellsOf(list, list->FindKey(QStringLiteral("E-1"))),
             (QStringList{"E-1", "Ann", "Q", "Lee", "1 Main St", "Unit 2", "Hammond", "LA", "70401", "985-555-0100",
                          "985-555-0101", "111-22-3333", "7/4/1974", "Kim Lee", "985-555-0199", "12.50", "Hour",
                          "Notes of Ann"}));
    // No digit grouping in the pay rate.
    QCOMPARE(CellsOf(list, list->FindKey(QStringLiteral("E-2"))).mid(12, 5),
             (QStringList{"2/8/1984", "Kim Ray", "985-555-0199", "1234.50", "Week"}));
    // Eighteen empty cells, one for each heading, of which three are then filled. The null date
    // and pay rate thus have to show as empty cells and not as some default date or 0.00.
    QStringList nullRow(18);
    nullRow[0] = QStringLiteral("E-10");
    nullRow[1] = QStringLiteral("Cy");
    nullRow[3] = QStringLiteral("Nil");
    QCOMPARE(CellsOf(list, list->FindKey(QStringLiteral("E-10"))), nullRow);

    // A heading click leaves the order as it is (sorted by last name it would change).
    ClickHeader(list, 3);
    // By last name the rows would be Lee, Nil, Ray, which is E-1, E-10, E-2, so a sort set off by
    // the click would be seen.
    QCOMPARE(KeysOf(list), order);
}

void TestEmployees::updateEmptyStoreStaysOpen()
{
    QPointer<QWidget> window = TaskWindows::CreateUpdateEmployee();
    QVERIFY(window);
    Show(window);
    // The warning is the only message, and showing the window does not repeat it. The window is
    // made and stays usable although there is nothing to choose from.
    QCOMPARE(Described(*m_messages), QStringList{Warning(QStringLiteral("No Employee records were found! "))});
    QCOMPARE(static_cast<frmUpdateEmployee *>(window.data())->lvEmployees->topLevelItemCount(), 0);
    QVERIFY(!Gone(window));
}

void TestEmployees::updateSelectionAndUnchangedSave()
{
    QVERIFY(AddStored(QStringLiteral("E-1"), QStringLiteral("Ann"), QStringLiteral("Lee")));
    QVERIFY(AddStored(QStringLiteral("E-2"), QStringLiteral("Bo"), QStringLiteral("Ray"), 7, QStringLiteral("Job"),
                      QDate(1990, 12, 31)));
    // The whole row as the store reads it, for comparison after the save. Any field that doesn't
    // survive the way into the boxes and back, such as the date or the rate, makes the two differ.
    const Row before = StoredEmployee(QStringLiteral("E-2"));

    QPointer<QWidget> guard = ShownUpdate();
    auto *window = static_cast<frmUpdateEmployee *>(guard.data());
    ClickRow(window->lvEmployees, QStringLiteral("E-2"));
    QCOMPARE(window->lblID->text(), QStringLiteral("E-2"));
    // The fourteen line edits in index order, with the date and the notes checked apart. The rate
    // stored as 7 appears as "7.00".
    const QStringList boxes = {"Bo", "Q", "Ray", "1 Main St", "Unit 2", "Hammond", "LA", "70401", "985-555-0100",
                               "985-555-0101", "111-22-3333", "Kim Ray", "985-555-0199", "7.00"};
    for (int i = 0; i < 14; ++i)
        QCOMPARE(window->Editor()->txtBox[size_t(i)]->text(), boxes.at(i));
    QCOMPARE(window->Editor()->DateBox()->text(), QStringLiteral("12/31/1990"));
    QCOMPARE(window->Editor()->txtBox14->toPlainText(), QStringLiteral("Notes of Bo"));
    QVERIFY(window->Editor()->optBox[1]->isChecked());
    QCOMPARE(FocusName(window), QStringLiteral("txtBox0"));
    QCOMPARE(window->Editor()->txtBox[0]->selectedText(), QStringLiteral("Bo"));

    // Saved without a change, the record stays as it was.
    m_messages->Answer({MsgAnswer::No, MsgAnswer::No});
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    QCOMPARE(Described(*m_messages), (QStringList{UpdatedAnother, DatasheetOffer}));
    QVERIFY(Gone(guard));
    QCOMPARE(StoredEmployee(QStringLiteral("E-2")), before);
}

// Changes five boxes, the date and the basis of one of two employees, then follows the change to
// the four places where it has to arrive: the stored record, the cleared window, the list and the
// datasheet.
void TestEmployees::updateSavesChanges()
{
    QVERIFY(AddStored(QStringLiteral("E-1"), QStringLiteral("Ann"), QStringLiteral("Lee")));
    QVERIFY(AddStored(QStringLiteral("E-2"), QStringLiteral("Bo"), QStringLiteral("Ray")));

    auto *window = ShownUpdate();
    ClickRow(window->lvEmployees, QStringLiteral("E-1"));
    // The blanks around the name have to go before it is stored and before the full name is
    // rebuilt, so that it reads "Ann Moss" with a single blank.
    TypeInto(window->Editor()->txtBox[2], QStringLiteral("  Moss "));
    TypeInto(window->Editor()->txtBox[6], QStringLiteral("tx"));
    TypeInto(window->Editor()->txtBox[7], QStringLiteral("ab1 2cd"));
    TypeInto(window->Editor()->txtBox[13], QStringLiteral("7"));
    TypeInto(window->Editor()->DateBox(), QStringLiteral("2/8/1984"));
    QTest::mouseClick(window->Editor()->optBox[2], Qt::LeftButton);
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::Yes});
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    QCOMPARE(Described(*m_messages), (QStringList{UpdatedAnother, DatasheetOffer}));

    const Row row = StoredEmployee(QStringLiteral("E-1"));
    QCOMPARE(row.value(QStringLiteral("LName")).toString(), QStringLiteral("Moss"));
    QCOMPARE(row.value(QStringLiteral("FullName")).toString(), QStringLiteral("Ann Moss"));
    QCOMPARE(row.value(QStringLiteral("State")).toString(), QStringLiteral("TX"));
    QCOMPARE(row.value(QStringLiteral("Zip")).toString(), QStringLiteral("AB1 2CD"));
    QCOMPARE(row.value(QStringLiteral("PayRate")).toDouble(), 7.0);
    QCOMPARE(row.value(QStringLiteral("PayType")).toString(), QStringLiteral("Week"));
    QCOMPARE(row.value(QStringLiteral("DOB")).toDate(), QDate(1984, 2, 8));
    // The second employee shows that the update touched only the chosen record.
    QCOMPARE(StoredEmployee(QStringLiteral("E-2")).value(QStringLiteral("LName")).toString(), QStringLiteral("Ray"));

    // Yes: cleared, nothing selected, the list shows the change, and the sheet is open.
    QVERIFY(window->isVisible());
    QVERIFY(window->lblID->text().isEmpty());
    QVERIFY(window->Editor()->txtBox[0]->text().isEmpty());
    // The date box of this window has no mask, so cleared means really empty. In the add window
    // the same state reads "__/__/____".
    QVERIFY(window->Editor()->DateBox()->text().isEmpty());
    QVERIFY(window->Editor()->optBox[0]->isChecked());
    // After clearing, the focus goes to the list, because the next step here is to choose an
    // employee. The add window goes to the first name instead.
    QCOMPARE(FocusName(window), QStringLiteral("lvEmployees"));
    QCOMPARE(window->lvEmployees->FindKey(QStringLiteral("E-1"))->text(3), QStringLiteral("Moss"));
    QVERIFY(EmployeeSheet());
    QCOMPARE(EmployeeSheet()->Document().TextsOf(QStringLiteral("txtLName")), QStringList{QStringLiteral("Moss")});
}

void TestEmployees::updateUnknownPayBasisShowsNone()
{
    QVERIFY(AddStored(QStringLiteral("E-1"), QStringLiteral("Bo"), QStringLiteral("Ray"), 7, QStringLiteral("Week")));
    // "hour" in lower case is not one of the three stored forms, so it must not select the "Hour"
    // option. The third employee has an empty basis for the same purpose.
    QVERIFY(AddStored(QStringLiteral("E-2"), QStringLiteral("Ann"), QStringLiteral("Lee"), 9, QStringLiteral("hour")));
    QVERIFY(AddStored(QStringLiteral("E-3"), QStringLiteral("Cy"), QStringLiteral("Nil"), 0, QString()));
    const Row full = StoredEmployee(QStringLiteral("E-1"));
    const Row odd = StoredEmployee(QStringLiteral("E-2"));
    QPointer<QWidget> guard = ShownUpdate();
    auto *window = static_cast<frmUpdateEmployee *>(guard.data());

    // The full record, then one whose basis is none of the three: nothing stays chosen.
    ClickRow(window->lvEmployees, QStringLiteral("E-1"));
    // The first record puts a choice in place. Without it, a window that left the options alone on
    // an unknown basis would pass unnoticed.
    QVERIFY(window->Editor()->optBox[2]->isChecked());
    ClickRow(window->lvEmployees, QStringLiteral("E-2"));
    QCOMPARE(window->Editor()->txtBox[0]->text(), QStringLiteral("Ann"));
    for (QRadioButton *option : window->Editor()->optBox)
        QVERIFY(!option->isChecked());

    // Saved unchanged, both rows read back as they were.
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    // With no option chosen, the save has to keep the stored "hour" instead of replacing it with
    // an empty or default basis. The whole row is compared, so nothing else may change either.
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    QCOMPARE(Described(*m_messages), (QStringList{UpdatedAnother, DatasheetOffer}));
    QCOMPARE(StoredEmployee(QStringLiteral("E-2")), odd);
    QCOMPARE(StoredEmployee(QStringLiteral("E-1")), full);
    // Cleared after Yes: "Hour" again.
    QVERIFY(window->Editor()->optBox[0]->isChecked());

    // An empty basis shows none too; a chosen option is what is stored.
    ClickRow(window->lvEmployees, QStringLiteral("E-1"));
    // Going through E-1 again chooses "Week" first, so the empty basis of E-3 has to take a choice
    // away as well.
    ClickRow(window->lvEmployees, QStringLiteral("E-3"));
    for (QRadioButton *option : window->Editor()->optBox)
        QVERIFY(!option->isChecked());
    // A click on an option ends the special case: from then on the chosen basis is what gets
    // stored, in place of the empty one.
    QTest::mouseClick(window->Editor()->optBox[1], Qt::LeftButton);
    m_messages->Answer({MsgAnswer::No, MsgAnswer::No});
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    QCOMPARE(StoredEmployee(QStringLiteral("E-3")).value(QStringLiteral("PayType")).toString(), QStringLiteral("Job"));
    QVERIFY(Gone(guard));
}

// Amounts of nine digits and two decimals need more places than a default number format gives,
// which would turn 123456.78 into 123457. Each row states the full text the box has to show.
void TestEmployees::largePayRatesSavedUnchanged_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("shown");
    QTest::newRow("hundred thousands") << 123456.78 << "123456.78";
    QTest::newRow("millions") << 1234567.89 << "1234567.89";
    QTest::newRow("hundreds of millions") << 123456789.12 << "123456789.12";
    QTest::newRow("largest") << 999999999.99 << "999999999.99";
}

void TestEmployees::largePayRatesSavedUnchanged()
{
    QFETCH(double, rate);
    QFETCH(QString, shown);
    QVERIFY(AddStored(QStringLiteral("E-1"), QStringLiteral("Ann"), QStringLiteral("Lee"), rate, QStringLiteral("Job")));
    auto *window = ShownUpdate();
    ClickRow(window->lvEmployees, QStringLiteral("E-1"));
    QCOMPARE(window->Editor()->txtBox[13]->text(), shown);
    // Another field is changed so that the record is really written with a difference, and the
    // rate takes the way through its box without being touched.
    TypeInto(window->Editor()->txtBox[9], QStringLiteral("225-555-0000"));
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    QCOMPARE(Described(*m_messages), (QStringList{UpdatedAnother, DatasheetOffer}));
    const Row row = StoredEmployee(QStringLiteral("E-1"));
    QCOMPARE(row.value(QStringLiteral("Phone2")).toString(), QStringLiteral("225-555-0000"));
    // QCOMPARE allows doubles a relative difference of about one part in 10^12. Even for the
    // largest rate that is about a tenth of a cent, so a lost cent still fails.
    QCOMPARE(row.value(QStringLiteral("PayRate")).toDouble(), rate);
}

void TestEmployees::updateWithoutSelection_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("save") << "cmdSave";
    QTest::newRow("delete") << "cmdDelete";
}

// Both buttons need a selection made in the list. The message comes alone: Save does not run its
// checks on the typed fields first, and Delete does not ask its question.
void TestEmployees::updateWithoutSelection()
{
    QFETCH(QString, button);
    QVERIFY(AddStored(QStringLiteral("E-1"), QStringLiteral("Ann"), QStringLiteral("Lee")));
    auto *window = ShownUpdate();
    // Typing alone selects nothing.
    TypeInto(window->Editor()->txtBox[2], QStringLiteral("Moss"));
    QTest::mouseClick(window->findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(Described(*m_messages), QStringList{Error(QStringLiteral("No record selected! "))});
    QCOMPARE(StoredIds(), QStringList{QStringLiteral("E-1")});
    QCOMPARE(StoredEmployee(QStringLiteral("E-1")).value(QStringLiteral("LName")).toString(), QStringLiteral("Lee"));
}

void TestEmployees::updateChecksInOrder()
{
    QVERIFY(AddStored(QStringLiteral("E-1"), QStringLiteral("Ann"), QStringLiteral("Lee")));
    auto *window = ShownUpdate();
    ClickRow(window->lvEmployees, QStringLiteral("E-1"));
    // Empties the optional boxes too, so that the walk proves they are not asked for. The date
    // then gets text no mask stops, and the rate its bad value, after the loop that would have
    // wiped it.
    for (QLineEdit *box : window->Editor()->txtBox)
        TypeInto(box, QString());
    TypeInto(window->Editor()->DateBox(), QStringLiteral("not a date"));
    TypeInto(window->Editor()->txtBox[13], QStringLiteral("7.5x"));
    WalkChecks(window, *m_messages, false);
    // Ten refused saves must have left the stored record alone, although the first name was empty
    // in the window during the first of them.
    QCOMPARE(StoredEmployee(QStringLiteral("E-1")).value(QStringLiteral("FName")).toString(), QStringLiteral("Ann"));

    m_messages->Clear();
    m_messages->Answer({MsgAnswer::No, MsgAnswer::No});
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    QCOMPARE(Described(*m_messages), (QStringList{UpdatedAnother, DatasheetOffer}));
    QCOMPARE(StoredEmployee(QStringLiteral("E-1")).value(QStringLiteral("DOB")).toDate(), QDate(1984, 2, 8));
    QCOMPARE(StoredEmployee(QStringLiteral("E-1")).value(QStringLiteral("PayRate")).toDouble(), 7.5);
}

void TestEmployees::updateRefusedKeepsInput()
{
    QVERIFY(AddStored(QStringLiteral("E-1"), QStringLiteral("Ann"), QStringLiteral("Lee")));
    auto *window = ShownUpdate();
    ClickRow(window->lvEmployees, QStringLiteral("E-1"));
    // The record is chosen before updates are refused, so the failure comes from the save and not
    // from loading.
    QVERIFY(Refuse("UPDATE"));
    TypeInto(window->Editor()->txtBox[2], QStringLiteral("Moss"));
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    QCOMPARE(Described(*m_messages), QStringList{Error(QStringLiteral("Employee Record was NOT Updated! "))});
    CheckStoreFailureExplained(m_messages->Last(), QStringLiteral("frmUpdateEmployee"));
    QCOMPARE(StoredEmployee(QStringLiteral("E-1")).value(QStringLiteral("LName")).toString(), QStringLiteral("Lee"));
    // The selection and the edit stay, ready for another try.
    QCOMPARE(window->lblID->text(), QStringLiteral("E-1"));
    QCOMPARE(window->Editor()->txtBox[2]->text(), QStringLiteral("Moss"));
    // The date is shown as it was loaded, without leading zeros, which shows that the failed save
    // did not reload or reformat it.
    QCOMPARE(window->Editor()->DateBox()->text(), QStringLiteral("7/4/1974"));

    // With the trigger gone, the same Save has to work without choosing the employee again. That
    // is only possible because the identifier and the edit were kept.
    QVERIFY(ExecSql(modGlobal::DatabaseFile(), QStringLiteral("DROP TRIGGER refuseUPDATE")));
    m_messages->Clear();
    m_messages->Answer({MsgAnswer::No, MsgAnswer::No});
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    QCOMPARE(Described(*m_messages), (QStringList{UpdatedAnother, DatasheetOffer}));
    QCOMPARE(StoredEmployee(QStringLiteral("E-1")).value(QStringLiteral("LName")).toString(), QStringLiteral("Moss"));
}

void TestEmployees::deleteEmployee_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("another");
    // The second value has no effect in this row: No to the first question ends the conversation
    // before the second is asked.
    QTest::newRow("kept") << false << false;
    QTest::newRow("delete another") << true << true;
    QTest::newRow("done") << true << false;
}

void TestEmployees::deleteEmployee()
{
    QFETCH(bool, confirm);
    QFETCH(bool, another);
    QVERIFY(AddStored(QStringLiteral("E-1"), QStringLiteral("Ann"), QStringLiteral("Lee")));
    QVERIFY(AddStored(QStringLiteral("E-2"), QStringLiteral("Bo"), QStringLiteral("Ray")));
    QPointer<QWidget> guard = ShownUpdate();
    auto *window = static_cast<frmUpdateEmployee *>(guard.data());
    ClickRow(window->lvEmployees, QStringLiteral("E-1"));
    // The question names the employee as stored, whatever was typed over the name.
    TypeInto(window->Editor()->txtBox[0], QStringLiteral("Typed"));
    // The first answer is for the delete question, the second for "another". When the first is No
    // the second stays unused.
    m_messages->Answer({confirm ? MsgAnswer::Yes : MsgAnswer::No, another ? MsgAnswer::Yes : MsgAnswer::No});
    QTest::mouseClick(window->cmdDelete, Qt::LeftButton);

    if (!confirm) {
        QCOMPARE(Described(*m_messages), QStringList{DeleteQuestion(QStringLiteral("E-1, Ann Lee"))});
        QCOMPARE(StoredIds(), (QStringList{QStringLiteral("E-1"), QStringLiteral("E-2")}));
        QVERIFY(!Gone(guard));
        // Declining leaves the employee chosen, so Save or Delete can be pressed again right away.
        QCOMPARE(window->lblID->text(), QStringLiteral("E-1"));
        return;
    }
    // Asked before, no datasheet after.
    QCOMPARE(Described(*m_messages), (QStringList{DeleteQuestion(QStringLiteral("E-1, Ann Lee")), DeletedAnother}));
    QCOMPARE(StoredIds(), QStringList{QStringLiteral("E-2")});
    if (!another) {
        QVERIFY(Gone(guard));
        return;
    }
    QVERIFY(!Gone(guard));
    // Yes to "another" keeps the window: the list has lost the row, and the hidden identifier is
    // cleared, so a second press of Delete has no employee to act on.
    QCOMPARE(window->lvEmployees->topLevelItemCount(), 1);
    QVERIFY(!window->lvEmployees->FindKey(QStringLiteral("E-1")));
    QVERIFY(window->lblID->text().isEmpty());
    QVERIFY(window->Editor()->txtBox[0]->text().isEmpty());
}

// A refused delete differs from a refused save in two ways: the message is a warning and not an
// error, and the selection and the boxes are cleared. The employee stays in the store and in the
// list.
void TestEmployees::deleteRefusedClears()
{
    QVERIFY(AddStored(QStringLiteral("E-1"), QStringLiteral("Ann"), QStringLiteral("Lee")));
    auto *window = ShownUpdate();
    ClickRow(window->lvEmployees, QStringLiteral("E-1"));
    QVERIFY(Refuse("DELETE"));
    m_messages->Answer(MsgAnswer::Yes);
    QTest::mouseClick(window->cmdDelete, Qt::LeftButton);
    QCOMPARE(Described(*m_messages), (QStringList{DeleteQuestion(QStringLiteral("E-1, Ann Lee")),
                                               Warning(QStringLiteral("Employee Record was NOT Deleted! "))}));
    CheckStoreFailureExplained(m_messages->Last(), QStringLiteral("frmUpdateEmployee"));
    QCOMPARE(StoredIds(), QStringList{QStringLiteral("E-1")});
    QVERIFY(window->lblID->text().isEmpty());
    QVERIFY(window->Editor()->txtBox[0]->text().isEmpty());
    QCOMPARE(window->lvEmployees->topLevelItemCount(), 1);
}

void TestEmployees::factoriesOpenTheWindows()
{
    QVERIFY(AddStored(QStringLiteral("E-1"), QStringLiteral("Ann"), QStringLiteral("Lee")));
    // The windows are never shown or closed, so they don't delete themselves and the unique
    // pointers can own them.
    std::unique_ptr<QWidget> add(TaskWindows::CreateAddEmployee());
    // The list is read through a store made on opening when there is none yet.
    modGlobal::ReleaseStore();
    std::unique_ptr<QWidget> update(TaskWindows::CreateUpdateEmployee());
    QVERIFY(qobject_cast<frmAddEmployee *>(add.get()));
    QVERIFY(qobject_cast<frmUpdateEmployee *>(update.get()));
    // One row, without the window being shown: the factory itself fills the list, and does so
    // after the shared store was released just before.
    QCOMPARE(static_cast<frmUpdateEmployee *>(update.get())->lvEmployees->topLevelItemCount(), 1);
    QVERIFY(add->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(m_messages->Count(), 0);
}

// ---- the keyboard -----------------------------------------------------------------------

void TestEmployees::windowsOpenWithTheFocusInTheirFirstField_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("first");
    QTest::newRow("add: the first name") << false << "txtBox0";
    QTest::newRow("update: the list") << true << "lvEmployees";
}

void TestEmployees::windowsOpenWithTheFocusInTheirFirstField()
{
    QFETCH(bool, update);
    QFETCH(QString, first);
    QVERIFY(AddStored(QStringLiteral("E-1"), QStringLiteral("Ann"), QStringLiteral("Lee")));
    // The cast gives both branches one type. The employee stored above keeps the update window
    // from opening with its warning about an empty table.
    QWidget *window = update ? static_cast<QWidget *>(Opened<frmUpdateEmployee>(&TaskWindows::CreateUpdateEmployee))
                             : Opened<frmAddEmployee>(&TaskWindows::CreateAddEmployee);
    QVERIFY(window);
    QCOMPARE(FocusName(), first);
    // The name alone could belong to a widget of another window, so the focused widget must also
    // lie inside this one.
    QVERIFY(window->isAncestorOf(QApplication::focusWidget()));
}

void TestEmployees::addedWithTheKeyboardAlone()
{
    // Typed from the moment the window opens, Enter from field to field (the date of
    // birth included), an arrow key for the pay basis, Tab to Save and Enter on it.
    QPointer<QWidget> window = Opened<frmAddEmployee>(&TaskWindows::CreateAddEmployee);
    QVERIFY(window);
    // Eleven texts for boxes 0 to 10. The Enter after the last one leads into the date.
    const QStringList upToTheDate = {"Ann", "B", "Lee", "12 Oak Lane", "Apt 4", "Baton Rouge", "la", "k1a 0b1",
                                     "225-555-0101", "225-555-0102", "123-45-6789"};
    // No box is named here: each text goes wherever the focus is. A wrong step would put a text in
    // the wrong field, which the comparison of the stored record at the end brings out.
    for (const QString &text : upToTheDate) {
        Type(text);
        Press(Qt::Key_Return);
    }
    QCOMPARE(FocusName(), QStringLiteral("mskBox"));
    Type(QStringLiteral("07041974"));
    Press(Qt::Key_Return);
    // What is typed next lands in the contact's name, not in the date.
    Type(QStringLiteral("Joe Lee"));
    Press(Qt::Key_Return);
    Type(QStringLiteral("225-555-0199"));
    Press(Qt::Key_Return);
    Type(QStringLiteral("12.50"));
    // Tab and not Enter, because Enter in the pay rate goes straight to the notes and would pass
    // over the pay basis.
    Press(Qt::Key_Tab);
    QCOMPARE(FocusName(), QStringLiteral("optBox0"));
    // The arrow key moves the choice within the group from the first option to the second, so
    // "Job" is stored although no option was clicked.
    Press(Qt::Key_Right);            // Job
    Press(Qt::Key_Return);
    QCOMPARE(FocusName(), QStringLiteral("txtBox14"));
    Type(QStringLiteral("Mows on Tuesdays"));
    // In the notes Tab has to move on to Save and not insert a tab character; the stored notes
    // would show one.
    Press(Qt::Key_Tab);
    QCOMPARE(FocusName(), QStringLiteral("cmdSave"));
    m_messages->Answer({MsgAnswer::No, MsgAnswer::No});
    Press(Qt::Key_Return);

    QCOMPARE(Described(*m_messages), (QStringList{SavedAnother, DatasheetOffer}));
    const Row row = StoredEmployee(QStringLiteral("E-1"));
    const QVector<QPair<QString, QVariant>> expected = {
        {"FName", "Ann"}, {"MName", "B"}, {"LName", "Lee"}, {"Add1", "12 Oak Lane"}, {"Add2", "Apt 4"},
        {"City", "Baton Rouge"}, {"State", "LA"}, {"Zip", "K1A 0B1"}, {"Phone1", "225-555-0101"},
        {"Phone2", "225-555-0102"}, {"SSN", "123-45-6789"}, {"Contact", "Joe Lee"},
        {"ContactPhone", "225-555-0199"}, {"PayType", "Job"}, {"Notes", "Mows on Tuesdays"},
        {"PayRate", 12.5}};
    for (const auto &[column, value] : expected)
        QCOMPARE(row.value(column).toString(), value.toString());
    QCOMPARE(row.value(QStringLiteral("DOB")).toDate(), QDate(1974, 7, 4));
    QVERIFY(Gone(window));
}

void TestEmployees::notesEnterSelectsTheCaretLine_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("caret");       // a position in the notes
    QTest::addColumn<QString>("selected");
    // "Gate code 4411" starts at 17, "Dog in yard" at 32.
    QTest::newRow("first line") << false << "txtBox13" << 3 << "Mows on Tuesdays";
    QTest::newRow("middle line") << false << "txtBox13" << 20 << "Gate code 4411";
    // The third line runs from 32 to 43, so 40 lies inside it; 20 lies inside the second. The row
    // after this one uses 17, the very start of a line, which must not count as the end of the
    // line before.
    QTest::newRow("last line, from the pay basis") << false << "optBox1" << 40 << "Dog in yard";
    QTest::newRow("update, middle line") << true << "txtBox13" << 17 << "Gate code 4411";
}

void TestEmployees::notesEnterSelectsTheCaretLine()
{
    QFETCH(bool, update);
    QFETCH(QString, from);
    QFETCH(int, caret);
    QFETCH(QString, selected);
    const QString notes = QStringLiteral("Mows on Tuesdays\nGate code 4411\nDog in yard");
    QWidget *window = nullptr;
    EmployeeEditor *editor = nullptr;
    if (update) {
        QVERIFY(AddStored(QStringLiteral("E-1"), QStringLiteral("Ann"), QStringLiteral("Lee")));
        auto *updateWindow = Opened<frmUpdateEmployee>(&TaskWindows::CreateUpdateEmployee);
        QVERIFY(updateWindow);
        ClickRow(updateWindow->lvEmployees, QStringLiteral("E-1"));
        window = updateWindow;
        editor = updateWindow->Editor();
    } else {
        auto *addWindow = Opened<frmAddEmployee>(&TaskWindows::CreateAddEmployee);
        QVERIFY(addWindow);
        window = addWindow;
        editor = addWindow->Editor();
    }
    TypeInto(editor->txtBox14, notes);
    // textCursor() returns a copy, so the moved cursor has to be handed back before the caret
    // changes.
    QTextCursor cursor = editor->txtBox14->textCursor();
    cursor.setPosition(caret);
    editor->txtBox14->setTextCursor(cursor);

    Child<QWidget>(window, from)->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Return);
    QCOMPARE(FocusName(), QStringLiteral("txtBox14"));
    // Just the caret's line and not all the notes, which three lines make visible here. The next
    // Enter arrives while that line is selected and would replace it if the box took the key as
    // text.
    QCOMPARE(editor->txtBox14->textCursor().selectedText(), selected);
    // Enter in the notes then changes nothing and goes nowhere.
    Press(Qt::Key_Return);
    QCOMPARE(FocusName(), QStringLiteral("txtBox14"));
    QCOMPARE(editor->txtBox14->toPlainText(), notes);
}

void TestEmployees::tabFollowsTheLayout_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("basis");   // the pay basis chosen first
    QTest::addColumn<QStringList>("order");
    // The left column down, then the right one: the social security number, the date of
    // birth, the contact, the pay rate with its basis as one stop, the notes; then the
    // buttons from left to right, and round to the first field again.
    const auto fields = [](const QString &dateBox, const QString &basis) {
        // Makes the seventeen stops both windows share: eleven boxes, the date, three boxes, the
        // one option that is chosen, and the notes. The date box and the option differ between the
        // rows.
        QStringList names;
        for (int i = 0; i <= 10; ++i)
            names << QStringLiteral("txtBox%1").arg(i);
        return names + QStringList{dateBox, "txtBox11", "txtBox12", "txtBox13", basis, "txtBox14"};
    };
    QTest::newRow("add") << false << "optBox0"
                         << fields("mskBox", "optBox0") + QStringList{"cmdSave", "cmdClear", "cmdExit", "txtBox0"};
    QTest::newRow("add, Week chosen") << false << "optBox2"
                                      << fields("mskBox", "optBox2")
                                             + QStringList{"cmdSave", "cmdClear", "cmdExit", "txtBox0"};
    QTest::newRow("update") << true << "optBox0"
                            << QStringList{"lvEmployees"} + fields("txtBox15", "optBox0")
                                   + QStringList{"cmdSave", "cmdDelete", "cmdClear", "cmdExit", "lvEmployees"};
}

void TestEmployees::tabFollowsTheLayout()
{
    QFETCH(bool, update);
    QFETCH(QString, basis);
    QFETCH(QStringList, order);
    QWidget *window = update ? static_cast<QWidget *>(Opened<frmUpdateEmployee>(&TaskWindows::CreateUpdateEmployee))
                             : Opened<frmAddEmployee>(&TaskWindows::CreateAddEmployee);
    QVERIFY(window);
    // Chosen before the walk, because Tab stops at the chosen option of a group and passes over
    // the others.
    Child<QRadioButton>(window, basis)->setChecked(true);

    // The order names the start too, so one key press fewer is needed than it has names: 20 for
    // the 21 names when adding. The last name equals the first, which proves the round is closed.
    QCOMPARE(FocusWalk(Qt::Key_Tab, order.size() - 1), order);

    // Shift+Tab walks the same way back.
    QStringList back = FocusWalk(Qt::Key_Backtab, order.size() - 1);
    // The walk back starts at the first field, where the walk forward ended, and meets the stops
    // in the opposite order. Reversed, it has to equal the same list.
    std::reverse(back.begin(), back.end());
    QCOMPARE(back, order);
}

// The opposite of Enter, which selects the text of the field it reaches. Tab, Shift+Tab and a
// click must leave it unselected, so that the next key doesn't replace it.
void TestEmployees::enteringABoxWithTabOrClickSelectsNothing_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("how");
    QTest::newRow("tab") << false << "txtBox1" << "tab";
    QTest::newRow("back tab") << false << "txtBox1" << "backtab";
    QTest::newRow("click") << false << "txtBox1" << "click";
    QTest::newRow("update: tab into the date") << true << "txtBox15" << "tab";
    QTest::newRow("update: tab into the pay rate") << true << "txtBox13" << "tab";
}

void TestEmployees::enteringABoxWithTabOrClickSelectsNothing()
{
    QFETCH(bool, update);
    QFETCH(QString, box);
    QFETCH(QString, how);
    QWidget *window = nullptr;
    if (update) {
        QVERIFY(AddStored(QStringLiteral("E-1"), QStringLiteral("Ann"), QStringLiteral("Lee")));
        auto *updateWindow = Opened<frmUpdateEmployee>(&TaskWindows::CreateUpdateEmployee);
        QVERIFY(updateWindow);
        ClickRow(updateWindow->lvEmployees, QStringLiteral("E-1"));
        window = updateWindow;
    } else {
        auto *addWindow = Opened<frmAddEmployee>(&TaskWindows::CreateAddEmployee);
        QVERIFY(addWindow);
        Fill(addWindow->Editor(), Complete(QStringLiteral("07041974")));
        window = addWindow;
    }
    auto *target = Child<QLineEdit>(window, box);
    // An empty box would have nothing to select and pass without proving anything.
    QVERIFY(target && !target->text().isEmpty());
    if (how == QLatin1String("click")) {
        QTest::mouseClick(target, Qt::LeftButton);
    } else {
        // The neighbour in the focus chain gets the focus first, so that a single key press enters
        // the box. For Shift+Tab the neighbour on the other side takes over below.
        target->previousInFocusChain()->setFocus();
        if (how == QLatin1String("tab")) {
            Press(Qt::Key_Tab);
        } else {
            target->nextInFocusChain()->setFocus();
            Press(Qt::Key_Backtab);
        }
    }
    QCOMPARE(QApplication::focusWidget(), target);
    QCOMPARE(target->selectedText(), QString());
}

void TestEmployees::refusedDateStaysSelectedWhenTheWindowComesBack()
{
    // The refusal's box takes the front from the window (here another window does); the
    // date is selected for the owner to type over, and stays so when the window is back.
    QVERIFY(AddStored(QStringLiteral("E-1"), QStringLiteral("Ann"), QStringLiteral("Lee")));
    auto *window = Opened<frmUpdateEmployee>(&TaskWindows::CreateUpdateEmployee);
    QVERIFY(window);
    ClickRow(window->lvEmployees, QStringLiteral("E-1"));
    TypeInto(window->Editor()->DateBox(), QStringLiteral("soon"));
    // A plain widget on the stack, destroyed when the test ends. It is no task window, so cleanup
    // would not delete it a second time.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // The click is sent straight to the button, so it arrives although another window is active.
    // The refusal then sets focus and selection in a window that is not in front.
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    QCOMPARE(m_messages->Count(), 1);

    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(QApplication::focusWidget(), window->Editor()->DateBox());
    // Coming back must count neither as entering the box by Tab, which selects nothing, nor as a
    // fresh start that moves the focus to the list.
    QCOMPARE(window->Editor()->DateBox()->selectedText(), QStringLiteral("soon"));
}

void TestEmployees::focusedButtonsPressOnEnterAndSpace_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    // Qt has a key code of its own for Enter on the keypad, so a button that handles only
    // Key_Return would miss it.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestEmployees::focusedButtonsPressOnEnterAndSpace()
{
    QFETCH(int, key);
    QVERIFY(AddStored(QStringLiteral("E-1"), QStringLiteral("Ann"), QStringLiteral("Lee")));

    auto *add = Opened<frmAddEmployee>(&TaskWindows::CreateAddEmployee);
    QVERIFY(add);
    const QPointer<QWidget> addGuard = add;
    Fill(add->Editor(), Complete(QStringLiteral("07041974")));
    // Clear in the add window empties the boxes and puts the focus back on the first name. No
    // message is scripted, as it asks nothing.
    add->cmdClear->setFocus(Qt::TabFocusReason);
    Press(Qt::Key(key));
    QCOMPARE(add->Editor()->txtBox[0]->text(), QString());
    QCOMPARE(FocusName(), QStringLiteral("txtBox0"));

    auto *update = Opened<frmUpdateEmployee>(&TaskWindows::CreateUpdateEmployee);
    QVERIFY(update);
    const QPointer<QWidget> updateGuard = update;
    ClickRow(update->lvEmployees, QStringLiteral("E-1"));
    // Delete asks first; No keeps the employee.
    update->cmdDelete->setFocus(Qt::TabFocusReason);
    m_messages->Answer(MsgAnswer::No);
    Press(Qt::Key(key));
    QCOMPARE(Described(*m_messages), QStringList{DeleteQuestion(QStringLiteral("E-1, Ann Lee"))});
    QCOMPARE(StoredIds(), QStringList{QStringLiteral("E-1")});
    // Save stores the change.
    TypeInto(update->Editor()->txtBox[2], QStringLiteral("Moss"));
    update->cmdSave->setFocus(Qt::TabFocusReason);
    // Drops the delete question shown above, so that the next comparison sees the save's
    // conversation only.
    m_messages->Clear();
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    Press(Qt::Key(key));
    QCOMPARE(Described(*m_messages), (QStringList{UpdatedAnother, DatasheetOffer}));
    QCOMPARE(StoredEmployee(QStringLiteral("E-1")).value(QStringLiteral("LName")).toString(), QStringLiteral("Moss"));

    // Exit closes its own window without a question. The add window has been open all the while
    // and has to stay open.
    update->cmdExit->setFocus(Qt::TabFocusReason);
    Press(Qt::Key(key));
    QVERIFY(Gone(updateGuard));
    QVERIFY(!Gone(addGuard));
}

void TestEmployees::storedNotesBeyondTheLimitStayWhole()
{
    // Notes longer than the box takes, written by an earlier program: shown whole, saved
    // whole; only what is typed beyond the limit is dropped.
    const QString longNotes = QString(200, QLatin1Char('a')) + QString(100, QLatin1Char('b'));
    QVERIFY(AddStored(QStringLiteral("E-1"), QStringLiteral("Ann"), QStringLiteral("Lee")));
    // Written past the store, since the notes from AddStored are short. Of the 300 characters the
    // first 254 would be 200 a's and 54 b's, so a text cut at the limit can't equal the expected
    // one.
    QVERIFY(ExecSql(modGlobal::DatabaseFile(),
                    QStringLiteral("UPDATE tblEmployees SET Notes = '%1' WHERE EmpID = 'E-1'").arg(longNotes)));
    auto *window = Opened<frmUpdateEmployee>(&TaskWindows::CreateUpdateEmployee);
    QVERIFY(window);
    ClickRow(window->lvEmployees, QStringLiteral("E-1"));
    QPlainTextEdit *notes = window->Editor()->txtBox14;
    QCOMPARE(notes->toPlainText(), longNotes);
    notes->setFocus();
    // The caret goes to the end so that the two typed letters would be appended. They are dropped,
    // and the excess that was already there is not cut off by the attempt.
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, QStringLiteral("cc"));
    QCOMPARE(notes->toPlainText(), longNotes);
    m_messages->Answer({MsgAnswer::No, MsgAnswer::No});
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    QCOMPARE(StoredEmployee(QStringLiteral("E-1")).value(QStringLiteral("Notes")).toString(), longNotes);
}

// The moc file included below is needed because the class with Q_OBJECT is defined in this source
// file and not in a header.
TURFWISE_TEST_MAIN(TestEmployees)
#include "tst_employees.moc"
