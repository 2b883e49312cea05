/*
 * Drives the add, update and delete customer windows with key presses and mouse clicks, then
 * checks their messages, their focus and the rows left in tblMain. A test first builds an Env,
 * which supplies the store, the message answers and the clock, then stores accounts with
 * StoreAccount and only then opens a window, because the list windows read their rows while
 * loading. Answers to message boxes are queued before the click or key press that raises them.
 * Results are read back with StoredAccounts, which opens its own store on the database file. Env
 * is declared before the window so that it outlives it.
 */
#include <QtTest>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextEdit>

#include <functional>
#include <memory>

#include "app/conventions/AppIdentity.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/TaskWindows.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "forms/customers/AccountWindow.h"
#include "forms/customers/CaptionStyle.h"
#include "forms/customers/frmAddCustomer.h"
#include "forms/customers/frmDeleteLawn.h"
#include "forms/customers/frmUpdateCustomer.h"
#include "reports/ReportWindow.h"
#include "reports/Reports.h"
#include "store/RecordStore.h"
#include "store/VisitBook.h"
#include "support/TestInstall.h"
#include "support/WidgetDriving.h"

namespace {

// The date the pinned clock gives. A new account's start date, the date box after Clear and the
// month a blank date's calendar opens on are compared with it, so these tests do not depend on the
// day they run.
const QDate Today(2026, 6, 15);
// The three looks of a caption: Designed until its field is first used, Focused while the field
// has the focus or a service box is ticked, Plain afterwards. Designed and Focused go with bold
// text; Plain is bold only for the two headings, Services and Notes.
const QColor Designed(0, 0, 192);
const QColor Focused(0, 0, 255);
const QColor Plain(0, 0, 0);

const QString Turfwise = QStringLiteral("Turfwise");
// The message texts are compared whole, so the blank at the end and the empty line in the middle
// of some of them are part of what is expected.
const QString DatasheetQuestion = QStringLiteral("Do you want to create a Profile Datasheet for this customer? ");
const QString SavedText = QStringLiteral("New Customer Account Record Saved! \n\nDo you want to add another Account? ");
const QString UpdatedText = QStringLiteral("Customer Account Record Updated! \n\nDo you want to edit another Account? ");
const QString DeletedText = QStringLiteral("Customer Account Record Deleted! \n\nDo you want to delete another Account? ");
const QString NoRecords = QStringLiteral("No Customer records were found! ");
const QString NoSelection = QStringLiteral("No record selected! ");

// The columns of tblMain in the order of AccountFields 0 to 27.
const QStringList AccountColumns = {
    "LawnID", "LName", "FName", "Company", "Address", "City", "State", "Zip", "Phone1",
    "Mow", "Edge", "Mulch", "Rake", "Vacuum", "Spray", "Fertilize", "Blow", "Water", "Seed",
    "Weed", "Beds", "Aerate", "Other", "LawnName", "Notes", "Schedule", "AssignedTo", "StartTime"};

// A temporary installation with two employees, scripted message boxes and a pinned clock.
struct Env {
    // Members are destroyed in reverse order, after the destructor's body has run. The
    // installation therefore goes last, when the clock, the scripted messages and the reports no
    // longer need it.
    TestInstall install;
    ScriptedMessages messages;
    // Nine in the morning of Today; code that asks this clock for the date gets 15 June 2026.
    InstantClock clock{QDateTime(Today, QTime(9, 0))};

    // Passing false leaves the employee table empty, which leaves the Assigned To list without a
    // choice. The business name is a global, so it is set again for each Env; the windows show it
    // in their header label.
    explicit Env(bool withEmployees = true)
    {
        modGlobal::BusinessName = QStringLiteral("Greenline Lawns");
        if (withEmployees) {
            AddEmployee(QStringLiteral("E-1"), QStringLiteral("Dale"), QStringLiteral("Hurst"));
            AddEmployee(QStringLiteral("E-2"), QStringLiteral("Rosa"), QStringLiteral("Vance"));
        }
    }
    // Report windows can outlive the window that opened them, so they are released here, while the
    // installation and its store still exist. It also means that a profile sheet found by a test
    // was opened by that same test.
    ~Env() { Reports::ReleaseAll(); }

    // Adds one hourly employee. The windows list employees by the joined name, so "Dale" and
    // "Hurst" appear as "Dale Hurst" in the Assigned To box. The first employee added is the one a
    // new account starts with.
    void AddEmployee(const QString &id, const QString &first, const QString &last)
    {
        EmployeeFields f;
        // Blanks the whole record first, so that only the fields named below carry a value.
        f.fill(QString());
        f[Emp::EmpID] = id;
        f[Emp::FName] = first;
        f[Emp::LName] = last;
        f[Emp::FullName] = first + QLatin1Char(' ') + last;
        f[Emp::PayType] = QStringLiteral("Hour");
        // A failed QVERIFY returns from this function only. The failure is recorded, but the
        // calling constructor and the test go on.
        QVERIFY(install.Store().AddEmployee(f, 12.5, QDate(1980, 3, 5)));
    }
};

// An account written straight through the store, for the list windows.
struct Account {
    // Tests fill this struct by position, as in {"C-1", "Ada", "Moss", {}}, so the order of the
    // fields matters: a new field belongs at the end, with a default, or the existing initialisers
    // would shift.
    QString id;
    QString first;
    QString last;
    QString company;          // empty: the account name, as the windows store it
    QString state = QStringLiteral("LA");
    QString zip = QStringLiteral("70726");
    // The list and the update window's fee box show this default as "40.00".
    double fee = 40;
    // Names of service columns, spelled as in AccountColumns. Those listed are stored as YES and
    // the other services as NO; a name that is not a service column has no effect.
    QStringList yes = {QStringLiteral("Mow")};
};

// Writes a complete account without going through a window, so nothing is trimmed or put into
// upper case on the way: a state given as "la" is stored as "la". Schedule, assigned employee and
// start time differ from what an empty editor shows (Weekly, the first employee, no time), so a
// test can tell a loaded account from the defaults.
void StoreAccount(const Account &a)
{
    AccountFields f;
    f.fill(QString());
    f[Acct::LawnID] = a.id;
    f[Acct::LName] = a.last;
    f[Acct::FName] = a.first;
    f[Acct::LawnName] = a.first + QLatin1Char(' ') + a.last;
    // The same rule the windows follow when the company box is left empty: "Ada" and "Moss" with
    // no company give the company "Ada Moss".
    f[Acct::Company] = a.company.isEmpty() ? f[Acct::LawnName] : a.company;
    f[Acct::Address] = QStringLiteral("4 Elm Street");
    f[Acct::City] = QStringLiteral("Denham Springs");
    f[Acct::State] = a.state;
    f[Acct::Zip] = a.zip;
    f[Acct::Phone1] = QStringLiteral("225-555-0101");
    // One index serves both the record and AccountColumns, so the two must keep the same order.
    // Mow stands at position 9 and Other at 22, which makes fourteen services.
    for (int i = Acct::Mow; i <= Acct::Other; ++i)
        f[i] = a.yes.contains(AccountColumns[i]) ? QStringLiteral("YES") : QStringLiteral("NO");
    f[Acct::Notes] = QStringLiteral("Gate on the left");
    f[Acct::Schedule] = QStringLiteral("Bi-Weekly");
    f[Acct::AssignedTo] = QStringLiteral("Rosa Vance");
    f[Acct::StartTime] = QStringLiteral("2:30 PM");
    // Fee and start date are passed beside the text fields, as a number and a date. The date lies
    // before Today, so a date box that kept its default is told apart from one that loaded the
    // account.
    QVERIFY(modGlobal::Store()->AddCustomer(f, a.fee, QDate(2026, 4, 1)));
}


// Makes the store refuse one kind of write to tblMain from now on.
void RefuseWrites(const QString &operation)
{
    // The trigger is stored in the database file, so it also stops writes made over connections
    // that are already open. Both %1 marks take the operation: "INSERT" makes a trigger named
    // refuse_INSERT, and a test drops it by that name to let writes through again. RAISE(ABORT)
    // fails the statement and undoes what it changed, while reading and the other kinds of write
    // keep working.
    QVERIFY(ExecSql(modGlobal::DatabaseFile(), QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON tblMain BEGIN SELECT RAISE(ABORT, 'refused'); END")
                .arg(operation)));
}



using Row = QHash<QString, QVariant>;

// Every stored account, read back through a store of its own.
QMap<QString, Row> StoredAccounts()
{
    // The map is ordered by identifier as text, so keys() gives C-10 before C-2 whatever the order
    // of storing. Expected key lists must be written in that order.
    QMap<QString, Row> accounts;
    // Opened anew for each call and closed on return, so the result shows what has reached the
    // database file, not what a window or the shared store holds in memory.
    std::unique_ptr<RecordStore> store = RecordStore::Open(modGlobal::DatabaseFile());
    // A store that cannot be opened gives an empty map, the same result as a table without
    // accounts.
    if (!store)
        return accounts;
    RecordSet rows = store->ListCustomers();
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
        Row row;
        // Takes the columns from the result itself rather than from AccountColumns, so fee and
        // start date are included. That is why comparing two of these maps shows that nothing in
        // the listed accounts changed.
        for (const QString &column : rows.Columns())
            row.insert(column, rows.Field(column));
        accounts.insert(rows.Text(QStringLiteral("LawnID")), row);
    }
    return accounts;
}

// Null when no profile sheet is open, since qobject_cast passes a null pointer through; a window
// of another type gives null too. Tests use this to tell whether the datasheet was opened.
Reports::ReportWindow *ProfileSheet()
{
    return qobject_cast<Reports::ReportWindow *>(Reports::ReportWindowOf(ReportId::Profile));
}

// Loads and opens a window as the main window would, waits until it is active, and owns
// it until the test ends.
template <typename Window>
struct Opened {
    // A QPointer turns null when the window deletes itself on closing, so the destructor below
    // never deletes it a second time.
    QPointer<Window> window;
    // Takes ownership of a window made with new. A failed check in here only leaves the
    // constructor: the object still exists and the test carries on with it.
    explicit Opened(Window *w) : window(w)
    {
        // Loading comes before showing, so the lists are filled by the time the window first
        // appears. The Env must exist and the accounts must be stored by now.
        QVERIFY(window->Load());
        window->show();
        window->activateWindow();
        // Keyboard focus belongs to the active window. Without this wait, focus checks and keys
        // sent to the focused widget could run before the window has received it.
        QVERIFY(QTest::qWaitForWindowActive(window.data()));
    }
    // Deleting a null pointer does nothing, so this also serves a window that has already closed
    // itself.
    ~Opened() { delete window.data(); }
    // Null once the window has closed itself, for instance after a save whose "another account"
    // question was answered No. From then on a test may ask Gone() but must not reach into the
    // window.
    Window *operator->() const { return window.data(); }
    // True once the window has closed itself.
    bool Gone() const { return ::Gone(window.data()); }
};


// Types into an editable list box as a user would and leaves exactly the given text in it. An
// empty text leaves the box empty, because the old choice is selected and deleted first. The box
// must be editable, since the keys go to its line edit.
void SetCombo(QComboBox *box, const QString &text)
{
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
    if (!text.isEmpty())
        QTest::keyClicks(box->lineEdit(), text);
    box->setEditText(text);   // the list's inline completion may have added to what was typed
}

// What the owner types for one account.
struct Input {
    // The defaults make an account that the add window accepts, so a test changes only the field
    // it is about. The empty company is filled in from the name, and an empty start time is
    // allowed.
    QString last = QStringLiteral("Moss");
    QString first = QStringLiteral("Ada");
    QString company;
    QString address = QStringLiteral("4 Elm Street");
    QString city = QStringLiteral("Denham Springs");
    QString state = QStringLiteral("LA");
    QString zip = QStringLiteral("70726");
    QString phone = QStringLiteral("225-555-0101");
    // Text rather than a number, because tests also type fees that are not numbers, such as
    // "forty".
    QString fee = QStringLiteral("40");
    QString startTime;
};

// Fills the ten text boxes only; date, list boxes, services and notes keep what they had. The list
// of texts follows the index of txtBox: 0 last name, 1 first name, 2 company, 3 address, 4 city, 5
// state, 6 postal code, 7 telephone, 8 fee, 9 start time.
void Type(AccountWindow *w, const Input &in)
{
    const QStringList texts = {in.last, in.first, in.company, in.address, in.city, in.state,
                               in.zip, in.phone, in.fee, in.startTime};
    for (int i = 0; i < texts.size(); ++i)
        TypeInto(w->Editor()->txtBox[i], texts[i]);
}





// Counts a control as focused in three cases: it has the focus itself, one of its children has it,
// or the focused widget names it as its focus proxy. A compound control such as an editable list
// box may hand the focus to its line edit, so comparing pointers alone would not do. Without a
// focused widget the answer is false.
bool HasFocus(QWidget *widget)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus) || focus->focusProxy() == widget);
}


// Sends the keys to whatever has the focus at this moment, so a key that moves the focus decides
// where the next text lands. Some widget must have the focus.
void TypeHere(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// Types into the focused box and presses Enter.
void TypeAndEnter(const QString &text)
{
    if (!text.isEmpty())
        TypeHere(text);
    Press(Qt::Key_Return);
}

// Presses Tab until the named control has the focus; false when a whole round never reaches it.
bool TabTo(const QString &name)
{
    // The focus is checked before each Tab, so nothing is pressed when the control already has it.
    // The longest round, in the update window, has 34 stops: the list, 28 editor fields, and the
    // billing, email and button controls. Sixty presses therefore cover more than one full round,
    // and the limit ends the loop if the control is never reached.
    for (int guard = 0; guard < 60 && FocusName() != name; ++guard)
        Press(Qt::Key_Tab);
    return FocusName() == name;
}

// The account editor's fields in the order the window shows them: down the left column
// (Schedule before the fee on their shared line), the services down the left column and
// then down the right one, the notes.
QStringList EditorTabOrder()
{
    // Builds the 28 object names that the tab tests compare with or look up through findChild.
    QStringList order;
    for (int i = 0; i <= 7; ++i)
        order << QStringLiteral("txtBox%1").arg(i);
    // Fee and start time are text boxes 8 and 9, but they stand between and after the two list
    // boxes, so the numbers do not run on from 7 here.
    order << "datBox" << "cboBox0" << "txtBox8" << "cboBox1" << "txtBox9";
    // Box numbers follow the order of the columns in the table, while the window shows the boxes
    // alphabetically. 12 is Aerate, 11 Beds, 7 Blow, 1 Edge, 6 Fertilize, 0 Mow and so on, with
    // 13, Other, at the end.
    for (int service : {12, 11, 7, 1, 6, 0, 2, 3, 9, 5, 4, 8, 10, 13})
        order << QStringLiteral("chkBox%1").arg(service);
    return order << "rtBox";
}

// Checks weight and colour together, since a look is defined by both. A failed comparison returns
// from this helper only, so the test continues, and the failure is reported here rather than at
// the call.
void CheckLook(QWidget *w, bool bold, const QColor &colour)
{
    QCOMPARE(CaptionStyle::IsBold(w), bold);
    QCOMPARE(CaptionStyle::Colour(w), colour);
}

} // namespace

