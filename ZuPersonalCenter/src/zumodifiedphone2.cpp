/*
 * Takes the new number through two requests before a code is sent, then submits number and code
 * together. sendCode checks the format and asks whether the number is in use, onNumberChecked
 * requests the SMS for a free number, and onCaptcha starts the countdown that tick runs down. The
 * checked number travels through this chain as a captured copy, while submit reads the fields
 * afresh. Tips about the number go to the first prompt and tips about the code or its sending to
 * the second.
 */
#include "zumodifiedphone2.h"

#include "zuaccountrequest.h"
#include "zuappproperties.h"
#include "zubordershadow.h"
#include "zuinputfields.h"
#include "zulogredact.h"
#include "zupanel.h"
#include "zupersonalhttpsession.h"
#include "zuretranslate.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegExpValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Result codes of the number change, compared in onModMobile; the other answers on this page are
// judged by a status or by their data.
constexpr int kCodeOk = 200;
constexpr int kCodeNumberTaken = 2004;
constexpr int kCodeWrongCode = 3000;

// Used both as the button's object name and as the name given to codeButtonStyle; one constant
// keeps the two equal.
const QString kCodeButton = QStringLiteral("pbbGetCode");

} // namespace

ZuModifiedPhone2::ZuModifiedPhone2(QWidget *parent)
    : QDialog(parent)
{
    m_timer.setParent(this); // a member: it leaves the child list before the dialog's end
    initUI();
    initConnect();
}

ZuModifiedPhone2::~ZuModifiedPhone2() { delete m_shadow; }

// Accepts only a complete match: "13812345678" passes as 1, 38 and eight digits, while
// "16512345678" fails because 65 is not among the prefixes. A number still too short, such as
// "1381234567", is merely Intermediate to the validator and so is refused as well.
bool ZuModifiedPhone2::isMobileNumber(const QString &text)
{
    // Static, so the pattern is compiled once and not on every call.
    static const QRegExp rule(QStringLiteral("^1([358][0-9]|4[579]|66|7[0135678]|9[89])[0-9]{8}$"));
    QRegExpValidator validator(rule);
    // validate takes its text and position by non-const reference, hence the local copies.
    QString input = text;
    int position = 0;
    return validator.validate(input, position) == QValidator::Acceptable;
}

void ZuModifiedPhone2::initUI()
{
    const ZuPersonal::Panel panel = ZuPersonal::buildStep(this, QStringLiteral("ZuModifiedPhone2"));
    m_shadow = panel.shadow;
    m_widgetContainer = panel.container;
    QVBoxLayout *column = panel.column;

    column->addStretch();
    QHBoxLayout *numberRow = ZuPersonal::addRow(column, QMargins(20, 20, 20, 0));
    numberRow->addWidget(ZuPersonal::caption(QStringLiteral("labCourseTitle"),
        { "ZuModifiedPhone2", "New phone number:" }, QSize(130, 18), m_widgetContainer));
    numberRow->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_number = new ZuCourseLineEdit(m_widgetContainer);
    m_number->setFixedWidth(280);
    ZuRetranslate::bind(m_number, [this] { m_number->setPlaceholderText(tr("Please enter your mobile number")); });
    numberRow->addWidget(m_number);
    numberRow->addStretch();
    m_labPrompt1 = ZuPersonal::addPromptRow(column, QStringLiteral("labPrompt1"), m_widgetContainer);

    QHBoxLayout *codeRow = ZuPersonal::addRow(column, QMargins(20, 20, 20, 0));
    codeRow->addWidget(ZuPersonal::caption(QStringLiteral("labValiCode"), { "ZuModifiedPhone2", "Verification code:" },
        QSize(130, 18), m_widgetContainer));
    codeRow->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_code = new ZuCourseLineEdit(m_widgetContainer);
    m_code->setFixedWidth(180);
    ZuRetranslate::bind(m_code, [this] { m_code->setPlaceholderText(tr("Please enter the verification code")); });
    codeRow->addWidget(m_code);
    codeRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_codeStack = new QStackedWidget(m_widgetContainer);
    // The stack, the button and the countdown label share one size, so the row does not move when
    // they change places.
    m_codeStack->setFixedSize(80, 33);
    m_pbbGetCode = ZuRetranslate::text(new QPushButton(m_codeStack), "ZuModifiedPhone2", "Send Code");
    m_pbbGetCode->setObjectName(kCodeButton);
    m_pbbGetCode->setFixedSize(80, 33);
    m_pbbGetCode->setStyleSheet(ZuPersonal::codeButtonStyle(kCodeButton, "#FFFFFF"));
    m_labGetCodeTimer = new QLabel(m_codeStack);
    m_labGetCodeTimer->setObjectName(QStringLiteral("labGetCodeTimer"));
    m_labGetCodeTimer->setFixedSize(80, 33);
    m_labGetCodeTimer->setAlignment(Qt::AlignCenter);
    m_labGetCodeTimer->setStyleSheet(
        QStringLiteral("QLabel#labGetCodeTimer{font-size: 14px;font-family:\"Microsoft YaHei\";color: #FFFFFF;}"));
    // The first widget added becomes the current one, so the page opens with the button and not
    // the countdown.
    m_codeStack->addWidget(m_pbbGetCode);
    m_codeStack->addWidget(m_labGetCodeTimer);
    codeRow->addWidget(m_codeStack);
    codeRow->addStretch();
    m_labPrompt2 = ZuPersonal::addPromptRow(column, QStringLiteral("labPrompt2"), m_widgetContainer);
    column->addStretch();

    const ZuPersonal::ButtonRow buttons = ZuPersonal::addButtonRow(column, { "ZuModifiedPhone2", "Cancel" },
        { "ZuModifiedPhone2", "Submit" }, ZuPersonal::ButtonStyle::Filled, m_widgetContainer);
    m_pbCancel = buttons.cancel;
    m_pbSubmit = buttons.submit;
    column->addStretch();
}

