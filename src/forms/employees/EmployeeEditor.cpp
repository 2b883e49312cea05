#include "forms/employees/EmployeeEditor.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextCursor>

#include "app/conventions/EntryBox.h"
#include "app/conventions/EnterNavigation.h"
#include "app/conventions/FieldRefusal.h"
#include "app/conventions/KeyboardHabits.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "store/RecordRules.h"

namespace {

// A click into the empty date box puts the caret at its start, so the digits typed next
// fill the date from its first position instead of wherever the click landed.
class EmptyMaskCaret : public QObject
{
public:
    explicit EmptyMaskCaret(QLineEdit *box) : QObject(box), m_box(box) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box && event->type() == QEvent::MouseButtonRelease
            && !m_box->hasSelectedText()
            && !m_box->displayText().contains(QRegularExpression(QStringLiteral("\\d"))))
            m_box->setCursorPosition(0);
        return false;
    }

private:
    QLineEdit *m_box;
};

// The masked date box takes a date as it is written, 6/2/1995: a separator typed after
// a part's first digit fills that part out with a leading 0 and moves to the next part,
// as the mask's fixed places would otherwise take the separator for nothing and the
// next digits for the wrong part.
class MaskedDateTyping : public QObject
{
public:
    explicit MaskedDateTyping(QLineEdit *box) : QObject(box), m_box(box) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box || event->type() != QEvent::KeyPress)
            return false;
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        if (typed.size() != 1 || !typed.at(0).isPrint() || typed.at(0).isLetterOrNumber() || typed.at(0).isSpace())
            return false;
        QString shown = m_box->displayText();
        const int cursor = m_box->cursorPosition();
        // The part the caret is in: from after the previous separator to the next.
        int start = cursor;
        while (start > 0 && (shown.at(start - 1).isDigit() || shown.at(start - 1) == u'_'))
            --start;
        int end = cursor;
        while (end < shown.size() && (shown.at(end).isDigit() || shown.at(end) == u'_'))
            ++end;
        const QString part = shown.mid(start, end - start);
        QString digits = part;
        digits.remove(u'_');
        if (end < shown.size() && !digits.isEmpty() && digits.size() < part.size()) {
            shown.replace(start, part.size(), digits.rightJustified(part.size(), u'0'));
            m_box->setText(shown.replace(u'_', u' '));
            m_box->setCursorPosition(end + 1);
        }
        // Any other separator (one at a part's start, or after a full part) moves nowhere
        // the mask does not move by itself.
        return true;
    }

private:
    QLineEdit *m_box;
};

constexpr int BoxLength = 35;
constexpr int NotesLength = 254;

// Captions in screen order; the date of birth stands between the social security
// number and the contact name.
const std::array<const char *, 16> Captions = {
    " * First Name", " Mid Name / Initial", " * Last Name", " * Address", " Address",
    " * City", " * State / Prov", " Postal Code", " * Home Phone", " Cell Phone",
    " Social Security No.", " * Date Of Birth", " * Contact Name", " * Contact Phone",
    " Pay Rate", " Notes"};
constexpr int DateCaption = 11;

// The caption of a text box in screen order.
int CaptionOfBox(int box)
{
    return box <= 10 ? box : box + 1;
}

bool IsEnter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
}

} // namespace

const std::array<QString, 3> &EmployeeEditor::PayBasisCaptions()
{
    static const std::array<QString, 3> captions = {
        QStringLiteral("Hour"), QStringLiteral("Job"), QStringLiteral("Week")};
    return captions;
}