// QtTest runs the private slots as tests, one after another. A slot whose name ends in _data
// supplies the rows for the slot of the same name without the ending, and that test then runs once
// per row. Tests share no stored accounts, because each builds its own installation, so any of
// them can be run alone.
class TestCustomers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void editorControls_data();
    void editorControls();
    void serviceBoxes();
    void captionHighlight_data();
    void captionHighlight();
    void enterTable_data();
    void enterTable();
    void typedDates_data();
    void typedDates();
    void tabOrder_data();
    void tabOrder();
    void enteringABoxKeepsTheCaret_data();
    void enteringABoxKeepsTheCaret();
    void keyboardOnlyAdd();
    void buttonsPressedFromTheKeyboard_data();
    void buttonsPressedFromTheKeyboard();
    void keyboardOnlyUpdate();

    void validation_data();
    void validation();
    void blankInputIsMissing_data();
    void blankInputIsMissing();
    void validationStopsAtFirstProblem();
    void noEmployeesMeansAssignedToMissing();
    void packingFillsEveryColumn();
    void eachServiceBoxLandsInItsColumn_data();
    void eachServiceBoxLandsInItsColumn();
    void feeConversion_data();
    void feeConversion();
    void identifiers();
    void billingChoice();
    void addAnotherClearsBeforeTheDatasheetQuestion();
    void datasheetOffer_data();
    void datasheetOffer();
    void refusedAddKeepsInput();

    void listWindowsCloseWithoutAccounts_data();
    void listWindowsCloseWithoutAccounts();
    void menuOpensFilledWindows();
    void opensInItsFirstField_data();
    void opensInItsFirstField();
    void updateOpensWithDesignedCaptions();
    void updateListShowsAccounts();
    void selectionFillsTheEditor();
    void enterLoadsArrowKeysAndSearchDoNot();
    void headerClicksSort();
    void updateStoresAsTyped();
    void saveNeedsASelection();
    void clearForgetsTheSelection();
    void editAnotherReloadsAndForgets();
    void refusedUpdateKeepsInput();
    void longValuesSurviveAnUpdate();
    void missingValuesShowThisAccountAlone();
    void updateFeeLimits_data();
    void updateFeeLimits();
    void startDateKeptUnderTheCLocale();

    void deleteNeedsAClick();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void deleteChosenAccount_data();
    void deleteChosenAccount();
    void deleteLastAccountKeepsWindowOpen();
    void refusedDeleteClearsTheChoice();
    void deleteWithoutABalanceToNameDeletesNothing();
};

// QtTest calls this once before the first test, so the name is in place for the message titles
// that are compared later.
void TestCustomers::initTestCase()
{
    // As start-up names it: a box without a title of its own carries this name.
    QApplication::setApplicationName(AppIdentity::AppTitle());
}

// The controls of both windows: captions, limits, lists and tool tips.
void TestCustomers::editorControls_data()
{
    // One row per window. Position in the lengths list is the index of the text box; the windows
    // differ at 2, the company, and at 8, the fee. 32767 is QLineEdit's own default limit, so the
    // update window does not cut a long company name.
    QTest::addColumn<bool>("update");
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<QString>("startTimeCaption");
    QTest::newRow("add") << false << QList<int>{35, 35, 35, 35, 35, 35, 25, 25, 7, 10} << " Start Time";
    // The update window's fee box takes any fee the store holds, written with grouping.
    QTest::newRow("update") << true << QList<int>{35, 35, 32767, 35, 35, 35, 25, 25, Format::AmountTextLength(), 10}
                            << " StartTime";
}

void TestCustomers::editorControls()
{
    QFETCH(bool, update);
    QFETCH(QList<int>, lengths);
    QFETCH(QString, startTimeCaption);
    Env env;
    // The update window needs at least one account in its list to open; for the add window the row
    // makes no difference.
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    // The two branches have different pointer types. Casting one to the common base gives the
    // conditional expression a type that the other can convert to.
    AccountWindow *w = update ? static_cast<AccountWindow *>(new frmUpdateCustomer) : new frmAddCustomer;
    Opened<AccountWindow> window(w);

    QCOMPARE(w->windowTitle(), update ? WithVersion("Turfwise  -  {version}  Update Customer Account")
                                      : WithVersion("Turfwise  -  {version}  Add New Account"));
    QCOMPARE(w->lblHeader->text(), QStringLiteral("Greenline Lawns"));
    // The limits matter beyond typing: a value loaded from the store that is longer than the box
    // allows would be cut, and the next save would write the cut text back.
    for (int i = 0; i < 10; ++i)
        QCOMPARE(w->Editor()->txtBox[i]->maxLength(), lengths[i]);
    const QStringList captions = {" Last Name", " First Name", " Company", " Address", " City", " State/Prov",
                                  " Postal Code", " Telephone", " Start Date", " Schedule", "Fee ", "Services",
                                  "Notes", " Assigned To", startTimeCaption};
    for (int i = 0; i < 15; ++i)
        QCOMPARE(w->Editor()->lblData[i]->text(), captions[i]);
    // The alignment value also holds vertical flags, so the mask keeps only the horizontal part
    // for the comparison.
    QCOMPARE(w->Editor()->txtBox[8]->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    QStringList schedule;
    for (int i = 0; i < w->Editor()->cboBox[0]->count(); ++i)
        schedule << w->Editor()->cboBox[0]->itemText(i);
    QCOMPARE(schedule, QStringList({"Weekly", "Bi-Weekly", "Daily", "Monthly", "Bi-Monthly", "Quarterly",
                                    "Semi-Annually", "Annually", "Other"}));
    // The editor starts with the first entry of both lists: Weekly, and the first employee added
    // by Env. Tests that save without touching the lists rely on these two values.
    QCOMPARE(w->Editor()->cboBox[0]->currentText(), QStringLiteral("Weekly"));
    QCOMPARE(w->Editor()->cboBox[1]->count(), 2);
    QCOMPARE(w->Editor()->cboBox[1]->itemText(0), QStringLiteral("Dale Hurst"));
    QCOMPARE(w->Editor()->cboBox[1]->itemText(1), QStringLiteral("Rosa Vance"));
    QCOMPARE(w->Editor()->cboBox[1]->currentText(), QStringLiteral("Dale Hurst"));
    QCOMPARE(w->Editor()->datBox->date(), Today);

    QCOMPARE(w->Editor()->txtBox[9]->toolTip(), QStringLiteral(" Time this job is to start  Example 2:30 PM "));
    QCOMPARE(w->Editor()->cboBox[1]->toolTip(), QStringLiteral(" Employee this job is assigned to "));
    QCOMPARE(w->Editor()->chkBox[11]->toolTip(), QStringLiteral(" If this box is checked then enter description in Notes below "));
    QCOMPARE(w->Editor()->rtBox->toolTip(), QStringLiteral(" 250 characters max! "));
    // Fee and start date carry a tool tip in the add window only; the update window leaves both
    // empty.
    QCOMPARE(w->Editor()->txtBox[8]->toolTip(), update ? QString() : QStringLiteral(" Amount this customer is usually charged "));
    QCOMPARE(w->Editor()->datBox->toolTip(), update ? QString() : QStringLiteral(" Date service is to start "));
    QCOMPARE(w->cmdSave->text(), QStringLiteral("&Save"));
    QCOMPARE(w->cmdClear->text(), QStringLiteral("&Clear"));
    QCOMPARE(w->cmdExit->text(), QStringLiteral("e&Xit"));
    // Closing must also delete the window, because the tests recognise a closed window by its
    // pointer turning null.
    QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));

    // Leaving an untouched window asks nothing: no message is recorded.
    Click(w->cmdExit);
    QVERIFY(window.Gone());
    QCOMPARE(env.messages.Count(), 0);
}

// The fourteen boxes stand in alphabetical order down two columns, Other last, and their
// captions follow their state.
void TestCustomers::serviceBoxes()
{
    Env env;
    Opened<frmAddCustomer> w(new frmAddCustomer);

    QList<QCheckBox *> boxes(w->Editor()->chkBox.begin(), w->Editor()->chkBox.end());
    // Sorts by horizontal position and then by height, which reads the boxes down the left column
    // and then down the right one. The test thus checks where the boxes stand on the screen and
    // not how they are numbered.
    std::sort(boxes.begin(), boxes.end(), [](QCheckBox *a, QCheckBox *b) {
        return a->x() != b->x() ? a->x() < b->x() : a->y() < b->y();
    });
    QStringList onScreen;
    for (QCheckBox *box : boxes)
        onScreen << box->text();
    QCOMPARE(onScreen, QStringList({"Aerate", "Beds", "Blower", "Edge", "Fertilize", "Mow", "Mulch",
                                    "Rake", "Seed", "Spray", "Vacuum", "Water", "Weed", "Other"}));
    // Seven boxes per column: the seventh still shares the left edge of the first, and the eighth
    // starts further right.
    QCOMPARE(boxes.first()->x(), boxes.at(6)->x());
    QVERIFY(boxes.at(7)->x() > boxes.at(6)->x());

    for (QCheckBox *box : w->Editor()->chkBox)
        CheckLook(box, true, Designed);
    // Box 11 goes through two clicks. Ticked, its caption takes the focused look; unticked, it
    // turns plain although it has just been used. Box 0, which nobody touched, still has its
    // designed look, so a change of one box does not restyle the others.
    Click(w->Editor()->chkBox[11]);
    QCOMPARE(w->Editor()->chkBox[11]->checkState(), Qt::Checked);
    CheckLook(w->Editor()->chkBox[11], true, Focused);
    Click(w->Editor()->chkBox[11]);
    CheckLook(w->Editor()->chkBox[11], false, Plain);
    CheckLook(w->Editor()->chkBox[0], true, Designed);

    // Box 0 is ticked first so that Clear has something to undo. Clear then leaves the boxes
    // unticked and plain, including those that were never clicked, so the designed look does not
    // come back.
    Click(w->Editor()->chkBox[0]);
    Click(w->cmdClear);
    for (QCheckBox *box : w->Editor()->chkBox) {
        QCOMPARE(box->checkState(), Qt::Unchecked);
        CheckLook(box, false, Plain);
    }
    // Every caption plain again, the headings bold, and Last Name lit by the focus.
    QVERIFY(HasFocus(w->Editor()->txtBox[0]));
    CheckLook(w->Editor()->lblData[0], true, Focused);
    for (int i = 1; i < 15; ++i)
        CheckLook(w->Editor()->lblData[i], i == 11 || i == 12, Plain);
}

void TestCustomers::captionHighlight_data()
{
    // The caption column is an index into lblData. It equals the box number only for text boxes 0
    // to 7; after that it follows the order of the labels, so the fee, box 8, has caption 10 and
    // the start time, box 9, has caption 14. Heading marks captions that stay bold once the focus
    // has left. One service box is tested, with the Services heading as its caption.
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("caption");
    QTest::addColumn<bool>("heading");
    for (int i = 0; i <= 7; ++i)
        QTest::addRow("txtBox%d", i) << QStringLiteral("txtBox%1").arg(i) << i << false;
    QTest::newRow("fee") << "txtBox8" << 10 << false;
    QTest::newRow("start time") << "txtBox9" << 14 << false;
    QTest::newRow("schedule") << "cboBox0" << 9 << false;
    QTest::newRow("assigned to") << "cboBox1" << 13 << false;
    QTest::newRow("start date") << "datBox" << 8 << false;
    QTest::newRow("a service") << "chkBox4" << 11 << true;
    QTest::newRow("notes") << "rtBox" << 12 << true;
}

void TestCustomers::captionHighlight()
{
    QFETCH(QString, field);
    QFETCH(int, caption);
    QFETCH(bool, heading);
    Env env;
    Opened<frmAddCustomer> w(new frmAddCustomer);
    // Controls are looked up by object name, which lets the data rows name them as text. Renaming
    // a control makes the check below fail.
    auto *input = w->findChild<QWidget *>(field);
    QVERIFY(input);
    QLabel *label = w->Editor()->lblData[caption];

    // The first box has the focus as the window opens; the others show the designed look.
    if (!HasFocus(input))
        CheckLook(label, true, Designed);
    // For the first box this changes nothing, as it already has the focus and its caption is lit.
    // For the other rows it is the moment the caption changes from the designed to the focused
    // look.
    input->setFocus(Qt::TabFocusReason);
    CheckLook(label, true, Focused);
    // Clear is only given the focus here, not pressed. It serves as a place outside the editor, so
    // that the field loses the focus and its caption turns plain.
    w->cmdClear->setFocus(Qt::TabFocusReason);
    CheckLook(label, heading, Plain);
}

void TestCustomers::enterTable_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");   // empty: the focus stays
    // Both windows get the same rows, with the window's name in front so that a failing row can be
    // told apart.
    for (const bool update : {false, true}) {
        const char *window = update ? "update" : "add";
        // Boxes 0 to 6 lead to the next number. Box 7, the telephone, leaves the numbering and
        // goes on to the start date.
        for (int i = 0; i <= 6; ++i)
            QTest::addRow("%s %d", window, i)
                << update << QStringLiteral("txtBox%1").arg(i) << QStringLiteral("txtBox%1").arg(i + 1);
        QTest::addRow("%s telephone", window) << update << "txtBox7" << "datBox";
        // On from the start date in the order the fields are shown, so that what is typed
        // next never lands in the box left behind.
        QTest::addRow("%s start date", window) << update << "datBox" << "cboBox0";
        QTest::addRow("%s schedule", window) << update << "cboBox0" << "txtBox8";
        // The one row whose target depends on the window: Enter in the fee box goes on to Assigned
        // To when adding, but stays where it is when updating.
        QTest::addRow("%s fee", window) << update << "txtBox8" << (update ? "" : "cboBox1");
        QTest::addRow("%s assigned to", window) << update << "cboBox1" << "txtBox9";
        QTest::addRow("%s start time", window) << update << "txtBox9" << "";
    }
}

void TestCustomers::enterTable()
{
    QFETCH(bool, update);
    QFETCH(QString, from);
    QFETCH(QString, to);
    Env env;
    // Company and start time are filled in for both windows, so no text box is empty. The
    // selection checks below would prove nothing about an empty box, because its selected text is
    // empty in any case.
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), QStringLiteral("Moss Farms")});
    AccountWindow *editor = update ? static_cast<AccountWindow *>(new frmUpdateCustomer) : new frmAddCustomer;
    Opened<AccountWindow> w(editor);
    Input in;
    in.company = QStringLiteral("Moss Farms");
    in.startTime = QStringLiteral("2:30 PM");
    if (update)
        ClickRow(static_cast<frmUpdateCustomer *>(editor)->lvLawns, QStringLiteral("C-1"));
    else
        Type(editor, in);

    auto *source = editor->findChild<QWidget *>(from);
    QVERIFY(source);
    // Collects the texts of the ten boxes, the date and both lists. Taken before and after the key
    // press, it shows whether Enter changed a value anywhere in the editor, not just in the field
    // it was pressed in.
    auto shown = [editor] {
        const AccountEditor *e = editor->Editor();
        QStringList texts;
        for (const QLineEdit *box : e->txtBox)
            texts << box->text();
        return texts << e->datBox->text() << e->cboBox[0]->currentText() << e->cboBox[1]->currentText();
    };
    const QStringList before = shown();
    // The mouse reason avoids the select-all that entering with Tab can cause. A selection left
    // from loading an account is removed as well, so that a selection seen afterwards was made by
    // Enter.
    source->setFocus(Qt::MouseFocusReason);
    if (auto *box = qobject_cast<QLineEdit *>(source))
        box->deselect();
    Press(Qt::Key_Return);
    // Enter is swallowed: nothing typed, nothing chosen.
    QCOMPARE(shown(), before);

    // An empty target in the data row means that the focus must not move, so the source itself is
    // then the expected place.
    QWidget *target = to.isEmpty() ? source : editor->findChild<QWidget *>(to);
    QVERIFY(target);
    QVERIFY(HasFocus(target));
    if (target == source)
        return;
    // Tells the kinds of target apart. A text box is compared by window: unselected when adding,
    // fully selected when updating. A list box has the same rule in both windows. The date box is
    // neither kind, so for the telephone row only the focus is checked.
    if (auto *next = qobject_cast<QLineEdit *>(target)) {
        // The update window selects the whole text of the box it moves to.
        QCOMPARE(next->selectedText(), update ? next->text() : QString());
    } else if (auto *list = qobject_cast<QComboBox *>(target)) {
        // A list box is entered with its choice selected, so that typing replaces it.
        QVERIFY(!list->currentText().isEmpty());
        QCOMPARE(list->lineEdit()->selectedText(), list->currentText());
    }
}

