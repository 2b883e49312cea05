/*
 * Drives the windows that add, update and delete equipment with simulated keys and clicks, then
 * checks the messages raised, the state of the widgets and the rows left in the database file.
 * Every test runs between init and cleanup, which give it its own install, scripted message
 * answers and a clock set to Today. Records get in either through seed, which writes straight to
 * the store, or through fillAdd and a click on Save; stored and storedCount read them back through
 * a second store. Answers to questions have to be queued before the click that raises them,
 * because the click does not return until the questions are answered. Store failures are produced
 * by refuseWrites, which plants a trigger in the database.
 */
#include <QtTest>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextEdit>
#include <QTreeWidgetItem>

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

namespace {

// The clock in init is set to this date, so the date checks give the same result on whatever day
// the tests run.
const QDate Today(2026, 6, 15);
// Captions and schedule options have this colour when the add window opens; the brighter FocusBlue
// marks the caption of the field being edited.
const QColor DarkBlue(0, 0, 192);
const QColor FocusBlue(0, 0, 255);

// One piece of equipment as the tests type or store it.
struct Piece {
    // Left empty for records entered through the add window, which assigns the identifier itself;
    // records passed to seed need one.
    QString id;
    QString type = QStringLiteral("Mower");
    QString brand = QStringLiteral("Toro");
    QString model = QStringLiteral("TimeCutter 42");
    QString serial = QStringLiteral("SN-4471");
    QString color = QStringLiteral("Red");
    QString schedule = QStringLiteral("Weekly");
    // The default dates lie on either side of Today, 2024-03-01 before and 2026-07-01 after, so an
    // unchanged Piece passes both date checks of the windows.
    QDate acquired = QDate(2024, 3, 1);
    QDate nextMaint = QDate(2026, 7, 1);
    double cost = 2499.99;
    QString notes = QStringLiteral("Blades sharpened in spring");
};

// A stored row of tblEquip, read through a store of its own.
struct Stored {
    // Holds the values as the store returns them, so a test can compare them with what was typed
    // after trimming and number parsing.
    QString type, brand, model, serial, color, schedule, notes;
    QDate acquired, nextMaint;
    double cost = 0;
};

// Finds a widget by type and object name anywhere below the window. A missing name ends the whole
// run through qFatal, so callers can use the result without a null check; renaming a widget in a
// form therefore shows up here at once.
template <class W>
W *Child(QWidget *window, const QString &name)
{
    W *child = window->findChild<W *>(name);
    if (!child)
        qFatal("no child %s", qPrintable(name));
    return child;
}

// Clicks near the left edge at mid-height, so the option is chosen through the same mouse handling
// a user would trigger and not by setting its checked state.
void ClickRadio(QRadioButton *option)
{
    // On the indicator, which is always part of the button's clickable area.
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
}

void TypeInto(QLineEdit *box, const QString &text)
{
    // Selecting everything first makes the new text replace the old instead of being added to it.
    box->setFocus();
    box->selectAll();
    // Typing an empty string sends no keys and would leave the old text in place, so the selection
    // is removed with Delete instead.
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

// Clicks the row that carries the key, as a user would, so that the window's own selection
// handling runs. The function returns void because QVERIFY2 leaves it with a plain return.
void ClickRow(KeyedList *list, const QString &key)
{
    QTreeWidgetItem *item = list->FindKey(key);
    QVERIFY2(item, qPrintable(key));
    // The click point is worked out in viewport coordinates, and a row scrolled out of view would
    // have a rectangle outside the viewport, where the click would miss it.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

} // namespace

// Qt Test runs the private slots as tests, with init and cleanup around each one and around each
// row of a data-driven test. A slot whose name ends in _data is not a test itself; it supplies the
// rows for the slot of the same name without the suffix.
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

    void updateListShowsEveryColumn();
    void selectingFillsTheFields();
    void updateSavesWithoutScheduleCheck();
    void updateNeedsASelection_data();
    void updateNeedsASelection();
    void updateRefusedByTheStoreKeepsTheEdits();
    void oldStoredDateIsNeverMoved();
    void updateDeletesAndReloads();
    void windowsWithNothingToListClose();

    void deleteWindowShowsTheChosenRecord();
    void deleteWindowDeletes_data();
    void deleteWindowDeletes();
    void deleteWindowRefusedByTheStore();

private:
    void seed(const Piece &piece);
    std::optional<Stored> stored(const QString &id);
    int storedCount();
    void fillAdd(frmAddEquipment *window, const Piece &piece, int scheduleIndex);
    void refuseWrites(const char *statement);

    // These three are rebuilt for every test, so no record, queued answer or shown message carries
    // over into the next one.
    std::unique_ptr<TestInstall> m_install;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<InstantClock> m_clock;
};

// Builds the surroundings a window needs before any test creates one: the install with its store,
// the message script that stands in for a user's replies, and the clock.
void TestEquipment::init()
{
    m_install = std::make_unique<TestInstall>();
    m_messages = std::make_unique<ScriptedMessages>();
    m_clock = std::make_unique<InstantClock>(QDateTime(Today, QTime(9, 0)));
    // The windows show this global in their header label; addWindowOpensAsDesigned expects to find
    // it there.
    modGlobal::BusinessName = QStringLiteral("Greenway Lawns");
}

// Takes everything down in the reverse order of init, after the windows are gone, so that no
// window outlives the store, messages or clock it may still use.
void TestEquipment::cleanup()
{
    // Catches windows a test left open, for example when a failed check returned early from a test
    // whose window is on the heap.
    for (QWidget *window : QApplication::topLevelWidgets())
        window->close();
    Reports::ReleaseAll();
    // Closing such a window only schedules its deletion. Sending the deferred deletes now destroys
    // it here, before the objects below are reset, and not at some later turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_clock.reset();
    m_messages.reset();
    m_install.reset();
}

// Stores a record directly, past the checks of the windows. That lets tests set up rows the add
// window would refuse, such as one with no schedule or with a maintenance date long past.
void TestEquipment::seed(const Piece &piece)
{
    // The braces value-initialise the array, so an entry not assigned below does not hold an
    // undefined value.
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
    QVERIFY(m_install->Store().AddEquipment(fields, dates, piece.cost));
}

// Opens the database file anew for each call, so the result shows what was really written and not
// what a window or the install's store still holds in memory. Returns nullopt both when the
// identifier has no row and when the file cannot be opened.
std::optional<Stored> TestEquipment::stored(const QString &id)
{
    std::unique_ptr<RecordStore> store = RecordStore::Open(m_install->Path(QStringLiteral("lawn/turfwise.twd")));
    if (!store)
        return std::nullopt;
    RecordSet rs = store->ListEquipment();
    // Walks the full equipment list until the identifier matches exactly; the continue still
    // passes through MoveNext, so the loop advances past other rows.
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
        // Read as a QVariant and converted, so a value that is not a date comes back as an invalid
        // QDate and fails the comparison in the test.
        row.acquired = rs.Field(QStringLiteral("DateAccquired")).toDate();
        row.nextMaint = rs.Field(QStringLiteral("DateNextMaint")).toDate();
        row.cost = rs.Field(QStringLiteral("EquipCost")).toDouble();
        return row;
    }
    return std::nullopt;
}

