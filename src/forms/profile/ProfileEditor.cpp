/*
 * Builds the form for the business profile and carries its nine boxes to and from the store, for a
 * first entry as well as a later update. The kind given to the constructor picks the labels, the
 * tips and one setting of the Enter key. Save trims, validates and then calls the write method it
 * is handed, which packs the boxes into an array and passes the terms separately as a whole
 * number. A successful write also puts the business name into modGlobal::BusinessName, which other
 * windows share.
 */
#include "forms/profile/ProfileEditor.h"

#include <cmath>
#include <limits>
#include <optional>

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include "app/conventions/EntryBox.h"
#include "app/conventions/EnterNavigation.h"
#include "app/conventions/FieldRefusal.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "store/RecordSet.h"
#include "store/RecordStore.h"

namespace {

namespace Box {
// These values index txtBox, lblData and kFields, serve as grid rows and match the column list in
// ShowProfile. State, Zip and Phone must stay side by side, since the width loop and the picture
// treat them as one block.
enum : int { LastName, FirstName, Business, Address, City, State, Zip, Phone, Terms };
}

struct FieldDesign {
    const char *firstRunLabel;
    const char *updateLabel;
    int maxLength;
    const char *firstRunTip;
    const char *updateTip;
};

// One row for each Box value, in that order. An empty tip means that no tooltip is set. The terms
// box takes 3 characters, so 999 is the highest plain whole number that fits.
const std::array<FieldDesign, 9> kFields = {{
    {" Last Name", " Last Name", 35, " Owner's last name ", " Owner's last name "},
    {" First Name", " First Name", 35, " Owner's first name ", " Owner's first name "},
    {" Business Name", " Company", 65, " Company Name ", " Company name "},
    {" Address", " Address", 35, "", ""},
    {" City", " City", 35, "", ""},
    {" State / Prov", " State / Prov", 25, "", ""},
    {" Postal Code", " Postal Code", 25, "", ""},
    {" Telephone", " Telephone", 25, "", ""},
    {" Late Terms", " Late Terms", 3, "", ""},
}};

// The checks in their order: the box and the message when it is empty.
const std::array<std::pair<int, const char *>, 8> kRequired = {{
    {Box::LastName, "Last Mame is missing! "},
    {Box::FirstName, "First Name is missing! "},
    {Box::Business, "Company Name is missing! "},
    {Box::Address, "Address is missing! "},
    {Box::City, "City Name is missing! "},
    {Box::State, "State/Prov is missing! "},
    {Box::Zip, "Postal Code is missing! "},
    {Box::Terms, "Late Terms (days) is missing! "},
}};

// The leading fields both profile vectors share: the owner, the business and its address.
template <std::size_t N>
void PackOwner(const std::array<QLineEdit *, 9> &txtBox, std::array<QString, N> &fields)
{
    // State and postal code are packed in capitals, whatever was typed. Place 7 joins the names,
    // so Ann and Lee give "Ann Lee". From place 8 on the two arrays differ, and the callers fill
    // them.
    fields[0] = txtBox[Box::LastName]->text();
    fields[1] = txtBox[Box::FirstName]->text();
    fields[2] = txtBox[Box::Business]->text();
    fields[3] = txtBox[Box::Address]->text();
    fields[4] = txtBox[Box::City]->text();
    fields[5] = txtBox[Box::State]->text().toUpper();
    fields[6] = txtBox[Box::Zip]->text().toUpper();
    fields[7] = txtBox[Box::FirstName]->text() + QLatin1Char(' ') + txtBox[Box::LastName]->text();
}

template <class Fields>
StoreResult StoreProfile(RecordStore *store, const Fields &fields, qint16 terms,
                         StoreResult (RecordStore::*write)(const Fields &, qint16))
{
    // The array and the writer must share one Fields type, so a writer for another type does not
    // compile. With no store the result stays NotOpen and the business name is left alone.
    StoreResult saved = StoreResult::NotOpen();
    if (store) {
        WaitCursor wait;
        saved = (store->*write)(fields, terms);
    }
    // Headings and reports print the stored name: a name the store refused is not it.
    if (saved)
        modGlobal::BusinessName = fields[2];
    return saved;
}

} // namespace

