/*
 * Drives the first-run and the update window of the business profile with simulated keys and
 * clicks, and checks the messages shown, the focus, and what ends up in the database. A test makes
 * its TestInstall first, seeds a profile if the window needs one, and only then loads the window,
 * because the update window fills its boxes from the store. Results are read back by ReadProfile,
 * which opens the database file separately from the install's own store. modGlobal::BusinessName
 * is shared by the whole process, so tests of a failed save set it to a known name first.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/conventions/TaskWindows.h"
#include "app/conventions/modGlobal.h"
#include "forms/profile/ProfileEditor.h"
#include "forms/profile/frmAddConfig.h"
#include "forms/profile/frmUpdateConfig.h"
#include "store/RecordStore.h"
#include "support/TestInstall.h"
#include "support/WidgetDriving.h"

namespace {

// One text per box, in the order of txtBox 0 to 8: last name, first name, company, address, city,
// state, postal code, telephone, late terms. State and postal code are in lower case so that a
// save can show them being turned to upper case.
const QStringList kGood = {QStringLiteral("Smith"),     QStringLiteral("Pat"),     QStringLiteral("Green Acres Lawn"),
                           QStringLiteral("12 Elm St"), QStringLiteral("Oxford"),  QStringLiteral("ms"),
                           QStringLiteral("k1a 0b1"),   QStringLiteral("555-0101"), QStringLiteral("30")};

// Replaces the contents of all nine boxes by keystrokes, so limits such as maxLength apply as they
// would to a user; setText would bypass input checks. A list that is too short leaves the
// remaining boxes empty.
template <typename Window>
void Type(Window &window, const QStringList &texts)
{
    for (int i = 0; i < 9; ++i) {
        window.Editor()->txtBox[size_t(i)]->clear();
        if (!texts.value(i).isEmpty())
            QTest::keyClicks(window.Editor()->txtBox[size_t(i)], texts.value(i));
    }
}

// The profile as the store holds it, read through a store of its own.
struct StoredProfile {
    // Zero when there is no profile, and also when the database could not be opened.
    int rows = 0;
    // Text by column name. With several rows the later ones overwrite the earlier, so check rows
    // before relying on these.
    QMap<QString, QString> fields;
};

StoredProfile ReadProfile(const QString &databaseFile)
{
    StoredProfile stored;
    std::unique_ptr<RecordStore> store = RecordStore::Open(databaseFile);
    if (!store)
        return stored;
    // The values come from the database file rather than from anything the window or the install's
    // store object keeps in memory.
    RecordSet set = store->GetBusinessProfile();
    for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) {
        ++stored.rows;
        for (const QString &column : set.Columns())
            stored.fields[column] = set.Text(column);
    }
    return stored;
}



// Adds a profile whose values all differ from kGood, so a test can tell stored text from typed
// text. A failed add ends only this helper, not the calling test.
void SeedProfile(TestInstall &install, const QString &business = QStringLiteral("Old Name Lawns"))
{
    // These positions match the window's boxes only up to the postal code. The full name and
    // "TWF-1" come next, so the telephone is 9 here but box 7 in the window, and the terms are
    // passed separately.
    ProfileAddFields fields;
    fields[0] = QStringLiteral("Jones");
    fields[1] = QStringLiteral("Lee");
    fields[2] = business;
    fields[3] = QStringLiteral("4 Oak Ave");
    fields[4] = QStringLiteral("Dover");
    fields[5] = QStringLiteral("DE");
    fields[6] = QStringLiteral("19901");
    fields[7] = QStringLiteral("Lee Jones");
    fields[8] = QStringLiteral("TWF-1");
    fields[9] = QStringLiteral("555-0199");
    QVERIFY(install.Store().AddBusinessProfile(fields, 15));
}

// The fields and buttons of both windows, top to bottom and left to right.
const QStringList kTabOrder = {"txtBox0", "txtBox1", "txtBox2", "txtBox3", "txtBox4", "txtBox5",
                               "txtBox6", "txtBox7", "txtBox8", "cmdSave", "cmdClear", "cmdExit"};

// A profile window, first-run or update, opened and shown with its first field focused.
struct ShownProfile {
    std::unique_ptr<QWidget> window;
    // Points into window and is valid only as long as that lives.
    ProfileEditor *editor = nullptr;
    explicit ShownProfile(bool update)
    {
        if (update) {
            auto *w = new frmUpdateConfig;
            // The unique_ptr owns the window, so closing must not delete it as well.
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->Load();
            editor = w->Editor();
            window.reset(w);
        } else {
            auto *w = new frmAddConfig;
            w->Load();
            editor = w->Editor();
            window.reset(w);
        }
        window->show();
        // A failed check here leaves the constructor only; the test that builds the object carries
        // on, already marked as failed.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Focus can arrive a little after activation, so the comparison is retried for a while
        // instead of made once.
        QTRY_COMPARE(FocusName(), QStringLiteral("txtBox0"));
    }
};

} // namespace

// Most behaviour is shared by the two windows, so several tests take an update flag, or loop over
// it, and run the same steps in both.
class TestProfile : public QObject
{
    Q_OBJECT

private slots:
    void validation_data();
    void validation();
    void validationStopsAtFirstProblem();
    void termsRounding_data();
    void termsRounding();
    void firstRunSaves();
    void firstRunFailedSaveKeepsTyping();
    void firstRunCloseAsksToQuit_data();
    void firstRunCloseAsksToQuit();
    void enterNavigation_data();
    void enterNavigation();
    void keyboardOnlySave_data();
    void keyboardOnlySave();
    void tabOrder_data();
    void tabOrder();
    void enteringABoxKeepsTheCaret_data();
    void enteringABoxKeepsTheCaret();
    void labelsHighlight();
    void updateLoadsAndSaves();
    void updateFailedSaveKeepsTyping();
    void updateWithoutProfileShowsEmptyBoxes();
};

void TestProfile::validation_data()
{
    // box is the one box filled wrongly and typed its contents. focus is the box that must hold
    // the focus afterwards, and selected tells whether its text must be selected.
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    QTest::addColumn<bool>("selected");

    // Messages are compared character for character, including the trailing space, so the strings
    // here must be changed together with the window's. There is no row for box 7, because the
    // telephone may be left empty.
    QTest::newRow("1 last name") << 0 << "" << "Last Mame is missing! " << 0 << false;
    QTest::newRow("2 first name") << 1 << "" << "First Name is missing! " << 1 << false;
    QTest::newRow("3 company") << 2 << "" << "Company Name is missing! " << 2 << false;
    // Blanks alone count as nothing typed.
    QTest::newRow("3 company of blanks") << 2 << "    " << "Company Name is missing! " << 2 << false;
    QTest::newRow("4 address") << 3 << "" << "Address is missing! " << 3 << false;
    QTest::newRow("5 city") << 4 << "" << "City Name is missing! " << 4 << false;
    QTest::newRow("6 state") << 5 << "" << "State/Prov is missing! " << 5 << false;
    QTest::newRow("7 postal code") << 6 << "" << "Postal Code is missing! " << 6 << false;
    QTest::newRow("8 late terms") << 8 << "" << "Late Terms (days) is missing! " << 8 << false;
    // Text that is present but wrong must come back selected, so that typing replaces it; a
    // missing entry leaves nothing to select.
    QTest::newRow("9 late terms not a number") << 8 << "ab" << "Incorrect data in the Late Terms box! " << 8 << true;
    QTest::newRow("9 late terms negative") << 8 << "-5" << "Incorrect data in the Late Terms box! " << 8 << true;
    // -0.4 would round to 0, a value that is allowed, so the sign has to be checked on the number
    // before rounding.
    QTest::newRow("9 late terms below zero") << 8 << "-.4" << "Incorrect data in the Late Terms box! " << 8 << true;
}

void TestProfile::validation()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, focus);
    QFETCH(bool, selected);

    // Both windows run the same checks.
    for (const bool update : {false, true}) {
        // Made anew for each window, so the first pass leaves no profile or message for the
        // second.
        TestInstall install;
        ScriptedMessages messages;
        RecordedShutDown shutDown;
        std::unique_ptr<QWidget> window;
        std::array<QLineEdit *, 9> boxes{};
        QPushButton *save = nullptr;
        if (update) {
            // The update window shows a stored profile, so one has to exist before Load.
            SeedProfile(install);
            auto *w = new frmUpdateConfig;
            w->Load();
            window.reset(w);
            boxes = w->Editor()->txtBox;
            save = w->cmdSave;
        } else {
            auto *w = new frmAddConfig;
            w->Load();
            window.reset(w);
            boxes = w->Editor()->txtBox;
            save = w->cmdSave;
        }
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Everything is valid but one box, so the message can only be about that one.
        QStringList texts = kGood;
        texts[box] = typed;
        for (int i = 0; i < 9; ++i) {
            boxes[size_t(i)]->clear();
            QTest::keyClicks(boxes[size_t(i)], texts[i]);
        }
        // Taken just before the click, so a difference afterwards can only come from the save
        // attempt. For the first-run window both readings are empty.
        const StoredProfile before = ReadProfile(install.Path(QStringLiteral("lawn/turfwise.twd")));
        QTest::mouseClick(save, Qt::LeftButton);

        QCOMPARE(messages.Shown().size(), 1);
        QCOMPARE(messages.Last().text, message);
        QCOMPARE(messages.Last().icon, MsgIcon::Critical);
        QCOMPARE(messages.Last().title, QStringLiteral("Turfwise"));
        QCOMPARE(messages.Last().buttons, MsgButtons::Ok);
        QCOMPARE(QApplication::focusWidget(), boxes[size_t(focus)]);
        // A partial selection doesn't count: the whole typed text must be selected for this to be
        // true.
        QCOMPARE(boxes[size_t(focus)]->hasSelectedText() && boxes[size_t(focus)]->selectedText() == typed, selected);
        // Nothing was sent: the store holds what it held.
        const StoredProfile after = ReadProfile(install.Path(QStringLiteral("lawn/turfwise.twd")));
        QCOMPARE(after.fields, before.fields);
        QVERIFY(!shutDown.Ended());
        QVERIFY(window->isVisible());
    }
}

void TestProfile::validationStopsAtFirstProblem()
{
    TestInstall install;
    ScriptedMessages messages;
    frmAddConfig window;
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Only Late Terms has contents, and they are invalid. The single message is about the last
    // name, so the checks run from the top box down and stop at the first problem.
    QTest::keyClicks(window.Editor()->txtBox[8], QStringLiteral("x"));
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Last Mame is missing! ")});
    // The telephone is optional: everything else typed, the profile is saved without it.
    messages.Clear();
    // A copy of the valid texts with only the telephone emptied; Type also clears the "x" left in
    // Late Terms.
    QStringList texts = kGood;
    texts[7].clear();
    Type(window, texts);
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Business Information Saved! ")});
    const StoredProfile stored = ReadProfile(install.Path(QStringLiteral("lawn/turfwise.twd")));
    QCOMPARE(stored.rows, 1);
    QCOMPARE(stored.fields.value(QStringLiteral("Phone")), QString());
}

void TestProfile::termsRounding_data()
{
    // stored is the whole number of days expected, both from the conversion itself and in the
    // Terms column.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("whole") << "30" << 30;
    QTest::newRow("zero") << "0" << 0;
    // A half goes to the even neighbour: 2.5 becomes 2 while 3.5 becomes 4. Ordinary rounding
    // would give 3 for the first.
    QTest::newRow("half down to even") << "2.5" << 2;
    QTest::newRow("half up to even") << "3.5" << 4;
    QTest::newRow("nearest") << "7.6" << 8;
    // 99999 is above 32767, the largest signed 16-bit number, and must give 0 rather than a
    // wrapped value.
    QTest::newRow("too large for 16 bits") << "99999" << 0;
}

void TestProfile::termsRounding()
{
    QFETCH(QString, typed);
    QFETCH(int, stored);
    // Calls the conversion directly, which is the only way to reach texts longer than the box
    // accepts. The cast gives both sides one type, as QCOMPARE needs.
    QCOMPARE(int(ProfileEditor::TermsFromText(typed)), stored);
    // The box takes three characters: longer texts cannot come from the window.
    if (typed.size() > 3)
        return;

    // Shorter texts also go through the window, to show that saving stores the same number the
    // conversion gives.
    TestInstall install;
    ScriptedMessages messages;
    frmAddConfig window;
    window.Load();
    QStringList texts = kGood;
    texts[8] = typed;
    Type(window, texts);
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Business Information Saved! ")});
    const StoredProfile profile = ReadProfile(install.Path(QStringLiteral("lawn/turfwise.twd")));
    QCOMPARE(profile.fields.value(QStringLiteral("Terms")).toInt(), stored);
}

void TestProfile::firstRunSaves()
{
    TestInstall install;
    ScriptedMessages messages;
    RecordedShutDown shutDown;
    frmAddConfig window;
    window.Load();
    // Checked before show, so the title, labels and length limits have to be in place once Load
    // returns.
    QCOMPARE(window.windowTitle(), WithVersion("Turfwise - {version}"));
    QVERIFY(window.isModal());
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblHeading"))->text(), QStringLiteral("Business  Profile"));
    QCOMPARE(window.Editor()->lblData[2]->text(), QStringLiteral(" Business Name"));
    QCOMPARE(window.Editor()->txtBox[2]->toolTip(), QStringLiteral(" Company Name "));
    QCOMPARE(window.Editor()->txtBox[2]->maxLength(), 65);
    QCOMPARE(window.Editor()->txtBox[8]->maxLength(), 3);
    QVERIFY(window.findChild<QLabel *>(QStringLiteral("lblOnce")));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Must exist before the click, since a spy counts only the signals sent after it was made.
    QSignalSpy accepted(&window, &QDialog::accepted);

    // Blanks around the typing are trimmed before saving.
    QStringList texts = kGood;
    texts[0] = QStringLiteral("  Smith ");
    Type(window, texts);
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);

    QCOMPARE(messages.Shown().size(), 1);
    QCOMPARE(messages.Last().text, QStringLiteral("Business Information Saved! "));
    QCOMPARE(messages.Last().title, QStringLiteral("Profile Saved Successfully"));
    QCOMPARE(messages.Last().icon, MsgIcon::Exclamation);
    // A save ends the dialog by accepting it, exactly once, and without asking the program to shut
    // down.
    QCOMPARE(accepted.count(), 1);
    QVERIFY(window.Saved());
    QVERIFY(!window.isVisible());
    QVERIFY(!shutDown.Ended());
    QCOMPARE(modGlobal::BusinessName, QStringLiteral("Green Acres Lawn"));

    const StoredProfile stored = ReadProfile(install.Path(QStringLiteral("lawn/turfwise.twd")));
    QCOMPARE(stored.rows, 1);
    QCOMPARE(stored.fields.value(QStringLiteral("LName")), QStringLiteral("Smith"));
    QCOMPARE(stored.fields.value(QStringLiteral("FName")), QStringLiteral("Pat"));
    // Nobody types the full name: it is put together from the first name and the last name, after
    // the blanks around them are gone.
    QCOMPARE(stored.fields.value(QStringLiteral("FullName")), QStringLiteral("Pat Smith"));
    QCOMPARE(stored.fields.value(QStringLiteral("State")), QStringLiteral("MS"));
    QCOMPARE(stored.fields.value(QStringLiteral("Zip")), QStringLiteral("K1A 0B1"));
    QCOMPARE(stored.fields.value(QStringLiteral("Phone")), QStringLiteral("555-0101"));
    QCOMPARE(stored.fields.value(QStringLiteral("Terms")).toInt(), 30);
    // Upper case is for the stored values only.
    QCOMPARE(window.Editor()->txtBox[5]->text(), QStringLiteral("ms"));
    QCOMPARE(window.Editor()->txtBox[6]->text(), QStringLiteral("k1a 0b1"));
}

void TestProfile::firstRunFailedSaveKeepsTyping()
{
    TestInstall install;
    SeedProfile(install); // a second "TWF-1" is refused by the store
    // Set by hand because the check after the save needs a known name other than the one being
    // typed.
    modGlobal::BusinessName = QStringLiteral("Old Name Lawns");
    ScriptedMessages messages;
    frmAddConfig window;
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    Type(window, kGood);
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);

    QCOMPARE(messages.Shown().size(), 1);
    QCOMPARE(messages.Last().text, QStringLiteral("Business Record was NOT Saved! "));
    QCOMPARE(messages.Last().icon, MsgIcon::Critical);
    QCOMPARE(messages.Last().title, QStringLiteral("Turfwise"));
    CheckStoreFailureExplained(messages.Last(), QStringLiteral("frmAddConfig"), QStringLiteral("AddBusinessProfile"));
    // The name the store refused is not the business's name.
    QCOMPARE(modGlobal::BusinessName, QStringLiteral("Old Name Lawns"));
    // After a failed save the window stays open with all nine texts as typed, so the user can try
    // again without retyping.
    QVERIFY(window.isVisible());
    QVERIFY(!window.Saved());
    for (int i = 0; i < 9; ++i)
        QCOMPARE(window.Editor()->txtBox[size_t(i)]->text(), kGood[i]);
    // The seeded row must still be there unchanged.
    QCOMPARE(ReadProfile(install.Path(QStringLiteral("lawn/turfwise.twd"))).fields.value(QStringLiteral("Business")),
             QStringLiteral("Old Name Lawns"));
}

void TestProfile::firstRunCloseAsksToQuit_data()
{
    // Three ways to leave the window, which must all lead to the same question. Escape has a row
    // of its own because a QDialog answers that key with reject() rather than close().
    QTest::addColumn<QString>("how");
    QTest::newRow("eXit button") << "exit";
    QTest::newRow("close button") << "close";
    QTest::newRow("Escape") << "escape";
}

void TestProfile::firstRunCloseAsksToQuit()
{
    QFETCH(QString, how);
    TestInstall install;
    ScriptedMessages messages;
    RecordedShutDown shutDown;
    frmAddConfig window;
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Something has to be typed, or keeping the contents after No would prove nothing.
    QTest::keyClicks(window.Editor()->txtBox[0], QStringLiteral("Smith"));
    // Makes one attempt in the way the row names; it is used twice, first answered No and then
    // Yes.
    auto attemptClose = [&] {
        if (how == QLatin1String("exit"))
            QTest::mouseClick(window.cmdExit, Qt::LeftButton);
        else if (how == QLatin1String("close"))
            window.close();
        else
            QTest::keyClick(&window, Qt::Key_Escape);
    };

    // No: the window stays with its contents.
    messages.Answer(MsgAnswer::No);
    attemptClose();
    QCOMPARE(messages.Shown().size(), 1);
    const Message question = messages.Last();
    QCOMPARE(question.text, QStringLiteral("This form must be completed before Turfwise can continue! \n\n"
                                           "Do you want to close the Turfwise program now? "));
    QCOMPARE(question.title, QStringLiteral("Continue or Exit"));
    QCOMPARE(question.icon, MsgIcon::Question);
    QCOMPARE(question.buttons, MsgButtons::YesNo);
    QVERIFY(window.isVisible());
    QCOMPARE(window.Editor()->txtBox[0]->text(), QStringLiteral("Smith"));
    QVERIFY(!shutDown.Ended());

    // Yes: the program ends.
    messages.Answer(MsgAnswer::Yes);
    attemptClose();
    // Messages add up over the test, so the second question makes two.
    QCOMPARE(messages.Shown().size(), 2);
    // The request to end the program is recorded here, which lets the test run on and look at the
    // window afterwards.
    QCOMPARE(shutDown.Count(), 1);
    QVERIFY(window.QuitChosen());
    QVERIFY(!window.Saved());
}

void TestProfile::enterNavigation_data()
{
    // Also used by the other tests that run once for each window.
    QTest::addColumn<bool>("update");
    QTest::newRow("first-run window") << false;
    QTest::newRow("update window") << true;
}

void TestProfile::enterNavigation()
{
    QFETCH(bool, update);
    TestInstall install;
    // Seeded for both windows. The first-run window doesn't save in this test, so the existing
    // profile can't get in its way.
    SeedProfile(install);
    ScriptedMessages messages;
    std::unique_ptr<QWidget> window;
    std::array<QLineEdit *, 9> boxes{};
    QPushButton *save = nullptr;
    if (update) {
        auto *w = new frmUpdateConfig;
        w->Load();
        boxes = w->Editor()->txtBox;
        save = w->cmdSave;
        window.reset(w);
    } else {
        auto *w = new frmAddConfig;
        w->Load();
        // The first-run window's boxes start empty. They are filled so that finding no selection
        // below says something about the window and not about an empty box.
        Type(*w, kGood);
        boxes = w->Editor()->txtBox;
        save = w->cmdSave;
        window.reset(w);
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Starts the walk in a known box, wherever typing and activation left the focus.
    boxes[0]->setFocus();
    // Eight steps for nine boxes: each Enter goes from box i to i + 1, so the last step lands in
    // box 8.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(boxes[size_t(i)], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), boxes[size_t(i + 1)]);
        // Only the update window selects the text of the box it arrives in.
        QCOMPARE(boxes[size_t(i + 1)]->hasSelectedText(), update && !boxes[size_t(i + 1)]->text().isEmpty());
    }
    // Enter is swallowed: nothing was typed into the boxes.
    QVERIFY(!boxes[0]->text().contains(QLatin1Char('\r')));
    // Watches Save while Enter is pressed in the last box: the focus must move to the button
    // without clicking it, so saving takes another Enter.
    QSignalSpy pressed(save, &QPushButton::clicked);
    QTest::keyClick(boxes[8], Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), save);
    QCOMPARE(pressed.count(), 0);
    QVERIFY(messages.Shown().isEmpty());
}

void TestProfile::keyboardOnlySave_data()
{
    enterNavigation_data();
}

// Typed from the moment the window opens with the keyboard alone: Enter from box to box
// and from Late Terms to Save, and a second Enter saves.
void TestProfile::keyboardOnlySave()
{
    QFETCH(bool, update);
    TestInstall install;
    ScriptedMessages messages;
    RecordedShutDown shutDown;
    // Only the update window gets a stored profile. With one present the store would refuse the
    // first-run window's save.
    if (update)
        SeedProfile(install);

    // Each box as it is arrived in: the update window shows the stored text selected, so
    // that typing replaces it; the first-run window's boxes are empty.
    const QStringList stored = {"Jones", "Lee",   "Old Name Lawns", "4 Oak Ave", "Dover",
                                "DE",    "19901", "555-0199",       "15"};
    // Keys go to whichever widget has the focus, as for a user, so each box is checked by name
    // before typing. A failed check leaves only the lambda, not the test.
    const auto typeAll = [&] {
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(FocusName(), QStringLiteral("txtBox%1").arg(i));
            auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            QVERIFY(box);
            // The box is not cleared before typing. In the update window the selection is what
            // makes the new text replace the old.
            QCOMPARE(box->selectedText(), update ? stored[i] : QString());
            QTest::keyClicks(box, kGood[i]);
            Press(Qt::Key_Return);
        }
        QCOMPARE(FocusName(), QStringLiteral("cmdSave"));
        // Reaching Save must not have saved anything or raised a message yet.
        QCOMPARE(messages.Count(), 0);
        Press(Qt::Key_Return);
    };

    if (update) {
        InFrame opened(TaskWindows::CreateUpdateConfig(), QSize(900, 700));
        QTRY_COMPARE(FocusName(), QStringLiteral("txtBox0"));
        typeAll();
        QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Business Information Updated! ")});
        // After a successful save the update window goes away by itself.
        QVERIFY(Gone(opened.window));
    } else {
        // As start-up shows it: modal, until it is saved.
        frmAddConfig window;
        window.Load();
        // exec() doesn't return until the dialog ends, so the typing is queued first and runs once
        // the dialog's event loop has started.
        QTimer::singleShot(0, &window, [&] {
            QTRY_COMPARE(FocusName(), QStringLiteral("txtBox0"));
            typeAll();
        });
        // Never left waiting on a window the keys did not save.
        QTimer::singleShot(10000, &window, [&window] { window.done(QDialog::Rejected); });
        window.exec();
        QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Business Information Saved! ")});
        QVERIFY(window.Saved());
    }
    const StoredProfile profile = ReadProfile(install.Path(QStringLiteral("lawn/turfwise.twd")));
    // One row in either case: the update changed the stored profile instead of adding a second.
    QCOMPARE(profile.rows, 1);
    QCOMPARE(profile.fields.value(QStringLiteral("LName")), QStringLiteral("Smith"));
    QCOMPARE(profile.fields.value(QStringLiteral("Business")), QStringLiteral("Green Acres Lawn"));
    QCOMPARE(profile.fields.value(QStringLiteral("State")), QStringLiteral("MS"));
    QCOMPARE(profile.fields.value(QStringLiteral("Phone")), QStringLiteral("555-0101"));
    QCOMPARE(profile.fields.value(QStringLiteral("Terms")).toInt(), 30);
    QVERIFY(!shutDown.Ended());
}

void TestProfile::tabOrder_data()
{
    enterNavigation_data();
}

// From the first field, Tab walks the boxes top to bottom, then the buttons left to
// right, and comes round again.
void TestProfile::tabOrder()
{
    QFETCH(bool, update);
    TestInstall install;
    ScriptedMessages messages;
    SeedProfile(install);
    ShownProfile shown(update);
    QStringList walked;
    // Notes the name first and presses Tab after it, so twelve presses record the twelve controls
    // and the last press must come back to the first box.
    for (qsizetype i = 0; i < kTabOrder.size(); ++i) {
        walked << FocusName();
        Press(Qt::Key_Tab);
    }
    QCOMPARE(walked, kTabOrder);
    QCOMPARE(FocusName(), kTabOrder.first());
    QCOMPARE(messages.Count(), 0);
}

void TestProfile::enteringABoxKeepsTheCaret_data()
{
    enterNavigation_data();
}

// A box entered with Tab, Shift+Tab or the mouse keeps its text unselected in both
// windows: only Enter in the update window selects.
void TestProfile::enteringABoxKeepsTheCaret()
{
    QFETCH(bool, update);
    TestInstall install;
    ScriptedMessages messages;
    SeedProfile(install);
    ShownProfile shown(update);
    // The cast holds because ShownProfile creates a frmAddConfig when update is false. The boxes
    // need text, since an empty one can't show whether it would be selected.
    if (!update)
        Type(*static_cast<frmAddConfig *>(shown.window.get()), kGood);
    const auto &boxes = shown.editor->txtBox;
    for (int i = 0; i < 9; ++i) {
        QLineEdit *box = boxes[size_t(i)];
        QVERIFY(!box->text().isEmpty());
        // The control that follows the box in Tab order, from which Shift+Tab leads back into it;
        // for the last box that is Save.
        QWidget *after = i < 8 ? static_cast<QWidget *>(boxes[size_t(i + 1)])
                               : shown.window->findChild<QWidget *>(QStringLiteral("cmdSave"));
        // The first box has no box before it to tab from.
        if (i > 0) {
            boxes[size_t(i - 1)]->setFocus(Qt::MouseFocusReason);
            Press(Qt::Key_Tab);
            QVERIFY(box->hasFocus());
            // By itself a QLineEdit selects its whole text when Tab or Shift+Tab brings the focus,
            // so an empty selection means the window prevents or undoes that.
            QCOMPARE(box->selectedText(), QString());
        }
        after->setFocus(Qt::MouseFocusReason);
        Press(Qt::Key_Backtab);
        QVERIFY(box->hasFocus());
        QCOMPARE(box->selectedText(), QString());

        // Moves the focus away first, so that the click really enters the box.
        after->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->hasFocus());
        QCOMPARE(box->selectedText(), QString());
    }
}

void TestProfile::labelsHighlight()
{
    TestInstall install;
    frmAddConfig window;
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // A label has three looks: this blue before its box is first entered, brighter and bold while
    // the box has the focus, and black in normal weight once it has been left. It doesn't return
    // to the first colour.
    QCOMPARE(window.Editor()->lblData[3]->palette().color(QPalette::WindowText), QColor(0, 0, 192));
    window.Editor()->txtBox[3]->setFocus();
    QCOMPARE(window.Editor()->lblData[3]->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(window.Editor()->lblData[3]->font().bold());
    // Moving on to the next box is what makes box 3 lose the focus.
    window.Editor()->txtBox[4]->setFocus();
    QCOMPARE(window.Editor()->lblData[3]->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    QVERIFY(!window.Editor()->lblData[3]->font().bold());
}

void TestProfile::updateLoadsAndSaves()
{
    TestInstall install;
    SeedProfile(install);
    ScriptedMessages messages;
    // The window deletes itself when it closes. A QPointer turns null at that moment, which the
    // test uses further down to see that it happened.
    QPointer<QWidget> made = TaskWindows::CreateUpdateConfig();
    QVERIFY(made);
    // A plain pointer that dangles once the window has deleted itself, so it must not be used
    // after the save.
    auto *window = qobject_cast<frmUpdateConfig *>(made.data());
    QVERIFY(window);
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(window->windowTitle(), WithVersion("Turfwise  -  {version}  Update Business"));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblHeading"))->text(), QStringLiteral("Update Business Profile"));
    QCOMPARE(window->Editor()->lblData[2]->text(), QStringLiteral(" Company"));
    // SeedProfile's values in box order; the full name and "TWF-1" have no box of their own.
    const QStringList loaded = {QStringLiteral("Jones"), QStringLiteral("Lee"),   QStringLiteral("Old Name Lawns"),
                                QStringLiteral("4 Oak Ave"), QStringLiteral("Dover"), QStringLiteral("DE"),
                                QStringLiteral("19901"), QStringLiteral("555-0199"), QStringLiteral("15")};
    for (int i = 0; i < 9; ++i)
        QCOMPARE(window->Editor()->txtBox[size_t(i)]->text(), loaded[i]);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(QApplication::focusWidget(), window->Editor()->txtBox[0]);
    // On opening, the first box has its text selected, so that typing straight away replaces it.
    QCOMPARE(window->Editor()->txtBox[0]->selectedText(), QStringLiteral("Jones"));

    QStringList texts = kGood;
    texts[2] = QStringLiteral("New Name Lawns");
    // Rounds to the even neighbour 4, which is the number expected in the store below.
    texts[8] = QStringLiteral("3.5");
    Type(*window, texts);
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    QCOMPARE(messages.Shown().size(), 1);
    QCOMPARE(messages.Last().text, QStringLiteral("Business Information Updated! "));
    QCOMPARE(messages.Last().title, QStringLiteral("Record Saved Successfully"));
    QCOMPARE(messages.Last().icon, MsgIcon::Exclamation);
    QCOMPARE(modGlobal::BusinessName, QStringLiteral("New Name Lawns"));
    // Deletion on close is carried out later by the event loop, which the retrying check keeps
    // running.
    QTRY_VERIFY(made.isNull()); // unloaded after the save

    const StoredProfile stored = ReadProfile(install.Path(QStringLiteral("lawn/turfwise.twd")));
    QCOMPARE(stored.rows, 1);
    QCOMPARE(stored.fields.value(QStringLiteral("Business")), QStringLiteral("New Name Lawns"));
    // The full name follows the new first and last names, although the window doesn't show it.
    QCOMPARE(stored.fields.value(QStringLiteral("FullName")), QStringLiteral("Pat Smith"));
    QCOMPARE(stored.fields.value(QStringLiteral("State")), QStringLiteral("MS"));
    QCOMPARE(stored.fields.value(QStringLiteral("Terms")).toInt(), 4);
}

void TestProfile::updateFailedSaveKeepsTyping()
{
    TestInstall install;
    SeedProfile(install);
    modGlobal::BusinessName = QStringLiteral("Old Name Lawns");
    ScriptedMessages messages;
    frmUpdateConfig *window = new frmUpdateConfig;
    // Shows at the end that the failed save did not delete the window, which also makes the delete
    // below valid.
    QPointer<frmUpdateConfig> guard(window);
    // Loaded while the table still exists, so reading the profile works and the save is the step
    // that fails.
    window->Load();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The profile table is gone from under the window: the store refuses the update.
    QVERIFY(ExecSql(install.Path(QStringLiteral("lawn/turfwise.twd")), QStringLiteral("DROP TABLE tblConfig")));
    Type(*window, kGood);
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    QCOMPARE(messages.Shown().size(), 1);
    QCOMPARE(messages.Last().text, QStringLiteral("Record was NOT Updated! "));
    QCOMPARE(messages.Last().title, QStringLiteral(" ERROR"));
    QCOMPARE(messages.Last().icon, MsgIcon::Critical);
    CheckStoreFailureExplained(messages.Last(), QStringLiteral("frmUpdateConfig"), QStringLiteral("tblConfig"));
    // Headings and reports keep the stored name: the one typed was never stored.
    QCOMPARE(modGlobal::BusinessName, QStringLiteral("Old Name Lawns"));
    QVERIFY(guard);
    QVERIFY(window->isVisible());
    for (int i = 0; i < 9; ++i)
        QCOMPARE(window->Editor()->txtBox[size_t(i)]->text(), kGood[i]);
    // The window stayed open, so nothing else has deleted it.
    delete window;
}

void TestProfile::updateWithoutProfileShowsEmptyBoxes()
{
    TestInstall install;
    ScriptedMessages messages;
    frmUpdateConfig window;
    // The window is a local variable and must not be deleted by closing.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.Load();
    for (QLineEdit *box : window.Editor()->txtBox)
        QVERIFY(box->text().isEmpty());
    // Having no profile to show is not an error: the boxes stay empty and no message appears.
    QVERIFY(messages.Shown().isEmpty());
}

// As the class is declared in this .cpp, moc's output is included below it.
TURFWISE_TEST_MAIN(TestProfile)
#include "tst_profile.moc"
