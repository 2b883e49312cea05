#include "forms/customers/AccountEditor.h"

#include <algorithm>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/conventions/DateBox.h"
#include "app/conventions/EntryBox.h"
#include "app/conventions/Clock.h"
#include "app/conventions/EnterNavigation.h"
#include "app/conventions/FieldHighlight.h"
#include "app/conventions/FieldRefusal.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "forms/customers/CaptionStyle.h"
#include "store/RecordRules.h"
#include "store/RecordStore.h"

namespace {

// The list pattern through which a typed fee is rounded to cents.
const QString FeePattern = QStringLiteral("##,##0.#0");

// The services in the order they stand on screen: down the left column, then down the
// right one, with Other last.
constexpr std::array<int, 14> ServiceScreenOrder = {12, 11, 7, 1, 6, 0, 2, 3, 9, 5, 4, 8, 10, 13};

const std::array<const char *, 14> ServiceCaptions = {
    "Mow", "Edge", "Mulch", "Rake", "Vacuum", "Spray", "Fertilize",
    "Blower", "Water", "Seed", "Weed", "Beds", "Aerate", "Other"};

struct FieldSpec {
    const char *caption;
    int addLength;
    int updateLength;      // 0: no limit
};

// The text boxes: caption and input limits. The update window takes at least the add
// window's lengths, so that loading an account never cuts a stored value; its fee box is
// sized apart, for any amount the store can hold.
const std::array<FieldSpec, 10> TextBoxes = {{
    {" Last Name", 35, 35},
    {" First Name", 35, 35},
    {" Company", 35, 0},
    {" Address", 35, 35},
    {" City", 35, 35},
    {" State/Prov", 35, 35},
    {" Postal Code", 25, 25},
    {" Telephone", 25, 25},
    {"Fee ", 7, 0},
    {" Start Time", 10, 10},
}};

// The start date an account does not have: the date box's lowest date (the box's own
// default lowest), which the box shows as a blank.
const QDate NoStartDate(1752, 9, 14);

// Room for a caption in bold, so that the window keeps its size while captions change
// weight with the focus.
int BoldWidth(const QWidget *widget, const QString &text)
{
    QFont bold = widget->font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(text);
}

// A key that begins a date in a blank date box: a digit, or a step up or down.
bool StartsADate(const QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return !key->text().isEmpty() && key->text().at(0).isDigit();
    }
}

} // namespace

const QStringList &AccountEditor::ScheduleWords()
{
    static const QStringList words = {
        QStringLiteral("Weekly"), QStringLiteral("Bi-Weekly"), QStringLiteral("Daily"),
        QStringLiteral("Monthly"), QStringLiteral("Bi-Monthly"), QStringLiteral("Quarterly"),
        QStringLiteral("Semi-Annually"), QStringLiteral("Annually"), QStringLiteral("Other")};
    return words;
}

double AccountEditor::ConvertFee(const QString &text)
{
    return Format::ToNumber(Format::Number(Format::ToNumber(text), FeePattern));
}

AccountEditor::AccountEditor(Mode mode, QWidget *window)
    : QWidget(window), m_mode(mode), m_window(window)
{
    BuildControls();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(BuildInputs(), 0, Qt::AlignTop);
    row->addWidget(imgBox, 0, Qt::AlignVCenter);
    row->addWidget(BuildServicesAndNotes(), 0, Qt::AlignTop);

    DressCaptions();
    // A list box is entered with its text selected, as Tab enters it, so that typing
    // replaces the choice instead of adding to it. The date box selects its first part
    // itself, from which a date is typed.
    const bool update = m_mode == Mode::Update;
    for (int i = 0; i < int(txtBox.size()); ++i) {
        if (QWidget *target = EnterTarget(i))
            EnterNavigation::Step(txtBox[i], target,
                                  (update && target != datBox) || qobject_cast<QComboBox *>(target));
    }
    // Past the telephone the chain goes on in the order the fields are shown.
    EnterNavigation::Step(datBox, cboBox[0], true);
    EnterNavigation::Step(cboBox[0], txtBox[8], update);
    EnterNavigation::Step(cboBox[1], txtBox[9], update);
    ShowStartDate(Clock::Today());
}

