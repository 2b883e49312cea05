/*
 * Drives the add, update and delete equipment windows through clicks and key presses, then checks
 * the messages they raise, the widgets they leave behind and the rows that reach the database. For
 * each test function or data row, init() builds a fresh installation, a scripted message box and a
 * fixed clock, and cleanup() takes them down once the windows are gone. Tests put rows in with
 * seed(), or with raw SQL when a window could not have written them, and open a window. Answers
 * are queued before the click that asks the questions, because the questions come up inside that
 * click. Results are read back through a second store on the same file, so a comparison sees what
 * was written and not what a window remembers.
 */
#include <QtTest>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <memory>
#include <optional>

#include "app/conventions/AppIdentity.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/TaskWindows.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "forms/equipment/EquipmentEditor.h"
#include "forms/equipment/frmAddEquipment.h"
#include "forms/equipment/frmDeleteEquipment.h"
#include "forms/equipment/frmUpdateEquipment.h"
#include "reports/Reports.h"
#include "store/RecordStore.h"
#include "support/TestInstall.h"
#include "support/WidgetDriving.h"

namespace {

// init() sets the test clock to this day, so it is what the pickers show on opening and what the
// date checks compare with. Expected texts such as 9/15/2026 are built from it, so moving it means
// going through the dates written out in the tests.
const QDate Today(2026, 6, 15);
// The captions' colour before a field has had the focus. Once the focus has come and gone they are
// black, so a test that looks for this colour must do so on an untouched window.
const QColor DarkBlue(0, 0, 192);
const QColor FocusBlue(0, 0, 255);

// One piece of equipment as the tests type or store it.
struct Piece {
    // Has no default. Set it before seed(), which stores it as the key; fillAdd() does not use it,
    // as the add window numbers its records itself, so a plain Piece{} will do there.
    QString id;
    QString type = QStringLiteral("Mower");
    QString brand = QStringLiteral("Toro");
    QString model = QStringLiteral("TimeCutter 42");
    QString serial = QStringLiteral("SN-4471");
    QString color = QStringLiteral("Red");
    QString schedule = QStringLiteral("Weekly");
    // With the clock at 15 June 2026 this lies in the past and nextMaint in the future, so an
    // unchanged Piece passes both date checks and a test meets only the fault it sets up.
    QDate acquired = QDate(2024, 3, 1);
    QDate nextMaint = QDate(2026, 7, 1);
    double cost = 2499.99;
    QString notes = QStringLiteral("Blades sharpened in spring");
};

// A stored row of tblEquip, read through a store of its own.
struct Stored {
    // Texts are compared as they were stored. An empty string here does not tell NULL from an
    // empty text; that difference is kept for the two dates alone, by the flags below.
    QString type, brand, model, serial, color, schedule, notes;
    QDate acquired, nextMaint;
    bool noAcquired = false, noNextMaint = false;   // the date columns hold NULL
    double cost = 0;
};

// A window as the menu opens it (made, then loaded), on screen; nullptr when it had
// nothing to show.
template <class Window>
Window *Shown()
{
    // The cast is unchecked, so OpenTaskWindow<Window>() has to hand back a Window or nullptr.
    // Opened() below starts from a plain QWidget factory and checks the class instead.
    auto *window = static_cast<Window *>(OpenTaskWindow<Window>());
    if (window) {
        window->show();
        // A warning rather than QVERIFY: that macro returns without a value, which a function
        // returning a pointer cannot do. The caller still gets the window, and its own checks
        // decide the result.
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("%s was never shown", qPrintable(window->objectName()));
    }
    return window;
}

// A window as the main window's menu opens it (TaskWindows::Create...), shown, in front,
// and past the moment it puts the focus in its first field.
template <class Window>
Window *Opened(QWidget *(*create)())
{
    // Gives nullptr both when the factory had nothing to open and when it made a window of another
    // class, so callers put QVERIFY on the result before using it.
    auto *window = qobject_cast<Window *>(create());
    if (!window)
        return nullptr;
    window->show();
    window->activateWindow();
    // Being visible is not enough here. Keyboard focus belongs to the active window, so key
    // presses sent to the focused widget would miss this one until it is in front.
    if (!QTest::qWaitForWindowActive(window))
        qWarning("%s never came to the front", qPrintable(window->objectName()));
    // Lets queued events run, among them the one that puts the focus in the first field. Without
    // this a test could set the focus itself and then have the late event move it away.
    QCoreApplication::processEvents();
    return window;
}

// Clicks 8 pixels in from the left edge at half height. A click in the middle of the widget could
// land beyond a short caption such as Daily when the layout has stretched the button, and would
// then choose nothing.
void ClickRadio(QRadioButton *option)
{
    // On the indicator, which is always part of the button's clickable area.
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test itself: it fills the table for the slot of the same name, which then runs once for
// each row. init() and cleanup() surround each of those runs, so no row sees what another one
// stored.
class TestEquipment : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addWindowOpensAsDesigned();
    void captionsFollowTheFocusAndEnterMovesOn();
    void validationStopsAtTheFirstProblemInOrder_data();
    void validationStopsAtTheFirstProblemInOrder();
    void addSavesTheTypedRecord_data();
    void addSavesTheTypedRecord();
    void addRefusesWithoutSchedule();
    void identifiersCountUp();
    void addAnotherClearsAndOpensTheDatasheet();
    void clearRestoresTheBlankWindow();
    void addRefusedByTheStoreKeepsTheInput();
    void whiteSpaceAloneIsMissing_data();
    void whiteSpaceAloneIsMissing();
    void costWithinWhatTheStoreKeeps_data();
    void costWithinWhatTheStoreKeeps();

    void updateListShowsEveryColumn();
    void selectingFillsTheFields();
    void updateSavesWithoutScheduleCheck();
    void updateNeedsASelection_data();
    void updateNeedsASelection();
    void updateRefusedByTheStoreKeepsTheEdits();
    void oldStoredDateIsNeverMoved();
    void largeCostsSavedUnchanged_data();
    void largeCostsSavedUnchanged();
    void missingValuesShowAsMissing();
    void updateDeletesAndReloads();
    void listWindowsOpenLoadedOrNotAtAll();

    void windowsOpenWithTheFocusInTheirFirstField_data();
    void windowsOpenWithTheFocusInTheirFirstField();
    void addedWithTheKeyboardAlone();
    void enterWalksEveryField_data();
    void enterWalksEveryField();
    void tabFollowsTheLayout_data();
    void tabFollowsTheLayout();
    void enteringABoxLeavesItsTextUnselected_data();
    void enteringABoxLeavesItsTextUnselected();
    void refusedCostStaysSelectedWhenTheWindowComesBack();
    void focusedButtonsPressOnEnterAndSpace_data();
    void focusedButtonsPressOnEnterAndSpace();
    void rowsAreChosenByAClickOnly_data();
    void rowsAreChosenByAClickOnly();
    void storedNotesBeyondTheLimitStayWhole();

    void deleteWindowShowsTheChosenRecord();
    void deleteWindowDeletes_data();
    void deleteWindowDeletes();
    void deleteWindowRefusedByTheStore();

private:
    void seed(const Piece &piece);
    // Returns a copy of the row as it is now. A test that needs the state before and after an
    // action has to call it twice, as missingValuesShowAsMissing() does.
    std::optional<Stored> stored(const QString &id);
    int storedCount();
    void fillAdd(frmAddEquipment *window, const Piece &piece, int scheduleIndex);
    void refuseWrites(const char *statement);

    // These three exist from init() to cleanup(). A test may use them freely, but a window must
    // not outlive them, which is why cleanup() gets rid of the windows first.
    std::unique_ptr<TestInstall> m_install;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<InstantClock> m_clock;
};

// Everything a window takes from its surroundings is in place before a test makes one: the
// installation with its database, the message script, the clock and the business name. The add
// window shows that name in its header, and addWindowOpensAsDesigned() looks for it there.
void TestEquipment::init()
{
    m_install = std::make_unique<TestInstall>();
    m_messages = std::make_unique<ScriptedMessages>();
    m_clock = std::make_unique<InstantClock>(QDateTime(Today, QTime(9, 0)));
    modGlobal::BusinessName = QStringLiteral("Greenway Lawns");
}

// The order matters. Windows and reports go first, while the store, the messages and the clock
// they may still use are there; the three fixtures follow in the reverse of the order init() made
// them.
void TestEquipment::cleanup()
{
    // The list is a copy, so closing windows while walking it is fine. A window that deletes
    // itself on closing does so through a posted event, which leaves the pointers in the list
    // valid until the loop is over.
    for (QWidget *window : QApplication::topLevelWidgets())
        window->close();
    Reports::ReleaseAll();
    // Deletes now what closing has marked for deletion. Deferred deletes otherwise wait for an
    // event loop, and the windows would still be there when the installation is dropped or when
    // the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_clock.reset();
    m_messages.reset();
    m_install.reset();
}

// Stores a piece through the same store interface the application uses, without any window. That
// also moves the equipment numbering on, which identifiersCountUp() relies on.
void TestEquipment::seed(const Piece &piece)
{
    // The braces start the arrays off empty, and the Equip constants then say which position each
    // value goes to. A field added to the store needs a line here, or seeded rows will hold an
    // empty value for it.
    EquipmentFields fields{};
    fields[Equip::EquipID] = piece.id;
    fields[Equip::EquipType] = piece.type;
    fields[Equip::EquipBrand] = piece.brand;
    fields[Equip::EquipModel] = piece.model;
    fields[Equip::EquipSN] = piece.serial;
    fields[Equip::EquipColor] = piece.color;
    fields[Equip::Schedule] = piece.schedule;
    fields[Equip::Notes] = piece.notes;
    EquipmentDates dates{};
    dates[Equip::DateAccquired] = piece.acquired;
    dates[Equip::DateNextMaint] = piece.nextMaint;
    // A failure inside a helper ends the helper and marks the test as failed, but the calling test
    // runs on. The first message in the log is then the one to read, as later failures may just
    // follow from the missing row.
    QVERIFY(m_install->Store().AddEquipment(fields, dates, piece.cost));
}

// Opens a store of its own on the database file and walks the equipment list until the identifier
// matches. The result is empty when the store cannot be opened as well as when no row has that
// identifier, so check it before using it.
std::optional<Stored> TestEquipment::stored(const QString &id)
{
    std::unique_ptr<RecordStore> store = RecordStore::Open(m_install->Path(QStringLiteral("lawn/turfwise.twd")));
    if (!store)
        return std::nullopt;
    RecordSet rs = store->ListEquipment();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (rs.Text(QStringLiteral("EquipID")) != id)
            continue;
        Stored row;
        row.type = rs.Text(QStringLiteral("EquipType"));
        row.brand = rs.Text(QStringLiteral("EquipBrand"));
        row.model = rs.Text(QStringLiteral("EquipModel"));
        row.serial = rs.Text(QStringLiteral("EquipSN"));
        row.color = rs.Text(QStringLiteral("EquipColor"));
        row.schedule = rs.Text(QStringLiteral("Schedule"));
        row.notes = rs.Text(QStringLiteral("Notes"));
        // A NULL column turns into an invalid QDate, and so would a text that is no date. The two
        // flags set below keep NULL apart, for the tests that must show a missing date was saved
        // as missing.
        row.acquired = rs.Field(QStringLiteral("DateAccquired")).toDate();
        row.nextMaint = rs.Field(QStringLiteral("DateNextMaint")).toDate();
        row.noAcquired = rs.Field(QStringLiteral("DateAccquired")).isNull();
        row.noNextMaint = rs.Field(QStringLiteral("DateNextMaint")).isNull();
        row.cost = rs.Field(QStringLiteral("EquipCost")).toDouble();
        return row;
    }
    return std::nullopt;
}

// Gives -1 when the store cannot be opened. A test that expects 0 rows then fails instead of
// taking an unreadable file for an empty table.
int TestEquipment::storedCount()
{
    std::unique_ptr<RecordStore> store = RecordStore::Open(m_install->Path(QStringLiteral("lawn/turfwise.twd")));
    return store ? store->ListEquipment().RowCount() : -1;
}