void TestCustomers::typedDates_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<bool>("blank");     // the account has no start date
    QTest::addColumn<bool>("tab");       // the box entered with Tab, else with Enter
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    // The rows cover the ways a part of the date can end. A month typed as 5 cannot grow to two
    // digits within 1 to 12, so the box may move on before the separator is typed; 12 fills its
    // part; 05 begins with a zero. None of the years is the pinned 2026, so the year must have
    // been taken from the typing as well.
    QTest::newRow("add, month and day moving on") << false << false << false << "5/20/2025" << QDate(2025, 5, 20);
    QTest::newRow("add, two-digit month, one-digit day")
        << false << false << false << "12/1/2025" << QDate(2025, 12, 1);
    QTest::newRow("add, leading zeros, after Tab") << false << false << true << "05/09/2024" << QDate(2024, 5, 9);
    QTest::newRow("update") << true << false << false << "5/20/2025" << QDate(2025, 5, 20);
    QTest::newRow("update, no date stored") << true << true << false << "7/4/2027" << QDate(2027, 7, 4);
}

// A start date typed as it is written, separators included, is the date stored: each
// part lands in its place whether the box moved on by itself or not.
void TestCustomers::typedDates()
{
    QFETCH(bool, update);
    QFETCH(bool, blank);
    QFETCH(bool, tab);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    // One account is stored, so the statement needs no condition. It runs before the window opens
    // because the list is filled while loading.
    if (blank)
        QVERIFY(ExecSql(modGlobal::DatabaseFile(), QStringLiteral("UPDATE tblMain SET StartDate = NULL")));
    AccountWindow *made = update ? static_cast<AccountWindow *>(new frmUpdateCustomer) : new frmAddCustomer;
    Opened<AccountWindow> w(made);
    if (update)
        ClickRow(static_cast<frmUpdateCustomer *>(made)->lvLawns, QStringLiteral("C-1"));
    else
        Type(made, Input());
    // A blank row must start without a date, and the others with one: today when adding, the
    // stored date when updating.
    QCOMPARE(made->Editor()->StartDate().isValid(), !blank);
    // Starts one field earlier, so that the date box is entered by the very key the row is about.
    made->Editor()->txtBox[7]->setFocus(Qt::MouseFocusReason);
    Press(tab ? Qt::Key_Tab : Qt::Key_Return);
    QCOMPARE(FocusName(), QStringLiteral("datBox"));
    // Sends the separators too. If the box has already moved on by itself, the typed "/" must not
    // skip a further part; the comparison of the resulting date would show it.
    TypeHere(typed);
    // Enter must accept the date and move on in one press, which is why the focus is checked
    // before the value.
    Press(Qt::Key_Return);
    QCOMPARE(FocusName(), QStringLiteral("cboBox0"));
    QCOMPARE(made->Editor()->StartDate(), date);
}

void TestCustomers::tabOrder_data()
{
    QTest::addColumn<int>("window");   // 0 add, 1 update, 2 delete
    QTest::addColumn<QStringList>("order");
    // The billing choice, the email box and the three buttons follow the editor's own fields in
    // both account windows. The update window only puts its list in front.
    const QStringList editor = EditorTabOrder() + QStringList{"cboBilling", "txtEmail", "cmdSave", "cmdClear", "cmdExit"};
    QTest::newRow("add") << 0 << editor;
    QTest::newRow("update") << 1 << (QStringList{"lvLawns"} + editor);
    QTest::newRow("delete") << 2 << QStringList{"lvLawns", "cmdDelete", "cmdClear", "cmdExit"};
}

// From the first field, Tab walks the window as it is laid out and comes round again.
void TestCustomers::tabOrder()
{
    QFETCH(int, window);
    QFETCH(QStringList, order);
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    // The three windows share no type in this expression without a cast, so each branch is brought
    // to QWidget. The next statement can then treat the result as a TaskWindow, which the three of
    // them are.
    QWidget *made = window == 0 ? static_cast<QWidget *>(new frmAddCustomer)
                  : window == 1 ? static_cast<QWidget *>(new frmUpdateCustomer)
                                : static_cast<QWidget *>(new frmDeleteLawn);
    Opened<TaskWindow> w(static_cast<TaskWindow *>(made));
    // The window moves the focus into its first field through the event loop after it was
    // activated, so the test retries instead of comparing once.
    QTRY_COMPARE(FocusName(), order.first());
    QStringList walked;
    // Notes the focus before each Tab. After as many presses as there are names, the focus must be
    // back at the start: in the delete window the four names are noted and the fourth Tab returns
    // to the list. An extra or a missing stop shows as a shifted list.
    for (qsizetype i = 0; i < order.size(); ++i) {
        walked << FocusName();
        Press(Qt::Key_Tab);
    }
    QCOMPARE(walked, order);
    QCOMPARE(FocusName(), order.first());
    // Shift+Tab walks back the same way.
    Press(Qt::Key_Backtab);
    // Shift+Tab from the first field wraps to the last one, the exit button.
    QCOMPARE(FocusName(), order.last());
    QCOMPARE(env.messages.Count(), 0);
}

void TestCustomers::enteringABoxKeepsTheCaret_data()
{
    QTest::addColumn<bool>("update");
    QTest::newRow("add") << false;
    QTest::newRow("update") << true;
}

// A text box entered with Tab, Shift+Tab or the mouse keeps its text unselected, so that
// typing adds to it; a list box is entered with its choice selected.
void TestCustomers::enteringABoxKeepsTheCaret()
{
    QFETCH(bool, update);
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), QStringLiteral("Moss Farms")});
    AccountWindow *made = update ? static_cast<AccountWindow *>(new frmUpdateCustomer) : new frmAddCustomer;
    Opened<AccountWindow> w(made);
    AccountEditor *e = made->Editor();
    if (update) {
        ClickRow(static_cast<frmUpdateCustomer *>(made)->lvLawns, QStringLiteral("C-1"));
    } else {
        // The optional boxes are filled as well, since an empty box would pass the selection
        // checks whatever happened. In the other branch the stored account already has both.
        Input in;
        in.company = QStringLiteral("Moss Farms");
        in.startTime = QStringLiteral("2:30 PM");
        Type(made, in);
    }
    // Turns the names into widgets, so that the neighbours of a box can be found by its position
    // in the tab order.
    QVector<QWidget *> order;
    for (const QString &name : EditorTabOrder())
        order << made->findChild<QWidget *>(name);
    for (QLineEdit *box : e->txtBox) {
        const qsizetype at = order.indexOf(box);
        // There is a following field for any text box, because the notes stand at the end of the
        // order and are not among them. The index below is therefore in range.
        QVERIFY(at >= 0 && at + 1 < order.size());
        // The last name is first in the editor and has no field before it, so entering it with Tab
        // is not tried.
        if (at > 0) {
            order.at(at - 1)->setFocus(Qt::MouseFocusReason);
            Press(Qt::Key_Tab);
            QCOMPARE(FocusName(), box->objectName());
            QCOMPARE(box->selectedText(), QString());
        }

        order.at(at + 1)->setFocus(Qt::MouseFocusReason);
        Press(Qt::Key_Backtab);
        QCOMPARE(FocusName(), box->objectName());
        QCOMPARE(box->selectedText(), QString());

        // The focus is moved away first, so that the click really enters the box and does not
        // merely move the caret inside it.
        order.at(at + 1)->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->hasFocus());
        QCOMPARE(box->selectedText(), QString());
    }
    // Typing after a Tab adds to what is there.
    e->txtBox[3]->setFocus(Qt::MouseFocusReason);
    // Tab leaves the caret at the end of the stored city, so the typed text is added: "Denham
    // Springs" becomes "Denham Springs West". Had the text been selected, only " West" would
    // remain.
    Press(Qt::Key_Tab);
    TypeHere(QStringLiteral(" West"));
    QCOMPARE(e->txtBox[4]->text(), QStringLiteral("Denham Springs West"));

    // The two list boxes stand at positions 9 and 11 of the order, so there is a field before
    // each. Unlike a text box, a list box must come up with its text selected.
    for (QComboBox *list : e->cboBox) {
        const qsizetype at = order.indexOf(list);
        order.at(at - 1)->setFocus(Qt::MouseFocusReason);
        Press(Qt::Key_Tab);
        QCOMPARE(FocusName(), list->objectName());
        QCOMPARE(list->lineEdit()->selectedText(), list->currentText());
    }
}

// The whole account typed from the moment the window opens, with the keyboard alone:
// Enter from field to field, Space on a service, Tab to Save and Enter on it.
void TestCustomers::keyboardOnlyAdd()
{
    Env env;
    // Created by the same function the menu uses and shown inside a frame, so the focus must reach
    // the first box without the test setting it.
    InFrame opened(TaskWindows::CreateAddCustomer());
    QTRY_COMPARE(FocusName(), QStringLiteral("txtBox0"));

    // The eight texts go to boxes 0 to 7. The empty one passes the company with Enter alone, which
    // later makes the account name stand in for it. The state is typed in lower case to show that
    // the add window stores it in upper case.
    for (const char *text : {"Moss", "Ada", "", "4 Elm Street", "Denham Springs", "la", "70726", "225-555-0101"})
        TypeAndEnter(QString::fromLatin1(text));
    QCOMPARE(FocusName(), QStringLiteral("datBox"));
    TypeAndEnter(QStringLiteral("5/20/2026"));
    QCOMPARE(FocusName(), QStringLiteral("cboBox0"));
    // The list box is entered with its choice selected, so these keys replace "Weekly" and are not
    // added to it.
    TypeAndEnter(QStringLiteral("Monthly"));
    QCOMPARE(FocusName(), QStringLiteral("txtBox8"));
    TypeAndEnter(QStringLiteral("45"));
    QCOMPARE(FocusName(), QStringLiteral("cboBox1"));
    TypeAndEnter(QStringLiteral("Rosa Vance"));
    QCOMPARE(FocusName(), QStringLiteral("txtBox9"));
    // Enter does not leave the start time box, so Tab is used from here on. Its next stop is the
    // first service box shown, which has number 12.
    TypeHere(QStringLiteral("8:00 AM"));
    Press(Qt::Key_Tab);
    QCOMPARE(FocusName(), QStringLiteral("chkBox12"));
    Press(Qt::Key_Space);                       // Aerate
    // The way to the notes leads past the remaining services. Tab only passes them, which the
    // check that Mow was stored as NO confirms for one of them.
    QVERIFY(TabTo(QStringLiteral("rtBox")));
    TypeHere(QStringLiteral("Side gate"));
    QVERIFY(TabTo(QStringLiteral("cmdSave")));
    // Queued before Save is pressed, because the questions appear while the key press is being
    // handled. The first No declines another account, the second the datasheet.
    env.messages.Answer({MsgAnswer::No, MsgAnswer::No});
    Press(Qt::Key_Return);

    // The order of the texts is part of the check: first the report that the account was saved,
    // then the datasheet question.
    QCOMPARE(env.messages.Texts(), QStringList({SavedText, DatasheetQuestion}));
    const Row row = StoredAccounts().value(QStringLiteral("C-1"));
    QCOMPARE(row.value(QStringLiteral("LName")).toString(), QStringLiteral("Moss"));
    QCOMPARE(row.value(QStringLiteral("FName")).toString(), QStringLiteral("Ada"));
    QCOMPARE(row.value(QStringLiteral("Company")).toString(), QStringLiteral("Ada Moss"));
    QCOMPARE(row.value(QStringLiteral("State")).toString(), QStringLiteral("LA"));
    QCOMPARE(row.value(QStringLiteral("Phone1")).toString(), QStringLiteral("225-555-0101"));
    QCOMPARE(row.value(QStringLiteral("StartDate")).toDate(), QDate(2026, 5, 20));
    QCOMPARE(row.value(QStringLiteral("Schedule")).toString(), QStringLiteral("Monthly"));
    QCOMPARE(row.value(QStringLiteral("Fee")).toDouble(), 45.0);
    QCOMPARE(row.value(QStringLiteral("AssignedTo")).toString(), QStringLiteral("Rosa Vance"));
    QCOMPARE(row.value(QStringLiteral("StartTime")).toString(), QStringLiteral("8:00 AM"));
    QCOMPARE(row.value(QStringLiteral("Aerate")).toString(), QStringLiteral("YES"));
    QCOMPARE(row.value(QStringLiteral("Mow")).toString(), QStringLiteral("NO"));
    QCOMPARE(row.value(QStringLiteral("Notes")).toString(), QStringLiteral("Side gate"));
    // The window closes itself because another account was declined.
    QVERIFY(opened.Gone());
}

void TestCustomers::buttonsPressedFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
}

