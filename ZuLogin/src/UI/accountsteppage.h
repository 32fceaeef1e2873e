#pragma once
// What the registration and forgotten-password pages share: step 1 asks the platform for a text-message
// code and checks it, step 2 takes a password twice and sends it, all through HttpSession with the page's
// verify type. Every field is checked before the platform is asked, and a failed check says under its field
// what to change. The pages bind their own form's widgets and texts and refine the few rules that differ.
// GUI thread only.
#include "httpsession.h"

#include <QWidget>

class CTimerButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class Toast;

class AccountStepPage : public QWidget
{
    Q_OBJECT
public:
    ~AccountStepPage() override;

    // Back to step 1 with empty fields and an idle, disabled code button.
    virtual void resetUI();
    Toast *toast() const { return m_toast; }

signals:
    void jumpPage(int page);

protected:
    struct Fields {
        QStackedWidget *steps = nullptr;
        QLineEdit *phone = nullptr;
        QLineEdit *code = nullptr;
        CTimerButton *codeButton = nullptr;
        QPushButton *nextButton = nullptr;
        QLineEdit *password = nullptr;
        QLineEdit *passwordAgain = nullptr;
        QPushButton *doneButton = nullptr;
        QLabel *phoneMessage = nullptr;
        QLabel *codeMessage = nullptr;
        QLabel *passwordMessage = nullptr;
        QLabel *passwordAgainMessage = nullptr;
        QCheckBox *consent = nullptr; // registration only
    };

    AccountStepPage(HttpSession::VerifyType type, QWidget *parent);
    // Called by the page's constructor once its form is set up, with the page's own word for a finished
    // request, translated in its context. The checks' messages are the same on both pages and are translated
    // here, in this class's context.
    void bind(const Fields &fields, const QString &doneText);

    // Refinements: what is wrong with a password (empty: nothing; the default is 6 to 16 letters, digits or
    // underscores, as the field's placeholder says), what a failed code request does beyond showing its
    // text, and what step 2 changes.
    virtual QString passwordProblem(const QString &password) const;
    virtual void onCodeRequestFailed() {}
    virtual void onStepTwo() {}

    // An 11-digit mobile phone number: the only kind the platform sends a code to.
    static bool isPhoneNumber(const QString &text);

    Fields m_f;

private:
    void initConnect();
    void updateNextButton();
    void updateDoneButton();
    void onCodeButtonClicked();
    bool checkStepOne();
    void submit();

    struct Texts {
        QString codeSent;
        QString done;
        QString mismatch;
        QString phoneEmpty;
        QString phoneFormat;
        QString codeEmpty;
        QString codeLength;
        QString passwordEmpty;
        QString passwordRule;
        QString passwordAgainEmpty;
    };

    HttpSession::VerifyType m_type;
    Texts m_texts;
    Toast *m_toast = nullptr;
};
