#pragma once
// The white ask dialog that the hall window runs: rejected (0) by the first button or the close button,
// accepted (1) by the second. Internal to the widget library.
#include <QDialog>

class ZuAskDlg : public QDialog
{
    Q_OBJECT
public:
    explicit ZuAskDlg(QWidget *parent = nullptr);
    ~ZuAskDlg() override;

    // An empty size gives a minimum of 287 x 194; an empty button text hides that button.
    void initUI(const QString &text, const QString &secondButtonText, const QString &subText,
        const QString &firstButtonText, const QSize &size);
};
