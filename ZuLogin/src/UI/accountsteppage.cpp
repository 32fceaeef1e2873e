/*
 * Runs the two-step form for a phone number, a code and a new password. bind takes over the
 * widgets and initConnect wires them; from then on clicks check the fields and call HttpSession,
 * whose result signals move the page on. The session is shared, so each result handler first
 * compares the verify type with m_type and ignores results of another type. The phone and code
 * fields keep their text during step 2, because submit sends them again with the password.
 */
#include "accountsteppage.h"

#include "ctimerbutton.h"
#include "toast.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>

AccountStepPage::AccountStepPage(HttpSession::VerifyType type, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
{
}

AccountStepPage::~AccountStepPage() = default;

// Must run once, before resetUI or any other use of m_f: the widget pointers are null until then,
// and a second call would connect every signal twice.
void AccountStepPage::bind(const Fields &fields, const QString &doneText)
{
    m_f = fields;
    // Filled by position, so the order here must match the order of the members of Texts.
    m_texts = { tr("Captcha code sent successfully"), doneText, tr("The two passwords don't match."),
        tr("Please enter your mobile phone number."), tr("The format of the mobile phone number is not correct."),
        tr("Please enter the verification code."), tr("The verification code has 4 digits."),
        tr("Please enter a password."), tr("6-16 letters, digits or underscores."),
        tr("Please enter the password again.") };
    // The validator matches the whole text, so only digits can be typed; the length limit below
    // stops at 4, and checkStepOne catches fewer.
    m_f.code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), this));
    m_f.code->setMaxLength(4);
    m_f.password->setMaxLength(16);
    m_f.passwordAgain->setMaxLength(16);
    m_f.password->setEchoMode(QLineEdit::Password);
    m_f.passwordAgain->setEchoMode(QLineEdit::Password);
    m_toast = new Toast(this);
    m_toast->hide();
    initConnect();
}

void AccountStepPage::initConnect()
{
    HttpSession *session = HttpSession::getInstance();
    connect(m_f.phone, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_f.phoneMessage->clear();
        // While the countdown runs, editing the number must not give the button back early.
        if (!m_f.codeButton->running())
            m_f.codeButton->setEnabled(!text.isEmpty());
        updateNextButton();
    });
    connect(m_f.code, &QLineEdit::textChanged, this, [this] {
        m_f.codeMessage->clear();
        updateNextButton();
    });
    connect(m_f.codeButton, &QPushButton::clicked, this, &AccountStepPage::onCodeButtonClicked);
    connect(m_f.codeButton, &CTimerButton::sig_timeout, this, [this] { m_f.codeButton->setEnabled(true); });
    connect(session, &HttpSession::getVerifyCodeRs, this,
            [this](HttpSession::VerifyType type, bool ok, const QString &err) {
                // Without this test a page would show the result of a request made with another
                // verify type.
                if (type != m_type)
                    return;
                if (ok) {
                    m_toast->showMessage(m_texts.codeSent, 0, this);
                    return;
                }
                // Runs before the text is set, so the platform's message is what remains under the
                // phone field whatever the refinement does there.
                onCodeRequestFailed();
                m_f.phoneMessage->setText(err);
            });
    connect(m_f.nextButton, &QPushButton::clicked, this, [this] {
        if (!checkStepOne())
            return;
        // Greyed so that a repeated click does not send the same check again; the result handler
        // below enables it for success and failure alike.
        m_f.nextButton->setEnabled(false);
        HttpSession::getInstance()->checkVerifyCode(m_type, m_f.phone->text(), m_f.code->text());
    });
    connect(session, &HttpSession::checkVerifyCodeRs, this,
            [this](HttpSession::VerifyType type, bool ok, const QString &err) {
                if (type != m_type)
                    return;
                m_f.nextButton->setEnabled(true);
                if (!ok) {
                    m_f.codeMessage->setText(err);
                    return;
                }
                // Step 2 is already showing when onStepTwo runs, so a refinement can work on the
                // visible page.
                m_f.steps->setCurrentIndex(1);
                onStepTwo();
                m_f.codeMessage->clear();
            });
    connect(m_f.password, &QLineEdit::textChanged, this, [this] {
        updateDoneButton();
        m_f.passwordMessage->clear();
    });
    connect(m_f.passwordAgain, &QLineEdit::textChanged, this, [this] {
        updateDoneButton();
        m_f.passwordAgainMessage->clear();
    });
    // The consent box is optional and null on a page without one.
    if (m_f.consent)
        connect(m_f.consent, &QCheckBox::stateChanged, this, [this] { updateDoneButton(); });
    connect(m_f.doneButton, &QPushButton::clicked, this, &AccountStepPage::submit);
    connect(session, &HttpSession::setUserPwdRs, this, [this](HttpSession::VerifyType type, bool ok, const QString &err) {
        if (type != m_type)
            return;
        // A failure leaves the page and its fields as they are, so the user can press the button
        // again.
        if (!ok) {
            m_toast->showMessage(err, 0, this);
            return;
        }
        m_toast->showMessage(m_texts.done, 0, this);
        emit jumpPage(0);
    });
}