void AccountEditor::BuildControls()
{
    for (int i = 0; i < int(txtBox.size()); ++i) {
        txtBox[i] = new EntryBox(this);
        txtBox[i]->setObjectName(QStringLiteral("txtBox%1").arg(i));
        const int length = m_mode == Mode::Add ? TextBoxes[i].addLength : TextBoxes[i].updateLength;
        if (length > 0)
            txtBox[i]->setMaxLength(length);
        txtBox[i]->installEventFilter(this);
    }
    txtBox[8]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The update window fills its fee box from the store: a stored fee written with
    // grouping is never cut, whatever its size.
    if (m_mode == Mode::Update)
        txtBox[8]->setMaxLength(Format::AmountTextLength());

    for (int i = 0; i < int(cboBox.size()); ++i) {
        cboBox[i] = new QComboBox(this);
        cboBox[i]->setObjectName(QStringLiteral("cboBox%1").arg(i));
        cboBox[i]->setEditable(true);
        // A typed text is kept as typed and never added to the list.
        cboBox[i]->setInsertPolicy(QComboBox::NoInsert);
    }
    cboBox[0]->addItems(ScheduleWords());

    datBox = new DateBox(QStringLiteral("datBox"), this);
    datBox->setMinimumDate(NoStartDate);
    datBox->setSpecialValueText(QStringLiteral(" "));
    // A blank box opens its calendar on this month rather than at its lowest date.
    datBox->calendarWidget()->installEventFilter(this);
    datBox->installEventFilter(this);

    rtBox = new QTextEdit(this);
    rtBox->setObjectName(QStringLiteral("rtBox"));
    rtBox->setAcceptRichText(false);
    rtBox->setTabChangesFocus(true);

    for (int i = 0; i < int(chkBox.size()); ++i) {
        chkBox[i] = new QCheckBox(QString::fromLatin1(ServiceCaptions[i]), this);
        chkBox[i]->setObjectName(QStringLiteral("chkBox%1").arg(i));
        chkBox[i]->setMinimumWidth(chkBox[i]->sizeHint().width() + BoldWidth(chkBox[i], chkBox[i]->text())
                                   - chkBox[i]->fontMetrics().horizontalAdvance(chkBox[i]->text()));
        // Re-styled on every change, by a click or by the program.
        connect(chkBox[i], &QCheckBox::stateChanged, this, [this, i] { RestyleService(i); });
    }

    imgBox = new QLabel(this);
    imgBox->setObjectName(QStringLiteral("imgBox"));
    imgBox->setFixedSize(150, 220);
    imgBox->setScaledContents(true);
    imgBox->setPixmap(QPixmap(modGlobal::InstallPath(QStringLiteral("images/customer.png"))));

    txtBox[9]->setToolTip(QStringLiteral(" Time this job is to start  Example 2:30 PM "));
    cboBox[1]->setToolTip(QStringLiteral(" Employee this job is assigned to "));
    if (m_mode == Mode::Add) {
        txtBox[8]->setToolTip(QStringLiteral(" Amount this customer is usually charged "));
        datBox->setToolTip(QStringLiteral(" Date service is to start "));
    }
    chkBox[11]->setToolTip(QStringLiteral(" If this box is checked then enter description in Notes below "));
    rtBox->setToolTip(QStringLiteral(" 250 characters max! "));
}

QWidget *AccountEditor::BuildInputs()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    // One line per input, each box spanning the three right-hand columns ...
    TaskWindowFrame::FormRows rows(grid, this);
    auto add = [&rows, this](int caption, const QString &text, QWidget *box, int span) {
        lblData[caption] = rows.Add(QStringLiteral("lblData%1").arg(caption), text, box, span);
    };
    for (int i = 0; i <= 7; ++i)
        add(i, QString::fromLatin1(TextBoxes[i].caption), txtBox[i], 3);
    add(8, QStringLiteral(" Start Date"), datBox, 1);
    // ... but Schedule shares its line with the fee.
    const int scheduleRow = rows.NextRow();
    add(9, QStringLiteral(" Schedule"), cboBox[0], 1);
    lblData[10] = TaskWindowFrame::FormRows(grid, this, scheduleRow, 2)
                      .Add(QStringLiteral("lblData10"), QString::fromLatin1(TextBoxes[8].caption), txtBox[8]);
    lblData[10]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    add(13, QStringLiteral(" Assigned To"), cboBox[1], 3);
    add(14, m_mode == Mode::Update ? QStringLiteral(" StartTime") : QString::fromLatin1(TextBoxes[9].caption),
        txtBox[9], 1);

    for (QLineEdit *box : txtBox)
        box->setMinimumWidth(80);
    txtBox[0]->setMinimumWidth(260);
    txtBox[8]->setFixedWidth(90);
    cboBox[0]->setMinimumWidth(130);
    datBox->setMinimumWidth(130);
    return panel;
}