// Enter on a focused button presses it, as Space does: Clear empties the window, eXit
// closes it.
void TestCustomers::buttonsPressedFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Env env;
    InFrame opened(TaskWindows::CreateAddCustomer());
    // The function returns the window as a plain widget, so it is cast back to reach its editor
    // and buttons.
    auto *w = static_cast<frmAddCustomer *>(opened.window.data());
    QTRY_COMPARE(FocusName(), QStringLiteral("txtBox0"));
    Type(w, Input());
    QVERIFY(TabTo(QStringLiteral("cmdClear")));
    // Sent to the button itself, after Tab has shown that the keyboard can reach it.
    QTest::keyClick(w->cmdClear, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    for (QLineEdit *box : w->Editor()->txtBox)
        QVERIFY(box->text().isEmpty());
    // Clear puts the user back where typing starts, in the last name.
    QCOMPARE(FocusName(), QStringLiteral("txtBox0"));

    QVERIFY(TabTo(QStringLiteral("cmdExit")));
    QTest::keyClick(w->cmdExit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(opened.Gone());
    // Neither Clear nor leaving the window asks a question, and what was typed before Clear has
    // not been stored.
    QCOMPARE(env.messages.Count(), 0);
    QVERIFY(StoredAccounts().isEmpty());
}

// An account chosen and changed with the keyboard alone: the arrow keys and Enter in the
// list, typing over the selected texts, Tab to Save and Enter on it.
void TestCustomers::keyboardOnlyUpdate()
{
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    StoreAccount({QStringLiteral("C-2"), QStringLiteral("Bo"), QStringLiteral("Vale"), QStringLiteral("Vale Inc")});
    InFrame opened(TaskWindows::CreateUpdateCustomer());
    QTRY_COMPARE(FocusName(), QStringLiteral("lvLawns"));
    // Two presses reach the second row, C-2. Moving alone loads nothing; Enter then loads the row
    // and takes the focus to the last name.
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    QCOMPARE(FocusName(), QStringLiteral("txtBox0"));
    // Loading the account selected the last name, so typing replaces "Vale" completely.
    TypeAndEnter(QStringLiteral("Valen"));
    // Seven presses pass boxes 1 to 7 without changing them, and the last of them arrives at the
    // start date.
    for (int i = 1; i <= 7; ++i)
        Press(Qt::Key_Return);
    QCOMPARE(FocusName(), QStringLiteral("datBox"));
    Press(Qt::Key_Return);
    TypeAndEnter(QStringLiteral("Daily"));
    QCOMPARE(FocusName(), QStringLiteral("txtBox8"));
    // Enter selected the fee on the way in, so 55 replaces "40.00" and is not typed behind it.
    TypeHere(QStringLiteral("55"));
    QVERIFY(TabTo(QStringLiteral("cmdSave")));
    env.messages.Answer({MsgAnswer::No, MsgAnswer::No});
    Press(Qt::Key_Return);

    QCOMPARE(env.messages.Texts(), QStringList({UpdatedText, DatasheetQuestion}));
    const QMap<QString, Row> stored = StoredAccounts();
    QCOMPARE(stored.value(QStringLiteral("C-2")).value(QStringLiteral("LName")).toString(), QStringLiteral("Valen"));
    QCOMPARE(stored.value(QStringLiteral("C-2")).value(QStringLiteral("Schedule")).toString(), QStringLiteral("Daily"));
    QCOMPARE(stored.value(QStringLiteral("C-2")).value(QStringLiteral("Fee")).toDouble(), 55.0);
    // A company of its own survives a change of the last name; only an empty company box is filled
    // from the name.
    QCOMPARE(stored.value(QStringLiteral("C-2")).value(QStringLiteral("Company")).toString(),
             QStringLiteral("Vale Inc"));
    // The other account must be as it was: the save has to hit the chosen row alone.
    QCOMPARE(stored.value(QStringLiteral("C-1")).value(QStringLiteral("LName")).toString(), QStringLiteral("Moss"));
    QVERIFY(opened.Gone());
}

void TestCustomers::validation_data()
{
    // Each row spoils a single field of an otherwise complete account. Selected tells whether the
    // wrong text is to be selected afterwards: a fee that cannot be read or is negative is
    // selected for retyping, while for a missing value there is nothing to select. Fields of
    // blanks count as missing.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("selected");
    QTest::newRow("last name of blanks") << "txtBox0" << "   " << "Last Name is missing! " << false;
    QTest::newRow("first name") << "txtBox1" << "" << "First Name is missing! " << false;
    QTest::newRow("address") << "txtBox3" << "" << "Address is missing! " << false;
    QTest::newRow("city") << "txtBox4" << " " << "City Name is missing! " << false;
    QTest::newRow("state") << "txtBox5" << "" << "State/Province is missing! " << false;
    QTest::newRow("postal code") << "txtBox6" << "" << "Postal Code is missing! " << false;
    QTest::newRow("telephone") << "txtBox7" << "" << "Telephone is missing! " << false;
    QTest::newRow("fee") << "txtBox8" << "" << "Fee amount is missing! " << false;
    QTest::newRow("fee letters") << "txtBox8" << "forty" << "Incorrect data in the Fee amount box! " << true;
    QTest::newRow("fee two points") << "txtBox8" << "4.0.5" << "Incorrect data in the Fee amount box! " << true;
    QTest::newRow("fee negative") << "txtBox8" << "-5" << "Incorrect data in the Fee amount box! " << true;
    QTest::newRow("fee a cent below zero") << "txtBox8" << "-0.01" << "Incorrect data in the Fee amount box! " << true;
    QTest::newRow("schedule") << "cboBox0" << "" << "Schedule is missing! " << false;
    QTest::newRow("assigned to") << "cboBox1" << "" << "Assigned To is missing! " << false;
}

// One failure at a time, critical, focus on the field; nothing stored, nothing lost.
void TestCustomers::validation()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(bool, selected);
    Env env;
    Opened<frmAddCustomer> w(new frmAddCustomer);
    Type(w.window, Input());
    // The data rows name either a text box or an editable list box, and the type found decides how
    // the value is entered.
    QWidget *target = w->findChild<QWidget *>(field);
    QVERIFY(target);
    if (auto *box = qobject_cast<QLineEdit *>(target))
        TypeInto(box, value);
    else
        SetCombo(qobject_cast<QComboBox *>(target), value);

    Click(w->cmdSave);
    QCOMPARE(env.messages.Count(), 1);
    CheckMessage(env.messages.Last(), message, MsgIcon::Critical);
    QVERIFY(HasFocus(target));
    // The whole refused text is selected, so the next key typed replaces it.
    if (selected)
        QCOMPARE(w->Editor()->txtBox[8]->selectedText(), value);
    QVERIFY(StoredAccounts().isEmpty());
    // Shows that the refusal did not empty other fields. The exception is the field under test: a
    // last name of three blanks reads back as empty after the save was tried, not as blanks.
    QCOMPARE(w->Editor()->txtBox[0]->text(), field == QLatin1String("txtBox0") ? QString() : QStringLiteral("Moss"));
    QCOMPARE(w->Editor()->txtBox[7]->text(), field == QLatin1String("txtBox7") ? QString() : QStringLiteral("225-555-0101"));

    // A refused save draws no identifier: the first account saved is still C-1.
    env.messages.Answer({MsgAnswer::No, MsgAnswer::No});
    Type(w.window, Input());
    // Type fills text boxes only, so the lists have to be set back by hand for the rows that
    // emptied one of them.
    w->Editor()->cboBox[0]->setEditText(QStringLiteral("Weekly"));
    w->Editor()->cboBox[1]->setEditText(QStringLiteral("Dale Hurst"));
    Click(w->cmdSave);
    QCOMPARE(StoredAccounts().keys(), QStringList{QStringLiteral("C-1")});
}

void TestCustomers::blankInputIsMissing_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // Two no-break spaces, U+00A0, which look like blanks but are different characters. The fields
    // must treat them as white space as well.
    const QString nbsp(2, QChar(0x00A0));
    for (const bool update : {false, true}) {
        const char *window = update ? "update" : "add";
        QTest::addRow("%s: schedule of blanks", window) << update << "cboBox0" << "   " << "Schedule is missing! ";
        QTest::addRow("%s: schedule of a tab and a no-break space", window)
            << update << "cboBox0" << QStringLiteral("\t\u00A0") << "Schedule is missing! ";
        QTest::addRow("%s: assigned to of blanks", window) << update << "cboBox1" << " " << "Assigned To is missing! ";
        QTest::addRow("%s: assigned to of no-break spaces", window)
            << update << "cboBox1" << nbsp << "Assigned To is missing! ";
        QTest::addRow("%s: last name of no-break spaces", window)
            << update << "txtBox0" << nbsp << "Last Name is missing! ";
        QTest::addRow("%s: city of tabs", window) << update << "txtBox4" << "\t\t" << "City Name is missing! ";
        QTest::addRow("%s: fee of a tab", window) << update << "txtBox8" << "\t" << "Fee amount is missing! ";
    }
}

// White space of any kind, as pasted into a box or a choice, is nothing: the field is
// missing, and the store keeps what it held.
void TestCustomers::blankInputIsMissing()
{
    QFETCH(bool, update);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    // Taken before the window opens. Comparing the whole table afterwards shows both that nothing
    // was added and that the stored account was left alone.
    const QMap<QString, Row> before = StoredAccounts();
    AccountWindow *editor = update ? static_cast<AccountWindow *>(new frmUpdateCustomer) : new frmAddCustomer;
    Opened<AccountWindow> w(editor);
    if (update)
        ClickRow(static_cast<frmUpdateCustomer *>(editor)->lvLawns, QStringLiteral("C-1"));
    else
        Type(editor, Input());
    QWidget *target = editor->findChild<QWidget *>(field);
    QVERIFY(target);
    // The value is set directly and not typed, because a Tab key would move the focus instead of
    // putting a tab into the box.
    if (auto *box = qobject_cast<QLineEdit *>(target))
        box->setText(value);
    else
        qobject_cast<QComboBox *>(target)->setEditText(value);

    Click(editor->cmdSave);
    QCOMPARE(env.messages.Count(), 1);
    CheckMessage(env.messages.Last(), message, MsgIcon::Critical);
    QVERIFY(HasFocus(target));
    QCOMPARE(StoredAccounts(), before);
}

void TestCustomers::validationStopsAtFirstProblem()
{
    Env env;
    Opened<frmAddCustomer> w(new frmAddCustomer);
    // Two fields are empty at once. Only the telephone, which comes first, is reported; once it is
    // filled in, the next save reports the fee. The total of two messages shows that the problems
    // were not announced together.
    Input in;
    in.phone.clear();
    in.fee.clear();
    Type(w.window, in);
    Click(w->cmdSave);
    QCOMPARE(env.messages.Texts(), QStringList{QStringLiteral("Telephone is missing! ")});
    // A number without an area code is enough: the save goes on to the next field.
    TypeInto(w->Editor()->txtBox[7], QStringLiteral("555-0101"));
    Click(w->cmdSave);
    QCOMPARE(env.messages.Texts().last(), QStringLiteral("Fee amount is missing! "));
    QCOMPARE(env.messages.Count(), 2);
}

void TestCustomers::noEmployeesMeansAssignedToMissing()
{
    // An installation without employees leaves the list empty and its text blank, so a new account
    // cannot be saved until a name is typed.
    Env env(false);
    Opened<frmAddCustomer> w(new frmAddCustomer);
    QCOMPARE(w->Editor()->cboBox[1]->count(), 0);
    QCOMPARE(w->Editor()->cboBox[1]->currentText(), QString());
    Type(w.window, Input());
    Click(w->cmdSave);
    CheckMessage(env.messages.Last(), QStringLiteral("Assigned To is missing! "), MsgIcon::Critical);

    // A name typed by hand is taken as it stands.
    env.messages.Answer({MsgAnswer::No, MsgAnswer::No});
    // The name belongs to no employee. The box takes free text, and the save only asks that it is
    // not blank.
    SetCombo(w->Editor()->cboBox[1], QStringLiteral("Sam Field"));
    Click(w->cmdSave);
    QCOMPARE(StoredAccounts().value(QStringLiteral("C-1")).value(QStringLiteral("AssignedTo")).toString(),
             QStringLiteral("Sam Field"));
}

// Every position of the record lands in its column; state and postal code go upper case.
void TestCustomers::packingFillsEveryColumn()
{
    Env env;
    Opened<frmAddCustomer> w(new frmAddCustomer);
    // The values are chosen to show what the save changes: blanks around the last name are
    // removed, state and postal code go to upper case, and 45.5 becomes a number. The start time
    // "whenever" shows that this field is taken as free text.
    Input in;
    in.last = QStringLiteral("  Moss ");
    in.first = QStringLiteral("Ada");
    in.company = QStringLiteral("Moss Farms");
    in.address = QStringLiteral("4 Elm Street");
    in.city = QStringLiteral("Denham Springs");
    in.state = QStringLiteral("la");
    in.zip = QStringLiteral("k1a 0b1");
    in.phone = QStringLiteral("225-555-0101");
    in.fee = QStringLiteral("45.5");
    in.startTime = QStringLiteral("whenever");
    Type(w.window, in);
    w->Editor()->datBox->setDate(QDate(2026, 7, 1));
    // Not one of the offered schedules, yet it is stored as typed.
    SetCombo(w->Editor()->cboBox[0], QStringLiteral("Fortnightly"));
    // The second employee, so that the result differs from the list's default.
    w->Editor()->cboBox[1]->setCurrentIndex(1);
    Click(w->Editor()->chkBox[0]);
    Click(w->Editor()->chkBox[11]);
    w->Editor()->rtBox->setFocus();
    QTest::keyClicks(w->Editor()->rtBox, QStringLiteral("Beds by the porch"));

    env.messages.Answer({MsgAnswer::No, MsgAnswer::No});
    Click(w->cmdSave);
    // The two questions have different default buttons: No for adding another account, Yes for the
    // datasheet. Pressing Enter through both would therefore open the sheet and close the window.
    CheckMessage(env.messages.Shown().at(0), SavedText, MsgIcon::Question, MsgButtons::YesNo,
                 QStringLiteral("Record Saved Successfully"), MsgAnswer::No);
    CheckMessage(env.messages.Shown().at(1), DatasheetQuestion, MsgIcon::Question, MsgButtons::YesNo, Turfwise,
                 MsgAnswer::Yes);
    QCOMPARE(env.messages.Count(), 2);
    QVERIFY(w.Gone());
    // The datasheet was declined, so there is no sheet open.
    QVERIFY(!ProfileSheet());

    const Row row = StoredAccounts().value(QStringLiteral("C-1"));
    // In the order of AccountColumns. The first YES, at position 9, is box 0, Mow; the second, at
    // 20, is box 11, Beds, because a service's position is 9 plus its box number.
    const QStringList expected = {
        "C-1", "Moss", "Ada", "Moss Farms", "4 Elm Street", "Denham Springs", "LA", "K1A 0B1", "225-555-0101",
        "YES", "NO", "NO", "NO", "NO", "NO", "NO", "NO", "NO", "NO", "NO", "YES", "NO", "NO",
        "Ada Moss", "Beds by the porch", "Fortnightly", "Rosa Vance", "whenever"};
    for (int i = 0; i < AccountColumns.size(); ++i)
        QCOMPARE(row.value(AccountColumns[i]).toString(), expected[i]);
    // Fee and date are not part of the text list and are compared as number and date.
    QCOMPARE(row.value(QStringLiteral("Fee")).toDouble(), 45.5);
    QCOMPARE(row.value(QStringLiteral("StartDate")).toDate(), QDate(2026, 7, 1));
}

void TestCustomers::eachServiceBoxLandsInItsColumn_data()
{
    QTest::addColumn<int>("box");
    // Fourteen rows, one per service box, named after the column that the box should fill.
    for (int i = 0; i < 14; ++i)
        QTest::addRow("%s", qPrintable(AccountColumns[Acct::Mow + i])) << i;
}

void TestCustomers::eachServiceBoxLandsInItsColumn()
{
    QFETCH(int, box);
    Env env;
    Opened<frmAddCustomer> w(new frmAddCustomer);
    Type(w.window, Input());   // no company: the account name stands in for it
    Click(w->Editor()->chkBox[box]);
    env.messages.Answer({MsgAnswer::No, MsgAnswer::No});
    Click(w->cmdSave);

    const Row row = StoredAccounts().value(QStringLiteral("C-1"));
    // Looks at the fourteen service columns and not only at the ticked one, so a box that filled a
    // second column or the wrong one is noticed.
    for (int i = 0; i < 14; ++i)
        QCOMPARE(row.value(AccountColumns[Acct::Mow + i]).toString(), i == box ? QStringLiteral("YES") : QStringLiteral("NO"));
    // The remaining checks record what an account gets when the optional fields are left alone:
    // the name as company, today's date, the first schedule and the first employee.
    QCOMPARE(row.value(QStringLiteral("Company")).toString(), QStringLiteral("Ada Moss"));
    QCOMPARE(row.value(QStringLiteral("LawnName")).toString(), QStringLiteral("Ada Moss"));
    QCOMPARE(row.value(QStringLiteral("StartDate")).toDate(), Today);
    QCOMPARE(row.value(QStringLiteral("Schedule")).toString(), QStringLiteral("Weekly"));
    QCOMPARE(row.value(QStringLiteral("AssignedTo")).toString(), QStringLiteral("Dale Hurst"));
}