int TestEquipment::storedCount()
{
    std::unique_ptr<RecordStore> store = RecordStore::Open(m_install->Path(QStringLiteral("lawn/turfwise.twd")));
    // Returns -1 when the store cannot be opened, so a test that expects 0 rows fails instead of
    // taking a missing database for an empty one.
    return store ? store->ListEquipment().RowCount() : -1;
}

// Fills the add window field by field: txtBox 0 to 4 are brand, model, serial, colour and cost,
// and datBox 0 and 1 are acquired and next maintenance. The piece's id and schedule are not used;
// the schedule comes from scheduleIndex, where a negative value leaves the options untouched.
void TestEquipment::fillAdd(frmAddEquipment *window, const Piece &piece, int scheduleIndex)
{
    EquipmentEditor *editor = window->Editor();
    // The type box is an editable combo box, so the text goes into its inner line edit and may be
    // a type that is not in the list.
    TypeInto(editor->cboBox->lineEdit(), piece.type);
    TypeInto(editor->txtBox[0], piece.brand);
    TypeInto(editor->txtBox[1], piece.model);
    TypeInto(editor->txtBox[2], piece.serial);
    TypeInto(editor->txtBox[3], piece.color);
    editor->datBox[0]->setDate(piece.acquired);
    // Cost is typed as formatted text, so saving has to parse it back into a number.
    TypeInto(editor->txtBox[4], Format::Number(piece.cost, QStringLiteral("##,##0.#0")));
    editor->datBox[1]->setDate(piece.nextMaint);
    if (scheduleIndex >= 0)
        ClickRadio(editor->optBox[scheduleIndex]);
    editor->rtBox->setFocus();
    // The notes are a text edit, which TypeInto cannot handle, so the same select-and-replace is
    // done by hand.
    editor->rtBox->selectAll();
    QTest::keyClicks(editor->rtBox, piece.notes);
}

// Makes the database refuse a kind of write, as a full disk or a locked file would.
void TestEquipment::refuseWrites(const char *statement)
{
    {
        // Uses a named connection of its own, so it does not disturb the default connection or the
        // one the application works with. The trigger is stored in the database file and so stays
        // in force for other connections after this one closes.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("refuse"));
        db.setDatabaseName(m_install->Path(QStringLiteral("lawn/turfwise.twd")));
        QVERIFY(db.open());
        QSqlQuery query(db);
        // The statement must name an existing table, since SQLite rejects a trigger on a missing
        // one.
        QVERIFY2(query.exec(QString::fromLatin1(statement)), qPrintable(query.lastError().text()));
        db.close();
    }
    // Stands outside the block because the QSqlDatabase and QSqlQuery objects have to be destroyed
    // first; Qt warns that the connection is still in use if any copy remains.
    QSqlDatabase::removeDatabase(QStringLiteral("refuse"));
}

// ---- frmAddEquipment -------------------------------------------------------------------