// Fills the add window as its user would, field after field. The schedule comes from
// scheduleIndex, the position of the option (0 is Daily, 5 is Other), and not from piece.schedule;
// a negative index leaves all options open. The type goes into the line edit of the combo box, so
// it need not be one of the listed types.
void TestEquipment::fillAdd(frmAddEquipment *window, const Piece &piece, int scheduleIndex)
{
    EquipmentEditor *editor = window->Editor();
    TypeInto(editor->cboBox->lineEdit(), piece.type);
    TypeInto(editor->txtBox[0], piece.brand);
    TypeInto(editor->txtBox[1], piece.model);
    TypeInto(editor->txtBox[2], piece.serial);
    TypeInto(editor->txtBox[3], piece.color);
    // The dates are set directly and not typed, so the picker's range still applies: a date
    // outside it would be moved to the nearest limit. Keep the dates of a Piece for the add window
    // from 2000 on.
    editor->datBox[0]->setDate(piece.acquired);
    // The box takes 10 characters in the add window, grouping commas included, so a large
    // piece.cost would be cut while it is typed. Tests of large costs use the update window.
    TypeInto(editor->txtBox[4], Format::Number(piece.cost, QStringLiteral("##,##0.#0")));
    editor->datBox[1]->setDate(piece.nextMaint);
    if (scheduleIndex >= 0)
        ClickRadio(editor->optBox[scheduleIndex]);
    // Selecting the old notes first makes the typed ones replace them. The keys go through the
    // editor's own handling, so the limit on the length of the notes applies here too.
    editor->rtBox->setFocus();
    editor->rtBox->selectAll();
    QTest::keyClicks(editor->rtBox, piece.notes);
}

// Makes the database refuse a kind of write, as a full disk or a locked file would; or
// writes a row the windows could not have written.
void TestEquipment::refuseWrites(const char *statement)
{
    // Runs the SQL straight on the database file, past the store and its rules. A trigger made
    // this way stays in the file until the installation is replaced, so add it after any step that
    // must still be able to write. RAISE(ABORT, ...) makes SQLite fail the statement with the
    // given text, which is the reason the tests then look for in the message. The statement is
    // read as Latin-1.
    QVERIFY(ExecSql(m_install->Path(QStringLiteral("lawn/turfwise.twd")), QString::fromLatin1(statement)));
}

// ---- frmAddEquipment -------------------------------------------------------------------

void TestEquipment::addWindowOpensAsDesigned()
{
    // The window is built but never shown, so nothing has had the focus yet and the captions still
    // have their opening look.
    frmAddEquipment window;
    EquipmentEditor *editor = window.Editor();

    QCOMPARE(window.windowTitle(), AppIdentity::TaskCaption(QStringLiteral("Add New Equipment and Maintenance Record")));
    QCOMPARE(Child<QLabel>(&window, QStringLiteral("lblHeader"))->text(), QStringLiteral("Greenway Lawns"));
    QCOMPARE(Child<QPushButton>(&window, QStringLiteral("cmdSave"))->text(), QStringLiteral("&Save"));
    QCOMPARE(Child<QPushButton>(&window, QStringLiteral("cmdClear"))->text(), QStringLiteral("&Clear"));
    QCOMPARE(Child<QPushButton>(&window, QStringLiteral("cmdExit"))->text(), QStringLiteral("e&Xit"));

    QComboBox *type = Child<QComboBox>(&window, QStringLiteral("cboBox"));
    QVERIFY(type->isEditable());
    // The list runs from index 0 to 37; the tests look at the first entry, one in the middle and
    // the last. The same count is used again in captionsFollowTheFocusAndEnterMovesOn() to show
    // that a typed type is not added.
    QCOMPARE(type->count(), 38);
    QCOMPARE(type->itemText(0), QStringLiteral("Aerator"));
    QCOMPARE(type->itemText(13), QStringLiteral("Fertilizer Spreader"));
    QCOMPARE(type->itemText(37), QStringLiteral("Other"));
    QCOMPARE(type->currentText(), QStringLiteral("Aerator"));

    // By position: brand, model, serial number, colour, cost. 32767 is what a QLineEdit allows
    // when no limit is set, so the colour is the one box without a limit of its own.
    const int limits[5] = {35, 35, 35, 32767, 10};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(Child<QLineEdit>(&window, QStringLiteral("txtBox%1").arg(i))->maxLength(), limits[i]);
    QVERIFY(editor->txtBox[4]->alignment() & Qt::AlignRight);

    for (int i = 0; i < 2; ++i) {
        QDateEdit *picker = Child<QDateEdit>(&window, QStringLiteral("datBox%1").arg(i));
        QCOMPARE(picker->date(), Today);
        // The add window's range. The update window starts its pickers in 1990 and 2007 instead,
        // and widens them for an older stored date, so these limits cannot be shared between the
        // two.
        QCOMPARE(picker->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(picker->maximumDate(), QDate(9999, 12, 31));
    }
    // Tips, headings and messages are compared letter for letter, including their spelling and the
    // blanks around them. A change of wording in the forms has to be made here as well.
    QCOMPARE(editor->datBox[0]->toolTip(), QStringLiteral(" Date the equipment was accquired "));
    QCOMPARE(editor->datBox[1]->toolTip(), QStringLiteral(" Next scheduled maintenance date "));

    const QStringList schedules = {"Daily", "Weekly", "Monthly", "Semi-Annual", "Annually", "Other"};
    for (int i = 0; i < 6; ++i) {
        QRadioButton *option = Child<QRadioButton>(&window, QStringLiteral("optBox%1").arg(i));
        QCOMPARE(option->text(), schedules.at(i));
        QVERIFY(!option->isChecked());
        // The colour is read through the button's own foreground role, the palette entry it paints
        // its caption with. Reading a fixed role could pass while the caption on screen has
        // another colour.
        QCOMPARE(option->palette().color(option->foregroundRole()), DarkBlue);
    }
    QCOMPARE(editor->rtBox->toolTip(), QStringLiteral(" 250 characters max "));
    // Ten captions, 0 to 9, one for each field, with the six options sharing number 8. The update
    // window has a lblData10 on top of these, which holds the identifier of the chosen record.
    for (int i = 0; i < 10; ++i) {
        QLabel *caption = Child<QLabel>(&window, QStringLiteral("lblData%1").arg(i));
        QCOMPARE(caption->palette().color(QPalette::WindowText), DarkBlue);
        QVERIFY(caption->font().bold());
    }

    // The notes hold at most 254 characters, however they arrive.
    editor->rtBox->setFocus();
    // The 250 typed letters leave room for four more, so the ten digits put in at one stroke are
    // cut to 0123: 250 + 4 = 254. Inserting them by code shows that the limit also holds for text
    // that does not come from key presses.
    QTest::keyClicks(editor->rtBox, QString(250, QLatin1Char('a')));
    editor->rtBox->insertPlainText(QStringLiteral("0123456789"));
    QCOMPARE(editor->rtBox->toPlainText(), QString(250, QLatin1Char('a')) + QStringLiteral("0123"));
}

// Follows the focus in two ways: the caption of a field lights up while the field has the focus,
// and Enter hands the focus to the next field without altering any text. Both need a window that
// is really active.
void TestEquipment::captionsFollowTheFocusAndEnterMovesOn()
{
    frmAddEquipment window;
    window.show();
    // Qt delivers focus changes to widgets of the active window. In a window that is merely
    // visible setFocus() would just be remembered, no focus event would come, and no caption would
    // change.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    EquipmentEditor *editor = window.Editor();

    // Each field to its caption: bold blue while it has the focus, normal black after.
    const QList<QPair<QWidget *, int>> pairs = {
        {editor->cboBox, 0}, {editor->txtBox[0], 1}, {editor->txtBox[1], 2}, {editor->txtBox[2], 3},
        {editor->txtBox[3], 4}, {editor->datBox[0], 5}, {editor->txtBox[4], 6}, {editor->datBox[1], 7},
        {editor->optBox[3], 8}, {editor->rtBox, 9}};
    for (const auto &[field, index] : pairs) {
        field->setFocus(Qt::TabFocusReason);
        QLabel *caption = editor->lblData[index];
        QCOMPARE(caption->palette().color(QPalette::WindowText), FocusBlue);
        QVERIFY(caption->font().bold());
        // The exit button is no field and has no caption, so after this move none should be lit.
        // Going straight to the next field would not show whether the old caption is reset by its
        // own loss of focus.
        Child<QPushButton>(&window, QStringLiteral("cmdExit"))->setFocus(Qt::TabFocusReason);
        QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(caption->font().bold(), index == 9); // the notes change only the colour
    }

    // Enter moves on and types nothing; a box reached so keeps its text unselected.
    const QList<QPair<QWidget *, QWidget *>> moves = {
        {editor->txtBox[0], editor->txtBox[1]}, {editor->txtBox[1], editor->txtBox[2]},
        {editor->txtBox[2], editor->txtBox[3]}, {editor->txtBox[3], editor->datBox[0]},
        {editor->txtBox[4], editor->datBox[1]}};
    // Gives the second box something to lose. An empty box would pass both checks that follow, the
    // one for unchanged text and the one for no selection, whatever Enter did.
    editor->txtBox[1]->setText(QStringLiteral("TimeCutter"));
    for (const auto &[from, to] : moves) {
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Return);
        // A date picker is made of several widgets, and the focus may be reported for one inside
        // it. Either the picker itself or a widget within it counts as having arrived.
        QCOMPARE(QApplication::focusWidget() == to || to->isAncestorOf(QApplication::focusWidget()), true);
    }
    QCOMPARE(editor->txtBox[1]->text(), QStringLiteral("TimeCutter"));
    editor->txtBox[0]->setFocus();
    QTest::keyClick(editor->txtBox[0], Qt::Key_Return);
    QVERIFY(!editor->txtBox[1]->hasSelectedText());

    // Enter in the type box keeps a typed type out of the list.
    TypeInto(editor->cboBox->lineEdit(), QStringLiteral("Stump Grinder"));
    // An editable QComboBox adds the typed text to its list on Enter unless told otherwise. The
    // count staying at 38 while the text stays in the box shows that the type is kept for this
    // record and not offered for the next one.
    QTest::keyClick(editor->cboBox->lineEdit(), Qt::Key_Return);
    QCOMPARE(editor->cboBox->count(), 38);
    QCOMPARE(editor->cboBox->currentText(), QStringLiteral("Stump Grinder"));
}

void TestEquipment::validationStopsAtTheFirstProblemInOrder_data()
{
    // Row k spoils field k and every field after it, so only the order of the checks
    // decides which message comes.
    QTest::addColumn<int>("firstFault");
    // The focus column names the widget that must have the focus after the message, so the user
    // lands on the field to mend. The text column is compared whole, with its blank at the end.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("type") << 0 << "Equipment Type is missing! " << "cboBox";
    QTest::newRow("brand") << 1 << "Brand Name is missing! " << "txtBox0";
    QTest::newRow("model") << 2 << "Model Name/Number is missing! " << "txtBox1";
    QTest::newRow("serial") << 3 << "Serial Number is missing! " << "txtBox2";
    // Cost has two rows since an empty box and an unreadable one give different messages. Both
    // come before the dates, although the first picker stands above the cost box in the window.
    // Colour and notes have no row.
    QTest::newRow("cost missing") << 4 << "Original Cost amount is missing! " << "txtBox4";
    QTest::newRow("cost not a number") << 5 << "Incorrect data in the Original Cost box! " << "txtBox4";
    QTest::newRow("acquired tomorrow") << 6 << "Date Accquired is later than the current date! " << "datBox0";
    QTest::newRow("next maintenance yesterday") << 7 << "Next Maintenance Date is earlier than the current date! "
                                                << "datBox1";
}