void TestCustomers::feeConversion_data()
{
    // Pairs of typed text and stored number. Grouping commas, a currency symbol and surrounding
    // blanks are accepted, 12.346 is rounded to 12.35, and a fee of zero is allowed.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::newRow("rounded to cents") << "12.346" << 12.35;
    QTest::newRow("digit grouping") << "1,234.5" << 1234.5;
    QTest::newRow("currency symbol") << "$40" << 40.0;
    QTest::newRow("whole") << "7" << 7.0;
    QTest::newRow("blanks around") << "  18.25 " << 18.25;
    QTest::newRow("zero") << "0" << 0.0;
}

void TestCustomers::feeConversion()
{
    QFETCH(QString, typed);
    QFETCH(double, stored);
    Env env;
    Opened<frmAddCustomer> w(new frmAddCustomer);
    Input in;
    in.fee = typed;
    Type(w.window, in);
    env.messages.Answer({MsgAnswer::No, MsgAnswer::No});
    Click(w->cmdSave);
    // The value call gives an empty text when no message was shown, so the comparison fails with a
    // report rather than reading beyond the list.
    QCOMPARE(env.messages.Texts().value(0), SavedText);
    QCOMPARE(StoredAccounts().value(QStringLiteral("C-1")).value(QStringLiteral("Fee")).toDouble(), stored);
}

// C-1 first; then one more than the highest number ever used, never one given before.
void TestCustomers::identifiers()
{
    Env env;
    Opened<frmAddCustomer> w(new frmAddCustomer);
    // Asking for the next identifier does not use it up: the first account saved below still
    // becomes C-1.
    QCOMPARE(w->NextAccountId(), QStringLiteral("C-1"));

    // Saves one account and keeps the window open for the next: Yes to another account, No to the
    // datasheet.
    auto saveOne = [&](const QString &last) {
        Input in;
        in.last = last;
        Type(w.window, in);
        env.messages.Answer({MsgAnswer::Yes, MsgAnswer::No});
        Click(w->cmdSave);
    };
    saveOne(QStringLiteral("Abbot"));
    saveOne(QStringLiteral("Baker"));
    QCOMPARE(StoredAccounts().keys(), QStringList({"C-1", "C-2"}));

    // Stored past the window, leaving a gap. The next account becomes C-8, so the number comes
    // from the highest one in use and not from the count of accounts, which would have given C-4.
    StoreAccount({QStringLiteral("C-7"), QStringLiteral("Cy"), QStringLiteral("Cole"), {}});
    saveOne(QStringLiteral("Dunn"));
    QCOMPARE(StoredAccounts().value(QStringLiteral("C-8")).value(QStringLiteral("LName")).toString(), QStringLiteral("Dunn"));

    // The two highest accounts are removed. The next one still becomes C-9, so the highest number
    // is remembered apart from the rows that exist.
    QVERIFY(modGlobal::Store()->DeleteCustomer(QStringLiteral("C-8")));
    QVERIFY(modGlobal::Store()->DeleteCustomer(QStringLiteral("C-7")));
    saveOne(QStringLiteral("Eddy"));
    QCOMPARE(StoredAccounts().keys(), QStringList({"C-1", "C-2", "C-9"}));
    QVERIFY(!w.Gone());
}

// How an account is billed is saved with it, shown when it is chosen for update, and
// changed there; a new account is Monthly unless chosen otherwise.
void TestCustomers::billingChoice()
{
    Env env;
    // The store belongs to the installation held by Env, so the reference stays valid until the
    // end of the test.
    RecordStore &store = *modGlobal::Store();
    {
        // The inner block closes the add window before the update window is opened, so only one of
        // them has the focus at a time.
        Opened<frmAddCustomer> w(new frmAddCustomer);
        QCOMPARE(w->cboBilling->currentText(), VisitBook::Monthly);
        Input in;
        in.last = QStringLiteral("Abbot");
        Type(w.window, in);
        // Set after the text boxes, as Type does not touch this choice.
        w->cboBilling->setCurrentText(VisitBook::PerVisit);
        env.messages.Answer({MsgAnswer::Yes, MsgAnswer::No});
        Click(w->cmdSave);
        // Another account, after the window was emptied: Monthly again.
        QCOMPARE(w->cboBilling->currentText(), VisitBook::Monthly);
        in.last = QStringLiteral("Baker");
        Type(w.window, in);
        env.messages.Answer({MsgAnswer::Yes, MsgAnswer::No});
        Click(w->cmdSave);
    }
    QCOMPARE(VisitBook::BillingOf(store, QStringLiteral("C-1")), VisitBook::PerVisit);
    QCOMPARE(VisitBook::BillingOf(store, QStringLiteral("C-2")), VisitBook::Monthly);
    // Two accounts but one billing row. The account left at Monthly has no row of its own;
    // BillingOf nevertheless answers Monthly for it.
    QCOMPARE(VisitBook::ListBilling(store).RowCount(), 1);

    Opened<frmUpdateCustomer> u(new frmUpdateCustomer);
    ClickRow(u->lvLawns, QStringLiteral("C-1"));
    QCOMPARE(u->cboBilling->currentText(), VisitBook::PerVisit);
    // Choosing the second account must replace the first one's billing choice, even though no row
    // is stored for it.
    ClickRow(u->lvLawns, QStringLiteral("C-2"));
    QCOMPARE(u->cboBilling->currentText(), VisitBook::Monthly);
    u->cboBilling->setCurrentText(VisitBook::PerVisit);
    // Nothing but the billing choice was changed, so this save shows that it is written together
    // with the account.
    env.messages.Answer({MsgAnswer::No, MsgAnswer::No});
    Click(u->cmdSave);
    QCOMPARE(VisitBook::BillingOf(store, QStringLiteral("C-2")), VisitBook::PerVisit);
}

// Yes to "add another" empties the window before the datasheet question; No asks it and
// then closes the window.
void TestCustomers::addAnotherClearsBeforeTheDatasheetQuestion()
{
    Env env;
    Opened<frmAddCustomer> w(new frmAddCustomer);
    QStringList asked;
    QStringList lastNameWhenAsked;
    // Four answers for two saves. The first save gets Yes and No, which keeps the window open; the
    // second gets No and No, which closes it.
    QList<MsgAnswer> answers = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::No, MsgAnswer::No};
    // The scripted messages can only tell what was asked. This answerer takes their place to note
    // also what the last name box held at the moment of asking, which shows whether the window had
    // been emptied by then. When the answers run out, it gives the message's default button.
    const MessageAnswerer previous = SetMessageAnswerer([&](QWidget *, const Message &m) {
        asked << m.text;
        lastNameWhenAsked << w->Editor()->txtBox[0]->text();
        return answers.isEmpty() ? m.defaultButton : answers.takeFirst();
    });

    Input in;
    in.company = QStringLiteral("Moss Farms");
    Type(w.window, in);
    // A service, the second employee and a later date are chosen, none of them a default, so that
    // the checks after the save show they were really reset.
    Click(w->Editor()->chkBox[2]);
    w->Editor()->cboBox[1]->setCurrentIndex(1);
    w->Editor()->datBox->setDate(QDate(2026, 8, 1));
    Click(w->cmdSave);
    QCOMPARE(asked, QStringList({SavedText, DatasheetQuestion}));
    // The last name is still there when the first question is asked and gone when the second one
    // is.
    QCOMPARE(lastNameWhenAsked, QStringList({"Moss", ""}));
    for (QLineEdit *box : w->Editor()->txtBox)
        QCOMPARE(box->text(), QString());
    QCOMPARE(w->Editor()->chkBox[2]->checkState(), Qt::Unchecked);
    QCOMPARE(w->Editor()->cboBox[0]->currentText(), QStringLiteral("Weekly"));
    QCOMPARE(w->Editor()->cboBox[1]->currentText(), QStringLiteral("Dale Hurst"));
    QCOMPARE(w->Editor()->datBox->date(), Today);
    QVERIFY(w->Editor()->rtBox->toPlainText().isEmpty());
    QVERIFY(HasFocus(w->Editor()->txtBox[0]));
    QVERIFY(!w.Gone());

    asked.clear();
    lastNameWhenAsked.clear();
    Type(w.window, Input());
    Click(w->cmdSave);
    QCOMPARE(asked, QStringList({SavedText, DatasheetQuestion}));
    // With No to another account the window is not emptied between the questions, so the name is
    // seen twice; it closes after the second answer.
    QCOMPARE(lastNameWhenAsked, QStringList({"Moss", "Moss"}));
    QVERIFY(w.Gone());
    // The answerer refers to variables of this test, so the earlier one must be put back before
    // they go out of scope.
    SetMessageAnswerer(previous);
    QCOMPARE(StoredAccounts().keys(), QStringList({"C-1", "C-2"}));
}

void TestCustomers::datasheetOffer_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// Yes opens the profile sheet of the account just saved, each time afresh.
void TestCustomers::datasheetOffer()
{
    QFETCH(bool, accept);
    Env env;
    Opened<frmAddCustomer> w(new frmAddCustomer);
    const MsgAnswer answer = accept ? MsgAnswer::Yes : MsgAnswer::No;
    // Two accounts from the same window. The second round would show a sheet that was kept from
    // the first account instead of being made afresh.
    for (const QString &last : {QStringLiteral("Moss"), QStringLiteral("Vale")}) {
        Input in;
        in.last = last;
        Type(w.window, in);
        // The first answer keeps the window open for the next round; the second is the one under
        // test.
        env.messages.Answer({MsgAnswer::Yes, answer});
        Click(w->cmdSave);
        Reports::ReportWindow *sheet = ProfileSheet();
        // A sheet must exist exactly when it was accepted.
        QCOMPARE(sheet != nullptr, accept);
        if (sheet) {
            QCOMPARE(sheet->windowTitle(), QStringLiteral("Turfwise  -  Customer Profile"));
            // The sheet must hold a single name, that of the account just saved: "Ada Moss" first,
            // then "Ada Vale".
            QCOMPARE(sheet->Document().TextsOf(QStringLiteral("txtLawnName")), QStringList{QStringLiteral("Ada ") + last});
        }
    }
    QCOMPARE(env.messages.Count(), 4);
}

// A save the store refuses keeps what was typed, so that it can be tried again.
void TestCustomers::refusedAddKeepsInput()
{
    Env env;
    Opened<frmAddCustomer> w(new frmAddCustomer);
    Input in;
    in.company = QStringLiteral("Moss Farms");
    Type(w.window, in);
    Click(w->Editor()->chkBox[3]);
    // Set up after the window has opened, so that loading is not disturbed and only the save meets
    // the refusal.
    RefuseWrites(QStringLiteral("INSERT"));
    Click(w->cmdSave);
    QCOMPARE(env.messages.Count(), 1);
    // One message and no question follows a failed save, so there is no offer of another account
    // or of a datasheet.
    CheckMessage(env.messages.Last(), QStringLiteral("Account Record was NOT Saved! "), MsgIcon::Critical,
                 MsgButtons::Ok, QStringLiteral(" ERROR"));
    CheckStoreFailureExplained(env.messages.Last(), QStringLiteral("frmAddCustomer"));
    QCOMPARE(w->Editor()->txtBox[0]->text(), QStringLiteral("Moss"));
    QCOMPARE(w->Editor()->txtBox[2]->text(), QStringLiteral("Moss Farms"));
    QCOMPARE(w->Editor()->txtBox[8]->text(), QStringLiteral("40"));
    QCOMPARE(w->Editor()->chkBox[3]->checkState(), Qt::Checked);
    QVERIFY(!w.Gone());

    // Removes the trigger under the name RefuseWrites gave it; the window can then save the same
    // input without any retyping.
    QVERIFY(ExecSql(modGlobal::DatabaseFile(), QStringLiteral("DROP TRIGGER refuse_INSERT")));
    env.messages.Answer({MsgAnswer::No, MsgAnswer::No});
    Click(w->cmdSave);
    // The refused save stored nothing, so its identifier is still free.
    QCOMPARE(StoredAccounts().value(QStringLiteral("C-1")).value(QStringLiteral("Rake")).toString(), QStringLiteral("YES"));
}

void TestCustomers::listWindowsCloseWithoutAccounts_data()
{
    QTest::addColumn<bool>("update");
    QTest::newRow("update") << true;
    QTest::newRow("delete") << false;
}

void TestCustomers::listWindowsCloseWithoutAccounts()
{
    QFETCH(bool, update);
    Env env;
    // With no accounts the function shows one message and returns null instead of a window, so its
    // caller must check the result.
    QWidget *window = update ? TaskWindows::CreateUpdateCustomer() : TaskWindows::CreateDeleteLawn();
    QVERIFY(!window);
    QCOMPARE(env.messages.Count(), 1);
    CheckMessage(env.messages.Last(), NoRecords, MsgIcon::Exclamation);

    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    window = update ? TaskWindows::CreateUpdateCustomer() : TaskWindows::CreateDeleteLawn();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), update ? WithVersion("Turfwise  -  {version}  Update Customer Account")
                                           : WithVersion("Turfwise  -  {version}  Delete Account"));
    // The window was never shown or closed, so it does not delete itself, and the caller has to.
    delete window;
}

// Opened as the menu opens them, the windows come filled from the store: the employees to
// assign, the accounts to choose.
void TestCustomers::menuOpensFilledWindows()
{
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    // These windows are not shown, so deleting on close never applies to them; the smart pointers
    // own them until the end of the test.
    const std::unique_ptr<QWidget> add(TaskWindows::CreateAddCustomer());
    const std::unique_ptr<QWidget> update(TaskWindows::CreateUpdateCustomer());
    const std::unique_ptr<QWidget> remove(TaskWindows::CreateDeleteLawn());
    QVERIFY(add && update && remove);
    // Only the add and update windows have an employee list, and only the update and delete
    // windows have an account list, which is why the two loops run over different pairs.
    for (QWidget *window : {add.get(), update.get()}) {
        auto *assignedTo = Child<QComboBox>(window, QStringLiteral("cboBox1"));
        QVERIFY(assignedTo);
        QCOMPARE(assignedTo->count(), 2);
        QCOMPARE(assignedTo->currentText(), QStringLiteral("Dale Hurst"));
    }
    for (QWidget *window : {update.get(), remove.get()})
        QCOMPARE(KeysOf(Child<KeyedList>(window, QStringLiteral("lvLawns"))), QStringList{QStringLiteral("C-1")});
    QCOMPARE(env.messages.Count(), 0);
}

void TestCustomers::opensInItsFirstField_data()
{
    QTest::addColumn<int>("window");   // 0 add, 1 update, 2 delete
    QTest::addColumn<QString>("first");
    QTest::newRow("add") << 0 << "txtBox0";
    QTest::newRow("update") << 1 << "lvLawns";
    QTest::newRow("delete") << 2 << "lvLawns";
}

// Shown inside the main window's frame, each window opens with the focus in its first
// field: the add window's Last Name, the list of the others.
void TestCustomers::opensInItsFirstField()
{
    QFETCH(int, window);
    QFETCH(QString, first);
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    InFrame opened(window == 0   ? TaskWindows::CreateAddCustomer()
                   : window == 1 ? TaskWindows::CreateUpdateCustomer()
                                 : TaskWindows::CreateDeleteLawn());
    // The frame first gives the focus to a widget of its own choice and the window corrects it
    // shortly afterwards, so the check is repeated until it settles.
    QTRY_COMPARE(FocusName(), first);
}

