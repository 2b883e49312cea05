/*
 * Builds the entry fields for one piece of equipment and turns their contents into a record for
 * the store. A window trims the fields, validates them and only then packs them, since the later
 * steps rely on the trimming. Two things have no plain widget state: a missing date is held as a
 * picker standing on its minimum with a one-space special text, and a schedule word without an
 * option is kept in m_shownSchedule. Showing, clearing, typing and packing all have to respect
 * these two conventions.
 */
#include "forms/equipment/EquipmentEditor.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/conventions/DateBox.h"
#include "app/conventions/EntryBox.h"
#include "app/conventions/Clock.h"
#include "app/conventions/EnterNavigation.h"
#include "app/conventions/FieldHighlight.h"
#include "app/conventions/FieldRefusal.h"
#include "app/conventions/KeyboardHabits.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"

namespace {

const QColor DesignedBlue(0, 0, 192);

// What a picker without a date shows: nothing to read, yet not empty, since an empty
// special text would turn the blank off.
const QString BlankDateText = QStringLiteral(" ");

// True for Return or keypad Enter, alone or with Shift. The keypad key carries KeypadModifier, so
// that flag and Shift are masked out before the comparison; Ctrl+Enter or Alt+Enter leaves a bit
// set and is not taken as a move.
bool IsEnter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // The cast is valid only because the type was checked first: the filter receives other kinds
    // of event too.
    const auto *key = static_cast<const QKeyEvent *>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
}

} // namespace

// The designed minimums must be stored before build() runs, because it sets the pickers' ranges
// from them.
EquipmentEditor::EquipmentEditor(const QDate &acquiredMinimum, const QDate &nextMaintMinimum, QWidget *parent)
    : QWidget(parent)
    , m_designedMinimum{acquiredMinimum, nextMaintMinimum}
{
    build();
}

const QStringList &EquipmentEditor::EquipmentTypes()
{
    // Made on the first call and shared afterwards. The first entry is also the default that
    // ClearFields puts back, so changing the order changes the default type.
    static const QStringList types = {
        QStringLiteral("Aerator"), QStringLiteral("Back Hoe"), QStringLiteral("Bagger"),
        QStringLiteral("Blade"), QStringLiteral("Blower"), QStringLiteral("Bobcat"),
        QStringLiteral("Cart"), QStringLiteral("Chain Saw"), QStringLiteral("Chipper"),
        QStringLiteral("Compressor"), QStringLiteral("Cultivator"), QStringLiteral("Distributor"),
        QStringLiteral("Edger"), QStringLiteral("Fertilizer Spreader"), QStringLiteral("Grader"),
        QStringLiteral("Grinder"), QStringLiteral("Harrow"), QStringLiteral("Hedge Trimmer"),
        QStringLiteral("Hoe"), QStringLiteral("Hose"), QStringLiteral("Mower"),
        QStringLiteral("Mulcher"), QStringLiteral("Planter"), QStringLiteral("Plow"),
        QStringLiteral("Power Washer"), QStringLiteral("Rake"), QStringLiteral("Ramp"),
        QStringLiteral("Roller"), QStringLiteral("Seeder"), QStringLiteral("Shovel"),
        QStringLiteral("Snow Plow"), QStringLiteral("Spade"), QStringLiteral("Sprayer"),
        QStringLiteral("Tractor"), QStringLiteral("Trailer"), QStringLiteral("Vacuum"),
        QStringLiteral("Wagon"), QStringLiteral("Other")};
    return types;
}

const QStringList &EquipmentEditor::ScheduleWords()
{
    // The position is the option's index in optBox, and the word itself is what a save stores. If
    // a word is changed here, records stored with the old one no longer match any option; build()
    // also needs six entries.
    static const QStringList words = {
        QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Monthly"),
        QStringLiteral("Semi-Annual"), QStringLiteral("Annually"), QStringLiteral("Other")};
    return words;
}

// Sets three text roles so that one call serves both labels and option buttons. The palette and
// font are copied from the widget and put back, which leaves their other settings as they were.
void EquipmentEditor::setCaptionLook(QWidget *caption, const QColor &colour, bool bold)
{
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    caption->setPalette(palette);
    QFont font = caption->font();
    font.setBold(bold);
    caption->setFont(font);
}