// Starts from a window that would save, spoils it from field firstFault onwards and clicks Save.
// Row 3, for example, leaves type, brand and model good, empties the serial number, blanks the
// cost and sets both dates wrong; the message must be the one for the serial number.
void TestEquipment::validationStopsAtTheFirstProblemInOrder()
{
    QFETCH(int, firstFault);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    frmAddEquipment window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    Piece piece;
    // Both dates on the very day of the clock, the edge that must still pass. The rows for the
    // dates then move them by a single day, to tomorrow for one and to yesterday for the other.
    piece.acquired = Today;
    piece.nextMaint = Today;
    fillAdd(&window, piece, 1);
    EquipmentEditor *editor = window.Editor();
    // Blanks alone count as missing: the save trims them away first.
    if (firstFault <= 0)
        TypeInto(editor->cboBox->lineEdit(), QStringLiteral("   "));
    if (firstFault <= 1)
        TypeInto(editor->txtBox[0], QStringLiteral("  "));
    if (firstFault <= 2)
        TypeInto(editor->txtBox[1], QString());
    if (firstFault <= 3)
        TypeInto(editor->txtBox[2], QString());
    if (firstFault <= 4)
        TypeInto(editor->txtBox[4], QStringLiteral(" "));
    // An exact match and not <=, because lower rows have just blanked this box and must keep it
    // blank. The text has a capital letter O where a zero would be, so it looks like a number and
    // is none.
    if (firstFault == 5)
        TypeInto(editor->txtBox[4], QStringLiteral("12O.50"));
    if (firstFault <= 6)
        editor->datBox[0]->setDate(Today.addDays(1));
    if (firstFault <= 7)
        editor->datBox[1]->setDate(Today.addDays(-1));

    QTest::mouseClick(window.cmdSave, Qt::LeftButton);

    // One message in spite of several faults: the checks end at the first. A second one here would
    // mean that the save went on after a refusal.
    QCOMPARE(m_messages->Shown().size(), 1);
    const Message shown = m_messages->Last();
    QCOMPARE(shown.text, message);
    QCOMPARE(shown.title, QStringLiteral("Turfwise"));
    QCOMPARE(shown.icon, MsgIcon::Critical);
    QCOMPARE(shown.buttons, MsgButtons::Ok);
    QWidget *focused = QApplication::focusWidget();
    // The pickers and the type box have a line edit inside, so the focus may sit on a child of the
    // named widget. Either one is accepted.
    QWidget *expected = Child<QWidget>(&window, focus);
    QVERIFY2(focused == expected || expected->isAncestorOf(focused), qPrintable(focus));
    // The refused text is selected, so the next key replaces it. This is asked for just in the row
    // where the box holds something to select.
    if (firstFault == 5)
        QCOMPARE(editor->txtBox[4]->selectedText(), QStringLiteral("12O.50"));
    QCOMPARE(storedCount(), 0);
    QVERIFY(window.isVisible());
}

void TestEquipment::addSavesTheTypedRecord_data()
{
    // Cost is given twice, as typed and as the number expected in the database. So 1,250.00 must
    // lose its comma on the way and come out as 1250.0, and the blanks around 15000 must not
    // matter.
    QTest::addColumn<int>("scheduleIndex");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<double>("storedCost");
    QTest::newRow("listed type, grouped cost") << 2 << "Hedge Trimmer" << "1,250.00" << 1250.0;
    QTest::newRow("typed type, Other schedule") << 5 << "Stump Grinder" << "89.5" << 89.5;
    QTest::newRow("semi-annual, blanks trimmed") << 3 << "  Tractor " << " 15000 " << 15000.0;
}

// The complete way of a good record: typed, saved, confirmed by two questions, read back from the
// file, and the window gone afterwards. The first question offers another record, the second a
// datasheet.
void TestEquipment::addSavesTheTypedRecord()
{
    QFETCH(int, scheduleIndex);
    QFETCH(QString, type);
    QFETCH(QString, cost);
    QFETCH(double, storedCost);

    // Made on the heap because No to the first question closes the window, which then deletes
    // itself. The QPointer turns null at that moment, and the end of the test waits for it.
    QPointer<frmAddEquipment> window = new frmAddEquipment;
    window->show();
    Piece piece;
    piece.type = type;
    piece.acquired = Today;        // today passes both date checks
    piece.nextMaint = Today;
    piece.brand = QStringLiteral(" Stihl ");
    fillAdd(window, piece, scheduleIndex);
    // Overwrites the cost fillAdd() has formatted from the Piece, so the text of the row reaches
    // the box exactly as written, with its blanks or without its two decimals.
    TypeInto(window->Editor()->txtBox[4], cost);
    // The answers are used up in the order of the questions. They have to be set before the click,
    // since mouseClick() does not return until the save and both questions are done.
    m_messages->Answer({MsgAnswer::No, MsgAnswer::No});

    QTest::mouseClick(window->cmdSave, Qt::LeftButton);

    QCOMPARE(m_messages->Shown().size(), 2);
    const Message saved = m_messages->Shown().at(0);
    QCOMPARE(saved.text, QStringLiteral("New Equipment Record Saved! \n\nDo you want to add another record? "));
    QCOMPARE(saved.title, QStringLiteral("Record Saved Successfully"));
    QCOMPARE(saved.icon, MsgIcon::Question);
    QCOMPARE(saved.buttons, MsgButtons::YesNo);
    QCOMPARE(saved.defaultButton, MsgAnswer::No);
    const Message offer = m_messages->Shown().at(1);
    QCOMPARE(offer.text, QStringLiteral("Do you want to create a Datasheet for this piece of equipment? "));
    QCOMPARE(offer.title, QStringLiteral("Turfwise"));
    QCOMPARE(offer.icon, MsgIcon::Question);
    QCOMPARE(offer.defaultButton, MsgAnswer::Yes);

    // The first record of an empty database gets number 1. Reading by that identifier therefore
    // checks the numbering along with the contents.
    const std::optional<Stored> row = stored(QStringLiteral("EQ-1"));
    QVERIFY(row);
    QCOMPARE(row->type, type.trimmed());
    // Brand was typed with a blank on either side, so this shows the trimming in a text box, while
    // the third data row shows it for the type.
    QCOMPARE(row->brand, QStringLiteral("Stihl"));
    QCOMPARE(row->model, piece.model);
    QCOMPARE(row->serial, piece.serial);
    QCOMPARE(row->color, piece.color);
    QCOMPARE(row->schedule, EquipmentEditor::ScheduleWords().at(scheduleIndex));
    QCOMPARE(row->acquired, Today);
    QCOMPARE(row->nextMaint, Today);
    QCOMPARE(row->cost, storedCost);
    QCOMPARE(row->notes, piece.notes);

    // No to both: the window closes and no datasheet opens.
    QTRY_VERIFY(window.isNull());
    // Being asked about a datasheet is not enough to get one; the answer was No, so no equipment
    // report may be open.
    QVERIFY(!Reports::ReportWindowOf(ReportId::Equipment));
}

// A missing schedule is refused apart from the checks of
// validationStopsAtTheFirstProblemInOrder(), with an exclamation icon instead of the critical one.
// The refused save must neither lose the input nor use up a number.
void TestEquipment::addRefusesWithoutSchedule()
{
    frmAddEquipment window;
    fillAdd(&window, Piece{}, -1);
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    // The list has one entry, so this also shows that the record was not announced as saved after
    // the refusal.
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Select a Maintenance Schedule. ")});
    QCOMPARE(m_messages->Last().icon, MsgIcon::Exclamation);
    QCOMPARE(m_messages->Last().title, QStringLiteral("Turfwise"));
    QCOMPARE(storedCount(), 0);
    QCOMPARE(window.Editor()->txtBox[0]->text(), Piece{}.brand);
    // The focus waits on the first schedule.
    QCOMPARE(window.Editor()->window()->focusWidget(), static_cast<QWidget *>(window.Editor()->optBox[0]));

    // Choosing one then saves, and the identifier not used above is still the first.
    ClickRadio(window.Editor()->optBox[0]);
    // Yes to another record keeps the window open. It lives on the stack here, so it must not be
    // the kind of close that makes the window delete itself.
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    QVERIFY(stored(QStringLiteral("EQ-1")));
    QCOMPARE(stored(QStringLiteral("EQ-1"))->schedule, QStringLiteral("Daily"));
}

// Checks how the next number is found: counting beyond 9, and going on after the latest record has
// been deleted.
void TestEquipment::identifiersCountUp()
{
    frmAddEquipment window;
    QCOMPARE(window.NextEquipmentId(), QStringLiteral("EQ-1"));
    // Nine records bring the numbering to the step from one digit to two. Compared as text, EQ-10
    // would sort before EQ-9, so from here on a numbering that went by text order would go wrong.
    for (int n = 1; n <= 9; ++n) {
        Piece piece;
        piece.id = QStringLiteral("EQ-%1").arg(n);
        seed(piece);
    }
    QCOMPARE(window.NextEquipmentId(), QStringLiteral("EQ-10"));

    // Through the window: the tenth record is EQ-10, and a deleted number is not reused.
    fillAdd(&window, Piece{}, 1);
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    QVERIFY(stored(QStringLiteral("EQ-10")));
    // With EQ-10 gone the highest stored number is 9 again, and working from the rows that are
    // left would hand out EQ-10 a second time. EQ-11 shows that a number once given stays used.
    QVERIFY(m_install->Store().DeleteEquipment(QStringLiteral("EQ-10")));
    QCOMPARE(window.NextEquipmentId(), QStringLiteral("EQ-11"));
}

// The other pair of answers: Yes to another record keeps the window and empties it, Yes to the
// datasheet opens the report beside it. The window can stand on the stack because it does not
// close.
void TestEquipment::addAnotherClearsAndOpensTheDatasheet()
{
    frmAddEquipment window;
    window.show();
    fillAdd(&window, Piece{}, 4);
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::Yes});
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);

    QVERIFY(window.isVisible());
    QVERIFY(stored(QStringLiteral("EQ-1")));
    QCOMPARE(window.Editor()->txtBox[0]->text(), QString());
    // An empty word means that no option is chosen. The next record therefore cannot take over the
    // schedule of the last one unnoticed.
    QCOMPARE(window.Editor()->ChosenSchedule(), QString());
    QWidget *sheet = Reports::ReportWindowOf(ReportId::Equipment);
    QVERIFY(sheet);
    QCOMPARE(sheet->windowTitle(), QStringLiteral("Turfwise  -  Equipment Datasheet"));
}

void TestEquipment::clearRestoresTheBlankWindow()
{
    frmAddEquipment window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    Piece piece;
    // Both dates differ from today and lie on either side of it, so the pickers showing today
    // after Clear can come from nothing but the reset.
    piece.acquired = QDate(2020, 5, 5);
    piece.nextMaint = QDate(2027, 1, 1);
    fillAdd(&window, piece, 2);

    QTest::mouseClick(window.cmdClear, Qt::LeftButton);

    EquipmentEditor *editor = window.Editor();
    for (QLineEdit *box : editor->txtBox)
        QCOMPARE(box->text(), QString());
    QCOMPARE(editor->rtBox->toPlainText(), QString());
    QCOMPARE(editor->cboBox->currentText(), QStringLiteral("Aerator"));
    QCOMPARE(editor->datBox[0]->date(), Today);
    QCOMPARE(editor->datBox[1]->date(), Today);
    // Clear also takes the focus back to the first field, ready for typing the next record. This
    // is checked with hasFocus(), which is the reason the window had to be active above.
    QVERIFY(editor->cboBox->hasFocus());
    for (QRadioButton *option : editor->optBox) {
        QVERIFY(!option->isChecked());
        // After Clear the options are plain black, while on opening they are dark blue. A
        // comparison with the opening colour would fail here.
        QCOMPARE(option->palette().color(option->foregroundRole()), QColor(Qt::black));
        QVERIFY(!option->font().bold());
    }
    QCOMPARE(storedCount(), 0);
}

// A write that fails must leave the window as it was, so that the user can try again without
// typing anything anew. The trigger makes the insert fail inside the database itself, past all the
// checks of the form.
void TestEquipment::addRefusedByTheStoreKeepsTheInput()
{
    refuseWrites("CREATE TRIGGER refuse BEFORE INSERT ON tblEquip BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    frmAddEquipment window;
    window.show();
    Piece piece;
    fillAdd(&window, piece, 1);
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);

    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Maintenance Record was NOT Saved! ")});
    QCOMPARE(m_messages->Last().title, QStringLiteral(" ERROR"));
    QCOMPARE(m_messages->Last().icon, MsgIcon::Critical);
    // Beyond the short text for the user, the message must carry an explanation that names the
    // window and the reason the database gave, here the text raised by the trigger.
    CheckStoreFailureExplained(m_messages->Last(), QStringLiteral("frmAddEquipment"), QStringLiteral("disk full"));
    QVERIFY(window.isVisible());
    EquipmentEditor *editor = window.Editor();
    QCOMPARE(editor->cboBox->currentText(), piece.type);
    QCOMPARE(editor->txtBox[0]->text(), piece.brand);
    QCOMPARE(editor->txtBox[2]->text(), piece.serial);
    QCOMPARE(editor->ChosenSchedule(), QStringLiteral("Weekly"));
    QCOMPARE(editor->rtBox->toPlainText(), piece.notes);
    QCOMPARE(storedCount(), 0);
}