// Opened as the menu opens it, the window waits in its list with every caption in the
// design style: the frame's passing focus on the first box does not count as its use.
void TestCustomers::updateOpensWithDesignedCaptions()
{
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    // The QPointer covers the case that the window closes by itself before it is deleted at the
    // end.
    QPointer<QWidget> window = TaskWindows::CreateUpdateCustomer();
    QVERIFY(window);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The frame's activation gives the first box the focus before the window moves it.
    auto *update = qobject_cast<frmUpdateCustomer *>(window.data());
    QVERIFY(update);
    // The captions may be examined only after the focus has arrived in the list. Earlier, the
    // first box might still be holding it.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(update->lvLawns));
    for (QLabel *caption : update->Editor()->lblData) {
        // A label without text shows no style that could matter, so it is passed over.
        if (caption->text().trimmed().isEmpty())
            continue;
        // Names the caption in the failure report, which the loop would otherwise hide.
        QVERIFY2(CaptionStyle::IsBold(caption), qPrintable(caption->text()));
        QCOMPARE(CaptionStyle::Colour(caption), CaptionStyle::DesignedColour());
    }
    delete window.data();
}

void TestCustomers::updateListShowsAccounts()
{
    Env env;
    // A lower-case state, a fee above a thousand and two services, to show how the list presents
    // them: the state as stored, the fee as "1,234.50".
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}, QStringLiteral("la"),
                  QStringLiteral("70726"), 1234.5, {QStringLiteral("Mow"), QStringLiteral("Aerate")}});
    StoreAccount({QStringLiteral("C-2"), QStringLiteral("Bo"), QStringLiteral("Vale"), QStringLiteral("Vale Inc")});
    StoreAccount({QStringLiteral("C-10"), QStringLiteral("Cy"), QStringLiteral("Cole"), {}});
    // NULL in three columns, to show that the list leaves such cells empty and does not fail on
    // them.
    QVERIFY(ExecSql(modGlobal::DatabaseFile(), QStringLiteral("UPDATE tblMain SET Notes = NULL, StartDate = NULL, Company = NULL WHERE LawnID = 'C-2'")));
    Opened<frmUpdateCustomer> w(new frmUpdateCustomer);
    QCOMPARE(env.messages.Count(), 0);

    QStringList headers;
    for (int i = 0; i < w->lvLawns->columnCount(); ++i)
        headers << w->lvLawns->headerItem()->text(i);
    // The list has its own column order, different from that of the table: Seed, Weed, Beds and
    // Aerate come after the company. Code that reads a cell by number must use this order, for
    // example 9 for the fee and 10 for the start date.
    QCOMPARE(headers, QStringList({"Acct ID", "Account Name", "Last Name", "First Name", "Address", "City", "State",
                                   "Postal Code", "Telephone", "Fee", "Start Date", "Schedule", "Mow", "Edge", "Mulch",
                                   "Rake", "Vacuum", "Spray", "Fertilize", "Blow", "Water", "Other", "Notes",
                                   "Company", "Seed", "Weed", "Beds", "Aerate", "Employee", "Start Time"}));
    // C-10 stands after C-2, where a comparison as text would have put it between C-1 and C-2.
    QCOMPARE(KeysOf(w->lvLawns), QStringList({"C-1", "C-2", "C-10"}));

    QStringList first;
    for (int i = 0; i < 30; ++i)
        first << w->lvLawns->topLevelItem(0)->text(i);
    QCOMPARE(first, QStringList({"C-1", "Ada Moss", "Moss", "Ada", "4 Elm Street", "Denham Springs", "la", "70726",
                                 "225-555-0101", "1,234.50", "4/1/2026", "Bi-Weekly", "YES", "NO", "NO", "NO", "NO",
                                 "NO", "NO", "NO", "NO", "NO", "Gate on the left", "Ada Moss", "NO", "NO", "NO", "YES",
                                 "Rosa Vance", "2:30 PM"}));
    const KeyedList::Row nulls = w->lvLawns->topLevelItem(1);
    // Start date, notes and company were set to NULL and show as empty. In particular the list
    // does not put the account name in place of the missing company.
    QCOMPARE(nulls->text(10), QString());
    QCOMPARE(nulls->text(22), QString());
    QCOMPARE(nulls->text(23), QString());
    QCOMPARE(nulls->text(29), QStringLiteral("2:30 PM"));
    QCOMPARE(w->lvLawns->topLevelItem(1)->text(9), QStringLiteral("40.00"));
    // A hidden label keeps the identifier of the chosen account. It stays empty until a row is
    // chosen, and Save goes by it.
    QVERIFY(w->lblID->isHidden());
    QVERIFY(w->lblID->text().isEmpty());
}

void TestCustomers::selectionFillsTheEditor()
{
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), QStringLiteral("Moss Farms"),
                  QStringLiteral("la"), QStringLiteral("k1a 0b1"), 1234.5,
                  {QStringLiteral("Mow"), QStringLiteral("Beds"), QStringLiteral("Other")}});
    StoreAccount({QStringLiteral("C-2"), QStringLiteral("Bo"), QStringLiteral("Vale"), {}});
    // Two services get a yes in a different spelling. Only an exact "YES" ticks a box, so both
    // must come up unticked.
    QVERIFY(ExecSql(modGlobal::DatabaseFile(), QStringLiteral("UPDATE tblMain SET Edge = 'yes', Seed = 'Yes' WHERE LawnID = 'C-1'")));
    QVERIFY(ExecSql(modGlobal::DatabaseFile(), QStringLiteral("UPDATE tblMain SET StartDate = NULL WHERE LawnID = 'C-2'")));
    Opened<frmUpdateCustomer> w(new frmUpdateCustomer);
    QVERIFY(HasFocus(w->lvLawns));
    QVERIFY(w->Editor()->txtBox[0]->text().isEmpty());

    ClickRow(w->lvLawns, QStringLiteral("C-1"));
    QCOMPARE(w->lblID->text(), QStringLiteral("C-1"));
    // State and postal code appear in upper case although they were stored in lower case: loading
    // converts them, not only saving in the add window.
    const QStringList boxes = {"Moss", "Ada", "Moss Farms", "4 Elm Street", "Denham Springs", "LA", "K1A 0B1",
                               "225-555-0101", "1,234.50", "2:30 PM"};
    for (int i = 0; i < 10; ++i)
        QCOMPARE(w->Editor()->txtBox[i]->text(), boxes[i]);
    QCOMPARE(w->Editor()->datBox->date(), QDate(2026, 4, 1));
    QCOMPARE(w->Editor()->cboBox[0]->currentText(), QStringLiteral("Bi-Weekly"));
    QCOMPARE(w->Editor()->cboBox[1]->currentText(), QStringLiteral("Rosa Vance"));
    QCOMPARE(w->Editor()->rtBox->toPlainText(), QStringLiteral("Gate on the left"));
    for (int i = 0; i < 14; ++i) {
        const bool yes = i == 0 || i == 11 || i == 13;   // Edge and Seed are not exactly "YES"
        QCOMPARE(w->Editor()->chkBox[i]->checkState(), yes ? Qt::Checked : Qt::Unchecked);
        // A box the loading left unchecked has not changed: it keeps the designed look.
        CheckLook(w->Editor()->chkBox[i], true, yes ? Focused : Designed);
    }
    // Choosing a row moves the focus to the last name and selects it, ready for typing over.
    QVERIFY(HasFocus(w->Editor()->txtBox[0]));
    QCOMPARE(w->Editor()->txtBox[0]->selectedText(), QStringLiteral("Moss"));

    // A row without a start date shows none, not the date of the account before.
    ClickRow(w->lvLawns, QStringLiteral("C-2"));
    QCOMPARE(w->lblID->text(), QStringLiteral("C-2"));
    QCOMPARE(w->Editor()->txtBox[2]->text(), QStringLiteral("Bo Vale"));
    // StartDate() is asked rather than the box's own date, because it can say that there is none.
    QVERIFY(!w->Editor()->StartDate().isValid());
    QCOMPARE(w->Editor()->datBox->text().trimmed(), QString());

    // Saved without retyping: upper-cased state and postal code, "NO" for the loose yes.
    ClickRow(w->lvLawns, QStringLiteral("C-1"));
    // Saving writes back what the boxes show, so the conversions made while loading reach the
    // store even though nothing was typed.
    env.messages.Answer({MsgAnswer::No, MsgAnswer::No});
    Click(w->cmdSave);
    const Row row = StoredAccounts().value(QStringLiteral("C-1"));
    QCOMPARE(row.value(QStringLiteral("State")).toString(), QStringLiteral("LA"));
    QCOMPARE(row.value(QStringLiteral("Zip")).toString(), QStringLiteral("K1A 0B1"));
    QCOMPARE(row.value(QStringLiteral("Edge")).toString(), QStringLiteral("NO"));
    QCOMPARE(row.value(QStringLiteral("Seed")).toString(), QStringLiteral("NO"));
    QCOMPARE(row.value(QStringLiteral("Fee")).toDouble(), 1234.5);
    QCOMPARE(row.value(QStringLiteral("StartDate")).toDate(), QDate(2026, 4, 1));
    QVERIFY(w.Gone());
}

void TestCustomers::enterLoadsArrowKeysAndSearchDoNot()
{
    Env env;
    for (const auto &[id, last] : {std::pair{"C-1", "Abbot"}, std::pair{"C-2", "Baker"}, std::pair{"C-3", "Cole"}})
        StoreAccount({QString::fromLatin1(id), QStringLiteral("Ada"), QString::fromLatin1(last), {}});
    Opened<frmUpdateCustomer> w(new frmUpdateCustomer);
    KeyedList *list = w->lvLawns;
    list->setFocus();

    // Arrow keys move the highlight without choosing. The hidden identifier must stay empty, or
    // moving through the list would overwrite the editor at each row.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QVERIFY(list->currentItem());
    // Space only highlights: Enter and a click choose.
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(w->lblID->text().isEmpty());
    QVERIFY(w->Editor()->txtBox[0]->text().isEmpty());

    QTest::keyClick(list, Qt::Key_Return);
    // The chosen row is read from the list and not assumed, so the test does not depend on where
    // the two presses lead.
    const QString chosen = list->KeyOf(list->currentItem());
    QCOMPARE(w->lblID->text(), chosen);
    QCOMPARE(w->Editor()->txtBox[0]->text(), StoredAccounts().value(chosen).value(QStringLiteral("LName")).toString());
    QVERIFY(HasFocus(w->Editor()->txtBox[0]));

    // Typing in the list finds a row by its identifier and loads nothing by itself.
    list->setFocus();
    QTest::keyClicks(list, QStringLiteral("C-3"));
    // The search moves the highlight to C-3, while the label still names the account loaded
    // before: highlighted and chosen are two separate things.
    QCOMPARE(list->KeyOf(list->currentItem()), QStringLiteral("C-3"));
    QCOMPARE(w->lblID->text(), chosen);
    // The Enter key of the number pad is a key code of its own and must choose a row just as
    // Return does.
    QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(w->lblID->text(), QStringLiteral("C-3"));
    QCOMPARE(w->Editor()->txtBox[0]->text(), QStringLiteral("Cole"));
    QCOMPARE(env.messages.Count(), 0);
}

void TestCustomers::headerClicksSort()
{
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    StoreAccount({QStringLiteral("C-2"), QStringLiteral("Bo"), QStringLiteral("Abbot"), {}});
    StoreAccount({QStringLiteral("C-10"), QStringLiteral("Cy"), QStringLiteral("Zeller"), {}});
    Opened<frmUpdateCustomer> w(new frmUpdateCustomer);
    // Before any click the rows stand in the order of the identifiers' numbers, which here is also
    // the order of storing.
    QCOMPARE(KeysOf(w->lvLawns), QStringList({"C-1", "C-2", "C-10"}));
    // Column 2 is the last name. The first click sorts downwards: Zeller, Moss, Abbot, which is
    // C-10, C-1, C-2. The second click turns the order round.
    ClickHeader(w->lvLawns, 2);
    QCOMPARE(KeysOf(w->lvLawns), QStringList({"C-10", "C-1", "C-2"}));
    ClickHeader(w->lvLawns, 2);
    QCOMPARE(KeysOf(w->lvLawns), QStringList({"C-2", "C-1", "C-10"}));
    // The direction flips whatever the column; identifiers compare as text.
    ClickHeader(w->lvLawns, 0);
    // The third click is downwards again although it is the first one on this column. Compared as
    // text, "C-2" is greater than "C-10", and that is greater than "C-1".
    QCOMPARE(KeysOf(w->lvLawns), QStringList({"C-2", "C-10", "C-1"}));
    QVERIFY(w->lblID->text().isEmpty());
}

// The update window stores what stands in its boxes, lower case included.
void TestCustomers::updateStoresAsTyped()
{
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), QStringLiteral("Moss Farms")});
    StoreAccount({QStringLiteral("C-2"), QStringLiteral("Bo"), QStringLiteral("Vale"), {}});
    Opened<frmUpdateCustomer> w(new frmUpdateCustomer);
    ClickRow(w->lvLawns, QStringLiteral("C-1"));

    // A missing name is refused here just as in the add window, and the account stays chosen, so
    // the save further down still has its target.
    TypeInto(w->Editor()->txtBox[0], QStringLiteral(""));
    Click(w->cmdSave);
    CheckMessage(env.messages.Last(), QStringLiteral("Last Name is missing! "), MsgIcon::Critical);
    QVERIFY(HasFocus(w->Editor()->txtBox[0]));

    TypeInto(w->Editor()->txtBox[0], QStringLiteral("Mossley"));
    // The company is emptied to show what replaces it: the account name made from the new last
    // name, "Ada Mossley", and not the old company.
    TypeInto(w->Editor()->txtBox[2], QString());
    TypeInto(w->Editor()->txtBox[5], QStringLiteral("tx"));
    TypeInto(w->Editor()->txtBox[6], QStringLiteral("abc 12"));
    TypeInto(w->Editor()->txtBox[8], QStringLiteral("55.556"));
    // A click toggles the box. The stored account has Mow as its one service, so this unticks it,
    // while the click on Seed ticks a box that was empty.
    Click(w->Editor()->chkBox[0]);    // Mow off
    Click(w->Editor()->chkBox[9]);    // Seed on
    SetCombo(w->Editor()->cboBox[0], QStringLiteral("Monthly"));
    w->Editor()->cboBox[1]->setCurrentIndex(0);
    // Forgets the message of the refused save, so that the count and the positions below refer to
    // this save alone.
    env.messages.Clear();
    env.messages.Answer({MsgAnswer::No, MsgAnswer::No});
    Click(w->cmdSave);
    QCOMPARE(env.messages.Count(), 2);
    CheckMessage(env.messages.Shown().at(0), UpdatedText, MsgIcon::Question, MsgButtons::YesNo,
                 QStringLiteral("Record Updated Successfully"), MsgAnswer::No);
    CheckMessage(env.messages.Shown().at(1), DatasheetQuestion, MsgIcon::Question, MsgButtons::YesNo, Turfwise,
                 MsgAnswer::Yes);
    QVERIFY(w.Gone());

    const QMap<QString, Row> stored = StoredAccounts();
    const Row row = stored.value(QStringLiteral("C-1"));
    QCOMPARE(row.value(QStringLiteral("LName")).toString(), QStringLiteral("Mossley"));
    QCOMPARE(row.value(QStringLiteral("LawnName")).toString(), QStringLiteral("Ada Mossley"));
    QCOMPARE(row.value(QStringLiteral("Company")).toString(), QStringLiteral("Ada Mossley"));
    QCOMPARE(row.value(QStringLiteral("State")).toString(), QStringLiteral("tx"));
    QCOMPARE(row.value(QStringLiteral("Zip")).toString(), QStringLiteral("abc 12"));
    QCOMPARE(row.value(QStringLiteral("Fee")).toDouble(), 55.56);
    QCOMPARE(row.value(QStringLiteral("Mow")).toString(), QStringLiteral("NO"));
    QCOMPARE(row.value(QStringLiteral("Seed")).toString(), QStringLiteral("YES"));
    QCOMPARE(row.value(QStringLiteral("Schedule")).toString(), QStringLiteral("Monthly"));
    QCOMPARE(row.value(QStringLiteral("AssignedTo")).toString(), QStringLiteral("Dale Hurst"));
    QCOMPARE(stored.value(QStringLiteral("C-2")).value(QStringLiteral("LName")).toString(), QStringLiteral("Vale"));
}