QString EmployeeEditor::DateMask(const QLocale &locale)
{
    // The order of day, month and year comes from the locale's short date; the places
    // are fixed (two, two, four) so that the box always holds a whole date.
    const QString pattern = Format::ShortDatePattern(locale);
    QStringList fields;
    QChar separator;
    bool usable = true;
    for (qsizetype i = 0; i < pattern.size() && usable;) {
        const QChar c = pattern.at(i);
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c)
            ++run;
        if (c == u'd' || c == u'M') {
            usable = run <= 2; // names of days or months cannot be typed into digit places
            fields << QStringLiteral("99");
        } else if (c == u'y') {
            fields << QStringLiteral("9999");
        } else if (c.isLetterOrNumber() || c == u'\'') {
            usable = false;
        } else if (separator.isNull() && !c.isSpace() && !fields.isEmpty()) {
            separator = c;
        }
        i += run;
    }
    // Only the separators a date is read with.
    if (separator != u'/' && separator != u'-' && separator != u'.')
        separator = u'/';
    if (!usable || fields.size() != 3)
        fields = QStringList{QStringLiteral("99"), QStringLiteral("99"), QStringLiteral("9999")};
    return fields.join(separator) + QStringLiteral(";_");
}

EmployeeEditor::EmployeeEditor(Mode mode, QWidget *parent)
    : QWidget(parent), m_mode(mode)
{
    imgBox = new QLabel(this);
    imgBox->setObjectName(QStringLiteral("imgBox"));
    imgBox->setFixedSize(150, 220);
    imgBox->setScaledContents(true);
    QPixmap picture(modGlobal::InstallPath(QStringLiteral("images/employee.png")));
    if (picture.isNull())
        picture.load(modGlobal::IconFile()); // an installation without the picture shows the program's own
    imgBox->setPixmap(picture);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BuildFields(), 0, Qt::AlignTop);
    layout->addWidget(imgBox, 0, Qt::AlignVCenter);

    InstallEnterOrder();
    SetTabOrder();
}

void EmployeeEditor::SetTabOrder()
{
    // Tab follows the fields as they stand: the left column down, then the right one,
    // the pay basis one stop after the pay rate, then the notes.
    QVector<QWidget *> order;
    for (int i = 0; i <= 10; ++i)
        order << txtBox[i];
    order << m_dateBox << txtBox[11] << txtBox[12] << txtBox[13] << optBox[0] << optBox[1] << optBox[2]
          << txtBox14;
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order.at(i), order.at(i + 1));
    KeyboardHabits::MakeOptionStop(this, {optBox.begin(), optBox.end()}, txtBox[13], txtBox14);
}