void TestEquipment::addWindowOpensAsDesigned()
{
    // The window is not shown here: text, limits, palette and fonts can be read from a hidden
    // widget.
    frmAddEquipment window;
    EquipmentEditor *editor = window.Editor();

    QCOMPARE(window.windowTitle(), AppIdentity::TaskCaption(QStringLiteral("Add New Equipment and Maintenance Record")));
    QCOMPARE(Child<QLabel>(&window, QStringLiteral("lblHeader"))->text(), QStringLiteral("Greenway Lawns"));
    QCOMPARE(Child<QPushButton>(&window, QStringLiteral("cmdSave"))->text(), QStringLiteral("&Save"));
    QCOMPARE(Child<QPushButton>(&window, QStringLiteral("cmdClear"))->text(), QStringLiteral("&Clear"));
    QCOMPARE(Child<QPushButton>(&window, QStringLiteral("cmdExit"))->text(), QStringLiteral("e&Xit"));

    QComboBox *type = Child<QComboBox>(&window, QStringLiteral("cboBox"));
    QVERIFY(type->isEditable());
    // The first, a middle and the last entry are checked together with the count, so an entry
    // added, dropped or moved past one of these positions is noticed.
    QCOMPARE(type->count(), 38);
    QCOMPARE(type->itemText(0), QStringLiteral("Aerator"));
    QCOMPARE(type->itemText(13), QStringLiteral("Fertilizer Spreader"));
    QCOMPARE(type->itemText(37), QStringLiteral("Other"));
    // The box opens on its first entry, not blank, so the missing-type message can come up only
    // after the text has been removed.
    QCOMPARE(type->currentText(), QStringLiteral("Aerator"));

    // In box order: brand, model, serial, colour, cost. 32767 is the default limit of QLineEdit,
    // so the colour box has no limit of its own.
    const int limits[5] = {35, 35, 35, 32767, 10};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(Child<QLineEdit>(&window, QStringLiteral("txtBox%1").arg(i))->maxLength(), limits[i]);
    QVERIFY(editor->txtBox[4]->alignment() & Qt::AlignRight);

    for (int i = 0; i < 2; ++i) {
        QDateEdit *picker = Child<QDateEdit>(&window, QStringLiteral("datBox%1").arg(i));
        QCOMPARE(picker->date(), Today);
        // This range belongs to the add window; the update window starts its pickers at 1990 and
        // 2007.
        QCOMPARE(picker->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(picker->maximumDate(), QDate(9999, 12, 31));
    }
    QCOMPARE(editor->datBox[0]->toolTip(), QStringLiteral(" Date the equipment was accquired "));
    QCOMPARE(editor->datBox[1]->toolTip(), QStringLiteral(" Next scheduled maintenance date "));

    const QStringList schedules = {"Daily", "Weekly", "Monthly", "Semi-Annual", "Annually", "Other"};
    for (int i = 0; i < 6; ++i) {
        QRadioButton *option = Child<QRadioButton>(&window, QStringLiteral("optBox%1").arg(i));
        QCOMPARE(option->text(), schedules.at(i));
        // No schedule is preselected, which is why saving an otherwise complete record can still
        // be refused in addRefusesWithoutSchedule.
        QVERIFY(!option->isChecked());
        QCOMPARE(option->palette().color(option->foregroundRole()), DarkBlue);
    }
    QCOMPARE(editor->rtBox->toolTip(), QStringLiteral(" 250 characters max "));
    for (int i = 0; i < 10; ++i) {
        QLabel *caption = Child<QLabel>(&window, QStringLiteral("lblData%1").arg(i));
        QCOMPARE(caption->palette().color(QPalette::WindowText), DarkBlue);
        QVERIFY(caption->font().bold());
    }

    // The notes hold at most 254 characters, however they arrive.
    editor->rtBox->setFocus();
    // Reaches the limit by both routes: 250 typed characters, then ten inserted by code. Only four
    // of the ten fit, 250 + 4 = 254, so the text ends in 0123 and the rest is cut off rather than
    // the whole insertion being refused.
    QTest::keyClicks(editor->rtBox, QString(250, QLatin1Char('a')));
    editor->rtBox->insertPlainText(QStringLiteral("0123456789"));
    QCOMPARE(editor->rtBox->toPlainText(), QString(250, QLatin1Char('a')) + QStringLiteral("0123"));
}

void TestEquipment::captionsFollowTheFocusAndEnterMovesOn()
{
    frmAddEquipment window;
    window.show();
    // Focus events reach a widget only in the active window, and the captions change on those
    // events, so the test waits for activation before it touches any field.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    EquipmentEditor *editor = window.Editor();

    // Each field to its caption: bold blue while it has the focus, normal black after.
    const QList<QPair<QWidget *, int>> pairs = {
        {editor->cboBox, 0}, {editor->txtBox[0], 1}, {editor->txtBox[1], 2}, {editor->txtBox[2], 3},
        {editor->txtBox[3], 4}, {editor->datBox[0], 5}, {editor->txtBox[4], 6}, {editor->datBox[1], 7},
        {editor->optBox[3], 8}, {editor->rtBox, 9}};
    // The schedule group shares caption 8, and option 3 stands for the group. Each field is
    // entered and left again before the next one.
    for (const auto &[field, index] : pairs) {
        field->setFocus(Qt::TabFocusReason);
        QLabel *caption = editor->lblData[index];
        QCOMPARE(caption->palette().color(QPalette::WindowText), FocusBlue);
        QVERIFY(caption->font().bold());
        // Moving to a button takes the focus away from the field without giving it to another
        // field that would colour a caption of its own.
        Child<QPushButton>(&window, QStringLiteral("cmdExit"))->setFocus(Qt::TabFocusReason);
        QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(caption->font().bold(), index == 9); // the notes change only the colour
    }

    // Enter moves on and types nothing; a box reached so keeps its text unselected.
    const QList<QPair<QWidget *, QWidget *>> moves = {
        {editor->txtBox[0], editor->txtBox[1]}, {editor->txtBox[1], editor->txtBox[2]},
        {editor->txtBox[2], editor->txtBox[3]}, {editor->txtBox[3], editor->datBox[0]},
        {editor->txtBox[4], editor->datBox[1]}};
    // Gives the model box some text, so that Enter pressed in it can be shown to add, replace or
    // remove nothing.
    editor->txtBox[1]->setText(QStringLiteral("TimeCutter"));
    for (const auto &[from, to] : moves) {
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Return);
        // The focus may rest on a widget inside the target, such as the editor of a date box, so
        // an inner widget counts as having arrived.
        QCOMPARE(QApplication::focusWidget() == to || to->isAncestorOf(QApplication::focusWidget()), true);
    }
    QCOMPARE(editor->txtBox[1]->text(), QStringLiteral("TimeCutter"));
    // Repeats the move from brand to model with text in the target box, since an empty box could
    // not show whether its text had been selected.
    editor->txtBox[0]->setFocus();
    QTest::keyClick(editor->txtBox[0], Qt::Key_Return);
    QVERIFY(!editor->txtBox[1]->hasSelectedText());

    // Enter in the type box keeps a typed type out of the list.
    TypeInto(editor->cboBox->lineEdit(), QStringLiteral("Stump Grinder"));
    QTest::keyClick(editor->cboBox->lineEdit(), Qt::Key_Return);
    // With its default insert policy an editable QComboBox adds typed text to the list on Enter.
    // The count stays at 38 while the text remains as the current value.
    QCOMPARE(editor->cboBox->count(), 38);
    QCOMPARE(editor->cboBox->currentText(), QStringLiteral("Stump Grinder"));
}

// The rows follow the order of the checks in the save: type, brand, model, serial, cost, acquired,
// next maintenance. The last column names the widget that should receive the focus.
void TestEquipment::validationStopsAtTheFirstProblemInOrder_data()
{
    // Row k spoils field k and every field after it, so only the order of the checks
    // decides which message comes.
    QTest::addColumn<int>("firstFault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("type") << 0 << "Equipment Type is missing! " << "cboBox";
    QTest::newRow("brand") << 1 << "Brand Name is missing! " << "txtBox0";
    QTest::newRow("model") << 2 << "Model Name/Number is missing! " << "txtBox1";
    QTest::newRow("serial") << 3 << "Serial Number is missing! " << "txtBox2";
    QTest::newRow("cost missing") << 4 << "Original Cost amount is missing! " << "txtBox4";
    // Cost has two rows because it can be wrong in two ways, absent or unreadable, and both send
    // the focus to the same box.
    QTest::newRow("cost not a number") << 5 << "Incorrect data in the Original Cost box! " << "txtBox4";
    QTest::newRow("acquired tomorrow") << 6 << "Date Accquired is later than the current date! " << "datBox0";
    QTest::newRow("next maintenance yesterday") << 7 << "Next Maintenance Date is earlier than the current date! "
                                                << "datBox1";
}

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
    // Both dates start on Today, the limit each check still accepts, so a date can fail only where
    // it is spoiled below.
    piece.acquired = Today;
    piece.nextMaint = Today;
    // A schedule is chosen here, so the message for a missing one cannot come in place of the one
    // under test.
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
    // The two cost faults exclude each other. Rows 0 to 4 leave the box blank, row 5 types a bad
    // number, and rows 6 and 7 keep the good cost.
    if (firstFault <= 4)
        TypeInto(editor->txtBox[4], QStringLiteral(" "));
    // The third character is a capital letter O, not a zero, so the text looks like an amount but
    // is not a number.
    if (firstFault == 5)
        TypeInto(editor->txtBox[4], QStringLiteral("12O.50"));
    // For row 3, for instance, type, brand and model are still good, while serial and cost are
    // blank and both dates are a day off; the serial message must win.
    if (firstFault <= 6)
        editor->datBox[0]->setDate(Today.addDays(1));
    if (firstFault <= 7)
        editor->datBox[1]->setDate(Today.addDays(-1));

    QTest::mouseClick(window.cmdSave, Qt::LeftButton);

    // Exactly one message: the save stops at the first fault and does not go on to report the
    // others.
    QCOMPARE(m_messages->Shown().size(), 1);
    const Message shown = m_messages->Last();
    QCOMPARE(shown.text, message);
    QCOMPARE(shown.title, QStringLiteral("Turfwise"));
    QCOMPARE(shown.icon, MsgIcon::Critical);
    QCOMPARE(shown.buttons, MsgButtons::Ok);
    QWidget *focused = QApplication::focusWidget();
    QWidget *expected = Child<QWidget>(&window, focus);
    QVERIFY2(focused == expected || expected->isAncestorOf(focused), qPrintable(focus));
    // An unreadable cost is kept and selected, so the next keystroke replaces it.
    if (firstFault == 5)
        QCOMPARE(editor->txtBox[4]->selectedText(), QStringLiteral("12O.50"));
    QCOMPARE(storedCount(), 0);
    QVERIFY(window.isVisible());
}

