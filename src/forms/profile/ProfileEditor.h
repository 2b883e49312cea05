#pragma once

#include "store/StoreResult.h"
#include <QString>
#include <QWidget>

#include <array>

#include "store/Records.h"

class QLabel;
class QLineEdit;
class RecordSet;
class RecordStore;

// The fields of the business profile, composed into the first-run and the update window:
// the nine boxes with their captions, the picture and the note on the terms; the checks
// before saving, the packing of the record and the save itself.
class ProfileEditor : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { FirstRun, Update };

    // Messages about the fields go to the window the editor stands in.
    ProfileEditor(Kind kind, QWidget *window);

    std::array<QLineEdit *, 9> txtBox{};
    std::array<QLabel *, 9> lblData{};
    QLabel *imgBox = nullptr;

    // The nine checks in order; the first failure shows its message, puts the focus into
    // its box and gives false.
    bool Validate();
    // Enter moves from box to box and from the last one to `last` (the window's Save
    // button, not pressed). In the update window the text of the box arrived in is
    // selected, so that typing replaces it.
    void LeadEnterTo(QWidget *last);
    // Empties the nine boxes and puts the focus into the first.
    void Clear();
    // Shows a stored profile; with more than one row the last one's values remain.
    void ShowProfile(RecordSet &profile);

    ProfileAddFields AddFields() const;
    ProfileUpdateFields UpdateFields() const;
    // Hands the fields and the terms to the store's add or update under the hourglass;
    // once stored, the business name typed becomes the program's. False when the store
    // refused, and the program's business name stays as it was.
    StoreResult StoreAdded(RecordStore *store) const;
    StoreResult StoreUpdated(RecordStore *store) const;
    using ProfileWrite = StoreResult (ProfileEditor::*)(RecordStore *) const;

    // What the window says once the store has answered.
    struct Outcome {
        QString refused;
        QString refusedTitle;
        QString stored;
        QString storedTitle;
    };
    // Trims and checks what was typed, then stores it through the window's call: refused,
    // the window's box with the store's reason, and the typing stays; stored, the
    // window's message. True once stored.
    bool Save(RecordStore *store, ProfileWrite write, const Outcome &outcome);

    // The Late Terms as whole days: the nearest whole number, halves to the even one.
    qint16 Terms() const;
    static qint16 TermsFromText(const QString &text);

private:
    Kind m_kind;
    QWidget *m_window;
};
