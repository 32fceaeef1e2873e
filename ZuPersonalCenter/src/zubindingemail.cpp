/*
 * Runs the e-mail binding dialog: it builds the form, enables the buttons from the field contents
 * and sends three kinds of request through the shared HTTP session. Each request is followed by
 * waitOnce, whose handler fills in the address, shows the result of the code request or reports
 * the binding. The code button goes through requestCode, which checks the address before
 * getEmailCode sends it, while Submit goes straight to bindEmail. The dialog does not close itself
 * after a success; that is up to the receiver of signalBindEmailSuccess.
 */
#include "zubindingemail.h"

#include "zuaccountrequest.h"
#include "zuappproperties.h"
#include "zubordershadow.h"
#include "zuhallmaincontrol.h"
#include "zuinputfields.h"
#include "zulogredact.h"
#include "zupanel.h"
#include "zupersonalhttpsession.h"
#include "zuretranslate.h"
#include "zuuihelper.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRegExpValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One or more letters or digits, one or more of letters, digits, blank, "|", "-", "." and "_", "@", labels
// of letters or digits with at most one inner hyphen each closed by ".", and a lower-case last label.
const char kAddressPattern[] = "^[a-z0-9A-Z]+[- | a-z0-9A-Z . _]+@([a-z0-9A-Z]+(-[a-z0-9A-Z]+)?\\.)+[a-z]{2,}$";

// Serves as object name and as argument of the style builder, so both must come from this one
// constant.
const QString kCodeButton = QStringLiteral("pbbGetCode");

} // namespace

ZuBindingEmail::ZuBindingEmail(QWidget *parent)
    : QDialog(parent)
{
    ZuUIHelper::keepCentredOn(this);
    // The widgets must exist before initConnect, which uses their pointers at once.
    initUI();
    initConnect();
}

// The dialog deletes the shadow it got from buildDialog, so nothing else may delete it while
// m_shadow still points to it.
ZuBindingEmail::~ZuBindingEmail() { delete m_shadow; }

void ZuBindingEmail::initUI()
{
    const ZuPersonal::DialogFrame frame
        = ZuPersonal::buildDialog(this, QT_TR_NOOP("ZuBindingEmail"), "ZuBindingEmail", Qt::WindowStaysOnTopHint);
    m_shadow = frame.panel.shadow;
    m_widgetContainer = frame.panel.container;
    QVBoxLayout *column = frame.panel.column;
    m_labTopbarTitle = frame.title.title;
    m_pbClose = frame.title.close;
    column->addStretch();

    QHBoxLayout *addressRow = ZuPersonal::addRow(column, QMargins(20, 12, 20, 0));
    addressRow->addWidget(ZuPersonal::caption(
        QStringLiteral("labCourseTitle"), { "ZuBindingEmail", "Email" }, QSize(120, 18), m_widgetContainer));
    addressRow->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_address = new ZuCourseLineEdit(m_widgetContainer);
    m_address->setFixedWidth(290);
    ZuRetranslate::bind(m_address, [this] { m_address->setPlaceholderText(tr("Please enter your email address")); });
    m_validator = new QRegExpValidator(QRegExp(QLatin1String(kAddressPattern)), this);
    m_address->setValidator(m_validator);
    addressRow->addWidget(m_address);
    addressRow->addStretch();
    m_labPrompt1 = ZuPersonal::addPromptRow(column, QStringLiteral("labPrompt1"), m_widgetContainer);
    ZuPersonal::setTip(m_labPrompt1, { "ZuBindingEmail", "The mailbox format is incorrect" });

    QHBoxLayout *codeRow = ZuPersonal::addRow(column, QMargins(20, 12, 20, 0));
    codeRow->addWidget(ZuPersonal::caption(
        QStringLiteral("labValiCode"), { "ZuBindingEmail", "Verification code" }, QSize(120, 18), m_widgetContainer));
    codeRow->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_code = new ZuCourseLineEdit(m_widgetContainer);
    m_code->setFixedWidth(190);
    ZuRetranslate::bind(m_code, [this] { m_code->setPlaceholderText(tr("Please enter the email verification code")); });
    codeRow->addWidget(m_code);
    codeRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_pbbGetCode
        = ZuRetranslate::text(new QPushButton(m_widgetContainer), "ZuBindingEmail", "Obtaining verification code");
    m_pbbGetCode->setObjectName(kCodeButton);
    m_pbbGetCode->setFixedSize(80, 33);
    m_pbbGetCode->setStyleSheet(ZuPersonal::codeButtonStyle(kCodeButton, "#FFFFFF"));
    // Both fields start empty, so this button and Submit start disabled; the textChanged handlers
    // enable them.
    m_pbbGetCode->setEnabled(false);
    codeRow->addWidget(m_pbbGetCode);
    codeRow->addStretch();
    m_labPrompt2 = ZuPersonal::addPromptRow(column, QStringLiteral("labPrompt2"), m_widgetContainer);
    ZuPersonal::setTip(m_labPrompt2, { "ZuBindingEmail", "Verification code error" });
    column->addStretch();

    const ZuPersonal::ButtonRow buttons = ZuPersonal::addButtonRow(column, { "ZuBindingEmail", "Cancel" },
        { "ZuBindingEmail", "Submit" }, ZuPersonal::ButtonStyle::Filled, m_widgetContainer);
    m_pbCancel = buttons.cancel;
    m_pbSubmit = buttons.submit;
    m_pbSubmit->setEnabled(false);
    column->addStretch();
}