// Covers a grouped number, a plain one and one with blanks around it, and both listed and free
// types. The column storedCost holds the number expected after parsing: 1,250.00 must become 1250.
void TestEquipment::addSavesTheTypedRecord_data()
{
    QTest::addColumn<int>("scheduleIndex");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<double>("storedCost");
    QTest::newRow("listed type, grouped cost") << 2 << "Hedge Trimmer" << "1,250.00" << 1250.0;
    QTest::newRow("typed type, Other schedule") << 5 << "Stump Grinder" << "89.5" << 89.5;
    QTest::newRow("semi-annual, blanks trimmed") << 3 << "  Tractor " << " 15000 " << 15000.0;
}

void TestEquipment::addSavesTheTypedRecord()
{
    QFETCH(int, scheduleIndex);
    QFETCH(QString, type);
    QFETCH(QString, cost);
    QFETCH(double, storedCost);

    // The window lives on the heap because it deletes itself when it closes; the QPointer turns
    // null at that moment and lets the test see it.
    QPointer<frmAddEquipment> window = new frmAddEquipment;
    window->show();
    Piece piece;
    piece.type = type;
    piece.acquired = Today;        // today passes both date checks
    piece.nextMaint = Today;
    piece.brand = QStringLiteral(" Stihl ");
    fillAdd(window, piece, scheduleIndex);
    // Replaces the cost fillAdd has just typed, because the text itself, with its comma or blanks,
    // is what this test is about.
    TypeInto(window->Editor()->txtBox[4], cost);
    // The first answer goes to the question about another record, the second to the datasheet
    // offer, in the order the window asks them.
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

    // The store starts empty, so the first record saved must be EQ-1.
    const std::optional<Stored> row = stored(QStringLiteral("EQ-1"));
    QVERIFY(row);
    QCOMPARE(row->type, type.trimmed());
    QCOMPARE(row->brand, QStringLiteral("Stihl"));
    QCOMPARE(row->model, piece.model);
    QCOMPARE(row->serial, piece.serial);
    QCOMPARE(row->color, piece.color);
    // The stored word is looked up by the index of the clicked option, which ties the order of the
    // options to the order of ScheduleWords.
    QCOMPARE(row->schedule, EquipmentEditor::ScheduleWords().at(scheduleIndex));
    QCOMPARE(row->acquired, Today);
    QCOMPARE(row->nextMaint, Today);
    QCOMPARE(row->cost, storedCost);
    QCOMPARE(row->notes, piece.notes);

    // No to both: the window closes and no datasheet opens.
    QTRY_VERIFY(window.isNull());
    // Checked after the window has gone, so a datasheet opened in the course of closing would be
    // found too.
    QVERIFY(!Reports::ReportWindowOf(ReportId::Equipment));
}

void TestEquipment::addRefusesWithoutSchedule()
{
    frmAddEquipment window;
    // The index -1 leaves every option unchosen while all other fields are good, so the schedule
    // is the one thing missing.
    fillAdd(&window, Piece{}, -1);
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Select a Maintenance Schedule. ")});
    QCOMPARE(m_messages->Last().icon, MsgIcon::Exclamation);
    QCOMPARE(m_messages->Last().title, QStringLiteral("Turfwise"));
    QCOMPARE(storedCount(), 0);
    QCOMPARE(window.Editor()->txtBox[0]->text(), Piece{}.brand);

    // Choosing one then saves, and the identifier not used above is still the first.
    ClickRadio(window.Editor()->optBox[0]);
    // Yes comes first because this window is a local variable: the answer No would close it,
    // whereas Yes keeps it open. The other tests with a window on the stack that save successfully
    // answer the same way.
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    QVERIFY(stored(QStringLiteral("EQ-1")));
    QCOMPARE(stored(QStringLiteral("EQ-1"))->schedule, QStringLiteral("Daily"));
}

void TestEquipment::identifiersCountUp()
{
    frmAddEquipment window;
    QCOMPARE(window.NextEquipmentId(), QStringLiteral("EQ-1"));
    // Nine records bring the count to the step from one digit to two. Compared as text, EQ-9 would
    // rank above EQ-10, so the next identifier has to be found by number.
    for (int n = 1; n <= 9; ++n) {
        Piece piece;
        piece.id = QStringLiteral("EQ-%1").arg(n);
        seed(piece);
    }
    // The window was created before the nine records were stored, so the identifier must be worked
    // out at each call and not once in the constructor.
    QCOMPARE(window.NextEquipmentId(), QStringLiteral("EQ-10"));

    // Through the window: the tenth record is EQ-10, and a deleted number is not reused.
    fillAdd(&window, Piece{}, 1);
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    QVERIFY(stored(QStringLiteral("EQ-10")));
    QVERIFY(m_install->Store().DeleteEquipment(QStringLiteral("EQ-10")));
    // With EQ-10 deleted, the highest row left is EQ-9, yet the answer is EQ-11. The rows still
    // stored are therefore not enough to find the next number; the used one has to be remembered
    // elsewhere.
    QCOMPARE(window.NextEquipmentId(), QStringLiteral("EQ-11"));
}