QWidget *AccountEditor::BuildServicesAndNotes()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    // The two headings change only their colour; they stay bold throughout.
    lblData[11] = TaskWindowFrame::Caption(this, QStringLiteral("lblData11"), QStringLiteral("Services"));
    for (QCheckBox *box : chkBox)
        FieldHighlight::Link(box, lblData[11], true);
    lblData[12] = TaskWindowFrame::Caption(this, QStringLiteral("lblData12"), QStringLiteral("Notes"), rtBox, true);
    column->addWidget(lblData[11]);

    auto *services = new QGridLayout;
    services->setHorizontalSpacing(24);
    services->setVerticalSpacing(2);
    for (int position = 0; position < int(ServiceScreenOrder.size()); ++position)
        services->addWidget(chkBox[ServiceScreenOrder[position]], position % 7, position / 7, Qt::AlignLeft);
    column->addLayout(services);

    column->addSpacing(8);
    column->addWidget(lblData[12]);
    rtBox->setFixedSize(300, 110);
    column->addWidget(rtBox);
    return panel;
}

void AccountEditor::DressCaptions()
{
    for (QLabel *label : lblData)
        label->setFrameShape(QFrame::Box);
    for (int heading : {11, 12}) {
        lblData[heading]->setFrameShape(QFrame::NoFrame);
        lblData[heading]->setAlignment(Qt::AlignCenter);
    }
    // Room for every caption in bold, the widest setting the width of all.
    int captionWidth = 0;
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14})
        captionWidth = std::max(captionWidth, BoldWidth(lblData[i], lblData[i]->text()));
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14})
        lblData[i]->setFixedWidth(captionWidth + 16);
    lblData[10]->setFixedWidth(BoldWidth(lblData[10], lblData[10]->text()) + 12);
    // A caption gives the tip its box gives.
    lblData[14]->setToolTip(txtBox[9]->toolTip());
    lblData[13]->setToolTip(cboBox[1]->toolTip());
    lblData[10]->setToolTip(txtBox[8]->toolTip());
    lblData[8]->setToolTip(datBox->toolTip());
    ShowDesignedCaptions();
}

void AccountEditor::ShowDesignedCaptions()
{
    // Until first used, captions and service boxes show the design style: bold dark blue.
    for (QLabel *label : lblData)
        CaptionStyle::Apply(label, true, CaptionStyle::DesignedColour());
    for (QCheckBox *box : chkBox)
        CaptionStyle::Apply(box, true, CaptionStyle::DesignedColour());
}

QVector<QWidget *> AccountEditor::TabOrder() const
{
    QVector<QWidget *> order(txtBox.begin(), txtBox.begin() + 8);
    order << datBox << cboBox[0] << txtBox[8] << cboBox[1] << txtBox[9];
    for (int service : ServiceScreenOrder)
        order << chkBox[service];
    order << rtBox;
    return order;
}

void AccountEditor::RestyleService(int index)
{
    const bool checked = chkBox[index]->checkState() == Qt::Checked;
    CaptionStyle::Apply(chkBox[index], checked, checked ? CaptionStyle::FocusColour() : CaptionStyle::PlainColour());
}

void AccountEditor::ShowStartDate(const QDate &date)
{
    datBox->setDate(date.isValid() ? date : NoStartDate);
}

QDate AccountEditor::StartDate() const
{
    return datBox->date() == NoStartDate ? QDate() : datBox->date();
}

void AccountEditor::Clear()
{
    for (QLineEdit *box : txtBox)
        box->clear();
    for (QCheckBox *box : chkBox) {
        box->setCheckState(Qt::Unchecked);
        CaptionStyle::Apply(box, false, CaptionStyle::PlainColour());
    }
    for (QLabel *label : lblData)
        CaptionStyle::Apply(label, false, CaptionStyle::PlainColour());
    for (int heading : {11, 12})
        CaptionStyle::Apply(lblData[heading], true, CaptionStyle::PlainColour());
    ShowStartDate(Clock::Today());
    for (QComboBox *box : cboBox) {
        // The first entry again, also when it is still the current one under a typed text.
        box->setEditText(QString());
        if (box->count() > 0) {
            box->setCurrentIndex(0);
            box->setEditText(box->itemText(0));
        }
    }
    rtBox->clear();
}