// Blanks other than the space bar's: tabs and the no-break space U+00A0, which tends to come along
// with text copied from elsewhere. A test for an empty string, or for plain spaces alone, would
// let them through and store a record that looks empty.
void TestEquipment::whiteSpaceAloneIsMissing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const QString nbsp(QChar(0x00A0));
    QTest::newRow("type") << "cboBox" << nbsp + QStringLiteral("\t ") << "Equipment Type is missing! ";
    QTest::newRow("brand") << "txtBox0" << QStringLiteral("\t\t") << "Brand Name is missing! ";
    QTest::newRow("serial") << "txtBox2" << nbsp + nbsp << "Serial Number is missing! ";
    QTest::newRow("cost") << "txtBox4" << QStringLiteral("\t") + nbsp << "Original Cost amount is missing! ";
}

// Fills everything properly, then puts white space into one field. The single message must be
// about that field.
void TestEquipment::whiteSpaceAloneIsMissing()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    frmAddEquipment window;
    window.show();
    fillAdd(&window, Piece{}, 1);
    QWidget *box = Child<QWidget>(&window, field);
    // The type is a combo box whose keys go to the line edit inside it; the other fields in the
    // table are line edits themselves. A row for another kind of widget would need its own branch,
    // as the cast below is not checked.
    auto *combo = qobject_cast<QComboBox *>(box);
    TypeInto(combo ? combo->lineEdit() : static_cast<QLineEdit *>(box), typed);
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    QCOMPARE(m_messages->Texts(), QStringList{message});
    QCOMPARE(storedCount(), 0);
}

// The accepted costs run from 0 to 999,999,999.99, and the rows stand at both ends and just
// outside them. For refused rows the last column is a filler that is never read.
void TestEquipment::costWithinWhatTheStoreKeeps_data()
{
    // Typed into the add window (a box of 10) or over a record in the update window.
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<double>("storedCost");
    QTest::newRow("negative") << false << "-5" << true << 0.0;
    QTest::newRow("a cent below zero") << false << "-0.01" << true << 0.0;
    // Exactly ten characters, the most the add window's box takes, so this row still fits there.
    // The longer ones have to be typed in the update window.
    QTest::newRow("a billion") << false << "1000000000" << true << 0.0;
    QTest::newRow("zero") << false << "0" << false << 0.0;
    QTest::newRow("negative, update") << true << "-1,250.00" << true << 0.0;
    // The upper limit itself, with grouping commas. Its 14 characters are past what the add
    // window's box can hold.
    QTest::newRow("largest") << true << "999,999,999.99" << false << 999999999.99;
    // Below a billion as typed, but to the cent it becomes 1,000,000,000.00. Refusing it shows
    // that the limit applies to the amount as rounded for the store and not just to the typed one.
    QTest::newRow("rounds past the largest") << true << "999999999.995" << true << 0.0;
}

// One body for both windows: each branch leaves the editor and the Save button behind, and the
// rest works on those two without knowing which window they belong to.
void TestEquipment::costWithinWhatTheStoreKeeps()
{
    QFETCH(bool, update);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(double, storedCost);

    Piece piece;
    piece.id = QStringLiteral("EQ-1");
    piece.acquired = Today;
    piece.nextMaint = Today;
    // Owns whichever window is made, so every way out of the test frees it, the early return for
    // refused rows included.
    std::unique_ptr<QWidget> window;
    EquipmentEditor *editor = nullptr;
    QPushButton *save = nullptr;
    if (update) {
        seed(piece);
        auto *updateWindow = new frmUpdateEquipment;
        window.reset(updateWindow);
        // Made by hand instead of through Shown(), so the list must be loaded here before a row in
        // it can be clicked.
        QVERIFY(updateWindow->Load());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        ClickRow(updateWindow->lvEquip, piece.id);
        editor = updateWindow->Editor();
        save = updateWindow->cmdSave;
    } else {
        auto *addWindow = new frmAddEquipment;
        window.reset(addWindow);
        window->show();
        fillAdd(addWindow, piece, 1);
        editor = addWindow->Editor();
        save = addWindow->cmdSave;
    }
    // The unique_ptr is the owner. If a close could delete the window as well, it would be freed
    // twice.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    TypeInto(editor->txtBox[4], typed);
    // A text cut by the box could turn a refused cost into a good one, and the row would then test
    // something else. So the box must hold all of it before the save is tried.
    QCOMPARE(editor->txtBox[4]->text(), typed);   // nothing cut by the box
    // Used by the accepted rows alone: stay in the window, no datasheet. A refused save asks
    // nothing.
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    QTest::mouseClick(save, Qt::LeftButton);

    if (refused) {
        QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Incorrect data in the Original Cost box! ")});
        QCOMPARE(m_messages->Last().icon, MsgIcon::Critical);
        QCOMPARE(editor->txtBox[4]->selectedText(), typed);
        // The update case started with one seeded record and must still have just that one, with
        // its old cost. The add case must have written nothing.
        QCOMPARE(storedCount(), update ? 1 : 0);
        if (update)
            QCOMPARE(stored(piece.id)->cost, piece.cost);
        return;
    }
    QCOMPARE(m_messages->Shown().size(), 2);
    QCOMPARE(stored(QStringLiteral("EQ-1"))->cost, storedCost);
}

// ---- frmUpdateEquipment ----------------------------------------------------------------

void TestEquipment::updateListShowsEveryColumn()
{
    // Two records on purpose: one with a value in each column, one with an empty serial number, an
    // empty colour and a cost of zero. Together they show what is formatted and what stays blank.
    Piece first;
    first.id = QStringLiteral("EQ-1");
    first.cost = 1234.5;
    first.acquired = QDate(2023, 2, 8);
    first.nextMaint = QDate(2026, 12, 24);
    seed(first);
    Piece second;
    second.id = QStringLiteral("EQ-2");
    second.serial.clear();
    second.color.clear();
    second.cost = 0;
    seed(second);

    auto *window = Shown<frmUpdateEquipment>();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), AppIdentity::TaskCaption(QStringLiteral("Update Maintenance Schedule")));
    KeyedList *list = Child<KeyedList>(window, QStringLiteral("lvEquip"));
    QCOMPARE(list->headerItem()->text(3), QStringLiteral("Model Name / Number"));
    QStringList headings;
    // Reads the headings in column order, so a column that has moved fails this comparison. The
    // cell numbers used below depend on that order.
    for (int c = 0; c < list->columnCount(); ++c)
        headings << list->headerItem()->text(c);
    QCOMPARE(headings, (QStringList{"Equip ID", "Equipment Type", "Brand Name", "Model Name / Number", "Serial Number",
                                    "Color", "Schedule", "Accquired", "Next Maint", "Orig. Cost", "Notes"}));
    QCOMPARE(list->topLevelItemCount(), 2);
    const KeyedList::Row row = list->FindKey(QStringLiteral("EQ-1"));
    QStringList cells;
    for (int c = 0; c < 11; ++c)
        cells << row->text(c);
    // Dates appear as month/day/year without leading zeros, so 8 February 2023 is 2/8/2023. The
    // cost is grouped and has two decimals, so 1234.5 becomes 1,234.50.
    QCOMPARE(cells, (QStringList{"EQ-1", "Mower", "Toro", "TimeCutter 42", "SN-4471", "Red", "Weekly", "2/8/2023",
                                 "12/24/2026", "1,234.50", "Blades sharpened in spring"}));
    const KeyedList::Row bare = list->FindKey(QStringLiteral("EQ-2"));
    QCOMPARE(bare->text(4), QString());
    QCOMPARE(bare->text(5), QString());
    // A cost of zero is a value and appears as 0.00, unlike the missing texts of the same row,
    // which leave their cells empty.
    QCOMPARE(bare->text(9), QStringLiteral("0.00"));
    QCOMPARE(bare->text(2), QStringLiteral("Toro"));

    // The two pickers of this window have different first dates, and neither is the one of the add
    // window. oldStoredDateIsNeverMoved() covers what happens to stored dates before them.
    QCOMPARE(window->Editor()->datBox[0]->minimumDate(), QDate(1990, 1, 1));
    QCOMPARE(window->Editor()->datBox[1]->minimumDate(), QDate(2007, 1, 1));
    // Loading the list chooses no record. An identifier here would let Save and Delete act before
    // the user has clicked anything.
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblData10"))->text(), QString());
}

// Clicks through three records with different schedules, looks at the fields after each click and
// then saves one of them unchanged. The texts shown in the fields are what is saved, so a value
// has to survive the way to the screen and back.
void TestEquipment::selectingFillsTheFields()
{
    Piece semi;
    semi.id = QStringLiteral("EQ-1");
    semi.type = QStringLiteral("Stump Grinder");
    semi.schedule = QStringLiteral("Semi-Annual");
    semi.cost = 1234.5;
    semi.acquired = QDate(2023, 2, 8);
    semi.nextMaint = QDate(2026, 12, 24);
    seed(semi);
    Piece odd;
    odd.id = QStringLiteral("EQ-2");
    odd.type = QStringLiteral("Blower");
    // Differs from the option's caption in capitals alone. A word that is no exact match chooses
    // no option, even though it names the same interval.
    odd.schedule = QStringLiteral("semi-annual");   // not an exact match
    seed(odd);
    Piece none;
    none.id = QStringLiteral("EQ-3");
    none.schedule.clear();
    seed(none);

    // Guarded because the save at the end answers No to editing another record, which closes and
    // deletes the window.
    QPointer<frmUpdateEquipment> window = Shown<frmUpdateEquipment>();
    QVERIFY(window);
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    EquipmentEditor *editor = window->Editor();

    // The focus starts elsewhere; choosing a row leaves it in the list.
    editor->txtBox[0]->setFocus();
    ClickRow(window->lvEquip, QStringLiteral("EQ-1"));
    QCOMPARE(window->lblData10->text(), QStringLiteral("EQ-1"));
    QVERIFY(window->lblData10->isHidden());
    QCOMPARE(editor->cboBox->currentText(), QStringLiteral("Stump Grinder"));
    QCOMPARE(editor->txtBox[0]->text(), semi.brand);
    QCOMPARE(editor->txtBox[1]->text(), semi.model);
    QCOMPARE(editor->txtBox[2]->text(), semi.serial);
    QCOMPARE(editor->txtBox[3]->text(), semi.color);
    QCOMPARE(editor->txtBox[4]->text(), QStringLiteral("1,234.50"));
    QCOMPARE(editor->datBox[0]->date(), semi.acquired);
    QCOMPARE(editor->datBox[1]->date(), semi.nextMaint);
    QVERIFY(editor->optBox[3]->isChecked());
    QCOMPARE(editor->rtBox->toPlainText(), semi.notes);
    QVERIFY(window->isActiveWindow());
    // Filling the fields must not pull the focus out of the list, or the user could not go on
    // through the records from there.
    QCOMPARE(QApplication::focusWidget(), window->lvEquip);

    // Another word, or none: no option is chosen, nothing of the previous record stays.
    ClickRow(window->lvEquip, QStringLiteral("EQ-2"));
    QCOMPARE(editor->cboBox->currentText(), QStringLiteral("Blower"));
    QCOMPARE(editor->ChosenSchedule(), QString());
    // EQ-1 is chosen in between so that an option is checked again. Going from EQ-2 straight to
    // EQ-3 would not show that an empty schedule clears an earlier choice.
    ClickRow(window->lvEquip, QStringLiteral("EQ-1"));
    ClickRow(window->lvEquip, QStringLiteral("EQ-3"));
    QCOMPARE(editor->ChosenSchedule(), QString());

    // Saving the first unchanged keeps its cost; the datasheet opens after No.
    ClickRow(window->lvEquip, QStringLiteral("EQ-1"));
    // The first answer closes the window, the second opens the datasheet. The report has to come
    // up all the same, so it cannot depend on the window that asked for it.
    m_messages->Answer({MsgAnswer::No, MsgAnswer::Yes});
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    const Message updated = m_messages->Shown().at(0);
    QCOMPARE(updated.text, QStringLiteral("Equipment Record Updated! \n\nDo you want to edit another record? "));
    QCOMPARE(updated.title, QStringLiteral("Record Updated Successfully"));
    QCOMPARE(updated.icon, MsgIcon::Question);
    QCOMPARE(updated.defaultButton, MsgAnswer::No);
    // The field showed 1,234.50. Getting 1234.5 back means that the comma was read as grouping and
    // did not end the number after the first digit.
    QCOMPARE(stored(QStringLiteral("EQ-1"))->cost, 1234.5);
    QCOMPARE(stored(QStringLiteral("EQ-1"))->schedule, QStringLiteral("Semi-Annual"));
    QCOMPARE(stored(QStringLiteral("EQ-1"))->acquired, semi.acquired);
    QVERIFY(Reports::ReportWindowOf(ReportId::Equipment));
    QTRY_VERIFY(window.isNull());
}