void TestEquipment::addAnotherClearsAndOpensTheDatasheet()
{
    frmAddEquipment window;
    window.show();
    fillAdd(&window, Piece{}, 4);
    // Yes to both questions: the window stays and is cleared for the next record, and the
    // datasheet opens beside it.
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::Yes});
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);

    QVERIFY(window.isVisible());
    QVERIFY(stored(QStringLiteral("EQ-1")));
    QCOMPARE(window.Editor()->txtBox[0]->text(), QString());
    // An empty string from ChosenSchedule means that no option is chosen.
    QCOMPARE(window.Editor()->ChosenSchedule(), QString());
    // The datasheet stays open at the end of the test; cleanup releases it through
    // Reports::ReleaseAll.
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
    // Both dates differ from Today, so finding Today after the click proves that they were reset.
    piece.acquired = QDate(2020, 5, 5);
    piece.nextMaint = QDate(2027, 1, 1);
    // Every field gets a value first; on a window still blank, a Clear that did nothing would pass
    // most of these checks.
    fillAdd(&window, piece, 2);

    QTest::mouseClick(window.cmdClear, Qt::LeftButton);

    EquipmentEditor *editor = window.Editor();
    for (QLineEdit *box : editor->txtBox)
        QCOMPARE(box->text(), QString());
    QCOMPARE(editor->rtBox->toPlainText(), QString());
    QCOMPARE(editor->cboBox->currentText(), QStringLiteral("Aerator"));
    QCOMPARE(editor->datBox[0]->date(), Today);
    QCOMPARE(editor->datBox[1]->date(), Today);
    // Needs the active window set up above, since hasFocus is false in an inactive one.
    QVERIFY(editor->cboBox->hasFocus());
    for (QRadioButton *option : editor->optBox) {
        QVERIFY(!option->isChecked());
        // Cleared options are black and normal, unlike the dark blue they have when the window
        // opens, so this state is not quite that of a new window.
        QCOMPARE(option->palette().color(option->foregroundRole()), QColor(Qt::black));
        QVERIFY(!option->font().bold());
    }
    QCOMPARE(storedCount(), 0);
}

void TestEquipment::addRefusedByTheStoreKeepsTheInput()
{
    // The trigger aborts each insert, while reading still works; the window can open, and the
    // failure comes first at the save.
    refuseWrites("CREATE TRIGGER refuse BEFORE INSERT ON tblEquip BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    frmAddEquipment window;
    window.show();
    Piece piece;
    fillAdd(&window, piece, 1);
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);

    // One message and no question: neither another record nor a datasheet is offered when nothing
    // was stored.
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Maintenance Record was NOT Saved! ")});
    QCOMPARE(m_messages->Last().title, QStringLiteral(" ERROR"));
    QCOMPARE(m_messages->Last().icon, MsgIcon::Critical);
    QVERIFY(window.isVisible());
    EquipmentEditor *editor = window.Editor();
    // The input stays as typed, so the user can try again without entering the record a second
    // time.
    QCOMPARE(editor->cboBox->currentText(), piece.type);
    QCOMPARE(editor->txtBox[0]->text(), piece.brand);
    QCOMPARE(editor->txtBox[2]->text(), piece.serial);
    QCOMPARE(editor->ChosenSchedule(), QStringLiteral("Weekly"));
    QCOMPARE(editor->rtBox->toPlainText(), piece.notes);
    QCOMPARE(storedCount(), 0);
}

// ---- frmUpdateEquipment ----------------------------------------------------------------

void TestEquipment::updateListShowsEveryColumn()
{
    Piece first;
    first.id = QStringLiteral("EQ-1");
    // Chosen to show the formatting in the list: 1234.5 must appear as 1,234.50, with a group
    // comma and two decimals.
    first.cost = 1234.5;
    // Month and day of one digit show that dates appear without leading zeros, here as 2/8/2023.
    first.acquired = QDate(2023, 2, 8);
    first.nextMaint = QDate(2026, 12, 24);
    seed(first);
    Piece second;
    second.id = QStringLiteral("EQ-2");
    // The second record has no serial, no colour and a cost of zero. Blank text shows as an empty
    // cell, whereas zero is a value and shows as 0.00.
    second.serial.clear();
    second.color.clear();
    second.cost = 0;
    seed(second);

    frmUpdateEquipment window;
    QVERIFY(window.Loaded());
    QCOMPARE(window.windowTitle(), AppIdentity::TaskCaption(QStringLiteral("Update Maintenance Schedule")));
    KeyedList *list = Child<KeyedList>(&window, QStringLiteral("lvEquip"));
    QCOMPARE(list->headerItem()->text(3), QStringLiteral("Model Name / Number"));
    QStringList headings;
    for (int c = 0; c < list->columnCount(); ++c)
        headings << list->headerItem()->text(c);
    QCOMPARE(headings, (QStringList{"Equip ID", "Equipment Type", "Brand Name", "Model Name / Number", "Serial Number",
                                    "Color", "Schedule", "Accquired", "Next Maint", "Orig. Cost", "Notes"}));
    QCOMPARE(list->topLevelItemCount(), 2);
    QTreeWidgetItem *row = list->FindKey(QStringLiteral("EQ-1"));
    QStringList cells;
    for (int c = 0; c < 11; ++c)
        cells << row->text(c);
    QCOMPARE(cells, (QStringList{"EQ-1", "Mower", "Toro", "TimeCutter 42", "SN-4471", "Red", "Weekly", "2/8/2023",
                                 "12/24/2026", "1,234.50", "Blades sharpened in spring"}));
    QTreeWidgetItem *bare = list->FindKey(QStringLiteral("EQ-2"));
    QCOMPARE(bare->text(4), QString());
    QCOMPARE(bare->text(5), QString());
    QCOMPARE(bare->text(9), QStringLiteral("0.00"));
    // A cell before the blank ones still holds its own value, so empty fields do not shift the
    // columns.
    QCOMPARE(bare->text(2), QStringLiteral("Toro"));

    // The two pickers have different first dates here, 1990 and 2007. Older stored dates are
    // handled apart, see oldStoredDateIsNeverMoved.
    QCOMPARE(window.Editor()->datBox[0]->minimumDate(), QDate(1990, 1, 1));
    QCOMPARE(window.Editor()->datBox[1]->minimumDate(), QDate(2007, 1, 1));
    // This label carries the identifier of the chosen record; empty means that none is chosen.
    QCOMPARE(Child<QLabel>(&window, QStringLiteral("lblData10"))->text(), QString());
}