void ZuBindingEmail::initConnect()
{
    connect(m_address, &QLineEdit::textChanged, this, &ZuBindingEmail::onAddressChanged);
    // The counterpart of the last line of onAddressChanged: Submit needs text in both fields, and
    // each handler tests its own new text and the other field. A change to the condition has to be
    // made in both places.
    connect(m_code, &QLineEdit::textChanged, this,
        [this](const QString &text) { m_pbSubmit->setEnabled(!text.isEmpty() && !m_address->text().isEmpty()); });
    connect(m_pbClose, &QPushButton::clicked, this, &QWidget::close);
    connect(m_pbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pbbGetCode, &QPushButton::clicked, this, &ZuBindingEmail::requestCode);
    connect(m_pbSubmit, &QPushButton::clicked, this, &ZuBindingEmail::bindEmail);
}

void ZuBindingEmail::onAddressChanged(const QString &text)
{
    // Only emptiness counts here, so the button is already enabled for a half-typed address; the
    // pattern is checked at the click.
    m_pbbGetCode->setEnabled(!text.isEmpty());
    m_pbbGetCode->setStyleSheet(ZuPersonal::codeButtonStyle(kCodeButton, text.isEmpty() ? "#999999" : "#2C7DFB"));
    m_pbSubmit->setEnabled(!text.isEmpty() && !m_code->text().isEmpty());
}

void ZuBindingEmail::getAccountByUserId()
{
    const QByteArray body = ZuPersonal::userIdBody();
    qDebug() << "///json" << body;
    ZuPersonalHttpSession::getInstance()->getAccountByUserId(body, ZuPersonal::tokenHeader());
    // As with the other two requests, the wait is attached after sending, so it depends on the
    // answer arriving later than the call. A repeated call before the answer sends again but keeps
    // the first wait.
    ZuPersonal::waitOnce(m_accountAnswer, &ZuPersonalHttpSession::signalAccountByUserId, this,
        [this](bool, const QString &, const QJsonObject &data) {
            qDebug() << "///signalAccountByUserId" << data.value(QLatin1String("email"));
            const QString email = data.value(QLatin1String("email")).toString();
            // setText also runs onAddressChanged, so a received address enables the code button. A
            // missing "email" value reads as an empty string, which clears the field and leaves
            // the title as it is.
            m_address->setText(email); // shown as it came, even where the pattern would not let it be typed
            if (email.isEmpty())
                return;
            ZuPersonal::setTitle(this, QT_TR_NOOP("ZuModifyEmail"));
        });
}

void ZuBindingEmail::requestCode()
{
    // validate() takes its text by reference and may change it, so it works on a trimmed copy.
    // Blanks around an address that was set by the account answer therefore do not fail the check,
    // and getEmailCode trims again before sending.
    QString address = m_address->text().trimmed();
    int position = 0;
    if (m_address->text().isEmpty() || m_validator->validate(address, position) != QValidator::Acceptable) {
        ZuPersonal::setTip(m_labPrompt1, { "ZuBindingEmail", "The mailbox format is incorrect" });
        m_labPrompt1->show();
        return;
    }
    // Removes the prompt left by an earlier failed check before the request goes out.
    m_labPrompt1->hide();
    getEmailCode();
}

void ZuBindingEmail::getEmailCode()
{
    // No check of the address happens here; a direct caller of this public method has to make sure
    // of it.
    const QByteArray body = ZuPersonal::compact({ { QStringLiteral("emailAddress"), m_address->text().trimmed() } });
    qDebug() << "///json" << body;
    ZuPersonalHttpSession::getInstance()->getEmailCode(body, ZuPersonal::tokenHeader());
    ZuPersonal::waitOnce(m_codeAnswer, &ZuPersonalHttpSession::signalEmailCode, this,
        [this](bool status, const QString &msg, const QJsonObject &data) {
            qDebug() << "///signalEmailCode" << status << data;
            if (status) {
                m_labPrompt2->hide();
                ZuHallMainControl::getInstance()->showHallTooltip(
                    tr("Email verification code has been send"), this, false, 3000);
            } else {
                // On failure the session's message replaces the prepared text of the prompt, which
                // stays visible until a later code request succeeds.
                m_labPrompt2->setText(msg);
                m_labPrompt2->show();
            }
        });
}

void ZuBindingEmail::bindEmail()
{
    const QByteArray body = ZuPersonal::compact({ { QStringLiteral("emailAddress"), m_address->text().trimmed() },
        { QStringLiteral("verCode"), m_code->text().trimmed() } });
    // This body carries the verification code, so it is logged only through ZuLogRedact.
    qDebug() << "///json" << ZuLogRedact::json(body);
    ZuPersonalHttpSession::getInstance()->bindEmail(body, ZuPersonal::tokenHeader());
    ZuPersonal::waitOnce(m_bindAnswer, &ZuPersonalHttpSession::signalBindEmail, this,
        [this](bool status, const QString &msg, const QJsonObject &data) {
            qDebug() << "///signalBindEmail" << status << data;
            // The message is shown for success and failure alike; after a failure the dialog stays
            // as it is and Submit can be pressed again.
            ZuHallMainControl::getInstance()->showHallTooltip(msg, this, false, 3000);
            if (status) {
                // With the dialog as context the timer is dropped if the dialog is destroyed
                // during the delay, and no signal follows.
                QTimer::singleShot(
                    m_successDelayMs, this, [this] { emit signalBindEmailSuccess(m_address->text().trimmed()); });
            }
        });
}

// The empty bodies keep the mouse events from the base class handlers and leave them accepted.
void ZuBindingEmail::mousePressEvent(QMouseEvent *) { }

void ZuBindingEmail::mouseReleaseEvent(QMouseEvent *) { }

void ZuBindingEmail::mouseMoveEvent(QMouseEvent *) { }