// Unlike the add window, this one saves a record without a schedule and does not invent one. Older
// records that have none can so be edited.
void TestEquipment::updateSavesWithoutScheduleCheck()
{
    Piece none;
    none.id = QStringLiteral("EQ-1");
    none.schedule.clear();
    seed(none);
    Piece other;
    other.id = QStringLiteral("EQ-2");
    seed(other);

    auto *window = Shown<frmUpdateEquipment>();
    QVERIFY(window);
    ClickRow(window->lvEquip, QStringLiteral("EQ-1"));
    TypeInto(window->Editor()->txtBox[0], QStringLiteral("Husqvarna"));
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);

    QCOMPARE(m_messages->Shown().size(), 2);
    // The empty schedule has to stay empty; a default put in by the save would show up here.
    QCOMPARE(stored(QStringLiteral("EQ-1"))->schedule, QString());
    QCOMPARE(stored(QStringLiteral("EQ-1"))->brand, QStringLiteral("Husqvarna"));
    // Yes: the window stays, cleared, with its list filled again.
    QVERIFY(window->isVisible());
    QCOMPARE(window->lblData10->text(), QString());
    // The list shows the new brand, so it was read again from the store after the save. Both rows
    // are still there, each of them once.
    QCOMPARE(window->lvEquip->FindKey(QStringLiteral("EQ-1"))->text(2), QStringLiteral("Husqvarna"));
    QCOMPARE(window->lvEquip->topLevelItemCount(), 2);
}

void TestEquipment::updateNeedsASelection_data()
{
    // Save and Delete refuse with the same words but with different icons, so the icon has to be a
    // column. It travels as an int and is compared as one.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("icon");
    QTest::newRow("save") << "cmdSave" << int(MsgIcon::Exclamation);
    QTest::newRow("delete") << "cmdDelete" << int(MsgIcon::Critical);
}

// Tried twice: on a fresh window, and after a record was chosen and Clear pressed. The second case
// matters more, as the highlight in the list could be mistaken for a selection.
void TestEquipment::updateNeedsASelection()
{
    QFETCH(QString, button);
    QFETCH(int, icon);
    Piece piece;
    piece.id = QStringLiteral("EQ-1");
    seed(piece);

    auto *window = Shown<frmUpdateEquipment>();
    QVERIFY(window);
    QTest::mouseClick(Child<QPushButton>(window, button), Qt::LeftButton);
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("No record selected! ")});
    QCOMPARE(int(m_messages->Last().icon), icon);

    // A chosen row and then Clear: nothing is selected again.
    m_messages->Clear();
    ClickRow(window->lvEquip, QStringLiteral("EQ-1"));
    QTest::mouseClick(window->cmdClear, Qt::LeftButton);
    QCOMPARE(window->Editor()->txtBox[0]->text(), QString());
    QTest::mouseClick(Child<QPushButton>(window, button), Qt::LeftButton);
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("No record selected! ")});
    // After Clear the fields are blank. If the save went ahead with the old identifier it would
    // write those blanks over EQ-1, and this comparison would show it.
    QCOMPARE(stored(QStringLiteral("EQ-1"))->brand, piece.brand);
}

// As with the refused add, the edits have to stay, and here the chosen record has to stay as well:
// without its identifier a second try would be turned away for want of a selection.
void TestEquipment::updateRefusedByTheStoreKeepsTheEdits()
{
    Piece piece;
    piece.id = QStringLiteral("EQ-1");
    seed(piece);
    Piece kept;
    kept.id = QStringLiteral("EQ-2");
    seed(kept);

    auto *window = Shown<frmUpdateEquipment>();
    QVERIFY(window);
    ClickRow(window->lvEquip, QStringLiteral("EQ-1"));
    TypeInto(window->Editor()->txtBox[0], QStringLiteral("Husqvarna"));
    // Placed after the seeding and the click, directly before the one write that is meant to fail.
    // The raised text is what the explanation must contain.
    refuseWrites("CREATE TRIGGER refuse BEFORE UPDATE ON tblEquip BEGIN SELECT RAISE(ABORT, 'locked'); END");
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);

    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Equipment Record was NOT Updated! ")});
    QCOMPARE(m_messages->Last().title, QStringLiteral(" ERROR"));
    QCOMPARE(m_messages->Last().icon, MsgIcon::Critical);
    CheckStoreFailureExplained(m_messages->Last(), QStringLiteral("frmUpdateEquipment"), QStringLiteral("locked"));
    QCOMPARE(window->lblData10->text(), QStringLiteral("EQ-1"));
    QCOMPARE(window->Editor()->txtBox[0]->text(), QStringLiteral("Husqvarna"));
    QCOMPARE(window->Editor()->ChosenSchedule(), QStringLiteral("Weekly"));
    // The window holds the new brand and the database the old one. Comparing both sides shows that
    // a refused save changes neither.
    QCOMPARE(stored(QStringLiteral("EQ-1"))->brand, piece.brand);
    QCOMPARE(window->lvEquip->topLevelItemCount(), 2);
}

// A QDateEdit moves a date before its minimum up to the minimum. Without a wider range, opening
// and saving an old record would quietly alter its date. The test follows such a date to the
// screen, through a save and through a change of record.
void TestEquipment::oldStoredDateIsNeverMoved()
{
    Piece old;
    old.id = QStringLiteral("EQ-1");
    // The picker starts at 1990, so without the wider range this would show as 1 January 1990. The
    // next maintenance date lies in the future, which lets the record be saved.
    old.acquired = QDate(1985, 3, 1);        // before the picker's first date
    old.nextMaint = QDate(2026, 9, 1);
    seed(old);
    Piece overdue;
    overdue.id = QStringLiteral("EQ-2");
    overdue.acquired = QDate(2001, 1, 1);
    overdue.nextMaint = QDate(2005, 4, 4);   // long overdue, before 2007
    seed(overdue);

    auto *window = Shown<frmUpdateEquipment>();
    QVERIFY(window);
    EquipmentEditor *editor = window->Editor();

    ClickRow(window->lvEquip, QStringLiteral("EQ-1"));
    QCOMPARE(editor->datBox[0]->date(), QDate(1985, 3, 1));
    TypeInto(editor->txtBox[3], QStringLiteral("Green"));
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    // Colour was edited and the date was not touched, so the stored date has to come back to the
    // day.
    QCOMPARE(stored(QStringLiteral("EQ-1"))->acquired, QDate(1985, 3, 1));
    QCOMPARE(stored(QStringLiteral("EQ-1"))->color, QStringLiteral("Green"));
    // Cleared after Yes: the designed range again.
    QCOMPARE(editor->datBox[0]->minimumDate(), QDate(1990, 1, 1));

    // An overdue date shows as stored and cannot be saved until it is moved.
    m_messages->Clear();
    ClickRow(window->lvEquip, QStringLiteral("EQ-2"));
    QCOMPARE(editor->datBox[1]->date(), QDate(2005, 4, 4));
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    // The picker can show the old date, but the check against today still applies. The record
    // cannot be saved, and the stored date stays as it was.
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Next Maintenance Date is earlier than the current date! ")});
    QCOMPARE(stored(QStringLiteral("EQ-2"))->nextMaint, QDate(2005, 4, 4));

    // Another record brings the designed range back.
    ClickRow(window->lvEquip, QStringLiteral("EQ-1"));
    // Each picker takes its range from the record being shown: the second returns to 2007, as EQ-1
    // has a later date there, while the first is widened again for 1985.
    QCOMPARE(editor->datBox[1]->minimumDate(), QDate(2007, 1, 1));
    QCOMPARE(editor->datBox[0]->minimumDate(), QDate(1985, 3, 1));
}

// Costs with more than six digits. A conversion with Qt's default precision of six significant
// digits would turn 123456.78 into 123457 and write the millions with an exponent, so these rows
// show that the full amount is kept.
void TestEquipment::largeCostsSavedUnchanged_data()
{
    QTest::addColumn<double>("cost");
    QTest::addColumn<QString>("shown");
    QTest::newRow("hundred thousands") << 123456.78 << "123,456.78";
    QTest::newRow("millions") << 1234567.89 << "1,234,567.89";
    QTest::newRow("whole hundreds of millions") << 999999999.0 << "999,999,999.00";
    QTest::newRow("largest") << 999999999.99 << "999,999,999.99";
}

// Edits the colour and leaves the cost alone, so the amount is saved from the text in the box. The
// exact comparison at the end fails if a single cent is lost on the way to the screen or back.
void TestEquipment::largeCostsSavedUnchanged()
{
    QFETCH(double, cost);
    QFETCH(QString, shown);
    Piece piece;
    piece.id = QStringLiteral("EQ-1");
    piece.cost = cost;
    seed(piece);

    auto *window = Shown<frmUpdateEquipment>();
    QVERIFY(window);
    ClickRow(window->lvEquip, piece.id);
    QCOMPARE(window->Editor()->txtBox[4]->text(), shown);
    TypeInto(window->Editor()->txtBox[3], QStringLiteral("Green"));
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);

    QCOMPARE(m_messages->Shown().size(), 2);
    QCOMPARE(stored(piece.id)->color, QStringLiteral("Green"));
    QCOMPARE(stored(piece.id)->cost, cost);
}

