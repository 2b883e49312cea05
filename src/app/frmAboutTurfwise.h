#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;

// The About window: product, version, the About text and the maker's web site.
class frmAboutTurfwise : public QDialog
{
    Q_OBJECT
public:
    explicit frmAboutTurfwise(QWidget *parent = nullptr);

    void Load();
    // Opens the maker's web site: the registry's browser command where there is one,
    // else the desktop's handler.
    void VisitWebSite();

    QLabel *lblVersion = nullptr;
    QTextEdit *rtbox = nullptr;
    QPushButton *cmdQuillmoor = nullptr;
    QPushButton *cmdOK = nullptr;
};