// Creates the widgets first, then the layouts, and last the caption widths and the keyboard order,
// which need the finished widgets. Passing this as parent gives the editor ownership of them.
void EquipmentEditor::build()
{
    cboBox = new QComboBox(this);
    cboBox->setObjectName(QStringLiteral("cboBox"));
    cboBox->setEditable(true);
    // A type typed by hand is kept as typed and never joins the list.
    cboBox->setInsertPolicy(QComboBox::NoInsert);
    cboBox->addItems(EquipmentTypes());
    cboBox->setMaxVisibleItems(12);
    cboBox->setCurrentIndex(0);
    selectType();

    // Indexed like txtBox: brand, model, serial number, colour, cost. A 0 means that no limit is
    // set, so the colour box keeps the default length.
    static const int limits[5] = {35, 35, 35, 0, 10};
    for (int i = 0; i < 5; ++i) {
        txtBox[i] = new EntryBox(this);
        txtBox[i]->setObjectName(QStringLiteral("txtBox%1").arg(i));
        if (limits[i] > 0)
            txtBox[i]->setMaxLength(limits[i]);
    }
    txtBox[4]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    static const char *const tips[2] = {" Date the equipment was accquired ", " Next scheduled maintenance date "};
    for (int i = 0; i < 2; ++i) {
        datBox[i] = new DateBox(QStringLiteral("datBox%1").arg(i), this);
        // The range comes before the date, because a picker holds its date within the range in
        // force.
        datBox[i]->setDateRange(m_designedMinimum[i], QDate(9999, 12, 31));
        datBox[i]->setToolTip(QString::fromLatin1(tips[i]));
        datBox[i]->setDate(Clock::Today());
        // Lets eventFilter see the picker's keys first, for the Enter move and for typing into a
        // blank picker.
        datBox[i]->installEventFilter(this);
    }

    // The group is exclusive by default, so checking one option unchecks the others;
    // unchooseSchedule has to suspend that.
    m_schedule = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        optBox[i] = new QRadioButton(ScheduleWords().at(i), this);
        optBox[i]->setObjectName(QStringLiteral("optBox%1").arg(i));
        setCaptionLook(optBox[i], DesignedBlue, true);
        m_schedule->addButton(optBox[i], i);
    }

    rtBox = new QTextEdit(this);
    rtBox->setObjectName(QStringLiteral("rtBox"));
    rtBox->setAcceptRichText(false);
    rtBox->setTabChangesFocus(true);
    rtBox->setToolTip(QStringLiteral(" 250 characters max "));
    rtBox->setFixedHeight(110);
    KeyboardHabits::LimitNotes(rtBox, NotesLimit);

    imgBox = new QLabel(this);
    imgBox->setObjectName(QStringLiteral("imgBox"));
    imgBox->setFixedSize(150, 150);
    imgBox->setScaledContents(true);
    // A missing picture leaves the frame empty.
    const QPixmap picture(modGlobal::InstallPath(QStringLiteral("images/equipment.png")));
    if (!picture.isNull())
        imgBox->setPixmap(picture);

    // Left: the captioned fields in the order of the record, each caption following its
    // field's focus.
    static const char *const captions[10] = {
        " Equipment Type", " Brand Name", " Model Name/Number", " Serial Number", " Color or Design",
        " Date Accquired", " Original Cost", " Next Maintenance", "Maintenance Schedule", "Notes"};
    const auto captionName = [](int i) { return QStringLiteral("lblData%1").arg(i); };
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(6);
    TaskWindowFrame::FormRows rows(fields, this);
    // Runs parallel to the first eight captions, not to the txtBox indexes: the acquired date
    // stands between colour and cost, so row 6, " Original Cost", belongs to txtBox[4]. Moving an
    // entry here means moving its caption too.
    QWidget *const inputs[8] = {cboBox, txtBox[0], txtBox[1], txtBox[2], txtBox[3], datBox[0], txtBox[4], datBox[1]};
    for (int row = 0; row < 8; ++row)
        lblData[row] = rows.Add(captionName(row), QString::fromLatin1(captions[row]), inputs[row]);
    cboBox->setMinimumWidth(230);
    txtBox[0]->setMinimumWidth(230);
    for (QWidget *narrow : {static_cast<QWidget *>(datBox[0]), static_cast<QWidget *>(txtBox[4]),
                            static_cast<QWidget *>(datBox[1])}) {
        narrow->setFixedWidth(120);
        fields->setAlignment(narrow, Qt::AlignLeft);
    }
    fields->setRowStretch(8, 1);

    // Any schedule option highlights the schedule's caption; the notes change only the colour.
    lblData[8] = TaskWindowFrame::Caption(this, captionName(8), QString::fromLatin1(captions[8]));
    for (QRadioButton *option : optBox)
        FieldHighlight::Link(option, lblData[8]);
    lblData[9] = TaskWindowFrame::Caption(this, captionName(9), QString::fromLatin1(captions[9]), rtBox, true);

    // Right: the schedule, the picture beside it, the notes below.
    auto *options = new QGridLayout;
    // Fills three rows column by column: option 1 (Weekly) goes to row 1, column 0, and option 4
    // (Annually) to row 1, column 1.
    for (int i = 0; i < 6; ++i)
        options->addWidget(optBox[i], i % 3, i / 3);
    auto *schedule = new QVBoxLayout;
    schedule->addWidget(lblData[8]);
    schedule->addLayout(options);
    schedule->addStretch(1);
    auto *upper = new QHBoxLayout;
    upper->addLayout(schedule);
    upper->addStretch(1);
    upper->addWidget(imgBox);
    auto *right = new QVBoxLayout;
    right->addLayout(upper);
    right->addWidget(lblData[9]);
    right->addWidget(rtBox);
    right->addStretch(1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    layout->addLayout(fields);
    layout->addLayout(right);

    // Drawn bold dark blue until their field first gains and loses the focus.
    for (QLabel *caption : lblData)
        setCaptionLook(caption, DesignedBlue, true);
    // Captions keep the room of their bold look, so the window does not shift when
    // they turn normal.
    for (QLabel *caption : lblData)
        caption->setMinimumWidth(caption->sizeHint().width());
    // The options have been bold since they were created, so this measures their wider look;
    // ClearFields later turns them normal.
    for (QRadioButton *option : optBox)
        option->setMinimumWidth(option->sizeHint().width());

    // Enter goes down the fields as they stand, the pickers included, then to the
    // schedule (see eventFilter) and from any option to the notes, where it breaks a line.
    EnterNavigation::Install(this, {cboBox, txtBox[0], txtBox[1], txtBox[2], txtBox[3], datBox[0], txtBox[4], datBox[1]},
                             false);
    for (QRadioButton *option : optBox)
        EnterNavigation::Step(option, rtBox, false);

    QWidget *const tabOrder[] = {cboBox, txtBox[0], txtBox[1], txtBox[2], txtBox[3], datBox[0], txtBox[4],
                                 datBox[1], optBox[0], optBox[1], optBox[2], optBox[3], optBox[4], optBox[5], rtBox};
    // Links each widget to the one before it, hence the start at 1: the 15 entries give 14 links.
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    KeyboardHabits::MakeOptionStop(this, {optBox.begin(), optBox.end()}, datBox[1], rtBox);
}