void TestCustomers::saveNeedsASelection()
{
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    const QMap<QString, Row> before = StoredAccounts();
    Opened<frmUpdateCustomer> w(new frmUpdateCustomer);
    // The input is complete and valid, so the missing selection is the only thing that can stop
    // the save.
    Input in;
    in.last = QStringLiteral("Other");
    Type(w.window, in);
    Click(w->cmdSave);
    QCOMPARE(env.messages.Count(), 1);
    CheckMessage(env.messages.Last(), NoSelection, MsgIcon::Critical);
    QCOMPARE(StoredAccounts(), before);
}

// After Clear the editor belongs to no account: Save asks for a choice first.
void TestCustomers::clearForgetsTheSelection()
{
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    const QMap<QString, Row> before = StoredAccounts();
    Opened<frmUpdateCustomer> w(new frmUpdateCustomer);
    ClickRow(w->lvLawns, QStringLiteral("C-1"));
    Click(w->Editor()->chkBox[5]);
    Click(w->cmdClear);
    // The empty label is what makes the next save ask for a choice. If it kept its value, whatever
    // is typed after Clear would overwrite the account chosen before.
    QVERIFY(w->lblID->text().isEmpty());
    for (QLineEdit *box : w->Editor()->txtBox)
        QVERIFY(box->text().isEmpty());
    QCOMPARE(w->Editor()->chkBox[5]->checkState(), Qt::Unchecked);
    QCOMPARE(w->Editor()->datBox->date(), Today);
    QCOMPARE(w->Editor()->cboBox[0]->currentText(), QStringLiteral("Weekly"));
    QCOMPARE(w->Editor()->cboBox[1]->currentText(), QStringLiteral("Dale Hurst"));
    // Clear leads back to the list, where the next account is chosen; the add window goes to its
    // last name box instead.
    QVERIFY(HasFocus(w->lvLawns));

    // Complete input for an account that was not chosen. The save must refuse it and leave the
    // stored row as it was.
    Input in;
    in.last = QStringLiteral("Intruder");
    Type(w.window, in);
    Click(w->cmdSave);
    QCOMPARE(env.messages.Texts(), QStringList{NoSelection});
    QCOMPARE(StoredAccounts(), before);
}

void TestCustomers::editAnotherReloadsAndForgets()
{
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    StoreAccount({QStringLiteral("C-2"), QStringLiteral("Bo"), QStringLiteral("Vale"), {}});
    Opened<frmUpdateCustomer> w(new frmUpdateCustomer);
    ClickRow(w->lvLawns, QStringLiteral("C-2"));
    TypeInto(w->Editor()->txtBox[8], QStringLiteral("75"));
    // Yes to another account and Yes to the datasheet: the window has to forget the account and
    // still open the sheet for it.
    env.messages.Answer({MsgAnswer::Yes, MsgAnswer::Yes});
    Click(w->cmdSave);
    QCOMPARE(env.messages.Texts(), QStringList({UpdatedText, DatasheetQuestion}));
    QVERIFY(!w.Gone());
    // The new fee shows in the list, so the rows were read from the store again after the save.
    QCOMPARE(w->lvLawns->FindKey(QStringLiteral("C-2"))->text(9), QStringLiteral("75.00"));
    QCOMPARE(KeysOf(w->lvLawns), QStringList({"C-1", "C-2"}));
    QVERIFY(ProfileSheet());
    // The sheet is about the account just saved although the selection has already been emptied,
    // so its identifier must be kept beyond the clearing.
    QCOMPARE(ProfileSheet()->Document().TextsOf(QStringLiteral("txtLawnName")), QStringList{QStringLiteral("Bo Vale")});
    QVERIFY(w->lblID->text().isEmpty());
    QVERIFY(w->Editor()->txtBox[8]->text().isEmpty());

    Type(w.window, Input());
    Click(w->cmdSave);
    QCOMPARE(env.messages.Texts().last(), NoSelection);
    QCOMPARE(StoredAccounts().value(QStringLiteral("C-2")).value(QStringLiteral("LName")).toString(), QStringLiteral("Vale"));
}

void TestCustomers::refusedUpdateKeepsInput()
{
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    Opened<frmUpdateCustomer> w(new frmUpdateCustomer);
    ClickRow(w->lvLawns, QStringLiteral("C-1"));
    TypeInto(w->Editor()->txtBox[4], QStringLiteral("Walker"));
    // Only updates are refused, so the list and the editor were filled normally before.
    RefuseWrites(QStringLiteral("UPDATE"));
    Click(w->cmdSave);
    QCOMPARE(env.messages.Count(), 1);
    CheckMessage(env.messages.Last(), QStringLiteral("Account Record was NOT Updated! "), MsgIcon::Critical);
    CheckStoreFailureExplained(env.messages.Last(), QStringLiteral("frmUpdateCustomer"));
    QCOMPARE(w->Editor()->txtBox[4]->text(), QStringLiteral("Walker"));
    // The account stays chosen after the failure. Without that, the second attempt would be
    // stopped by the question for a selection.
    QCOMPARE(w->lblID->text(), QStringLiteral("C-1"));

    QVERIFY(ExecSql(modGlobal::DatabaseFile(), QStringLiteral("DROP TRIGGER refuse_UPDATE")));
    env.messages.Answer({MsgAnswer::No, MsgAnswer::No});
    Click(w->cmdSave);
    QCOMPARE(StoredAccounts().value(QStringLiteral("C-1")).value(QStringLiteral("City")).toString(), QStringLiteral("Walker"));
}

// What the add window can store, the update window loads and stores back whole.
void TestCustomers::longValuesSurviveAnUpdate()
{
    Env env;
    const QString first = QString(35, QLatin1Char('F'));
    const QString state = QString(35, QLatin1Char('S'));
    // The values test the limits of the boxes: 35 characters fill first name and state completely,
    // and 60 characters of company are more than the add window's box would take. The state is
    // already in upper case, since loading would otherwise change it and the final comparison
    // would fail.
    StoreAccount({QStringLiteral("C-1"), first, QStringLiteral("Moss"), QString(60, QLatin1Char('c')), state,
                  QStringLiteral("70726"), 9999999});
    const QMap<QString, Row> before = StoredAccounts();
    Opened<frmUpdateCustomer> w(new frmUpdateCustomer);
    ClickRow(w->lvLawns, QStringLiteral("C-1"));
    QCOMPARE(w->Editor()->txtBox[1]->text(), first);
    QCOMPARE(w->Editor()->txtBox[5]->text(), state);
    // Twelve characters for a seven-digit fee, because of the grouping and the cents. A box
    // limited to seven characters, like the one for adding, would cut it.
    QCOMPARE(w->Editor()->txtBox[8]->text(), QStringLiteral("9,999,999.00"));
    env.messages.Answer({MsgAnswer::No, MsgAnswer::No});
    Click(w->cmdSave);
    QCOMPARE(env.messages.Texts().value(0), UpdatedText);
    QCOMPARE(StoredAccounts(), before);
}

// A selected account's controls show that account alone: what it lacks shows empty
// (no start date, no schedule chosen), never the previous account's value, and a save
// writes back what the account holds unless the owner changes it.
void TestCustomers::missingValuesShowThisAccountAlone()
{
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), QStringLiteral("Moss Farms")});
    StoreAccount({QStringLiteral("C-2"), QStringLiteral("Bo"), QStringLiteral("Vale"), {}});
    StoreAccount({QStringLiteral("C-3"), QStringLiteral("Cy"), QStringLiteral("Cole"), {}});
    // NULL and an empty text are both used below for a missing value; either must leave its
    // control empty.
    QVERIFY(ExecSql(modGlobal::DatabaseFile(), QStringLiteral("UPDATE tblMain SET StartDate = NULL WHERE LawnID = 'C-2'")));
    QVERIFY(ExecSql(modGlobal::DatabaseFile(), QStringLiteral("UPDATE tblMain SET Schedule = '', AssignedTo = NULL WHERE LawnID = 'C-3'")));
    const QMap<QString, Row> before = StoredAccounts();
    Opened<frmUpdateCustomer> w(new frmUpdateCustomer);

    // This account is chosen first because it has a date, so that a value left over from it would
    // be visible in the next one.
    ClickRow(w->lvLawns, QStringLiteral("C-1"));
    QCOMPARE(w->Editor()->datBox->date(), QDate(2026, 4, 1));
    ClickRow(w->lvLawns, QStringLiteral("C-2"));
    QVERIFY(!w->Editor()->StartDate().isValid());
    QCOMPARE(w->Editor()->datBox->text().trimmed(), QString());
    // Its calendar opens on this month, not at the box's lowest date.
    QTest::mouseClick(w->Editor()->datBox, Qt::LeftButton, Qt::NoModifier, QPoint(w->Editor()->datBox->width() - 6, w->Editor()->datBox->height() / 2));
    // The click went six pixels from the right edge, halfway down, where the drop-down button of
    // the date box is; it opens the calendar.
    QCalendarWidget *calendar = w->Editor()->datBox->calendarWidget();
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->yearShown(), Today.year());
    QCOMPARE(calendar->monthShown(), Today.month());
    // Escape closes the calendar without choosing a day, and the account must still have no date
    // afterwards. Merely looking at the calendar is not a change.
    QTest::keyClick(calendar, Qt::Key_Escape);
    QTRY_VERIFY(!calendar->isVisible());
    QVERIFY(!w->Editor()->StartDate().isValid());
    // The calendar was a window of its own and took the activation. The account window needs it
    // back before the next click and focus check.
    w->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(w.window));
    env.messages.Answer({MsgAnswer::Yes, MsgAnswer::No});
    Click(w->cmdSave);
    QCOMPARE(env.messages.Texts().value(0), UpdatedText);
    // The date is still NULL in the store: saving a blank date box does not write today's date or
    // the box's lowest one.
    QCOMPARE(StoredAccounts(), before);

    // Typed into, the blank box starts from today, as a dated box would.
    ClickRow(w->lvLawns, QStringLiteral("C-2"));
    w->Editor()->datBox->setFocus();
    // The 5 completes the month, so the box moves on and the 1 becomes the day. The year is not
    // typed and comes from today, giving 1 May 2026. This change is not saved: choosing another
    // account discards it.
    QTest::keyClicks(w->Editor()->datBox, QStringLiteral("51"));
    QCOMPARE(w->Editor()->StartDate(), QDate(Today.year(), 5, 1));

    ClickRow(w->lvLawns, QStringLiteral("C-1"));
    QCOMPARE(w->Editor()->cboBox[0]->currentText(), QStringLiteral("Bi-Weekly"));
    ClickRow(w->lvLawns, QStringLiteral("C-3"));
    // Index -1 means that no entry is chosen. Without it the box would go back to its first entry,
    // and a save would give the account a schedule it never had.
    QCOMPARE(w->Editor()->cboBox[0]->currentIndex(), -1);
    QCOMPARE(w->Editor()->cboBox[0]->currentText(), QString());
    QCOMPARE(w->Editor()->cboBox[1]->currentIndex(), -1);
    QCOMPARE(w->Editor()->cboBox[1]->currentText(), QString());
    QCOMPARE(w->Editor()->datBox->date(), QDate(2026, 4, 1));
    env.messages.Clear();
    // The missing schedule is reported first although the employee is missing too.
    Click(w->cmdSave);
    QCOMPARE(env.messages.Texts(), QStringList{QStringLiteral("Schedule is missing! ")});
    QVERIFY(HasFocus(w->Editor()->cboBox[0]));

    // Chosen by the owner, the two are stored; the rest stays as the account held it.
    w->Editor()->cboBox[0]->setCurrentIndex(3);
    w->Editor()->cboBox[1]->setCurrentIndex(0);
    env.messages.Answer({MsgAnswer::No, MsgAnswer::No});
    Click(w->cmdSave);
    QMap<QString, Row> after = StoredAccounts();
    QCOMPARE(after.value(QStringLiteral("C-3")).value(QStringLiteral("Schedule")).toString(), QStringLiteral("Monthly"));
    QCOMPARE(after.value(QStringLiteral("C-3")).value(QStringLiteral("AssignedTo")).toString(), QStringLiteral("Dale Hurst"));
    // Puts the two old values back into the copy just read, so that a single comparison shows that
    // nothing else changed in any of the three accounts.
    after[QStringLiteral("C-3")][QStringLiteral("Schedule")] = before.value(QStringLiteral("C-3")).value(QStringLiteral("Schedule"));
    after[QStringLiteral("C-3")][QStringLiteral("AssignedTo")] = before.value(QStringLiteral("C-3")).value(QStringLiteral("AssignedTo"));
    QCOMPARE(after, before);
}

void TestCustomers::updateFeeLimits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<double>("stored");
    // In the refused rows the stored number is not used. The limit applies after rounding to
    // cents: 999999999.995 would become 1,000,000,000.00 and is refused, while 999,999,999.99 is
    // accepted.
    QTest::newRow("negative") << "-40" << true << 0.0;
    QTest::newRow("a cent beyond the largest") << "1000000000.00" << true << 0.0;
    QTest::newRow("rounds to beyond the largest") << "999999999.995" << true << 0.0;
    QTest::newRow("far beyond") << "99999999999999" << true << 0.0;
    QTest::newRow("the largest") << "999,999,999.99" << false << 999999999.99;
    QTest::newRow("zero") << "0" << false << 0.0;
}