void TestEquipment::selectingFillsTheFields()
{
    Piece semi;
    semi.id = QStringLiteral("EQ-1");
    // A type outside the list, so showing it relies on the editable text of the box and not on a
    // matching entry.
    semi.type = QStringLiteral("Stump Grinder");
    semi.schedule = QStringLiteral("Semi-Annual");
    semi.cost = 1234.5;
    semi.acquired = QDate(2023, 2, 8);
    semi.nextMaint = QDate(2026, 12, 24);
    seed(semi);
    Piece odd;
    odd.id = QStringLiteral("EQ-2");
    odd.type = QStringLiteral("Blower");
    // Differs from the option's word only in its capitals, which is enough for it not to match.
    odd.schedule = QStringLiteral("semi-annual");   // not an exact match
    seed(odd);
    Piece none;
    none.id = QStringLiteral("EQ-3");
    none.schedule.clear();
    seed(none);

    QPointer<frmUpdateEquipment> window = new frmUpdateEquipment;
    window->show();
    // A click on a row needs real geometry, so the window has to be on screen and laid out before
    // ClickRow works out its position.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    EquipmentEditor *editor = window->Editor();

    ClickRow(window->lvEquip, QStringLiteral("EQ-1"));
    QCOMPARE(window->lblData10->text(), QStringLiteral("EQ-1"));
    // The identifier is kept in a hidden label, a place where Save and Delete can find it without
    // showing it among the fields.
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
    // The focus check counts only in an active window; this test waits for exposure and not for
    // activation, so an inactive window is accepted.
    QVERIFY(window->lvEquip->hasFocus() || !window->isActiveWindow());

    // Another word, or none: the previous choice stands.
    ClickRow(window->lvEquip, QStringLiteral("EQ-2"));
    QCOMPARE(editor->cboBox->currentText(), QStringLiteral("Blower"));
    QVERIFY(editor->optBox[3]->isChecked());
    ClickRow(window->lvEquip, QStringLiteral("EQ-3"));
    QVERIFY(editor->optBox[3]->isChecked());

    // Saving the first unchanged keeps its cost; the datasheet opens after No.
    ClickRow(window->lvEquip, QStringLiteral("EQ-1"));
    // No ends the editing and closes the window, Yes opens the datasheet; the two answers work
    // independently of each other.
    m_messages->Answer({MsgAnswer::No, MsgAnswer::Yes});
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    const Message updated = m_messages->Shown().at(0);
    QCOMPARE(updated.text, QStringLiteral("Equipment Record Updated! \n\nDo you want to edit another record? "));
    QCOMPARE(updated.title, QStringLiteral("Record Updated Successfully"));
    QCOMPARE(updated.icon, MsgIcon::Question);
    QCOMPARE(updated.defaultButton, MsgAnswer::No);
    // The cost went from 1234.5 to the text 1,234.50 in the box and back. The comma must not cut
    // it short on the way.
    QCOMPARE(stored(QStringLiteral("EQ-1"))->cost, 1234.5);
    QCOMPARE(stored(QStringLiteral("EQ-1"))->schedule, QStringLiteral("Semi-Annual"));
    QCOMPARE(stored(QStringLiteral("EQ-1"))->acquired, semi.acquired);
    QVERIFY(Reports::ReportWindowOf(ReportId::Equipment));
    // The datasheet found above is a window of its own and does not keep the editing window alive.
    QTRY_VERIFY(window.isNull());
}

void TestEquipment::updateSavesWithoutScheduleCheck()
{
    Piece none;
    none.id = QStringLiteral("EQ-1");
    // The add window would refuse this record for its missing schedule; the update window must
    // save it and leave the schedule blank.
    none.schedule.clear();
    seed(none);
    Piece other;
    other.id = QStringLiteral("EQ-2");
    seed(other);

    frmUpdateEquipment window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ClickRow(window.lvEquip, QStringLiteral("EQ-1"));
    TypeInto(window.Editor()->txtBox[0], QStringLiteral("Husqvarna"));
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);

    QCOMPARE(m_messages->Shown().size(), 2);
    // The blank schedule comes back as an empty string, so saving put no word in its place.
    QCOMPARE(stored(QStringLiteral("EQ-1"))->schedule, QString());
    QCOMPARE(stored(QStringLiteral("EQ-1"))->brand, QStringLiteral("Husqvarna"));
    // Yes: the window stays, cleared, with its list filled again.
    QVERIFY(window.isVisible());
    QCOMPARE(window.lblData10->text(), QString());
    // The row is looked up again after the save, because the list has been refilled and items
    // found earlier may no longer exist.
    QCOMPARE(window.lvEquip->FindKey(QStringLiteral("EQ-1"))->text(2), QStringLiteral("Husqvarna"));
    // Still two rows, so the refill replaced the old rows and did not append to them.
    QCOMPARE(window.lvEquip->topLevelItemCount(), 2);
}

void TestEquipment::updateNeedsASelection_data()
{
    QTest::addColumn<QString>("button");
    // The icon travels as an int, because a test data column can hold only types known to the
    // meta-type system; the test casts back the same way.
    QTest::addColumn<int>("icon");
    // Both buttons show the same text, but Save warns with an exclamation mark and Delete with the
    // critical icon.
    QTest::newRow("save") << "cmdSave" << int(MsgIcon::Exclamation);
    QTest::newRow("delete") << "cmdDelete" << int(MsgIcon::Critical);
}

void TestEquipment::updateNeedsASelection()
{
    QFETCH(QString, button);
    QFETCH(int, icon);
    Piece piece;
    piece.id = QStringLiteral("EQ-1");
    seed(piece);

    frmUpdateEquipment window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(Child<QPushButton>(&window, button), Qt::LeftButton);
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("No record selected! ")});
    QCOMPARE(int(m_messages->Last().icon), icon);

    // A chosen row and then Clear: nothing is selected again.
    m_messages->Clear();
    // Choosing a row fills the fields and Clear empties them again, so the second click on the
    // button must be refused just like the first.
    ClickRow(window.lvEquip, QStringLiteral("EQ-1"));
    QTest::mouseClick(window.cmdClear, Qt::LeftButton);
    QCOMPARE(window.Editor()->txtBox[0]->text(), QString());
    QTest::mouseClick(Child<QPushButton>(&window, button), Qt::LeftButton);
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("No record selected! ")});
    // The stored brand is unchanged, so neither a refused Save nor a refused Delete touched the
    // record.
    QCOMPARE(stored(QStringLiteral("EQ-1"))->brand, piece.brand);
}