// Has to run before ValidateEquipment, which tests the text boxes as they stand: a brand of three
// spaces is refused only after it has been trimmed to nothing. The type is written back only if
// trimming changed it, so an unchanged one keeps its cursor and selection.
void EquipmentEditor::TrimFields(QWidget *window)
{
    modGlobal::TrimTextFields(window);
    const QString type = modGlobal::TrimBlanks(cboBox->currentText());
    if (type != cboBox->currentText())
        cboBox->setEditText(type);
}

// Returns at the first refusal, so one attempt brings up one message at most. The colour may stay
// empty, and the schedule is not checked here; the add window asks for it separately.
bool EquipmentEditor::ValidateEquipment(QWidget *window)
{
    const auto refuse = [window](QWidget *field, const char *text, bool selectText = false) {
        return RefuseField(window, field, QString::fromLatin1(text), selectText);
    };
    if (modGlobal::TrimBlanks(cboBox->currentText()).isEmpty())
        return refuse(cboBox, "Equipment Type is missing! ");
    if (txtBox[0]->text().isEmpty())
        return refuse(txtBox[0], "Brand Name is missing! ");
    if (txtBox[1]->text().isEmpty())
        return refuse(txtBox[1], "Model Name/Number is missing! ");
    if (txtBox[2]->text().isEmpty())
        return refuse(txtBox[2], "Serial Number is missing! ");
    if (txtBox[4]->text().isEmpty())
        return refuse(txtBox[4], "Original Cost amount is missing! ");
    // A cost below zero or beyond what the store keeps to the cent is no cost.
    const std::optional<double> cost = Format::ReadNumber(txtBox[4]->text());
    // The order matters: the value may be read only once the optional is known to hold one. A cost
    // of 0 passes.
    if (!cost || *cost < 0 || !Format::IsStorableAmount(*cost))
        return refuse(txtBox[4], "Incorrect data in the Original Cost box! ", true);
    const QDate today = Clock::Today();
    const QDate acquired = PickedDate(0);
    // Strictly later, so a piece acquired today passes.
    if (acquired.isValid() && acquired > today)
        return refuse(datBox[0], "Date Accquired is later than the current date! ");
    const QDate nextMaint = PickedDate(1);
    // Today passes here too. An invalid date sorts before every valid one, so without the isValid
    // test a blank picker would be refused as too early.
    if (nextMaint.isValid() && nextMaint < today)
        return refuse(datBox[1], "Next Maintenance Date is earlier than the current date! ");
    return true;
}