ProfileEditor::ProfileEditor(Kind kind, QWidget *window)
    : QWidget(window), m_kind(kind), m_window(window)
{
    const bool firstRun = kind == Kind::FirstRun;
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    TaskWindowFrame::FormRows rows(grid, this);
    for (int i = 0; i < 9; ++i) {
        const FieldDesign &design = kFields[size_t(i)];
        auto *box = new EntryBox(this);
        box->setObjectName(QStringLiteral("txtBox") + QString::number(i));
        box->setMaxLength(design.maxLength);
        const QString tip = QString::fromUtf8(firstRun ? design.firstRunTip : design.updateTip);
        if (!tip.isEmpty())
            box->setToolTip(tip);
        txtBox[size_t(i)] = box;
        const QString name = QStringLiteral("lblData") + QString::number(i);
        const QString caption = QString::fromUtf8(firstRun ? design.firstRunLabel : design.updateLabel);
        // Boxes 5 to 7 are narrower: the picture stands beside them. The terms box shares
        // its line with a note.
        if (i < Box::Terms)
            lblData[size_t(i)] = rows.Add(name, caption, box, i < Box::State ? 2 : 1);
        else
            lblData[size_t(i)] = TaskWindowFrame::Caption(this, name, caption, box);
    }
    // A fixed width also lowers the maximum width, and the last loop of the constructor goes by
    // that: boxes 0 to 4, still at QWIDGETSIZE_MAX, get the wider minimum.
    for (int i = Box::State; i < Box::Terms; ++i)
        txtBox[size_t(i)]->setFixedWidth(150);

    imgBox = new QLabel(this);
    imgBox->setObjectName(QStringLiteral("imgBox"));
    imgBox->setScaledContents(true);
    imgBox->setMinimumSize(80, 60);
    // The picture's own size is ignored, so a large image does not stretch the form.
    imgBox->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    imgBox->setPixmap(QPixmap(modGlobal::InstallPath(QStringLiteral("images/profile.png"))));
    // Takes rows 5 to 7 of column 2, beside the boxes added with a span of 1. This counts on box i
    // standing in grid row i.
    grid->addWidget(imgBox, Box::State, 2, 3, 1);

    QLineEdit *terms = txtBox[Box::Terms];
    terms->setAlignment(Qt::AlignCenter);
    terms->setFixedWidth(44);
    grid->addWidget(lblData[Box::Terms], Box::Terms, 0);
    auto *note = new QLabel(firstRun ? QStringLiteral("Number of days payment is due after the invoice date")
                                     : QStringLiteral("Number of days paymrnt is due after the invoice date"),
                            this);
    note->setObjectName(QStringLiteral("lblTermsNote"));
    QFont noteFont = note->font();
    // One point smaller than normal, but not below 7. A font sized in pixels reports -1, and the
    // limit turns that into 7 as well.
    noteFont.setPointSize(qMax(7, noteFont.pointSize() - 1));
    note->setFont(noteFont);
    auto *termsRow = new QHBoxLayout;
    termsRow->setSpacing(8);
    termsRow->addWidget(terms);
    termsRow->addWidget(note, 1);
    grid->addLayout(termsRow, Box::Terms, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    for (QLabel *label : lblData) {
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setMinimumWidth(100);
    }
    // The designed width of the windows.
    for (QLineEdit *box : txtBox)
        if (box != terms && box->maximumWidth() == QWIDGETSIZE_MAX)
            box->setMinimumWidth(250);
}

bool ProfileEditor::Validate()
{
    // The first empty box ends the check, so the owner gets one message at a time, in the order of
    // kRequired. Telephone is not in that list and may stay empty.
    for (const auto &[index, message] : kRequired) {
        QLineEdit *box = txtBox[size_t(index)];
        if (box->text().isEmpty()) {
            m_window->unsetCursor();
            return RefuseField(m_window, box, QString::fromUtf8(message));
        }
    }
    // Days after the invoice date: never fewer than none, and no more than the stored
    // whole number holds.
    QLineEdit *terms = txtBox[Box::Terms];
    const std::optional<double> days = Format::ReadNumber(terms->text());
    // The sign is tested before rounding, so -0.4 is refused although it would round to 0. The
    // upper limit is tested after rounding: 32767.4 becomes 32767 and passes, 32767.5 becomes
    // 32768 and is refused.
    if (!days || *days < 0 || std::nearbyint(*days) > std::numeric_limits<qint16>::max()) {
        m_window->unsetCursor();
        return RefuseField(m_window, terms, QStringLiteral("Incorrect data in the Late Terms box! "), true);
    }
    return true;
}

void ProfileEditor::LeadEnterTo(QWidget *last)
{
    // Enter goes through the boxes in Box order and then to the widget the caller supplies, as the
    // editor has no button of its own.
    QVector<QWidget *> order(txtBox.begin(), txtBox.end());
    order << last;
    EnterNavigation::Install(this, order, m_kind == Kind::Update);
}

bool ProfileEditor::Save(RecordStore *store, ProfileWrite write, const Outcome &outcome)
{
    // Must come before Validate, which tests for empty text: a box holding only spaces would
    // otherwise count as filled in.
    modGlobal::TrimTextFields(m_window);
    if (!Validate())
        return false;
    if (const StoreResult saved = (this->*write)(store); !saved) {
        // What was typed stays, so the owner can try again.
        ReportStoreFailure(m_window, saved, outcome.refused, MsgIcon::Critical, outcome.refusedTitle);
        return false;
    }
    ShowMessage(m_window, outcome.stored, MsgIcon::Exclamation, MsgButtons::Ok, outcome.storedTitle);
    return true;
}

void ProfileEditor::Clear()
{
    for (QLineEdit *box : txtBox)
        box->clear();
    txtBox[Box::LastName]->setFocus();
}

void ProfileEditor::ShowProfile(RecordSet &profile)
{
    static const char *const columns[9] = {"LName", "FName", "Business", "Address", "City",
                                           "State", "Zip",   "Phone",    "Terms"};
    // Each record overwrites the one before, so the last one stays in the boxes. With no record
    // the boxes keep their text.
    for (profile.MoveFirst(); !profile.IsEOF(); profile.MoveNext())
        for (int i = 0; i < 9; ++i)
            txtBox[size_t(i)]->setText(profile.Text(QString::fromLatin1(columns[i])));
}

ProfileAddFields ProfileEditor::AddFields() const
{
    ProfileAddFields fields;
    PackOwner(txtBox, fields);
    // This array has an extra place ahead of the phone, which is therefore at 9 here and at 8 in
    // UpdateFields.
    fields[8] = QStringLiteral("TWF-1");
    fields[9] = txtBox[Box::Phone]->text();
    return fields;
}

ProfileUpdateFields ProfileEditor::UpdateFields() const
{
    ProfileUpdateFields fields;
    PackOwner(txtBox, fields);
    fields[8] = txtBox[Box::Phone]->text();
    return fields;
}

StoreResult ProfileEditor::StoreAdded(RecordStore *store) const
{
    return StoreProfile(store, AddFields(), Terms(), &RecordStore::AddBusinessProfile);
}

StoreResult ProfileEditor::StoreUpdated(RecordStore *store) const
{
    return StoreProfile(store, UpdateFields(), Terms(), &RecordStore::UpdateBusinessProfile);
}

qint16 ProfileEditor::Terms() const
{
    return TermsFromText(txtBox[Box::Terms]->text());
}

qint16 ProfileEditor::TermsFromText(const QString &text)
{
    // There is no way to report bad text from here. Save relies on Validate having refused what is
    // not a number or lies outside 0 to 32767.
    return Format::ToInt16(Format::ToNumber(text));
}