// Missing dates and unknown schedule words must look missing, must not be filled from the record
// seen before, and must be saved as they were unless the user chooses something. The steps go back
// to the complete EQ-1 before each incomplete record, so anything left over would be seen.
void TestEquipment::missingValuesShowAsMissing()
{
    Piece full;
    full.id = QStringLiteral("EQ-1");
    full.schedule = QStringLiteral("Semi-Annual");
    full.acquired = QDate(2023, 2, 8);
    full.nextMaint = QDate(2026, 12, 24);
    seed(full);
    // Rows written elsewhere: no dates and a schedule word of another spelling; an empty
    // schedule and no next maintenance date.
    refuseWrites("INSERT INTO tblEquip (EquipID, EquipType, EquipBrand, EquipModel, EquipSN, EquipColor, Schedule, "
                 "Notes, DateAccquired, DateNextMaint, EquipCost) VALUES ('EQ-2', 'Blower', 'Echo', 'PB-580', "
                 "'E-77', 'Orange', 'semi-annual', 'Old one', NULL, NULL, 450)");
    refuseWrites("INSERT INTO tblEquip (EquipID, EquipType, EquipBrand, EquipModel, EquipSN, EquipColor, Schedule, "
                 "Notes, DateAccquired, DateNextMaint, EquipCost) VALUES ('EQ-3', 'Edger', 'Stihl', 'FC 91', "
                 "'S-3', '', '', '', '2021-05-05', NULL, 310)");
    // Taken before the window opens. The star assumes that the row is there, which the seeding
    // above has seen to.
    const Stored fullBefore = *stored(QStringLiteral("EQ-1"));

    auto *window = Shown<frmUpdateEquipment>();
    QVERIFY(window);
    EquipmentEditor *editor = window->Editor();
    ClickRow(window->lvEquip, QStringLiteral("EQ-1"));
    // Makes sure there is something to leave behind. With no option checked here, the next
    // comparison would hold even if nothing was cleared.
    QVERIFY(editor->optBox[3]->isChecked());

    // Nothing of EQ-1 stays: no option, both pickers blank.
    ClickRow(window->lvEquip, QStringLiteral("EQ-2"));
    QCOMPARE(editor->ChosenSchedule(), QString());
    for (QDateEdit *picker : editor->datBox)
        QCOMPARE(picker->text().trimmed(), QString());
    // Stay in the window and take no datasheet, as further records are tried in it below.
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    QCOMPARE(m_messages->Shown().size(), 2);
    QCOMPARE(m_messages->Shown().at(0).title, QStringLiteral("Record Updated Successfully"));

    // Saved as it was held; EQ-1 untouched.
    const Stored eq2 = *stored(QStringLiteral("EQ-2"));
    // The word matched no option, so none was checked, and yet the save keeps it. Storing the
    // empty choice instead would wipe a schedule the user never touched.
    QCOMPARE(eq2.schedule, QStringLiteral("semi-annual"));
    QVERIFY(eq2.noAcquired);
    QVERIFY(eq2.noNextMaint);
    QCOMPARE(eq2.brand, QStringLiteral("Echo"));
    QCOMPARE(eq2.cost, 450.0);
    // EQ-1 was on screen just before. If the save had used its identifier or its dates, the
    // mistake would show in one of the two records.
    const Stored eq1 = *stored(QStringLiteral("EQ-1"));
    QCOMPARE(eq1.schedule, fullBefore.schedule);
    QCOMPARE(eq1.acquired, fullBefore.acquired);
    QCOMPARE(eq1.nextMaint, fullBefore.nextMaint);

    // One date there, one missing; what the owner chooses is stored.
    m_messages->Clear();
    ClickRow(window->lvEquip, QStringLiteral("EQ-1"));
    ClickRow(window->lvEquip, QStringLiteral("EQ-3"));
    QCOMPARE(editor->ChosenSchedule(), QString());
    QCOMPARE(editor->datBox[0]->text(), QStringLiteral("5/5/2021"));
    QCOMPARE(editor->datBox[1]->text().trimmed(), QString());
    // From here on the user does fill in what was missing, so the choices must replace the empty
    // schedule and the NULL date.
    ClickRadio(editor->optBox[2]);
    // The owner types into the blank picker: the month of today's date.
    editor->datBox[1]->setFocus();
    QTest::keyClicks(editor->datBox[1], QStringLiteral("9"));
    // One key is enough: the 9 becomes the month, and day and year come from the clock's date. So
    // 6/15/2026 turns into 9/15/2026, which is after today and can be saved.
    QCOMPARE(editor->datBox[1]->text(), QStringLiteral("9/15/2026"));
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    const Stored eq3 = *stored(QStringLiteral("EQ-3"));
    QCOMPARE(eq3.schedule, QStringLiteral("Monthly"));
    QCOMPARE(eq3.acquired, QDate(2021, 5, 5));
    QCOMPARE(eq3.nextMaint, QDate(2026, 9, 15));

    // Cleared after Yes: the pickers show today again.
    QCOMPARE(editor->datBox[1]->text(), QStringLiteral("6/15/2026"));
    // Clearing also brings the picker's usual first date back, whatever was changed for the sake
    // of showing a blank.
    QCOMPARE(editor->datBox[1]->minimumDate(), QDate(2007, 1, 1));
}

void TestEquipment::updateDeletesAndReloads()
{
    // The second record keeps the window useful after the first is gone, and it serves later as
    // the one that disappears behind the window's back.
    for (const char *id : {"EQ-1", "EQ-2"}) {
        Piece piece;
        piece.id = QString::fromLatin1(id);
        seed(piece);
    }
    QPointer<frmUpdateEquipment> window = Shown<frmUpdateEquipment>();
    QVERIFY(window);

    // Asked first; No keeps the record and the selection.
    ClickRow(window->lvEquip, QStringLiteral("EQ-1"));
    // An unsaved edit. The question below still says Toro, so it names the record as it is stored
    // and not as it has been typed over.
    TypeInto(window->Editor()->txtBox[0], QStringLiteral("Typed over"));
    m_messages->Answer(MsgAnswer::No);
    QTest::mouseClick(window->cmdDelete, Qt::LeftButton);
    const Message question = m_messages->Last();
    QCOMPARE(question.text, QStringLiteral("Delete equipment EQ-1, Mower, Toro TimeCutter 42?"));
    QCOMPARE(question.icon, MsgIcon::Question);
    QCOMPARE(question.buttons, MsgButtons::YesNo);
    QCOMPARE(question.defaultButton, MsgAnswer::No);
    QCOMPARE(m_messages->Shown().size(), 1);
    QVERIFY(stored(QStringLiteral("EQ-1")));
    // After No the record stays chosen, so the user can go on editing it or press Delete again.
    QCOMPARE(window->lblData10->text(), QStringLiteral("EQ-1"));

    m_messages->Clear();
    // The first Yes confirms the deletion, the second asks to delete another, which keeps the
    // window open with its list loaded again.
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::Yes});
    QTest::mouseClick(window->cmdDelete, Qt::LeftButton);
    const Message deleted = m_messages->Last();
    QCOMPARE(deleted.text, QStringLiteral("Equipment Record Deleted! \n\nDo you want to delete another Equipment record? "));
    QCOMPARE(deleted.title, QStringLiteral("Record Deleted Successfully"));
    QCOMPARE(deleted.icon, MsgIcon::Question);
    QCOMPARE(deleted.defaultButton, MsgAnswer::No);
    QCOMPARE(m_messages->Shown().size(), 2); // no datasheet after a delete
    QVERIFY(!stored(QStringLiteral("EQ-1")));
    QVERIFY(!window->lvEquip->FindKey(QStringLiteral("EQ-1")));
    QCOMPARE(window->lvEquip->topLevelItemCount(), 1);
    QCOMPARE(window->lblData10->text(), QString());

    // A record gone meanwhile: the store says no, and the window is cleared.
    ClickRow(window->lvEquip, QStringLiteral("EQ-2"));
    // Deletes the record through the store while the window still lists it as chosen, as a second
    // window could do. The window learns of it when its own deletion finds nothing.
    QVERIFY(m_install->Store().DeleteEquipment(QStringLiteral("EQ-2")));
    m_messages->Clear();
    m_messages->Answer(MsgAnswer::Yes);
    QTest::mouseClick(window->cmdDelete, Qt::LeftButton);
    QCOMPARE(m_messages->Texts(), (QStringList{QStringLiteral("Delete equipment EQ-2, Mower, Toro TimeCutter 42?"),
                                               QStringLiteral("Equipment Record was NOT Deleted! ")}));
    QCOMPARE(m_messages->Last().icon, MsgIcon::Exclamation);
    CheckStoreFailureExplained(m_messages->Last(), QStringLiteral("frmUpdateEquipment"), QStringLiteral("EQ-2"));
    // Unlike a refused save, this clears the fields: the record they belong to is no longer there.
    QCOMPARE(window->lblData10->text(), QString());
    QCOMPARE(window->Editor()->txtBox[0]->text(), QString());
}

// Calls the factories behind the menu directly. A list window with nothing to list is not made at
// all; its factory raises one message and returns nullptr, which the menu has to expect.
void TestEquipment::listWindowsOpenLoadedOrNotAtAll()
{
    QVERIFY(!TaskWindows::CreateUpdateEquipment());
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("No equipment records were found! ")});
    QCOMPARE(m_messages->Last().icon, MsgIcon::Exclamation);
    QCOMPARE(m_messages->Last().title, QStringLiteral("Turfwise"));
    m_messages->Clear();
    QVERIFY(!TaskWindows::CreateDeleteEquipment());
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("No equipment records were found! ")});

    QWidget *add = TaskWindows::CreateAddEquipment();
    QVERIFY(qobject_cast<frmAddEquipment *>(add));
    // The add window opens without any records, and nothing else owns it here, as it was neither
    // shown nor closed.
    delete add;

    // With a piece on record, the list windows open loaded; the store they read is made
    // on opening when there is none yet.
    Piece piece;
    piece.id = QStringLiteral("EQ-1");
    seed(piece);
    // Drops the application's shared store, so the factory has to open it anew. seed() works on
    // the installation's store before this, so the record is already in the file.
    modGlobal::ReleaseStore();
    m_messages->Clear();
    std::unique_ptr<QWidget> update(TaskWindows::CreateUpdateEquipment());
    auto *updateWindow = qobject_cast<frmUpdateEquipment *>(update.get());
    QVERIFY(updateWindow);
    // The factory loads the list before it hands the window over. The row is there although the
    // window has never been shown.
    QCOMPARE(KeysOf(updateWindow->lvEquip), QStringList{piece.id});
    modGlobal::ReleaseStore();
    std::unique_ptr<QWidget> remove(TaskWindows::CreateDeleteEquipment());
    auto *deleteWindow = qobject_cast<frmDeleteEquipment *>(remove.get());
    QVERIFY(deleteWindow);
    QCOMPARE(KeysOf(deleteWindow->lvEquip), QStringList{piece.id});
    // Shows that the factories have put a shared store in place again after the two releases, and
    // did so without raising a message.
    QVERIFY(modGlobal::Store());
    QCOMPARE(m_messages->Count(), 0);
}

// ---- the keyboard ----------------------------------------------------------------------

namespace {

// Lets one data table cover several windows. The tables carry it as an int, and the tests cast it
// back before they call OpenKind().
enum class Kind { Add, Update, Delete };

// Returns the window as a plain QWidget, so a test that needs its members casts it or finds them
// by object name. The two list windows open only with a record stored, so seed one first.
QWidget *OpenKind(Kind kind)
{
    switch (kind) {
    case Kind::Add: return Opened<frmAddEquipment>(&TaskWindows::CreateAddEquipment);
    case Kind::Update: return Opened<frmUpdateEquipment>(&TaskWindows::CreateUpdateEquipment);
    case Kind::Delete: return Opened<frmDeleteEquipment>(&TaskWindows::CreateDeleteEquipment);
    }
    return nullptr;
}

} // namespace

void TestEquipment::windowsOpenWithTheFocusInTheirFirstField_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("first");
    // The add window starts in its first entry field. The other two start in the list, because a
    // record has to be chosen there before anything else can be done.
    QTest::newRow("add: the type") << int(Kind::Add) << "cboBox";
    QTest::newRow("update: the list") << int(Kind::Update) << "lvEquip";
    QTest::newRow("delete: the list") << int(Kind::Delete) << "lvEquip";
}

void TestEquipment::windowsOpenWithTheFocusInTheirFirstField()
{
    QFETCH(int, kind);
    QFETCH(QString, first);
    Piece piece;
    piece.id = QStringLiteral("EQ-1");
    // Seeded for every kind, although the add window does not need it. Without a record the two
    // list windows would not open.
    seed(piece);
    QWidget *window = OpenKind(Kind(kind));
    QVERIFY(window);
    QCOMPARE(FocusName(), first);
    // A name alone could belong to another window that has a field called the same, so the focused
    // widget must also lie inside the window just opened.
    QVERIFY(window->isAncestorOf(QApplication::focusWidget()));
}

