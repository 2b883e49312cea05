#pragma once

#include <QString>

#include <array>

#include "store/Records.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// What the first-run and the update profile windows share: the nine fields with their
// labels, the picture and the three buttons, the checks before saving, and the packing
// of the record.
class ProfileEditor
{
public:
    enum class Kind { FirstRun, Update };

    // Builds the controls into the window's layout.
    ProfileEditor(QWidget *window, Kind kind);

    std::array<QLineEdit *, 9> txtBox{};
    std::array<QLabel *, 9> lblData{};
    QLabel *lblHeading = nullptr;
    QLabel *imgBox = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdExit = nullptr;

    // The nine checks in order; the first failure shows its message, puts the focus into
    // its box and gives false.
    bool Validate();
    // Empties the nine boxes and puts the focus into the first.
    void Clear();
    QString BusinessName() const;

    ProfileAddFields AddFields() const;
    ProfileUpdateFields UpdateFields() const;
    // Hands the fields and the terms to the store's add or update under the hourglass;
    // once stored, the business name typed becomes the program's. False when the store
    // refused, and the program's business name stays as it was.
    bool StoreAdded() const;
    bool StoreUpdated() const;
    // The Late Terms as whole days: the nearest whole number, halves to the even one.
    qint16 Terms() const;
    static qint16 TermsFromText(const QString &text);

private:
    QWidget *m_window;
};