void ZuModifiedPhone2::initConnect()
{
    connect(m_pbCancel, &QPushButton::clicked, this, &ZuModifiedPhone2::signalCancel);
    connect(m_number, &QLineEdit::textChanged, this, &ZuModifiedPhone2::onFieldsChanged);
    // Editing the code affects Submit only. Send Code depends on the number alone, so this does
    // not go through onFieldsChanged.
    connect(m_code, &QLineEdit::textChanged, this,
        [this] { m_pbSubmit->setEnabled(!m_number->text().isEmpty() && !m_code->text().isEmpty()); });
    connect(m_pbbGetCode, &QPushButton::clicked, this, &ZuModifiedPhone2::sendCode);
    connect(m_pbSubmit, &QPushButton::clicked, this, &ZuModifiedPhone2::submit);
    connect(&m_timer, &QTimer::timeout, this, &ZuModifiedPhone2::tick);
}

// Filling the field emits textChanged when the text differs, so onFieldsChanged enables Send Code
// just as if the user had typed the number.
void ZuModifiedPhone2::setMobile(const QString &mobile) { m_number->setText(mobile); }

// Runs on edits of the number. The colour is set along with the enabled state, so that the button
// looks grey exactly when it cannot be clicked.
void ZuModifiedPhone2::onFieldsChanged()
{
    const bool hasNumber = !m_number->text().isEmpty();
    m_pbSubmit->setEnabled(hasNumber && !m_code->text().isEmpty());
    m_pbbGetCode->setEnabled(hasNumber);
    m_pbbGetCode->setStyleSheet(ZuPersonal::codeButtonStyle(kCodeButton, hasNumber ? "#2C7DFB" : "#CCCCCC"));
}

void ZuModifiedPhone2::showPrompt(QLabel *prompt, const ZuPersonal::Text &text)
{
    ZuPersonal::setTip(prompt, text);
    prompt->show();
}

void ZuModifiedPhone2::sendCode()
{
    m_labPrompt1->hide();
    m_labPrompt2->hide();
    const QString typed = m_number->text();
    // Checked before anything is sent, so a badly formed number costs no request.
    if (!isMobileNumber(typed))
        return showPrompt(m_labPrompt1, { "ZuModifiedPhone2", "Phone number format incorrect" });
    // The number that passed the rule is the one the code goes to, whatever the field holds later.
    const QString number = typed.trimmed();
    ZuPersonalHttpSession *session = ZuPersonalHttpSession::getInstance();
    QNetworkReply *reply = session->post(session->baseUrl() + QStringLiteral("/user/user/brisko/phone/isUse"),
        ZuPersonal::compact({ { QStringLiteral("username"), number } }),
        { { QStringLiteral("access_token"), qApp->property(ZuAppProperty::kToken).toString() },
            { QStringLiteral("device_type"), QStringLiteral("client") } });
    // The reply and the number are captured by value because both are needed after this function
    // has returned. With the page as context object, Qt drops the connection if the page is
    // destroyed first.
    connect(reply, &QNetworkReply::finished, this, [this, reply, number] { onNumberChecked(reply, number); });
}