QWidget *EmployeeEditor::BuildFields()
{
    auto *fields = new QWidget(this);
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);

    // Captions in their designed look; these windows colour none of them by focus.
    for (int i = 0; i < int(lblData.size()); ++i) {
        lblData[i] =
            TaskWindowFrame::Caption(fields, QStringLiteral("lblData%1").arg(i), QString::fromLatin1(Captions[i]));
        lblData[i]->setMinimumWidth(130);
    }
    for (int i = 0; i < int(txtBox.size()); ++i) {
        txtBox[i] = new EntryBox(fields);
        txtBox[i]->setObjectName(QStringLiteral("txtBox%1").arg(i));
        txtBox[i]->setMaxLength(BoxLength);
        txtBox[i]->setMinimumWidth(220);
        lblData[CaptionOfBox(i)]->setBuddy(txtBox[i]);
    }
    txtBox[13]->setAlignment(Qt::AlignRight);
    txtBox[13]->setMinimumWidth(90);
    txtBox[13]->setMaximumWidth(90);
    // Room for any rate the store can hold, grouped, in both windows: the update window
    // fills the box from the record and must never cut what it shows.
    txtBox[13]->setMaxLength(Format::AmountTextLength());
    if (m_mode == Mode::Add)
        txtBox[13]->setToolTip(QStringLiteral(" Employee's rate of pay "));

    txtBox14 = new QPlainTextEdit(fields);
    txtBox14->setObjectName(QStringLiteral("txtBox14"));
    txtBox14->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtBox14->setTabChangesFocus(true);
    txtBox14->setToolTip(QStringLiteral(" Brief notes limited to 250 characters max! "));
    txtBox14->setFixedHeight(96);
    KeyboardHabits::LimitNotes(txtBox14, NotesLength);
    lblData[15]->setBuddy(txtBox14);

    m_dateBox = new EntryBox(fields);
    if (m_mode == Mode::Add) {
        m_dateBox->setObjectName(QStringLiteral("mskBox"));
        m_dateBox->setInputMask(DateMask(QLocale()));
        m_dateBox->installEventFilter(new EmptyMaskCaret(m_dateBox));
        m_dateBox->installEventFilter(new MaskedDateTyping(m_dateBox));
    } else {
        // A plain box: the date as text, any length.
        m_dateBox->setObjectName(QStringLiteral("txtBox15"));
    }
    m_dateBox->setMaximumWidth(110);
    lblData[DateCaption]->setBuddy(m_dateBox);

    m_basisGroup = new QButtonGroup(this);
    auto *basis = new QHBoxLayout;
    basis->addWidget(txtBox[13]);
    for (int i = 0; i < int(optBox.size()); ++i) {
        optBox[i] = new QRadioButton(PayBasisCaptions()[i], fields);
        optBox[i]->setObjectName(QStringLiteral("optBox%1").arg(i));
        optBox[i]->setToolTip(QStringLiteral(" How the employee's rate of pay is based "));
        m_basisGroup->addButton(optBox[i], i);
        basis->addWidget(optBox[i]);
    }
    basis->addStretch(1);
    optBox[0]->setChecked(true);

    // Two columns: the name, address and telephones on the left; the rest on the right.
    for (int i = 0; i <= 9; ++i) {
        grid->addWidget(lblData[i], i, 0);
        grid->addWidget(txtBox[i], i, 1);
    }
    grid->addWidget(lblData[10], 0, 2);
    grid->addWidget(txtBox[10], 0, 3);
    grid->addWidget(lblData[DateCaption], 1, 2);
    grid->addWidget(m_dateBox, 1, 3);
    grid->addWidget(lblData[12], 2, 2);
    grid->addWidget(txtBox[11], 2, 3);
    grid->addWidget(lblData[13], 3, 2);
    grid->addWidget(txtBox[12], 3, 3);
    grid->addWidget(lblData[14], 4, 2);
    grid->addLayout(basis, 4, 3);
    grid->addWidget(lblData[15], 5, 2, Qt::AlignTop);
    grid->addWidget(txtBox14, 5, 3, 4, 1);

    lblRequired = new QLabel(QStringLiteral("* Required"), fields);
    lblRequired->setObjectName(QStringLiteral("lblRequired"));
    grid->addWidget(lblRequired, 10, 1);
    return fields;
}

void EmployeeEditor::InstallEnterOrder()
{
    // 0 ... 10, the date of birth, 11 ... 13, each reached with its text selected so that
    // typing replaces it; the date box of either window moves on like the others.
    QVector<QWidget *> order;
    for (int i = 0; i <= 10; ++i)
        order << txtBox[i];
    order << m_dateBox << txtBox[11] << txtBox[12] << txtBox[13];
    EnterNavigation::Install(this, order, true);
    // From the pay rate, and from a pay-basis option, Enter goes on to the notes, where it
    // selects the line that holds the caret (see eventFilter).
    txtBox[13]->installEventFilter(this);
    for (QRadioButton *option : optBox)
        option->installEventFilter(this);
    // Enter never breaks a line in the notes; it goes nowhere.
    EnterNavigation::Step(txtBox14, nullptr, true);
}

