#include "forms/profile/ProfileEditor.h"

#include <cmath>
#include <limits>
#include <optional>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/conventions/FieldHighlight.h"
#include "app/conventions/FieldRefusal.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"

namespace {

namespace Box {
enum : int { LastName, FirstName, Business, Address, City, State, Zip, Phone, Terms };
}

struct FieldDesign {
    const char *firstRunLabel;
    const char *updateLabel;
    int maxLength;
    const char *firstRunTip;
    const char *updateTip;
};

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

QPushButton *Button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setMinimumWidth(90);
    return button;
}

// The leading fields both profile vectors share: the owner, the business and its address.
template <std::size_t N>
void PackOwner(const std::array<QLineEdit *, 9> &txtBox, std::array<QString, N> &fields)
{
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
bool StoreProfile(const Fields &fields, qint16 terms, bool (RecordStore::*write)(const Fields &, qint16))
{
    bool saved = false;
    {
        WaitCursor wait;
        RecordStore *store = modGlobal::Store();
        saved = store && (store->*write)(fields, terms);
    }
    // Headings and reports print the stored name: a name the store refused is not it.
    if (saved)
        modGlobal::BusinessName = fields[2];
    return saved;
}

} // namespace

ProfileEditor::ProfileEditor(QWidget *window, Kind kind)
    : m_window(window)
{
    const bool firstRun = kind == Kind::FirstRun;
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window->setPalette(palette);

    lblHeading = new QLabel(firstRun ? QStringLiteral("Business  Profile") : QStringLiteral("Update Business Profile"),
                            window);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    lblHeading->setAlignment(Qt::AlignCenter);
    QFont headingFont = lblHeading->font();
    headingFont.setPointSize(headingFont.pointSize() + 4);
    headingFont.setBold(true);
    lblHeading->setFont(headingFont);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    for (int i = 0; i < 9; ++i) {
        const FieldDesign &design = kFields[size_t(i)];
        QLabel *label = new QLabel(QString::fromUtf8(firstRun ? design.firstRunLabel : design.updateLabel), window);
        label->setObjectName(QStringLiteral("lblData") + QString::number(i));
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setMinimumWidth(100);
        FieldHighlight::SetDesigned(label);
        lblData[size_t(i)] = label;

        auto *box = new QLineEdit(window);
        box->setObjectName(QStringLiteral("txtBox") + QString::number(i));
        box->setMaxLength(design.maxLength);
        const QString tip = QString::fromUtf8(firstRun ? design.firstRunTip : design.updateTip);
        if (!tip.isEmpty())
            box->setToolTip(tip);
        txtBox[size_t(i)] = box;
        FieldHighlight::Link(box, label);

        grid->addWidget(label, i, 0);
        if (i < Box::State)
            grid->addWidget(box, i, 1, 1, 2);
        else if (i < Box::Terms)
            grid->addWidget(box, i, 1);
    }
    // Boxes 5 to 7 are narrower: the window's picture stands beside them.
    for (int i = Box::State; i < Box::Terms; ++i)
        txtBox[size_t(i)]->setFixedWidth(150);

    imgBox = new QLabel(window);
    imgBox->setObjectName(QStringLiteral("imgBox"));
    imgBox->setScaledContents(true);
    imgBox->setMinimumSize(80, 60);
    imgBox->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    imgBox->setPixmap(QPixmap(modGlobal::InstallPath(QStringLiteral("images/profile.png"))));
    grid->addWidget(imgBox, Box::State, 2, 3, 1);

    QLineEdit *terms = txtBox[Box::Terms];
    terms->setAlignment(Qt::AlignCenter);
    terms->setFixedWidth(44);
    auto *note = new QLabel(firstRun ? QStringLiteral("Number of days payment is due after the invoice date")
                                     : QStringLiteral("Number of days paymrnt is due after the invoice date"),
                            window);
    note->setObjectName(QStringLiteral("lblTermsNote"));
    QFont noteFont = note->font();
    noteFont.setPointSize(qMax(7, noteFont.pointSize() - 1));
    note->setFont(noteFont);
    auto *termsRow = new QHBoxLayout;
    termsRow->setSpacing(8);
    termsRow->addWidget(terms);
    termsRow->addWidget(note, 1);
    grid->addLayout(termsRow, Box::Terms, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    cmdSave = Button(QStringLiteral("cmdSave"), QStringLiteral("&Save"), window);
    cmdClear = Button(QStringLiteral("cmdClear"), QStringLiteral("&Clear"), window);
    cmdExit = Button(QStringLiteral("cmdExit"), QStringLiteral("e&Xit"), window);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSave);
    buttons->addStretch(1);
    buttons->addWidget(cmdClear);
    buttons->addStretch(1);
    buttons->addWidget(cmdExit);

    auto *layout = new QVBoxLayout(window);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(lblHeading);
    layout->addSpacing(4);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    if (firstRun) {
        auto *once = new QLabel(QStringLiteral("This only needs to be done one time"), window);
        once->setObjectName(QStringLiteral("lblOnce"));
        once->setAlignment(Qt::AlignCenter);
        layout->addWidget(once);
    }
    // The designed width of the windows.
    for (QLineEdit *box : txtBox)
        if (box != terms && box->maximumWidth() == QWIDGETSIZE_MAX)
            box->setMinimumWidth(250);
}

bool ProfileEditor::Validate()
{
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
    if (!days || *days < 0 || std::nearbyint(*days) > std::numeric_limits<qint16>::max()) {
        m_window->unsetCursor();
        return RefuseField(m_window, terms, QStringLiteral("Incorrect data in the Late Terms box! "), true);
    }
    return true;
}

void ProfileEditor::Clear()
{
    for (QLineEdit *box : txtBox)
        box->clear();
    txtBox[Box::LastName]->setFocus();
}

QString ProfileEditor::BusinessName() const
{
    return txtBox[Box::Business]->text();
}

ProfileAddFields ProfileEditor::AddFields() const
{
    ProfileAddFields fields;
    PackOwner(txtBox, fields);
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

bool ProfileEditor::StoreAdded() const
{
    return StoreProfile(AddFields(), Terms(), &RecordStore::AddBusinessProfile);
}

bool ProfileEditor::StoreUpdated() const
{
    return StoreProfile(UpdateFields(), Terms(), &RecordStore::UpdateBusinessProfile);
}

qint16 ProfileEditor::Terms() const
{
    return TermsFromText(txtBox[Box::Terms]->text());
}

qint16 ProfileEditor::TermsFromText(const QString &text)
{
    return Format::ToInt16(Format::ToNumber(text));
}
