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

void AccountStepPage::bind(const Fields &fields, const Texts &texts)
{
    m_f = fields;
    m_texts = texts;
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
                if (type != m_type)
                    return;
                if (ok) {
                    m_toast->showMessage(m_texts.codeSent, 0, this);
                    return;
                }
                onCodeRequestFailed();
                m_f.phoneMessage->setText(err);
            });
    connect(m_f.nextButton, &QPushButton::clicked, this, [this] {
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
    if (m_f.consent)
        connect(m_f.consent, &QCheckBox::stateChanged, this, [this] { updateDoneButton(); });
    connect(m_f.doneButton, &QPushButton::clicked, this, &AccountStepPage::submit);
    connect(session, &HttpSession::setUserPwdRs, this, [this](HttpSession::VerifyType type, bool ok, const QString &err) {
        if (type != m_type)
            return;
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
    m_f.nextButton->setEnabled(!m_f.phone->text().isEmpty() && !m_f.code->text().isEmpty());
}

void AccountStepPage::updateDoneButton()
{
    const bool filled = !m_f.password->text().isEmpty() && !m_f.passwordAgain->text().isEmpty();
    m_f.doneButton->setEnabled(filled && (!m_f.consent || m_f.consent->isChecked()));
}

// The button's own countdown has already started when this runs.
void AccountStepPage::onCodeButtonClicked()
{
    m_f.codeButton->setEnabled(false);
    if (acceptCodeRequest())
        HttpSession::getInstance()->getVerifyCode(m_type, m_f.phone->text());
}

void AccountStepPage::submit()
{
    const QString password = m_f.password->text();
    if (!acceptPassword(password))
        return;
    m_f.passwordMessage->clear();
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
    m_f.phone->clear();
    m_f.code->clear();
    m_f.codeButton->stop();
    m_f.codeButton->setEnabled(false);
    m_f.password->clear();
    m_f.passwordAgain->clear();
    m_f.doneButton->setEnabled(false);
    for (QLabel *label : { m_f.phoneMessage, m_f.codeMessage, m_f.passwordMessage, m_f.passwordAgainMessage })
        label->clear();
    if (m_f.consent)
        m_f.consent->setChecked(false);
}