QString EquipmentEditor::ChosenSchedule() const
{
    for (QRadioButton *option : optBox) {
        if (option->isChecked())
            return option->text();
    }
    return QString();
}

void EquipmentEditor::unchooseSchedule()
{
    // An exclusive group keeps one option on; let go of it to leave none chosen.
    m_schedule->setExclusive(false);
    for (QRadioButton *option : optBox)
        option->setChecked(false);
    // Exclusive again, or the owner could check several options at once.
    m_schedule->setExclusive(true);
}

void EquipmentEditor::ChooseSchedule(const QString &word)
{
    // Nothing of the previous record may stay chosen: a save would store it here.
    unchooseSchedule();
    m_shownSchedule = word;
    // The match is exact, case included: "Monthly" gives 2 and checks optBox[2], while "monthly"
    // gives -1 and leaves every option unchecked, with the word still held in m_shownSchedule.
    const int index = int(ScheduleWords().indexOf(word, 0));
    if (index >= 0)
        optBox[index]->setChecked(true);
}

// For a stored word such as "Quarterly", which has no option, nothing is checked and "Quarterly"
// itself is returned, so saving an untouched record does not lose it.
QString EquipmentEditor::ScheduleToStore() const
{
    const QString chosen = ChosenSchedule();
    return chosen.isEmpty() ? m_shownSchedule : chosen;
}

// Only the type is trimmed here; the text boxes are taken as they are, so TrimFields must have
// run. A blank picker gives an invalid date, which goes into the record as no date, and the cost
// is rounded to cents.
EquipmentEditor::PackedEquipment EquipmentEditor::Pack(const QString &equipId) const
{
    PackedEquipment record;
    EquipmentFields &fields = record.fields;
    fields[Equip::EquipID] = equipId;
    fields[Equip::EquipType] = modGlobal::TrimBlanks(cboBox->currentText());
    fields[Equip::EquipBrand] = txtBox[0]->text();
    fields[Equip::EquipModel] = txtBox[1]->text();
    fields[Equip::EquipSN] = txtBox[2]->text();
    fields[Equip::EquipColor] = txtBox[3]->text();
    fields[Equip::Schedule] = ScheduleToStore();
    fields[Equip::Notes] = rtBox->toPlainText();
    record.dates[Equip::DateAccquired] = PickedDate(0);
    record.dates[Equip::DateNextMaint] = PickedDate(1);
    record.cost = Format::RoundToCents(Format::ToNumber(txtBox[4]->text()));
    return record;
}

