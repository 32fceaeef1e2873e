#pragma once
// The dark modal message box: a text, OK, an optional cancel and an optional close button. Answers through
// the QDialog result: 1 for OK, 0 for cancel, close or Escape. Its own button texts, and texts given as a
// source and its translation context, follow the language while it shows; a text given as a QString stays
// as it was given. GUI thread only.
#include "zuuiframework_global.h"

#include <QDialog>

class NcFramelessHelper;
class QLabel;
class QPushButton;

class ZUUIFRAMEWORK_EXPORT ZuMessageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ZuMessageDialog(QWidget *parent = nullptr);
    ~ZuMessageDialog() override;

    static int information(QWidget *parent, const QString &text, bool showCancel, bool showClose);

    void setMsgText(const QString &text);
    void setOkButtonText(QString text);
    void setCancelButtonText(QString text);
    // source: a literal, translated in context now and at each language change.
    void setMsgText(const char *context, const char *source);
    void setOkButtonText(const char *context, const char *source);
    void setCancelButtonText(const char *context, const char *source);
    void setOkButtonVisible(bool visible);
    void setIsCancel(bool visible);
    void showCloseBtn(bool visible);
    void setMovable(bool movable);
    bool clickedCloseBtn();

private slots:
    void on_cancelButton_clicked();
    void on_okButton_clicked();
    void on_closeBtn_clicked();

private:
    NcFramelessHelper *m_helper = nullptr;
    struct Form
    {
        QWidget *backWidget;
        QPushButton *closeBtn;
        QLabel *label;
        QPushButton *cancelButton;
        QPushButton *okButton;
    } * m_ui;
    bool m_closeClicked = false;
};