// The update window refuses a fee below zero or beyond what the store keeps to the cent,
// and takes, shows and stores back whole any fee up to that.
void TestCustomers::updateFeeLimits()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(double, stored);
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    const QMap<QString, Row> before = StoredAccounts();
    Opened<frmUpdateCustomer> w(new frmUpdateCustomer);
    ClickRow(w->lvLawns, QStringLiteral("C-1"));
    TypeInto(w->Editor()->txtBox[8], typed);
    // Makes sure that the box took the whole text. If it had cut the text, the save would be
    // judging another number than the one in the row.
    QCOMPARE(w->Editor()->txtBox[8]->text(), typed);
    // A refused row shows only the error and leaves these answers unused; an accepted row uses
    // both and stays open for the second half of the test.
    env.messages.Answer({MsgAnswer::Yes, MsgAnswer::No});
    Click(w->cmdSave);
    if (refused) {
        QCOMPARE(env.messages.Count(), 1);
        CheckMessage(env.messages.Last(), QStringLiteral("Incorrect data in the Fee amount box! "), MsgIcon::Critical);
        QVERIFY(HasFocus(w->Editor()->txtBox[8]));
        QCOMPARE(w->Editor()->txtBox[8]->selectedText(), typed);
        QCOMPARE(StoredAccounts(), before);
        // Nothing was stored, so there is no second round to check.
        return;
    }
    QCOMPARE(env.messages.Texts().value(0), UpdatedText);
    QCOMPARE(StoredAccounts().value(QStringLiteral("C-1")).value(QStringLiteral("Fee")).toDouble(), stored);
    // Chosen again, the stored fee fills the box uncut and is stored back unchanged.
    ClickRow(w->lvLawns, QStringLiteral("C-1"));
    // The box shows the fee with grouping, so it is converted back to a number before comparing.
    QCOMPARE(Format::ToNumber(w->Editor()->txtBox[8]->text()), stored);
    env.messages.Answer({MsgAnswer::No, MsgAnswer::No});
    Click(w->cmdSave);
    QCOMPARE(StoredAccounts().value(QStringLiteral("C-1")).value(QStringLiteral("Fee")).toDouble(), stored);
}

// Under the C locale the list writes its dates in that locale's own way; choosing the
// account and saving it unchanged still keeps its stored start date.
void TestCustomers::startDateKeptUnderTheCLocale()
{
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    const QMap<QString, Row> before = StoredAccounts();
    // A default-constructed QLocale is a copy of the current default, kept here so that it can be
    // put back.
    const QLocale pinned;
    // Changed before the window opens, because the list writes its dates while it loads.
    QLocale::setDefault(QLocale::c());
    // A failed comparison returns from the test at once. The guard restores the locale on that way
    // out too, so the tests that follow still get dates such as 4/1/2026. The window is declared
    // later and is thus destroyed while the C locale is still in force.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(pinned); });
    Opened<frmUpdateCustomer> w(new frmUpdateCustomer);
    ClickRow(w->lvLawns, QStringLiteral("C-1"));
    QCOMPARE(w->Editor()->datBox->date(), QDate(2026, 4, 1));
    env.messages.Answer({MsgAnswer::No, MsgAnswer::No});
    Click(w->cmdSave);
    QCOMPARE(env.messages.Texts().value(0), UpdatedText);
    QCOMPARE(StoredAccounts(), before);
}

void TestCustomers::deleteNeedsAClick()
{
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    StoreAccount({QStringLiteral("C-2"), QStringLiteral("Bo"), QStringLiteral("Vale"), QStringLiteral("Vale Inc")});
    Opened<frmDeleteLawn> w(new frmDeleteLawn);
    QCOMPARE(w->lblHeader->text(), QStringLiteral("Greenline Lawns"));
    QStringList headers;
    for (int i = 0; i < w->lvLawns->columnCount(); ++i)
        headers << w->lvLawns->headerItem()->text(i);
    QCOMPARE(headers, QStringList({"Acct ID", "Customer", "Address", "City", "State", "Zip"}));
    const KeyedList::Row row = w->lvLawns->topLevelItem(0);
    QCOMPARE(QStringList({row->text(0), row->text(1), row->text(2), row->text(3), row->text(4), row->text(5)}),
             QStringList({"C-1", "Ada Moss", "4 Elm Street", "Denham Springs", "LA", "70726"}));

    // Nothing has been chosen yet. Delete does nothing at all in this case, not even show a
    // message, as the count at the end confirms.
    Click(w->cmdDelete);
    // Moving with the keyboard and Enter choose nothing for deletion; Space is the
    // keyboard's click on the highlighted row.
    w->lvLawns->setFocus();
    QTest::keyClick(w->lvLawns, Qt::Key_Down);
    QTest::keyClick(w->lvLawns, Qt::Key_Return);
    QTest::keyClick(w->lvLawns, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(w->lblData[0]->text().isEmpty());
    Click(w->cmdDelete);
    w->lvLawns->setFocus();
    QTest::keyClick(w->lvLawns, Qt::Key_Space);
    // The label takes the identifier of the highlighted row, and it is this label, not the
    // highlight, that marks an account for deletion.
    QCOMPARE(w->lblData[0]->text(), w->lvLawns->KeyOf(w->lvLawns->currentItem()));
    Click(w->cmdClear);

    ClickRow(w->lvLawns, QStringLiteral("C-2"));
    QCOMPARE(w->lblData[0]->text(), QStringLiteral("C-2"));
    // The account has a company of its own, and the window shows that instead of the person's
    // name.
    QCOMPARE(w->lblData[1]->text(), QStringLiteral("Vale Inc"));
    QCOMPARE(w->lblData[2]->text(), QStringLiteral("4 Elm Street"));
    Click(w->cmdClear);
    for (QLabel *label : w->lblData)
        QVERIFY(label->text().isEmpty());
    // The row is still highlighted after Clear, yet the next click on Delete removes nothing,
    // because the choice itself is gone.
    QVERIFY(w->lvLawns->currentItem());
    Click(w->cmdDelete);

    QCOMPARE(env.messages.Count(), 0);
    QCOMPARE(StoredAccounts().size(), 2);
}

void TestCustomers::deleteAsksFirst_data()
{
    QTest::addColumn<int>("invoices");
    // Inserted into the statement as it stands, without quotes, so that NULL can be given as well
    // as a number.
    QTest::addColumn<QString>("balance");   // SQL value of AcctBalance
    QTest::addColumn<QString>("question");
    // The rows cover the wording of the question: "invoice" for one and "invoices" for any other
    // number including none, a minus sign for a credit, and 0.00 for a balance that is NULL. The
    // name contains an apostrophe, which must not upset the reading of the account.
    QTest::newRow("two invoices") << 2 << "180"
                                  << "Delete account C-6, O'Brien? It has a balance of 180.00 and 2 invoices.";
    QTest::newRow("one invoice, a credit") << 1 << "-25.5"
                                           << "Delete account C-6, O'Brien? It has a balance of -25.50 and 1 invoice.";
    QTest::newRow("never invoiced") << 0 << "NULL"
                                    << "Delete account C-6, O'Brien? It has a balance of 0.00 and 0 invoices.";
}

// The delete asks first, naming the account, with No the default: No deletes nothing,
// Yes deletes the account and keeps its invoices and payment history.
void TestCustomers::deleteAsksFirst()
{
    QFETCH(int, invoices);
    QFETCH(QString, balance);
    QFETCH(QString, question);
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    StoreAccount({QStringLiteral("C-6"), QStringLiteral("Pat"), QStringLiteral("O'Brien"), QStringLiteral("Shamrock Yards")});
    QVERIFY(ExecSql(modGlobal::DatabaseFile(), QStringLiteral("UPDATE tblMain SET AcctBalance = %1 WHERE LawnID = 'C-6'").arg(balance)));
    // The number goes into both the identifier and the day, so 2 gives I-2 and 2026-05-02. With
    // the zero written out, this works for one-digit numbers only.
    for (int i = 1; i <= invoices; ++i)
        QVERIFY(ExecSql(modGlobal::DatabaseFile(), QStringLiteral("INSERT INTO tblInvoice (InvoiceID, LawnID, Company, CurrentCharge, PastDueAmount, "
                               "InvoiceAmount, InvoiceDate) VALUES ('I-%1', 'C-6', 'Shamrock Yards', 90, 0, 90, "
                               "'2026-05-0%1')").arg(i)));
    // An invoice of the other account. It must not be counted in the question, and it makes the
    // total after the deletion one more than the invoices of C-6.
    QVERIFY(ExecSql(modGlobal::DatabaseFile(), QStringLiteral("INSERT INTO tblInvoice (InvoiceID, LawnID, CurrentCharge, PastDueAmount, InvoiceAmount, "
                           "InvoiceDate) VALUES ('I-9', 'C-1', 40, 0, 40, '2026-05-01')")));
    QVERIFY(ExecSql(modGlobal::DatabaseFile(), QStringLiteral("INSERT INTO twPayments (LawnID, PaymentDate, AmountReceived, PastDueAmount, AcctBalance) "
                           "VALUES ('C-6', '2026-05-20', 20, 0, 160)")));
    Opened<frmDeleteLawn> w(new frmDeleteLawn);
    ClickRow(w->lvLawns, QStringLiteral("C-6"));

    env.messages.Answer(MsgAnswer::No);
    Click(w->cmdDelete);
    QCOMPARE(env.messages.Count(), 1);
    CheckMessage(env.messages.Last(), question, MsgIcon::Question, MsgButtons::YesNo, Turfwise, MsgAnswer::No);
    QCOMPARE(StoredAccounts().keys(), QStringList({"C-1", "C-6"}));
    // Declining keeps the account chosen, so Delete can be pressed again without another click in
    // the list.
    QCOMPARE(w->lblData[0]->text(), QStringLiteral("C-6"));
    QVERIFY(!w.Gone());

    // Yes confirms the deletion; No then declines to delete another account, which closes the
    // window.
    env.messages.Answer({MsgAnswer::Yes, MsgAnswer::No});
    Click(w->cmdDelete);
    QCOMPARE(env.messages.Texts(), QStringList({question, question, DeletedText}));
    QCOMPARE(StoredAccounts().keys(), QStringList{QStringLiteral("C-1")});
    QVERIFY(w.Gone());
    // The deletion concerns tblMain alone: invoices and payments keep the identifier of an account
    // that no longer exists.
    QCOMPARE(SqlValue(modGlobal::DatabaseFile(), QStringLiteral("SELECT count(*) FROM tblInvoice WHERE LawnID = 'C-6'")).toInt(), invoices);
    QCOMPARE(SqlValue(modGlobal::DatabaseFile(), QStringLiteral("SELECT count(*) FROM tblInvoice")).toInt(), invoices + 1);
    QCOMPARE(SqlValue(modGlobal::DatabaseFile(), QStringLiteral("SELECT count(*) FROM twPayments WHERE LawnID = 'C-6'")).toInt(), 1);
}

void TestCustomers::deleteChosenAccount_data()
{
    QTest::addColumn<bool>("another");
    QTest::newRow("delete another") << true;
    QTest::newRow("no more") << false;
}

// Once confirmed, the chosen account goes; then the window offers to delete another.
void TestCustomers::deleteChosenAccount()
{
    QFETCH(bool, another);
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    StoreAccount({QStringLiteral("C-2"), QStringLiteral("Bo"), QStringLiteral("Vale"), {}});
    Opened<frmDeleteLawn> w(new frmDeleteLawn);
    ClickRow(w->lvLawns, QStringLiteral("C-1"));
    // The first answer confirms the deletion in both rows. The second answers the offer to delete
    // another, which is what the rows differ in.
    env.messages.Answer({MsgAnswer::Yes, another ? MsgAnswer::Yes : MsgAnswer::No});
    Click(w->cmdDelete);
    QCOMPARE(env.messages.Count(), 2);
    CheckMessage(env.messages.Last(), DeletedText, MsgIcon::Question, MsgButtons::YesNo,
                 QStringLiteral("Record Deleted Successfully"), MsgAnswer::No);
    QCOMPARE(StoredAccounts().keys(), QStringList{QStringLiteral("C-2")});
    // The window stays only when another deletion is wanted; then the list has been read again and
    // the labels are empty.
    QCOMPARE(w.Gone(), !another);
    if (another) {
        QCOMPARE(KeysOf(w->lvLawns), QStringList{QStringLiteral("C-2")});
        for (QLabel *label : w->lblData)
            QVERIFY(label->text().isEmpty());
    }
}

void TestCustomers::deleteLastAccountKeepsWindowOpen()
{
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    Opened<frmDeleteLawn> w(new frmDeleteLawn);
    ClickRow(w->lvLawns, QStringLiteral("C-1"));
    env.messages.Answer({MsgAnswer::Yes, MsgAnswer::Yes});
    Click(w->cmdDelete);
    // The first text, the confirming question, is left out of the comparison. After it come the
    // report of the deletion and, since the list is now empty, the message that there are no
    // records.
    QCOMPARE(env.messages.Texts().mid(1), QStringList({DeletedText, NoRecords}));
    CheckMessage(env.messages.Last(), NoRecords, MsgIcon::Exclamation);
    // An empty list keeps a window from opening, but it does not close one that is already open.
    QVERIFY(!w.Gone());
    QCOMPARE(w->lvLawns->topLevelItemCount(), 0);
    // With no account chosen the button stays silent, so the count remains at three.
    Click(w->cmdDelete);
    QCOMPARE(env.messages.Count(), 3);
}

void TestCustomers::refusedDeleteClearsTheChoice()
{
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    Opened<frmDeleteLawn> w(new frmDeleteLawn);
    ClickRow(w->lvLawns, QStringLiteral("C-1"));
    // Reading still works, so the question can be asked as usual and only the deletion itself
    // fails.
    RefuseWrites(QStringLiteral("DELETE"));
    env.messages.Answer(MsgAnswer::Yes);
    Click(w->cmdDelete);
    QCOMPARE(env.messages.Count(), 2);
    // A failed deletion is reported with the exclamation icon, while failed saves use the critical
    // one.
    CheckMessage(env.messages.Last(), QStringLiteral("Account Record was NOT Deleted! "), MsgIcon::Exclamation);
    CheckStoreFailureExplained(env.messages.Last(), QStringLiteral("frmDeleteLawn"));
    // After a failed deletion the account has to be chosen again, whereas the update window keeps
    // its choice after a failed save. The row itself is still in the list and in the store.
    QVERIFY(w->lblData[0]->text().isEmpty());
    QCOMPARE(KeysOf(w->lvLawns), QStringList{QStringLiteral("C-1")});
    QCOMPARE(StoredAccounts().size(), 1);
}

// When the account's balance or invoices cannot be read there is no fair question to
// ask: nothing is deleted, and the store's reason is given.
void TestCustomers::deleteWithoutABalanceToNameDeletesNothing()
{
    Env env;
    StoreAccount({QStringLiteral("C-1"), QStringLiteral("Ada"), QStringLiteral("Moss"), {}});
    Opened<frmDeleteLawn> w(new frmDeleteLawn);
    ClickRow(w->lvLawns, QStringLiteral("C-1"));
    // Renaming the table makes reading the invoices fail while tblMain could still be written. An
    // untouched account therefore shows that the window gave up before deleting, not that the
    // store refused.
    QVERIFY(ExecSql(modGlobal::DatabaseFile(), QStringLiteral("ALTER TABLE tblInvoice RENAME TO tblInvoiceAway")));
    // The Yes is ready in case the question is asked. The single message below is the failure
    // report, so it never was.
    env.messages.Answer(MsgAnswer::Yes);
    Click(w->cmdDelete);
    QCOMPARE(env.messages.Count(), 1);
    CheckMessage(env.messages.Last(), QStringLiteral("Account Record was NOT Deleted! "), MsgIcon::Exclamation);
    QVERIFY2(env.messages.Last().detail.contains(QStringLiteral("tblInvoice")), qPrintable(env.messages.Last().detail));
    QVERIFY(w->lblData[0]->text().isEmpty());
    QCOMPARE(SqlValue(modGlobal::DatabaseFile(), QStringLiteral("SELECT count(*) FROM tblMain WHERE LawnID = 'C-1'")).toInt(), 1);
}

// Supplies the program's entry point, which runs the test class. The moc output is included after
// it because a class with Q_OBJECT that is defined in a source file needs its generated code in
// that same file.
TURFWISE_TEST_MAIN(TestCustomers)
#include "tst_customers.moc"