bool AccountEditor::ValidateAccount()
{
    RecordRules::AccountInput input;
    input.lastName = txtBox[0]->text();
    input.firstName = txtBox[1]->text();
    input.address = txtBox[3]->text();
    input.city = txtBox[4]->text();
    input.state = txtBox[5]->text();
    input.zip = txtBox[6]->text();
    input.phone = txtBox[7]->text();
    input.fee = txtBox[8]->text();
    input.schedule = cboBox[0]->currentText();
    input.assignedTo = cboBox[1]->currentText();
    const std::optional<RecordRules::Refusal> refusal = RecordRules::CheckAccount(input);
    if (!refusal)
        return true;
    QWidget *field = nullptr;
    switch (refusal->field) {
    case RecordRules::AccountLastName: field = txtBox[0]; break;
    case RecordRules::AccountFirstName: field = txtBox[1]; break;
    case RecordRules::AccountAddress: field = txtBox[3]; break;
    case RecordRules::AccountCity: field = txtBox[4]; break;
    case RecordRules::AccountState: field = txtBox[5]; break;
    case RecordRules::AccountZip: field = txtBox[6]; break;
    case RecordRules::AccountPhone: field = txtBox[7]; break;
    case RecordRules::AccountFee: field = txtBox[8]; break;
    case RecordRules::AccountSchedule: field = cboBox[0]; break;
    case RecordRules::AccountAssignedTo: field = cboBox[1]; break;
    default: field = datBox; break;
    }
    return RefuseField(m_window, field, refusal->message, refusal->select);
}

void AccountEditor::LoadEmployees(RecordStore *store)
{
    if (store) {
        WaitCursor wait;
        modGlobal::SharedRecordSet = store->ListEmployeeNames();
        RecordSet &rows = *modGlobal::SharedRecordSet;
        rows.MoveFirst();
        while (!rows.IsEOF()) {
            cboBox[1]->addItem(rows.Text(QStringLiteral("FullName")));
            rows.MoveNext();
        }
        modGlobal::ReleaseRecordSet();
    }
    cboBox[1]->setCurrentIndex(cboBox[1]->count() > 0 ? 0 : -1);
}

AccountEditor::PackedAccount AccountEditor::PackAccount(const QString &lawnId) const
{
    PackedAccount packed;
    AccountFields &f = packed.fields;
    f[Acct::LawnID] = lawnId;
    for (int i = 0; i <= 7; ++i)
        f[Acct::LName + i] = txtBox[i]->text();
    if (m_mode == Mode::Add) {
        f[Acct::State] = f[Acct::State].toUpper();
        f[Acct::Zip] = f[Acct::Zip].toUpper();
    }
    const QString accountName = f[Acct::FName] + QLatin1Char(' ') + f[Acct::LName];
    if (f[Acct::Company].isEmpty())
        f[Acct::Company] = accountName;
    packed.fee = ConvertFee(txtBox[8]->text());
    packed.startDate = StartDate();
    for (int i = 0; i < int(chkBox.size()); ++i)
        f[Acct::Mow + i] = chkBox[i]->checkState() == Qt::Checked ? QStringLiteral("YES") : QStringLiteral("NO");
    f[Acct::LawnName] = accountName;
    f[Acct::Notes] = rtBox->toPlainText();
    f[Acct::Schedule] = cboBox[0]->currentText();
    f[Acct::AssignedTo] = cboBox[1]->currentText();
    f[Acct::StartTime] = txtBox[9]->text();
    return packed;
}

QWidget *AccountEditor::EnterTarget(int box) const
{
    if (box >= 0 && box <= 6)
        return txtBox[box + 1];
    if (box == 7)
        return datBox;
    if (box == 8 && m_mode == Mode::Add)
        return cboBox[1];
    return nullptr;
}

bool AccountEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == datBox->calendarWidget() && !StartDate().isValid()) {
        const QDate today = Clock::Today();
        datBox->calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (watched == datBox && !StartDate().isValid() && StartsADate(key)) {
            // A blank box takes a typed date or a step from today, as a dated box does.
            datBox->setDate(Clock::Today());
            datBox->setCurrentSectionIndex(0);
            datBox->setSelectedSection(datBox->sectionAt(0));
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The boxes from which Enter leads nowhere still swallow it.
            for (int i = 0; i < int(txtBox.size()); ++i) {
                if (watched == txtBox[i] && !EnterTarget(i))
                    return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