void TestEquipment::updateRefusedByTheStoreKeepsTheEdits()
{
    Piece piece;
    piece.id = QStringLiteral("EQ-1");
    seed(piece);
    Piece kept;
    kept.id = QStringLiteral("EQ-2");
    seed(kept);

    frmUpdateEquipment window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ClickRow(window.lvEquip, QStringLiteral("EQ-1"));
    TypeInto(window.Editor()->txtBox[0], QStringLiteral("Husqvarna"));
    // Planted after the records are stored and one is being edited, so the failure meets a window
    // with unsaved changes. Inserts are not affected by it.
    refuseWrites("CREATE TRIGGER refuse BEFORE UPDATE ON tblEquip BEGIN SELECT RAISE(ABORT, 'locked'); END");
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);

    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Equipment Record was NOT Updated! ")});
    QCOMPARE(m_messages->Last().title, QStringLiteral(" ERROR"));
    QCOMPARE(m_messages->Last().icon, MsgIcon::Critical);
    // The record remains chosen and the edited brand stays in its box, so Save can be pressed
    // again at once; the store still has the old brand.
    QCOMPARE(window.lblData10->text(), QStringLiteral("EQ-1"));
    QCOMPARE(window.Editor()->txtBox[0]->text(), QStringLiteral("Husqvarna"));
    QCOMPARE(window.Editor()->ChosenSchedule(), QStringLiteral("Weekly"));
    QCOMPARE(stored(QStringLiteral("EQ-1"))->brand, piece.brand);
    QCOMPARE(window.lvEquip->topLevelItemCount(), 2);
}

void TestEquipment::oldStoredDateIsNeverMoved()
{
    Piece old;
    old.id = QStringLiteral("EQ-1");
    old.acquired = QDate(1985, 3, 1);        // before the picker's first date
    old.nextMaint = QDate(2026, 9, 1);
    seed(old);
    Piece overdue;
    overdue.id = QStringLiteral("EQ-2");
    overdue.acquired = QDate(2001, 1, 1);
    overdue.nextMaint = QDate(2005, 4, 4);   // long overdue, before 2007
    seed(overdue);

    frmUpdateEquipment window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    EquipmentEditor *editor = window.Editor();

    ClickRow(window.lvEquip, QStringLiteral("EQ-1"));
    // A QDateEdit moves a date below its minimum up to that minimum, so 1985-03-01 would turn into
    // 1990-01-01 here. The picker's range must be widened before the date is set.
    QCOMPARE(editor->datBox[0]->date(), QDate(1985, 3, 1));
    // A change to another field makes this a real edit, and the date must come through the save
    // untouched.
    TypeInto(editor->txtBox[3], QStringLiteral("Green"));
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    QCOMPARE(stored(QStringLiteral("EQ-1"))->acquired, QDate(1985, 3, 1));
    QCOMPARE(stored(QStringLiteral("EQ-1"))->color, QStringLiteral("Green"));
    // Cleared after Yes: the designed range again.
    QCOMPARE(editor->datBox[0]->minimumDate(), QDate(1990, 1, 1));

    // An overdue date shows as stored and cannot be saved until it is moved.
    m_messages->Clear();
    ClickRow(window.lvEquip, QStringLiteral("EQ-2"));
    // This date is earlier than both the picker's first date of 2007 and Today, so it has to be
    // shown by widening the range and refused by the check on saving.
    QCOMPARE(editor->datBox[1]->date(), QDate(2005, 4, 4));
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    // One message, the refusal; no answers are queued because the save never reaches its
    // questions.
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Next Maintenance Date is earlier than the current date! ")});
    QCOMPARE(stored(QStringLiteral("EQ-2"))->nextMaint, QDate(2005, 4, 4));

    // Another record brings the designed range back.
    ClickRow(window.lvEquip, QStringLiteral("EQ-1"));
    // The ranges follow the chosen record one picker at a time: EQ-1 has a maintenance date in
    // 2026, so that picker is back at 2007, while its acquired date of 1985 widens the other
    // picker again.
    QCOMPARE(editor->datBox[1]->minimumDate(), QDate(2007, 1, 1));
    QCOMPARE(editor->datBox[0]->minimumDate(), QDate(1985, 3, 1));
}

void TestEquipment::updateDeletesAndReloads()
{
    for (const char *id : {"EQ-1", "EQ-2"}) {
        Piece piece;
        piece.id = QString::fromLatin1(id);
        seed(piece);
    }
    QPointer<frmUpdateEquipment> window = new frmUpdateEquipment;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    ClickRow(window->lvEquip, QStringLiteral("EQ-1"));
    // One answer is enough, since a delete asks about another record but offers no datasheet.
    m_messages->Answer(MsgAnswer::Yes);
    QTest::mouseClick(window->cmdDelete, Qt::LeftButton);
    const Message deleted = m_messages->Last();
    QCOMPARE(deleted.text, QStringLiteral("Equipment Record Deleted! \n\nDo you want to delete another Equipment record? "));
    QCOMPARE(deleted.title, QStringLiteral("Record Deleted Successfully"));
    QCOMPARE(deleted.icon, MsgIcon::Question);
    QCOMPARE(deleted.defaultButton, MsgAnswer::No);
    QCOMPARE(m_messages->Shown().size(), 1); // no datasheet after a delete
    QVERIFY(!stored(QStringLiteral("EQ-1")));
    QVERIFY(!window->lvEquip->FindKey(QStringLiteral("EQ-1")));
    QCOMPARE(window->lvEquip->topLevelItemCount(), 1);
    QCOMPARE(window->lblData10->text(), QString());

    // A record gone meanwhile: the store says no, and the window is cleared.
    ClickRow(window->lvEquip, QStringLiteral("EQ-2"));
    // Deletes the record behind the window's back, which still lists it and has it chosen, so the
    // delete through the window finds nothing to remove.
    QVERIFY(m_install->Store().DeleteEquipment(QStringLiteral("EQ-2")));
    m_messages->Clear();
    QTest::mouseClick(window->cmdDelete, Qt::LeftButton);
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Equipment Record was NOT Deleted! ")});
    QCOMPARE(m_messages->Last().icon, MsgIcon::Exclamation);
    // After a refused delete the fields are cleared, whereas a refused update keeps the edits.
    QCOMPARE(window->lblData10->text(), QString());
    QCOMPARE(window->Editor()->txtBox[0]->text(), QString());
}