void TestEquipment::addedWithTheKeyboardAlone()
{
    // Typed from the moment the window opens, Enter from field to field, Space for the
    // schedule, Tab to Save and Enter on it: no mouse.
    QPointer<frmAddEquipment> window = Opened<frmAddEquipment>(&TaskWindows::CreateAddEquipment);
    QVERIFY(window);
    // The box opens with Aerator in it. The type read back at the end is Stump Grinder alone, so
    // typing has replaced the old text and was not added to it.
    Type(QStringLiteral("Stump Grinder"));
    Press(Qt::Key_Return);
    Type(QStringLiteral("Echo"));
    Press(Qt::Key_Return);
    Type(QStringLiteral("CS-590"));
    Press(Qt::Key_Return);
    Type(QStringLiteral("S-1"));
    Press(Qt::Key_Return);
    Type(QStringLiteral("Orange"));
    Press(Qt::Key_Return);
    QCOMPARE(FocusName(), QStringLiteral("datBox0"));
    // Enter on a picker goes on and leaves its date alone, so both dates end up as the day of the
    // clock, which passes both checks.
    Press(Qt::Key_Return);           // acquired today
    Type(QStringLiteral("1,250.00"));
    Press(Qt::Key_Return);
    QCOMPARE(FocusName(), QStringLiteral("datBox1"));
    Press(Qt::Key_Return);           // next maintenance today
    QCOMPARE(FocusName(), QStringLiteral("optBox0"));
    // Down goes from Daily to Weekly, and Space chooses it. Enter is then free to do what it does
    // elsewhere, go on to the next field, here the notes.
    Press(Qt::Key_Down);
    Press(Qt::Key_Space);            // Weekly
    Press(Qt::Key_Return);
    Type(QStringLiteral("Chain oiled"));
    // A text edit normally takes Tab as a character. Here it must lead out of the notes, or Save
    // could not be reached by keyboard, and the stored notes must not end in a tab.
    Press(Qt::Key_Tab);
    QCOMPARE(FocusName(), QStringLiteral("cmdSave"));
    m_messages->Answer({MsgAnswer::No, MsgAnswer::No});
    // Enter presses the focused Save button. The two queued answers close the window, and its
    // deletion is awaited at the end.
    Press(Qt::Key_Return);

    QCOMPARE(m_messages->Count(), 2);
    QCOMPARE(m_messages->Shown().at(0).title, QStringLiteral("Record Saved Successfully"));
    const std::optional<Stored> row = stored(QStringLiteral("EQ-1"));
    QVERIFY(row);
    QCOMPARE(row->type, QStringLiteral("Stump Grinder"));
    QCOMPARE(row->brand, QStringLiteral("Echo"));
    QCOMPARE(row->model, QStringLiteral("CS-590"));
    QCOMPARE(row->serial, QStringLiteral("S-1"));
    QCOMPARE(row->color, QStringLiteral("Orange"));
    QCOMPARE(row->acquired, Today);
    QCOMPARE(row->nextMaint, Today);
    QCOMPARE(row->cost, 1250.0);
    QCOMPARE(row->schedule, QStringLiteral("Weekly"));
    QCOMPARE(row->notes, QStringLiteral("Chain oiled"));
    QTRY_VERIFY(window.isNull());
}

void TestEquipment::enterWalksEveryField_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QStringList>("walk");
    // Starts at the brand because the walk begins with the focus already in the type box, and the
    // first name recorded is where the first Enter leads.
    const QStringList upToTheSchedule = {"txtBox0", "txtBox1", "txtBox2", "txtBox3", "datBox0", "txtBox4", "datBox1"};
    // With no schedule chosen Enter reaches the first option; with one chosen, that one.
    QTest::newRow("add") << false << upToTheSchedule + QStringList{"optBox0", "rtBox"};
    QTest::newRow("update, Monthly") << true << upToTheSchedule + QStringList{"optBox2", "rtBox"};
}

// Presses Enter once for each expected field and notes where the focus is after each. The record's
// content is taken before and after, since a walk that changes a value on its way would still
// visit the right fields.
void TestEquipment::enterWalksEveryField()
{
    QFETCH(bool, update);
    QFETCH(QStringList, walk);
    Piece piece;
    piece.id = QStringLiteral("EQ-1");
    piece.schedule = QStringLiteral("Monthly");
    seed(piece);
    EquipmentEditor *editor = nullptr;
    if (update) {
        auto *window = Opened<frmUpdateEquipment>(&TaskWindows::CreateUpdateEquipment);
        QVERIFY(window);
        // Chooses the record, which checks Monthly. Enter should then enter the schedule at that
        // option and not at the first.
        ClickRow(window->lvEquip, piece.id);
        editor = window->Editor();
    } else {
        auto *window = Opened<frmAddEquipment>(&TaskWindows::CreateAddEquipment);
        QVERIFY(window);
        editor = window->Editor();
    }
    // Packs the fields the way a save would, under the same identifier both times, so any
    // difference found later comes from the walk alone.
    const EquipmentEditor::PackedEquipment before = editor->Pack(piece.id);
    editor->cboBox->setFocus(Qt::TabFocusReason);

    QStringList walked;
    // Nine steps for nine names: seven up to the second picker, then the schedule and the notes.
    // The six options take one step together.
    for (qsizetype step = 0; step < walk.size(); ++step) {
        Press(Qt::Key_Return);
        walked << FocusName();
    }
    QCOMPARE(walked, walk);
    // Enter moved the focus and changed nothing: no option chosen by it, no text typed.
    const EquipmentEditor::PackedEquipment after = editor->Pack(piece.id);
    QCOMPARE(after.fields, before.fields);
    QCOMPARE(after.dates, before.dates);
    QCOMPARE(m_messages->Count(), 0);
}

void TestEquipment::tabFollowsTheLayout_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("chosen");   // the record (its schedule Weekly) chosen first
    QTest::addColumn<QStringList>("order");
    // The fields down the left, the schedule and the notes on the right, then the
    // buttons from left to right; then round to the first field again.
    const QStringList fields = {"cboBox", "txtBox0", "txtBox1", "txtBox2", "txtBox3", "datBox0", "txtBox4",
                                "datBox1", "optBox0", "rtBox"};
    // The list closes this part because a full round ends where it began. In each row the first
    // and the last name are therefore the same.
    const QStringList updateButtons = {"cmdMaintDone", "cmdDelete", "cmdSave", "cmdClear", "cmdExit", "lvEquip"};
    QTest::newRow("add") << int(Kind::Add) << false
                         << fields + QStringList{"cmdSave", "cmdClear", "cmdExit", "cboBox"};
    QTest::newRow("update") << int(Kind::Update) << false << QStringList{"lvEquip"} + fields + updateButtons;
    // The schedule is entered at its chosen option.
    QStringList weekly = fields;
    // Weekly is the second option, hence optBox1. Looking the old name up keeps this row right if
    // the fields before it change.
    weekly.replace(weekly.indexOf(QStringLiteral("optBox0")), QStringLiteral("optBox1"));
    QTest::newRow("update, Weekly chosen") << int(Kind::Update) << true << QStringList{"lvEquip"} + weekly + updateButtons;
    QTest::newRow("delete") << int(Kind::Delete) << false
                            << QStringList{"lvEquip", "cmdDelete", "cmdClear", "cmdExit", "lvEquip"};
}

// Walks once round the window in each direction and expects the same order both times. A field
// that can be reached but not left, or one that is skipped, changes the list of names.
void TestEquipment::tabFollowsTheLayout()
{
    QFETCH(int, kind);
    QFETCH(bool, chosen);
    QFETCH(QStringList, order);
    Piece piece;
    piece.id = QStringLiteral("EQ-1");
    seed(piece);
    QWidget *window = OpenKind(Kind(kind));
    QVERIFY(window);
    // A click on a row leaves the focus in the list, so the walk still starts there, as in the row
    // where nothing is chosen.
    if (chosen)
        ClickRow(Child<KeyedList>(window, QStringLiteral("lvEquip")), piece.id);

    // The starting widget is part of the result, so there is one key press fewer than there are
    // names. Five names for the delete window take four presses.
    QCOMPARE(FocusWalk(Qt::Key_Tab, order.size() - 1), order);

    // Shift+Tab walks the same way back.
    QStringList back = FocusWalk(Qt::Key_Backtab, order.size() - 1);
    std::reverse(back.begin(), back.end());
    QCOMPARE(back, order);
}

// The four ways into a text box. A QLineEdit selects its whole text when entered by Tab or
// Shift+Tab but not when clicked, so each way has to be tried on its own.
void TestEquipment::enteringABoxLeavesItsTextUnselected_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("tab") << "tab";
    QTest::newRow("back tab") << "backtab";
    QTest::newRow("click") << "click";
    QTest::newRow("enter") << "enter";
}

// Enters the model box in the given way with text already in it, then types a letter. A selection
// left in place would make that letter wipe out what was there.
void TestEquipment::enteringABoxLeavesItsTextUnselected()
{
    QFETCH(QString, how);
    auto *window = Opened<frmAddEquipment>(&TaskWindows::CreateAddEquipment);
    QVERIFY(window);
    EquipmentEditor *editor = window->Editor();
    // Each box gets text, so that the box entered has something to select whichever way it is
    // reached.
    for (QLineEdit *box : editor->txtBox)
        TypeInto(box, QStringLiteral("Text"));
    QLineEdit *target = editor->txtBox[1];
    if (how == QLatin1String("tab")) {
        editor->txtBox[0]->setFocus();
        Press(Qt::Key_Tab);
    } else if (how == QLatin1String("backtab")) {
        editor->txtBox[2]->setFocus();
        Press(Qt::Key_Backtab);
    } else if (how == QLatin1String("click")) {
        QTest::mouseClick(target, Qt::LeftButton);
    } else {
        editor->txtBox[0]->setFocus();
        Press(Qt::Key_Return);
    }
    QCOMPARE(QApplication::focusWidget(), target);
    QCOMPARE(target->selectedText(), QString());
    // Typing goes in beside the text, never over it.
    Type(QStringLiteral("X"));
    // Four letters plus the typed one. Had the text been selected, the X would have replaced it
    // and the length would be 1.
    QCOMPARE(target->text().size(), 5);
}

void TestEquipment::refusedCostStaysSelectedWhenTheWindowComesBack()
{
    // The refusal's box takes the front from the window (here another window does); the
    // cost is selected for the owner to type over, and stays so when the window is back.
    auto *window = Opened<frmAddEquipment>(&TaskWindows::CreateAddEquipment);
    QVERIFY(window);
    fillAdd(window, Piece{}, 1);
    TypeInto(window->Editor()->txtBox[4], QStringLiteral("12O.50"));
    // Stands in for the message box, which the scripted messages never put on screen. It takes the
    // active state from the add window, so the refusal happens while that window is in the
    // background.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Incorrect data in the Original Cost box! ")});

    window->activateWindow();
    // Coming back to the front gives the cost box the focus again. That must not be treated like
    // entering the box by Tab, where the selection is taken away.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(QApplication::focusWidget(), window->Editor()->txtBox[4]);
    QCOMPARE(window->Editor()->txtBox[4]->selectedText(), QStringLiteral("12O.50"));
}