void EquipmentEditor::ShowStoredDate(int picker, const QDate &date)
{
    QDateEdit *box = datBox[picker];
    // With a designed minimum of 1 January 2000 the blank day is 31 December 1999, a date that
    // cannot be mistaken for one within the designed range.
    if (!date.isValid()) {
        // The previous record's date must not stand for a missing one.
        const QDate blank = m_designedMinimum[picker].addDays(-1);
        box->setSpecialValueText(BlankDateText);
        box->setMinimumDate(blank);
        box->setDate(blank);
        return;
    }
    // Turning the special text off makes the picker count as dated even when it stands on its
    // minimum. That happens with older dates: 10 March 1995 against a minimum in 2000 becomes the
    // minimum itself. The minimum is lowered before the date is set, or the date would be held at
    // the old limit.
    box->setSpecialValueText(QString());
    box->setMinimumDate(qMin(date, m_designedMinimum[picker]));
    box->setDate(date);
}

// Both conditions are needed. The special text alone stays on after the owner steps away from the
// blank day, and standing on the minimum alone is also true of a real date that equals it.
bool EquipmentEditor::isBlank(int picker) const
{
    const QDateEdit *box = datBox[picker];
    return !box->specialValueText().isEmpty() && box->date() == box->minimumDate();
}

QDate EquipmentEditor::PickedDate(int picker) const
{
    return isBlank(picker) ? QDate() : datBox[picker]->date();
}

bool EquipmentEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the next-maintenance picker enters the schedule as Tab does; it chooses
    // nothing.
    if (watched == datBox[1] && IsEnter(event)) {
        KeyboardHabits::CheckedOrFirst({optBox.begin(), optBox.end()})->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // A blank picker shows no parts to type into: the first typed character turns it
    // into today's date with its first part selected, which the character replaces.
    if (event->type() == QEvent::KeyPress) {
        // A picker that already holds a date is passed over, so ordinary typing is left to the
        // picker itself.
        for (int i = 0; i < 2; ++i) {
            if (watched != datBox[i] || !isBlank(i))
                continue;
            const QString typed = static_cast<QKeyEvent *>(event)->text();
            // Keys without a printable character, such as the arrows or Tab, leave the picker
            // blank and go on to it unchanged.
            if (typed.isEmpty() || !typed.at(0).isPrint())
                break;
            // Ends the blank state and lifts the minimum from the blank day back to the designed
            // one. The part is selected last, since it must be a part of the date now shown.
            datBox[i]->setSpecialValueText(QString());
            datBox[i]->setMinimumDate(m_designedMinimum[i]);
            datBox[i]->setDate(Clock::Today());
            datBox[i]->setCurrentSectionIndex(0);
            datBox[i]->setSelectedSection(datBox[i]->sectionAt(0));
        }
    }
    // The typed key is not consumed here, so it still reaches the picker and replaces the selected
    // part.
    return QWidget::eventFilter(watched, event);
}

void EquipmentEditor::ClearFields()
{
    for (QLineEdit *box : txtBox)
        box->clear();
    unchooseSchedule();
    // Without this, ScheduleToStore would give the previous record's word to the next one.
    m_shownSchedule.clear();
    for (QRadioButton *option : optBox)
        setCaptionLook(option, Qt::black, false);
    const QDate today = Clock::Today();
    for (int i = 0; i < 2; ++i) {
        // Leaves the blank state, if there was one, so that today reads as a real date; the
        // minimum then returns from any widening that ShowStoredDate made.
        datBox[i]->setSpecialValueText(QString());
        datBox[i]->setDate(today);
        datBox[i]->setMinimumDate(m_designedMinimum[i]);
    }
    rtBox->clear();
    cboBox->setCurrentIndex(0);
    // Text typed by hand need not be the current item's text, so the text is set as well as the
    // index.
    cboBox->setEditText(EquipmentTypes().first());
    cboBox->setFocus(Qt::OtherFocusReason);
    // Comes after the text is set, because setting it drops the selection.
    selectType();
}

void EquipmentEditor::selectType()
{
    // The window opens, and Clear leaves it, with the focus in the type box and its text
    // selected, so that the type typed next replaces "Aerator" instead of joining it.
    if (QLineEdit *edit = cboBox->lineEdit())
        edit->selectAll();
}
