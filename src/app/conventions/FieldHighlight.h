#pragma once

#include <QObject>
#include <QPointer>

class QLabel;
class QWidget;

// A field's caption label turns bold blue while the field has the focus and normal
// black once it has lost it (never back to the designed dark blue).
class FieldHighlight : public QObject
{
    Q_OBJECT
public:
    // colourOnly: rich-text boxes change only the colour, not the weight.
    static void Link(QWidget *field, QLabel *caption, bool colourOnly = false);
    // The designed look of a caption label: normal weight, dark blue.
    static void SetDesigned(QLabel *caption);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FieldHighlight(QWidget *field, QLabel *caption, bool colourOnly);
    QPointer<QLabel> m_caption;
    bool m_colourOnly;
};
