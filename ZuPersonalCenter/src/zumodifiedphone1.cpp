/*
 * Shows the account's current number, asks for the login password and lets the user go on only
 * when it equals the password stored in the application's property. The constructor builds the
 * page and its connections, and getAccountByUserId is called separately to fill in the number.
 * That number is kept only in its label, from which next reads it again to emit signalNext.
 */
#include "zumodifiedphone1.h"

#include "zuaccountrequest.h"
#include "zuappproperties.h"
#include "zubordershadow.h"
#include "zuinputfields.h"
#include "zupanel.h"
#include "zupersonalhttpsession.h"
#include "zuretranslate.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ZuModifiedPhone1::ZuModifiedPhone1(QWidget *parent)
    : QDialog(parent)
{
    // Supplies the container and the column that all the rows below are added to, so it has to
    // come first.
    const ZuPersonal::Panel panel = ZuPersonal::buildStep(this, QStringLiteral("ZuModifiedPhone1"));
    m_shadow = panel.shadow;
    m_widgetContainer = panel.container;
    QVBoxLayout *column = panel.column;

    column->addStretch();
    QHBoxLayout *numberRow = ZuPersonal::addRow(column, QMargins(20, 20, 20, 0));
    numberRow->addWidget(ZuPersonal::caption(
        QStringLiteral("labCourseTitle"), { "ZuModifiedPhone1", "Phone number:" }, QSize(100, 18), m_widgetContainer));
    numberRow->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_labPhoneNumber = new QLabel(m_widgetContainer);
    // The number comes from the platform, so it is shown literally; a QLabel would otherwise guess
    // whether the text is rich text.
    m_labPhoneNumber->setTextFormat(Qt::PlainText);
    m_labPhoneNumber->setObjectName(QStringLiteral("labPhoneNumber"));
    m_labPhoneNumber->setFixedSize(100, 25);
    m_labPhoneNumber->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_labPhoneNumber->setStyleSheet(QStringLiteral(
        "QLabel#labPhoneNumber{font-size: 14px;font-family:\"Microsoft YaHei\";font-weight: 40;color: #FFFFFF;}"));
    numberRow->addWidget(m_labPhoneNumber);
    numberRow->addStretch();
    m_labPrompt1 = ZuPersonal::addPromptRow(column, QStringLiteral("labPrompt1"), m_widgetContainer);

    QHBoxLayout *passwordRow = ZuPersonal::addRow(column, QMargins(20, 20, 20, 0));
    passwordRow->addWidget(ZuPersonal::caption(
        QStringLiteral("labSrcPwdTitle"), { "ZuModifiedPhone1", "Password:" }, QSize(100, 18), m_widgetContainer));
    passwordRow->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_password = new ZuCourseLineEditPassword(m_widgetContainer);
    m_password->setShowIcon(QStringLiteral(":/ZuPersonalCenter/res/img/InputShow.svg"));
    m_password->setHideIcon(QStringLiteral(":/ZuPersonalCenter/res/img/InputHiden.svg"));
    m_password->setEditSize(310, 31);
    m_password->updateIcon();
    // The lambda reads the member when it runs, so the placeholder is looked up again in the
    // language then in force.
    ZuRetranslate::bind(m_password, [this] { m_password->setPlaceholderText(tr("Please enter login password")); });
    passwordRow->addWidget(m_password);
    passwordRow->addStretch();
    m_labPrompt2 = ZuPersonal::addPromptRow(column, QStringLiteral("labPrompt2"), m_widgetContainer);
    column->addStretch();

    QHBoxLayout *buttons = ZuPersonal::addRow(column, QMargins(0, 12, 0, 20));
    buttons->addStretch();
    m_pbSubmit = ZuPersonal::button(QStringLiteral("pbSubmit"), { "ZuModifiedPhone1", "Next" },
        ZuPersonal::ButtonStyle::Outline, QSize(106, 35), m_widgetContainer);
    buttons->addWidget(m_pbSubmit);
    buttons->addStretch();
    column->addStretch();

    // Emptiness decides both the show/hide icon and the Next button; whether the password is right
    // is only tested in next.
    connect(m_password, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_password->setIconVisible(!text.isEmpty());
        m_pbSubmit->setEnabled(!text.isEmpty());
    });
    connect(m_pbSubmit, &QPushButton::clicked, this, &ZuModifiedPhone1::next);
}

ZuModifiedPhone1::~ZuModifiedPhone1() { delete m_shadow; }

void ZuModifiedPhone1::getAccountByUserId()
{
    ZuPersonalHttpSession::getInstance()->getAccountByUserId(ZuPersonal::userIdBody(), ZuPersonal::tokenHeader());
    // The wait is tied to this page and keeps its connection in m_accountAnswer, since the
    // session's signal is broadcast to all its listeners.
    ZuPersonal::waitOnce(m_accountAnswer, &ZuPersonalHttpSession::signalAccountByUserId, this,
        [this](bool, const QString &, const QJsonObject &data) {
            // An answer without a "mobile" string gives an empty text, and the label then shows
            // nothing.
            m_labPhoneNumber->setText(data.value(QLatin1String("mobile")).toString());
        });
}

// Compares locally and gives its verdict at once, without a request. The typed text is not
// trimmed, so "abc123 " does not match a stored "abc123".
void ZuModifiedPhone1::next()
{
    m_labPrompt1->hide();
    m_labPrompt2->hide();
    const QString typed = m_password->text();
    // This test also protects the comparison below: an unset property reads as an empty string,
    // which an empty field would equal.
    if (typed.isEmpty()) {
        ZuPersonal::setTip(m_labPrompt2, { "ZuModifiedPhone1", "Please enter login password" });
        m_labPrompt2->show();
        return;
    }
    // Exact and case-sensitive: the login keeps the password as it was typed.
    if (typed != qApp->property(ZuAppProperty::kZuPwd).toString()) {
        ZuPersonal::setTip(m_labPrompt2, { "ZuModifiedPhone1", "Password error" });
        m_labPrompt2->show();
        return;
    }
    // Passes on whatever the label holds, which is an empty string while the account's answer has
    // not arrived.
    emit signalNext(m_labPhoneNumber->text());
}

// As a page of the stack this dialog is an ordinary child widget. The empty handlers keep mouse
// events accepted here, where QWidget's versions would let them travel up to the parent.
void ZuModifiedPhone1::mousePressEvent(QMouseEvent *) { }

void ZuModifiedPhone1::mouseReleaseEvent(QMouseEvent *) { }

void ZuModifiedPhone1::mouseMoveEvent(QMouseEvent *) { }
