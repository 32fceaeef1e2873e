#pragma once
// The light application-modal yes/no dialog of the main program. Accepted (1) for "okBtn", rejected (0)
// otherwise. GUI thread only.
#include "zuuiframework_global.h"

#include <QDialog>

class QLabel;
class QPushButton;

class ZUUIFRAMEWORK_EXPORT AskDlg : public QDialog
{
    Q_OBJECT
public:
    explicit AskDlg(QWidget *parent = nullptr);
    ~AskDlg() override;

    // Empty texts keep the buttons' own texts; texts given as they are stay through language changes.
    void initUI(const QString &text, const QString &okText, const QString &cancelText);
    // Sources (literals) translated in context, following the language; a null button source keeps the
    // button's own text.
    void initUI(const char *context, const char *text, const char *okText, const char *cancelText);
    // Empty texts hide the buttons.
    void initUI1(const QString &text, const QString &okText, const QString &cancelText);

private:
    void setUp();
    struct Form
    {
        QWidget *askBgWidget;
        QLabel *label;
        QPushButton *cancelBtn;
        QPushButton *okBtn;
    } * m_ui;
};