void TestEquipment::windowsWithNothingToListClose()
{
    // With no records stored, the factory function shows the message and returns null instead of
    // an empty window. The update and delete windows share the same text.
    QVERIFY(!TaskWindows::CreateUpdateEquipment());
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("No equipment records were found! ")});
    QCOMPARE(m_messages->Last().icon, MsgIcon::Exclamation);
    QCOMPARE(m_messages->Last().title, QStringLiteral("Turfwise"));
    m_messages->Clear();
    QVERIFY(!TaskWindows::CreateDeleteEquipment());
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("No equipment records were found! ")});

    // Adding needs no existing records, so this window is created even in an empty store.
    QWidget *add = TaskWindows::CreateAddEquipment();
    QVERIFY(qobject_cast<frmAddEquipment *>(add));
    // The test owns the window it was handed and deletes it directly, so cleanup does not meet it.
    delete add;
}

// ---- frmDeleteEquipment ----------------------------------------------------------------

void TestEquipment::deleteWindowShowsTheChosenRecord()
{
    Piece piece;
    piece.id = QStringLiteral("EQ-1");
    // The missing serial must show as an empty cell, with the schedule still in the column after
    // it.
    piece.serial.clear();
    seed(piece);

    frmDeleteEquipment window;
    QVERIFY(window.Loaded());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), AppIdentity::TaskCaption(QStringLiteral("Delete Equipment Record")));
    QStringList headings;
    for (int c = 0; c < window.lvEquip->columnCount(); ++c)
        headings << window.lvEquip->headerItem()->text(c);
    QCOMPARE(headings, (QStringList{"Equip ID", "Equipment Type", "Brand Name", "Model Name/Number", "Serial Number",
                                    "Schedule"}));
    QTreeWidgetItem *row = window.lvEquip->FindKey(QStringLiteral("EQ-1"));
    QCOMPARE(row->text(4), QString());
    QCOMPARE(row->text(5), QStringLiteral("Weekly"));

    // Delete before any click refuses, with a capital R.
    QTest::mouseClick(window.cmdDelete, Qt::LeftButton);
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("No Record Selected! ")});
    QCOMPARE(m_messages->Last().icon, MsgIcon::Critical);

    ClickRow(window.lvEquip, QStringLiteral("EQ-1"));
    QStringList values;
    for (QLabel *value : window.lblData)
        values << value->text();
    // The labels show identifier, type, brand and model, fewer values than the list has columns.
    QCOMPARE(values, (QStringList{"EQ-1", piece.type, piece.brand, piece.model}));

    // Clear empties the labels; the row stays highlighted but Delete refuses.
    QTest::mouseClick(window.cmdClear, Qt::LeftButton);
    for (QLabel *value : window.lblData)
        QCOMPARE(value->text(), QString());
    // The row is still highlighted in the list, yet Delete refuses. The record to delete is
    // therefore taken from what the click put in place and not from the list's selection.
    QCOMPARE(window.lvEquip->SelectedKey(), QStringLiteral("EQ-1"));
    m_messages->Clear();
    QTest::mouseClick(window.cmdDelete, Qt::LeftButton);
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("No Record Selected! ")});
    QVERIFY(stored(QStringLiteral("EQ-1")));
}

void TestEquipment::deleteWindowDeletes_data()
{
    QTest::addColumn<bool>("another");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestEquipment::deleteWindowDeletes()
{
    QFETCH(bool, another);
    for (const char *id : {"EQ-1", "EQ-2"}) {
        Piece piece;
        piece.id = QString::fromLatin1(id);
        seed(piece);
    }
    // On the heap for the sake of the row answering No, where the window closes and deletes
    // itself; the QPointer then turns null.
    QPointer<frmDeleteEquipment> window = new frmDeleteEquipment;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    ClickRow(window->lvEquip, QStringLiteral("EQ-2"));
    m_messages->Answer(another ? MsgAnswer::Yes : MsgAnswer::No);
    QTest::mouseClick(window->cmdDelete, Qt::LeftButton);

    const Message deleted = m_messages->Last();
    QCOMPARE(deleted.text, QStringLiteral("Equipment Record Deleted! \n\nDo you want to delete another record? "));
    QCOMPARE(deleted.title, QStringLiteral("Record Deleted Successfully"));
    QCOMPARE(deleted.icon, MsgIcon::Question);
    QCOMPARE(deleted.buttons, MsgButtons::YesNo);
    QCOMPARE(deleted.defaultButton, MsgAnswer::No);
    QVERIFY(!stored(QStringLiteral("EQ-2")));
    // The other record must survive, which shows that the delete was limited to the chosen
    // identifier.
    QVERIFY(stored(QStringLiteral("EQ-1")));
    // Yes keeps the window, with its labels empty and the list reloaded, so a further delete needs
    // a new click on a row.
    if (another) {
        QVERIFY(window->isVisible());
        QVERIFY(!window->lvEquip->FindKey(QStringLiteral("EQ-2")));
        QCOMPARE(window->lvEquip->topLevelItemCount(), 1);
        QCOMPARE(window->lblData[0]->text(), QString());
    } else {
        // Polls while events are processed, because the deletion that follows the close is carried
        // out by the event loop.
        QTRY_VERIFY(window.isNull());
    }
}

void TestEquipment::deleteWindowRefusedByTheStore()
{
    Piece piece;
    piece.id = QStringLiteral("EQ-1");
    seed(piece);
    frmDeleteEquipment window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ClickRow(window.lvEquip, QStringLiteral("EQ-1"));
    // The record is still stored and listed; only the delete statement is aborted, so the window
    // meets a failure and not a missing row.
    refuseWrites("CREATE TRIGGER refuse BEFORE DELETE ON tblEquip BEGIN SELECT RAISE(ABORT, 'locked'); END");
    QTest::mouseClick(window.cmdDelete, Qt::LeftButton);

    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Equipment Record was NOT Deleted! ")});
    QCOMPARE(m_messages->Last().icon, MsgIcon::Exclamation);
    QCOMPARE(m_messages->Last().title, QStringLiteral("Turfwise"));
    // The labels are cleared even though nothing was deleted, so trying again means choosing the
    // row anew; the row itself stays in the list and in the store.
    QCOMPARE(window.lblData[0]->text(), QString());
    QCOMPARE(window.lvEquip->topLevelItemCount(), 1);
    QVERIFY(stored(QStringLiteral("EQ-1")));
}

// The class is declared in a source file and carries Q_OBJECT, so the moc output has to be
// included after it; without that line its meta-object code would be missing at link time.
TURFWISE_TEST_MAIN(TestEquipment)
#include "test_equipment.moc"