void AccountStepPage::updateNextButton()
{
    // Tests only for empty fields. The format is checked on the click, where checkStepOne can say
    // what is wrong.
    m_f.nextButton->setEnabled(!m_f.phone->text().isEmpty() && !m_f.code->text().isEmpty());
}

void AccountStepPage::updateDoneButton()
{
    const bool filled = !m_f.password->text().isEmpty() && !m_f.passwordAgain->text().isEmpty();
    // A page without a consent box counts as agreed; otherwise both password fields and the tick
    // are needed.
    m_f.doneButton->setEnabled(filled && (!m_f.consent || m_f.consent->isChecked()));
}

bool AccountStepPage::isPhoneNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]{11}$"));
    return number.match(text).hasMatch();
}

QString AccountStepPage::passwordProblem(const QString &password) const
{
    // For example "abc_12" passes, while "abc_1" is too short and "abc-12" has a character outside
    // the set.
    static const QRegularExpression rule(QStringLiteral("^[0-9A-Za-z_]{6,16}$"));
    return rule.match(password).hasMatch() ? QString() : m_texts.passwordRule;
}

// The button's own countdown has already started when this runs. A number the platform cannot text gets
// the button back at once and a word under the field instead of a request.
void AccountStepPage::onCodeButtonClicked()
{
    // After a valid request the button stays grey until the countdown's sig_timeout.
    m_f.codeButton->setEnabled(false);
    const QString phone = m_f.phone->text();
    if (isPhoneNumber(phone)) {
        HttpSession::getInstance()->getVerifyCode(m_type, phone);
        return;
    }
    m_f.codeButton->stop();
    m_f.codeButton->setEnabled(true);
    m_f.phoneMessage->setText(phone.isEmpty() ? m_texts.phoneEmpty : m_texts.phoneFormat);
}

// The phone and the code as the platform takes them, each fault said under its own field.
bool AccountStepPage::checkStepOne()
{
    const QString phone = m_f.phone->text();
    const QString code = m_f.code->text();
    // The phone is judged first and the method stops at the first fault, so a wrong number hides a
    // wrong code until it is corrected.
    if (phone.isEmpty() || !isPhoneNumber(phone)) {
        m_f.phoneMessage->setText(phone.isEmpty() ? m_texts.phoneEmpty : m_texts.phoneFormat);
        return false;
    }
    // The validator leaves only digits, so the length is all that is left to test: "12" gets the
    // length message, an empty field its own.
    if (code.size() != 4) {
        m_f.codeMessage->setText(code.isEmpty() ? m_texts.codeEmpty : m_texts.codeLength);
        return false;
    }
    return true;
}

void AccountStepPage::submit()
{
    const QString password = m_f.password->text();
    // An empty password is singled out before passwordProblem, so it gets its own message instead
    // of the rule. An empty problem text means the password is accepted.
    const QString problem = password.isEmpty() ? m_texts.passwordEmpty : passwordProblem(password);
    if (!problem.isEmpty()) {
        m_f.passwordMessage->setText(problem);
        return;
    }
    m_f.passwordMessage->clear();
    if (m_f.passwordAgain->text().isEmpty()) {
        m_f.passwordAgainMessage->setText(m_texts.passwordAgainEmpty);
        return;
    }
    // Compared only after the first password has passed its rule, so at most one fault is reported
    // per click.
    if (password != m_f.passwordAgain->text()) {
        m_f.passwordAgainMessage->setText(m_texts.mismatch);
        return;
    }
    m_f.passwordAgainMessage->clear();
    HttpSession::getInstance()->setUserPwd(m_type, m_f.phone->text(), password, m_f.code->text());
}

void AccountStepPage::resetUI()
{
    m_f.steps->setCurrentIndex(0);
    // Clearing a filled field fires textChanged, so the handlers from initConnect run here too and
    // grey the next button.
    m_f.phone->clear();
    m_f.code->clear();
    m_f.codeButton->stop();
    m_f.codeButton->setEnabled(false);
    m_f.password->clear();
    m_f.passwordAgain->clear();
    m_f.doneButton->setEnabled(false);
    // Done after the fields are cleared, so messages not tied to an edit go as well.
    for (QLabel *label : { m_f.phoneMessage, m_f.codeMessage, m_f.passwordMessage, m_f.passwordAgainMessage })
        label->clear();
    // Unticking calls updateDoneButton, which keeps the button grey because the passwords are
    // already empty.
    if (m_f.consent)
        m_f.consent->setChecked(false);
}