void TestEquipment::focusedButtonsPressOnEnterAndSpace_data()
{
    // Return and the keypad's Enter are different key codes in Qt, and Space is the key a button
    // answers to by itself. Each has to work on a focused button.
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

// Uses one key on three kinds of button: Clear, which acts at once, Delete, which asks first, and
// eXit, which closes the window.
void TestEquipment::focusedButtonsPressOnEnterAndSpace()
{
    QFETCH(int, key);
    Piece piece;
    piece.id = QStringLiteral("EQ-1");
    seed(piece);

    // Clear in the add window, in the delete window, then eXit.
    QPointer<frmAddEquipment> add = Opened<frmAddEquipment>(&TaskWindows::CreateAddEquipment);
    QVERIFY(add);
    TypeInto(add->Editor()->txtBox[0], QStringLiteral("Echo"));
    add->cmdClear->setFocus(Qt::TabFocusReason);
    Press(Qt::Key(key));
    QCOMPARE(add->Editor()->txtBox[0]->text(), QString());
    QCOMPARE(FocusName(), QStringLiteral("cboBox"));

    QPointer<frmDeleteEquipment> remove = Opened<frmDeleteEquipment>(&TaskWindows::CreateDeleteEquipment);
    QVERIFY(remove);
    ClickRow(remove->lvEquip, piece.id);
    // Shows that the click has filled the label; otherwise its being empty after Clear would prove
    // nothing.
    QCOMPARE(remove->lblData[0]->text(), piece.id);
    remove->cmdClear->setFocus(Qt::TabFocusReason);
    Press(Qt::Key(key));
    QCOMPARE(remove->lblData[0]->text(), QString());

    // Delete asks first; No keeps the record.
    ClickRow(remove->lvEquip, piece.id);
    remove->cmdDelete->setFocus(Qt::TabFocusReason);
    // One answer is enough, since No ends the deletion before there is a second question. Clear
    // raised no message either, so the list below has a single text.
    m_messages->Answer(MsgAnswer::No);
    Press(Qt::Key(key));
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Delete equipment EQ-1, Mower, Toro TimeCutter 42?")});
    QVERIFY(stored(piece.id));

    remove->cmdExit->setFocus(Qt::TabFocusReason);
    Press(Qt::Key(key));
    // The window is deleted by a posted event after it closes, so the test waits for that and does
    // not look at once.
    QTRY_VERIFY(remove.isNull());
    QVERIFY(add);
}

void TestEquipment::rowsAreChosenByAClickOnly_data()
{
    QTest::addColumn<bool>("update");
    QTest::newRow("update") << true;
    QTest::newRow("delete") << false;
}

// Keeps two things apart: the row highlighted in the list, and the record chosen, which is what
// Save and Delete act on. Moving the highlight must not load a record, as that would replace
// fields the user may be editing.
void TestEquipment::rowsAreChosenByAClickOnly()
{
    QFETCH(bool, update);
    for (const char *id : {"EQ-1", "EQ-2"}) {
        Piece piece;
        piece.id = QString::fromLatin1(id);
        // Each record has its own brand, so the text in the field tells which one was loaded. With
        // the default brand both would look alike.
        piece.brand = QStringLiteral("Brand ") + piece.id;
        seed(piece);
    }
    QWidget *window = OpenKind(update ? Kind::Update : Kind::Delete);
    QVERIFY(window);
    KeyedList *list = Child<KeyedList>(window, QStringLiteral("lvEquip"));
    // The record chosen: the update window's hidden identifier, the delete window's label.
    QLabel *chosen = Child<QLabel>(window, update ? QStringLiteral("lblData10") : QStringLiteral("lblData0"));
    QVERIFY(list && chosen);
    QCOMPARE(QApplication::focusWidget(), list);

    // The keys move the highlight and choose nothing.
    Press(Qt::Key_Down);
    // Two presses end on the second of two rows whether or not the first one was current at the
    // start, because Down on the last row goes no further.
    Press(Qt::Key_Down);
    QCOMPARE(list->KeyOf(list->currentItem()), QStringLiteral("EQ-2"));
    // The list reports EQ-2 as selected although nothing is chosen yet. Code that needs the record
    // to act on must therefore not ask the list for it.
    QCOMPARE(list->SelectedKey(), QStringLiteral("EQ-2"));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        Press(key);
        QCOMPARE(chosen->text(), QString());
    }
    if (update)
        QCOMPARE(static_cast<frmUpdateEquipment *>(window)->Editor()->txtBox[0]->text(), QString());
    QCOMPARE(m_messages->Count(), 0);
    // Space is the keyboard's click on the highlighted row.
    Press(Qt::Key_Space);
    QCOMPARE(chosen->text(), QStringLiteral("EQ-2"));

    // A click chooses.
    ClickRow(list, QStringLiteral("EQ-2"));
    QCOMPARE(chosen->text(), QStringLiteral("EQ-2"));
    if (update)
        QCOMPARE(static_cast<frmUpdateEquipment *>(window)->Editor()->txtBox[0]->text(), QStringLiteral("Brand EQ-2"));
    // And the keys then leave the chosen record as it is.
    Press(Qt::Key_Up);
    Press(Qt::Key_Return);
    QCOMPARE(chosen->text(), QStringLiteral("EQ-2"));
}

void TestEquipment::storedNotesBeyondTheLimitStayWhole()
{
    // Notes longer than the box takes, written by an earlier program: shown whole, saved
    // whole; only what is typed beyond the limit is dropped.
    const QString longNotes = QString(200, QLatin1Char('a')) + QString(100, QLatin1Char('b'));
    Piece piece;
    piece.id = QStringLiteral("EQ-1");
    piece.notes = longNotes;
    seed(piece);
    auto *window = Opened<frmUpdateEquipment>(&TaskWindows::CreateUpdateEquipment);
    QVERIFY(window);
    ClickRow(window->lvEquip, piece.id);
    QTextEdit *notes = window->Editor()->rtBox;
    QCOMPARE(notes->toPlainText(), longNotes);
    notes->setFocus();
    // The letters are typed at the end, where a limit that cut the text back after each key would
    // drop stored characters along with the new ones.
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, QStringLiteral("cc"));
    QCOMPARE(notes->toPlainText(), longNotes);
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    // The limit applies to typing and not to saving: all 300 characters come back from the file,
    // although the add window could not have taken them.
    QCOMPARE(stored(piece.id)->notes, longNotes);
}

// ---- frmDeleteEquipment ----------------------------------------------------------------

void TestEquipment::deleteWindowShowsTheChosenRecord()
{
    Piece piece;
    piece.id = QStringLiteral("EQ-1");
    piece.serial.clear();
    seed(piece);

    auto *window = Shown<frmDeleteEquipment>();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), AppIdentity::TaskCaption(QStringLiteral("Delete Equipment Record")));
    QStringList headings;
    for (int c = 0; c < window->lvEquip->columnCount(); ++c)
        headings << window->lvEquip->headerItem()->text(c);
    // Fewer columns than in the update window, and the model's heading is written without blanks
    // around the slash. The two lists have headings of their own, so one cannot be checked against
    // the other.
    QCOMPARE(headings, (QStringList{"Equip ID", "Equipment Type", "Brand Name", "Model Name/Number", "Serial Number",
                                    "Schedule"}));
    const KeyedList::Row row = window->lvEquip->FindKey(QStringLiteral("EQ-1"));
    // The empty serial number leaves an empty cell and does not push the schedule out of its
    // column.
    QCOMPARE(row->text(4), QString());
    QCOMPARE(row->text(5), QStringLiteral("Weekly"));

    // Delete before any click refuses, with a capital R.
    QTest::mouseClick(window->cmdDelete, Qt::LeftButton);
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("No Record Selected! ")});
    QCOMPARE(m_messages->Last().icon, MsgIcon::Critical);

    ClickRow(window->lvEquip, QStringLiteral("EQ-1"));
    QStringList values;
    for (QLabel *value : window->lblData)
        values << value->text();
    // Four labels, for identifier, type, brand and model: the same parts that the question before
    // a deletion puts together.
    QCOMPARE(values, (QStringList{"EQ-1", piece.type, piece.brand, piece.model}));
    // Stored text is never read as markup, whatever it holds.
    for (QLabel *value : window->lblData)
        QCOMPARE(value->textFormat(), Qt::PlainText);

    // Clear empties the labels; the row stays highlighted but Delete refuses.
    QTest::mouseClick(window->cmdClear, Qt::LeftButton);
    for (QLabel *value : window->lblData)
        QCOMPARE(value->text(), QString());
    // As in the update window, the highlight is not the choice. The refusal that follows has to
    // come from the emptied labels, since the list still reports EQ-1.
    QCOMPARE(window->lvEquip->SelectedKey(), QStringLiteral("EQ-1"));
    m_messages->Clear();
    QTest::mouseClick(window->cmdDelete, Qt::LeftButton);
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("No Record Selected! ")});
    QVERIFY(stored(QStringLiteral("EQ-1")));
}

void TestEquipment::deleteWindowDeletes_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("another");
    // The second value has no effect in this row, as No to the first question means that the
    // second is never asked.
    QTest::newRow("kept") << false << false;
    QTest::newRow("deleted, another") << true << true;
    QTest::newRow("deleted, done") << true << false;
}

// Runs the deletion with each useful pair of answers: refused, confirmed with the window kept, and
// confirmed with the window closed. The database is counted in each case.
void TestEquipment::deleteWindowDeletes()
{
    QFETCH(bool, confirm);
    QFETCH(bool, another);
    for (const char *id : {"EQ-1", "EQ-2"}) {
        Piece piece;
        piece.id = QString::fromLatin1(id);
        seed(piece);
    }
    // Differs from the other two in type, brand and model. The question's text therefore shows
    // that it was put together from the clicked record and not from another row.
    Piece ariens;
    ariens.id = QStringLiteral("EQ-3");
    ariens.type = QStringLiteral("Snow Plow");
    ariens.brand = QStringLiteral("Ariens");
    ariens.model = QStringLiteral("Deluxe 28");
    seed(ariens);
    QPointer<frmDeleteEquipment> window = Shown<frmDeleteEquipment>();
    QVERIFY(window);
    ClickRow(window->lvEquip, QStringLiteral("EQ-3"));
    // Both answers are queued before the click. When the first is No the second is left over, and
    // the single message counted below shows that it was not asked for.
    m_messages->Answer({confirm ? MsgAnswer::Yes : MsgAnswer::No, another ? MsgAnswer::Yes : MsgAnswer::No});
    QTest::mouseClick(window->cmdDelete, Qt::LeftButton);

    // Asked first, naming the record, with No the default.
    const Message question = m_messages->Shown().at(0);
    QCOMPARE(question.text, QStringLiteral("Delete equipment EQ-3, Snow Plow, Ariens Deluxe 28?"));
    QCOMPARE(question.title, QStringLiteral("Turfwise"));
    QCOMPARE(question.icon, MsgIcon::Question);
    QCOMPARE(question.buttons, MsgButtons::YesNo);
    QCOMPARE(question.defaultButton, MsgAnswer::No);
    if (!confirm) {
        QCOMPARE(m_messages->Shown().size(), 1);
        QCOMPARE(storedCount(), 3);
        QVERIFY(window->isVisible());
        // Answering No keeps the record chosen, so Delete can be pressed again without another
        // click in the list.
        QCOMPARE(window->lblData[0]->text(), QStringLiteral("EQ-3"));
        return;
    }

    QCOMPARE(m_messages->Shown().size(), 2);
    const Message deleted = m_messages->Last();
    QCOMPARE(deleted.text, QStringLiteral("Equipment Record Deleted! \n\nDo you want to delete another record? "));
    QCOMPARE(deleted.title, QStringLiteral("Record Deleted Successfully"));
    QCOMPARE(deleted.icon, MsgIcon::Question);
    QCOMPARE(deleted.buttons, MsgButtons::YesNo);
    QCOMPARE(deleted.defaultButton, MsgAnswer::No);
    QVERIFY(!stored(QStringLiteral("EQ-3")));
    QCOMPARE(storedCount(), 2);
    if (another) {
        QVERIFY(window->isVisible());
        // The list is free of the deleted row and holds the other two, while the labels are empty,
        // so the next deletion needs a new choice.
        QVERIFY(!window->lvEquip->FindKey(QStringLiteral("EQ-3")));
        QCOMPARE(window->lvEquip->topLevelItemCount(), 2);
        QCOMPARE(window->lblData[0]->text(), QString());
    } else {
        QTRY_VERIFY(window.isNull());
    }
}

// The user confirms, but the database turns the deletion down. The reason is a trigger here, while
// updateDeletesAndReloads() covers a record that is already gone.
void TestEquipment::deleteWindowRefusedByTheStore()
{
    Piece piece;
    piece.id = QStringLiteral("EQ-1");
    seed(piece);
    auto *window = Shown<frmDeleteEquipment>();
    QVERIFY(window);
    ClickRow(window->lvEquip, QStringLiteral("EQ-1"));
    // Added after the window has loaded its list, and it stops deletions alone, so reading the
    // table still works for the checks at the end.
    refuseWrites("CREATE TRIGGER refuse BEFORE DELETE ON tblEquip BEGIN SELECT RAISE(ABORT, 'locked'); END");
    m_messages->Answer(MsgAnswer::Yes);
    QTest::mouseClick(window->cmdDelete, Qt::LeftButton);

    QCOMPARE(m_messages->Texts(), (QStringList{QStringLiteral("Delete equipment EQ-1, Mower, Toro TimeCutter 42?"),
                                               QStringLiteral("Equipment Record was NOT Deleted! ")}));
    QCOMPARE(m_messages->Last().icon, MsgIcon::Exclamation);
    QCOMPARE(m_messages->Last().title, QStringLiteral("Turfwise"));
    CheckStoreFailureExplained(m_messages->Last(), QStringLiteral("frmDeleteEquipment"), QStringLiteral("locked"));
    // The labels are emptied after the failure, unlike after No, where they stay. The row is still
    // in the list because the record is still stored, and it has to be clicked again for another
    // try.
    QCOMPARE(window->lblData[0]->text(), QString());
    QCOMPARE(window->lvEquip->topLevelItemCount(), 1);
    QVERIFY(stored(QStringLiteral("EQ-1")));
}

// The class has Q_OBJECT but stands in a .cpp file, so the code that moc makes for it is included
// right after this line. Without that include the class's meta-object, through which Qt Test finds
// the slots, would be undefined at link time.
TURFWISE_TEST_MAIN(TestEquipment)
#include "tst_equipment.moc"