// Decides from the platform's answer whether an SMS is requested. It works with the number it was
// given and does not read the field, which may have been edited meanwhile.
void ZuModifiedPhone2::onNumberChecked(QNetworkReply *reply, const QString &number)
{
    ZuPersonalHttpSession *session = ZuPersonalHttpSession::getInstance();
    if (session->isNetworkError(reply))
        return;
    OUTPUT_PARAM out;
    if (session->isSuccess(reply->readAll(), out)) {
        const QJsonValue data = out.json.value(QLatin1String("data"));
        // Only the string "0" counts as free. A JSON number 0, a missing value or any other string
        // takes the other branch and is reported as registered.
        if (data.isString() && data.toString() == QLatin1String("0")) {
            session->getRegisterPhoneCaptcha(
                ZuPersonal::compact({ { QStringLiteral("phoneNum"), number } }), ZuPersonal::tokenHeader());
            ZuPersonal::waitOnce(m_captchaAnswer, &ZuPersonalHttpSession::signalRegisterPhoneCaptcha, this,
                [this](bool status, const QString &, const QJsonObject &) { onCaptcha(status); });
        } else {
            // Drops any text about an earlier code, so that only the message about the number is
            // left.
            m_labPrompt2->hide();
            m_labPrompt2->clear();
            showPrompt(m_labPrompt1, { "ZuModifiedPhone2", "The mobile number is registered" });
        }
    }
    // Comes after readAll, since the body can no longer be read once the reply has been released.
    ZuPersonalHttpSession::releaseReply(reply);
}

// Success swaps the button for the countdown, which keeps the user from asking for another code
// until it ends. On failure the button stays in place, so the user can try again at once.
void ZuModifiedPhone2::onCaptcha(bool status)
{
    if (!status) {
        m_labPrompt1->hide();
        m_labPrompt1->clear();
        return showPrompt(m_labPrompt2, { "ZuModifiedPhone2", "Failed to send SMS. Please try again" });
    }
    m_codeStack->setCurrentWidget(m_labGetCodeTimer);
    m_remaining = kCountdownSeconds;
    // Written before the timer starts because the first tick comes one interval later; until then
    // the label reads "60s".
    m_labGetCodeTimer->setText(QStringLiteral("%1s").arg(m_remaining));
    m_timer.start(m_tickMs);
}

// Counts first and tests afterwards: from 60, the first tick shows "59s" and the sixtieth reaches
// 0, stops the timer and brings the button back.
void ZuModifiedPhone2::tick()
{
    --m_remaining;
    m_labGetCodeTimer->setText(QStringLiteral("%1s").arg(m_remaining));
    if (m_remaining > 0)
        return;
    m_timer.stop();
    m_codeStack->setCurrentWidget(m_pbbGetCode);
}

void ZuModifiedPhone2::submit()
{
    m_labPrompt1->hide();
    m_labPrompt2->hide();
    // The number is tested again because the field can have changed since the code was sent.
    if (!isMobileNumber(m_number->text()))
        return showPrompt(m_labPrompt1, { "ZuModifiedPhone2", "Phone number format incorrect" });
    // Trimming matters for the code, where "1234 " is sent as "1234". The number has just passed a
    // rule that admits no blanks.
    const QByteArray body = ZuPersonal::compact({ { QStringLiteral("mobile"), m_number->text().trimmed() },
        { QStringLiteral("verCode"), m_code->text().trimmed() } });
    qDebug() << "///json" << ZuLogRedact::json(body);
    ZuPersonalHttpSession::getInstance()->modMobile(body, ZuPersonal::tokenHeader());
    ZuPersonal::waitOnce(m_modAnswer, &ZuPersonalHttpSession::signalModMobile, this,
        [this](int code, const QString &, const QJsonObject &data) { onModMobile(code, data); });
}

// Reports the number from the platform's answer and not the one in the field. The two refusals
// handled here go under the field they concern: a taken number under the number, a wrong code
// under the code.
void ZuModifiedPhone2::onModMobile(int code, const QJsonObject &data)
{
    if (code == kCodeOk)
        emit signalModMobile(data.value(QLatin1String("mobile")).toString());
    else if (code == kCodeNumberTaken)
        showPrompt(m_labPrompt1, { "ZuModifiedPhone2", "The phone number has been registered" });
    else if (code == kCodeWrongCode)
        showPrompt(m_labPrompt2, { "ZuModifiedPhone2", "Verification code error" });
}

// Empty for the same reason as in step 1: the page accepts mouse events, so they do not reach the
// surrounding dialog.
void ZuModifiedPhone2::mousePressEvent(QMouseEvent *) { }

void ZuModifiedPhone2::mouseReleaseEvent(QMouseEvent *) { }

void ZuModifiedPhone2::mouseMoveEvent(QMouseEvent *) { }
