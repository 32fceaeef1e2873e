/*
 * Runs the dialog in which the user changes the account name. The constructor builds the widgets
 * and then connects them; getAccountByUserId fills the field from the server, and submit sends the
 * new name. Both requests go through the shared ZuPersonalHttpSession, each with its own member
 * for waitOnce. The dialog does not close itself here: it emits signalClose and
 * signalModNameSuccess and leaves the rest to the receiver.
 */
#include "zumodifiedname.h"

#include "zuaccountrequest.h"
#include "zuappproperties.h"
#include "zubordershadow.h"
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
#include <QRegularExpression>
#include <QVBoxLayout>

ZuModifiedName::ZuModifiedName(QWidget *parent)
    : QDialog(parent)
{
    ZuUIHelper::keepCentredOn(this);
    initUI();
    // Needs the widgets that initUI creates.
    initConnect();
}

ZuModifiedName::~ZuModifiedName() { delete m_shadow; }

void ZuModifiedName::initUI()
{
    const ZuPersonal::DialogFrame frame
        = ZuPersonal::buildDialog(this, QT_TR_NOOP("ZuModifiedName"), "ZuModifiedName", Qt::WindowStaysOnTopHint);
    m_shadow = frame.panel.shadow;
    m_widgetContainer = frame.panel.container;
    QVBoxLayout *column = frame.panel.column;
    m_pbClose = frame.title.close;
    column->addStretch();
    QHBoxLayout *row = ZuPersonal::addRow(column, QMargins(20, 12, 20, 0));
    row->addWidget(ZuPersonal::caption(
        QStringLiteral("labNameTitle"), { "ZuModifiedName", "Name" }, QSize(70, 18), m_widgetContainer));
    row->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_leSearch = new ZuCourseLEIcon(m_widgetContainer);
    m_leSearch->setObjectName(QStringLiteral("leSearch"));
    m_leSearch->setIcon(QStringLiteral(":/ZuPersonalCenter/res/img/Close3.svg"));
    // Comes after setIcon, because the icon is placed only when a path is already set.
    m_leSearch->setEditSize(322, 33);
    ZuRetranslate::bind(m_leSearch, [this] { m_leSearch->setPlaceholderText(tr("Please enter your name")); });
    m_leSearch->setReadOnly(false);
    m_leSearch->setMaxLength(kMaxNameLength);
    row->addWidget(m_leSearch);
    row->addStretch();
    column->addStretch();

    QHBoxLayout *buttons = ZuPersonal::addRow(column, QMargins(0, 12, 0, 20));
    buttons->addStretch();
    m_pbSubmit = ZuPersonal::button(QStringLiteral("pbSubmit"), { "ZuModifiedName", "Complete" },
        ZuPersonal::ButtonStyle::Outline, QSize(106, 35), m_widgetContainer);
    // The field starts empty and textChanged has not fired yet, so the button is disabled by hand.
    m_pbSubmit->setEnabled(false);
    buttons->addWidget(m_pbSubmit);
    buttons->addStretch();
    column->addStretch();
}

void ZuModifiedName::initConnect()
{
    // textEdited fires for the user's edits but not for setText, so the correction does not call
    // this slot again. An input of A"b becomes Ab.
    connect(m_leSearch, &QLineEdit::textEdited, this, [this](const QString &text) {
        static const QRegularExpression quotes(QStringLiteral("['\"]"));
        if (!text.contains(quotes))
            return;
        QString cleaned = text;
        m_leSearch->setText(cleaned.remove(quotes)); // setText leaves the cursor at the end
    });
    connect(m_leSearch, &QLineEdit::textChanged, this,
        [this](const QString &text) { m_pbSubmit->setEnabled(!text.isEmpty()); });
    // Clearing fires textChanged, which in turn disables the submit button.
    connect(m_leSearch, &ZuCourseLEIcon::signalIconClicked, m_leSearch, &QLineEdit::clear);
    connect(m_leSearch, &ZuCourseLEIcon::signalClicked, this, [this] {
        // The field does not hand presses to QLineEdit, so a click would leave a selection
        // standing. Setting the cursor to its present position drops the selection without moving
        // the cursor.
        if (m_leSearch->hasSelectedText())
            m_leSearch->setCursorPosition(m_leSearch->cursorPosition());
    });
    connect(m_pbClose, &QPushButton::clicked, this, &ZuModifiedName::signalClose);
    connect(m_pbSubmit, &QPushButton::clicked, this, &ZuModifiedName::submit);
}

void ZuModifiedName::getAccountByUserId()
{
    const QByteArray body = ZuPersonal::userIdBody();
    qDebug() << "///json" << body;
    ZuPersonalHttpSession::getInstance()->getAccountByUserId(body, ZuPersonal::tokenHeader());
    ZuPersonal::waitOnce(m_accountAnswer, &ZuPersonalHttpSession::signalAccountByUserId, this,
        [this](bool, const QString &, const QJsonObject &data) {
            qDebug() << "///signalAccountByUserId" << data.value(QLatin1String("name"));
            // An answer without a name gives an empty string and clears the field. A loaded name
            // enables the submit button through textChanged before the user edits anything.
            m_leSearch->setText(data.value(QLatin1String("name")).toString()); // cut to kMaxNameLength
        });
}

void ZuModifiedName::submit()
{
    const QString name = m_leSearch->text();
    // The text is checked again at the click, so an empty name is never sent whatever state the
    // button was in.
    m_pbSubmit->setEnabled(!name.isEmpty());
    if (name.isEmpty())
        return;
    const QByteArray body
        = ZuPersonal::compact({ { QStringLiteral("userId"), qApp->property(ZuAppProperty::kUuid).toString() },
            { QStringLiteral("name"), name } });
    qDebug() << "//////json" << ZuLogRedact::json(body);
    ZuPersonalHttpSession::getInstance()->modAccount(body, ZuPersonal::tokenHeader());
    ZuPersonal::waitOnce(m_modAnswer, &ZuPersonalHttpSession::signalModAccount, this,
        [this](bool status, const QString &msg, const QJsonObject &data) {
            qDebug() << "///signalModAccount" << data;
            // The status is not tested here, whatever the signal's name suggests; a receiver must
            // read it before it treats the name as changed.
            emit signalModNameSuccess(status, msg, m_leSearch->text());
        });
}

// The three empty handlers keep mouse events on the dialog's bare areas from reaching QDialog.
void ZuModifiedName::mousePressEvent(QMouseEvent *) { }

void ZuModifiedName::mouseReleaseEvent(QMouseEvent *) { }

void ZuModifiedName::mouseMoveEvent(QMouseEvent *) { }