bool EmployeeEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (IsEnter(event)
        && (watched == txtBox[13] || std::find(optBox.begin(), optBox.end(), watched) != optBox.end())) {
        txtBox14->setFocus(Qt::OtherFocusReason);
        // As the keys Home and Shift+End would: the line of the caret, not the whole notes.
        txtBox14->moveCursor(QTextCursor::StartOfLine);
        txtBox14->moveCursor(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString EmployeeEditor::DateText() const
{
    // displayText keeps the mask's "_" places, so 07/04/19__ stays incomplete instead of
    // reading as 07/04/19.
    return m_dateBox->inputMask().isEmpty() ? m_dateBox->text() : m_dateBox->displayText();
}

bool EmployeeEditor::ValidateEmployee(QWidget *window)
{
    RecordRules::EmployeeInput input;
    input.firstName = txtBox[0]->text();
    input.lastName = txtBox[2]->text();
    input.address = txtBox[3]->text();
    input.city = txtBox[5]->text();
    input.state = txtBox[6]->text();
    input.homePhone = txtBox[8]->text();
    input.contact = txtBox[11]->text();
    input.contactPhone = txtBox[12]->text();
    input.dateOfBirth = DateText();
    input.payRate = txtBox[13]->text();
    const std::optional<RecordRules::Refusal> refusal = RecordRules::CheckEmployee(
        input, m_mode == Mode::Add ? RecordRules::Window::Add : RecordRules::Window::Update);
    if (!refusal)
        return true;
    QWidget *field = nullptr;
    switch (refusal->field) {
    case RecordRules::EmployeeFirstName: field = txtBox[0]; break;
    case RecordRules::EmployeeLastName: field = txtBox[2]; break;
    case RecordRules::EmployeeAddress: field = txtBox[3]; break;
    case RecordRules::EmployeeCity: field = txtBox[5]; break;
    case RecordRules::EmployeeState: field = txtBox[6]; break;
    case RecordRules::EmployeeHomePhone: field = txtBox[8]; break;
    case RecordRules::EmployeeContact: field = txtBox[11]; break;
    case RecordRules::EmployeeContactPhone: field = txtBox[12]; break;
    case RecordRules::EmployeeDateOfBirth: field = m_dateBox; break;
    default: field = txtBox[13]; break;
    }
    return RefuseField(window, field, refusal->message, refusal->select);
}

EmployeeEditor::PackedEmployee EmployeeEditor::PackEmployee(const QString &empId) const
{
    PackedEmployee record;
    EmployeeFields &f = record.fields;
    f[Emp::FName] = txtBox[0]->text();
    f[Emp::MName] = txtBox[1]->text();
    f[Emp::LName] = txtBox[2]->text();
    f[Emp::Add1] = txtBox[3]->text();
    f[Emp::Add2] = txtBox[4]->text();
    f[Emp::City] = txtBox[5]->text();
    f[Emp::State] = txtBox[6]->text().toUpper();
    f[Emp::Zip] = txtBox[7]->text().toUpper();
    f[Emp::Phone1] = txtBox[8]->text();
    f[Emp::Phone2] = txtBox[9]->text();
    f[Emp::SSN] = txtBox[10]->text();
    f[Emp::Contact] = txtBox[11]->text();
    f[Emp::ContactPhone] = txtBox[12]->text();
    // The first chosen option in index order; with none chosen, the basis the record
    // was shown with.
    f[Emp::PayType] = m_shownPayBasis;
    for (int i = 0; i < int(optBox.size()); ++i) {
        if (optBox[i]->isChecked()) {
            f[Emp::PayType] = PayBasisCaptions()[i];
            break;
        }
    }
    f[Emp::Notes] = txtBox14->toPlainText();
    f[Emp::EmpID] = empId;
    // The middle name stays out of the name the Assigned To lists show.
    f[Emp::FullName] = f[Emp::FName] + QLatin1Char(' ') + f[Emp::LName];

    const QString rate = txtBox[13]->text();
    record.payRate = rate.isEmpty() ? 0.0 : Format::ToNumber(rate);
    record.dob = Format::ReadDate(DateText()).value_or(QDate());
    return record;
}

void EmployeeEditor::ClearFields()
{
    for (QLineEdit *box : txtBox)
        box->clear();
    txtBox14->clear();
    // A masked box keeps its mask and shows only its separators and places again.
    m_dateBox->clear();
    ChoosePayBasis(PayBasisCaptions()[0]);
}

void EmployeeEditor::ChoosePayBasis(const QString &basis)
{
    // Nothing of the previous record may stay chosen: a save would store it here. An
    // exclusive group keeps one option on, so it lets go while the options are unset.
    m_basisGroup->setExclusive(false);
    for (QRadioButton *option : optBox)
        option->setChecked(false);
    m_basisGroup->setExclusive(true);
    m_shownPayBasis = basis;
    for (int i = 0; i < int(optBox.size()); ++i) {
        if (basis == PayBasisCaptions()[i]) {
            optBox[i]->setChecked(true);
            return;
        }
    }
}
