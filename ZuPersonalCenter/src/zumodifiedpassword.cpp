/*
 * Builds the password change dialog and carries one change from the typed fields to the platform's
 * answer. The constructor lays out the widgets first and connects them second, because the
 * connections need the fields, buttons and hint to exist. Every edit recomputes whether Submit is
 * enabled; a click runs the local checks, sends the JSON body and arms three waits on the shared
 * HTTP session, one for the result and two for specific refusals. The new password is held in
 * m_sentPassword between the request and its result, so that the application-wide property can
 * follow a successful change.
 */
#include "zumodifiedpassword.h"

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
#include <QVBoxLayout>

namespace {

// ZuModifiedPhone1 writes out the same two resource paths, so renaming an image means changing
// both places.
const QString kShowIcon = QStringLiteral(":/ZuPersonalCenter/res/img/InputShow.svg");
const QString kHideIcon = QStringLiteral(":/ZuPersonalCenter/res/img/InputHiden.svg");

} // namespace

ZuModifiedPassword::ZuModifiedPassword(QWidget *parent)
    : QDialog(parent)
{
    ZuUIHelper::keepCentredOn(this);
    initUI();
    initConnect();
}

// The shadow is deleted by hand, before the base destructor deletes the child widgets.
ZuModifiedPassword::~ZuModifiedPassword() { delete m_shadow; }

// Needs m_widgetContainer as the parent, so it can only run after buildDialog has filled that
// member. Both icons are set before updateIcon is called.
ZuCourseLineEditPassword *ZuModifiedPassword::passwordField(const QString &placeholder)
{
    auto *field = new ZuCourseLineEditPassword(m_widgetContainer);
    field->setShowIcon(kShowIcon);
    field->setHideIcon(kHideIcon);
    field->setEditSize(280, 31);
    field->setPlaceholderText(placeholder);
    field->updateIcon();
    return field;
}

void ZuModifiedPassword::initUI()
{
    // This call comes first because everything below hangs on what it returns: the container is
    // the parent of the fields and labels, and the column receives the rows from top to bottom.
    const ZuPersonal::DialogFrame frame = ZuPersonal::buildDialog(
        this, QT_TR_NOOP("ZuModifiedPassword"), "ZuModifiedPassword", Qt::WindowStaysOnTopHint);
    m_shadow = frame.panel.shadow;
    m_widgetContainer = frame.panel.container;
    QVBoxLayout *column = frame.panel.column;
    m_pbClose = frame.title.close;
    column->addStretch(1);

    // One entry per password row, in display order. The last two members are addresses of the
    // dialog's own pointers, so the loop can fill m_oldPassword, m_labPrompt1 and the others.
    // QT_TR_NOOP only marks the strings for extraction; the translation happens when the text is
    // applied.
    const struct
    {
        const char *caption;
        const char *text;
        const char *placeholder;
        const char *prompt;
        ZuCourseLineEditPassword **field;
        QLabel **tip;
    } rows[] = {
        { "labSrcPwdTitle", QT_TR_NOOP("Old Password:"), QT_TR_NOOP("Please enter password"), "labPrompt1",
            &m_oldPassword, &m_labPrompt1 },
        { "labNewPwd", QT_TR_NOOP("New Password:"), QT_TR_NOOP("Please enter new password"), "labPrompt2",
            &m_newPassword, &m_labPrompt2 },
        { "labNewPwdRepeat", QT_TR_NOOP("Confirm Password:"), QT_TR_NOOP("Please enter new password again"),
            "labPrompt3", &m_confirmPassword, &m_labPrompt3 },
    };
    for (const auto &row : rows) {
        QHBoxLayout *line = ZuPersonal::addRow(column, QMargins(20, 12, 20, 0));
        line->addWidget(ZuPersonal::caption(
            QLatin1String(row.caption), { "ZuModifiedPassword", row.text }, QSize(120, 18), m_widgetContainer));
        line->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        // The field starts with an empty placeholder, since the binding below supplies the
        // translated one.
        ZuCourseLineEditPassword *field = *row.field = passwordField(QString());
        // The lambda outlives this function while the rows table does not, so it copies the field
        // pointer and the placeholder pointer. The latter points at a string literal, which stays
        // valid for the whole run.
        ZuRetranslate::bind(
            field, [field, placeholder = row.placeholder] { field->setPlaceholderText(tr(placeholder)); });
        line->addWidget(*row.field);
        line->addStretch();
        *row.tip = ZuPersonal::addPromptRow(column, QLatin1String(row.prompt), m_widgetContainer);
    }
    column->addStretch(1);

    const ZuPersonal::ButtonRow buttons = ZuPersonal::addButtonRow(column, { "ZuModifiedPassword", "Cancel" },
        { "ZuModifiedPassword", "Submit" }, ZuPersonal::ButtonStyle::Outline, m_widgetContainer);
    m_pbCancel = buttons.cancel;
    m_pbSubmit = buttons.submit;
    column->addStretch(1);

    // The hint bubble: a child of the dialog, over the old-password row when shown.
    m_hint = new QWidget(this);
    m_hint->setObjectName(QStringLiteral("widgetPrompt"));
    // The outer widget stays transparent so that only the rounded bubble inside it is seen,
    // without square corners behind it.
    m_hint->setAttribute(Qt::WA_TranslucentBackground);
    m_hint->setMinimumSize(280, 70);
    auto *hintLayout = new QHBoxLayout(m_hint);
    hintLayout->setContentsMargins(0, 0, 0, 0);
    hintLayout->setSpacing(0);
    auto *bubble = new QWidget(m_hint);
    bubble->setObjectName(QStringLiteral("widgetPrompContainer"));
    bubble->setFixedSize(280, 70);
    // Makes Qt paint the style sheet's background and rounded corners on this plain widget.
    bubble->setAttribute(Qt::WA_StyledBackground);
    bubble->setStyleSheet(
        QStringLiteral("QWidget#widgetPrompContainer{background: rgba(0,0,0,200);border-radius: 7px;}"));
    hintLayout->addWidget(bubble);
    auto *bubbleLayout = new QVBoxLayout(bubble);
    bubbleLayout->setContentsMargins(10, 10, 10, 10);
    bubbleLayout->setSpacing(0);
    auto *hintText = ZuRetranslate::text(
        new QLabel(bubble), "ZuModifiedPassword", "6-16,Support letters, numbers, and underscores.");
    hintText->setObjectName(QStringLiteral("labPromptText"));
    hintText->setWordWrap(true);
    hintText->setStyleSheet(QStringLiteral("QLabel#labPromptText{font-size: 14px;font-family:\"Microsoft "
                                           "YaHei\";color: #FFFFFF;background: transparent;}"));
    bubbleLayout->addWidget(hintText);
    // Without an explicit hide, Qt would show this child together with the dialog.
    m_hint->hide();
}

void ZuModifiedPassword::initConnect()
{
    connect(m_pbClose, &QPushButton::clicked, this, &QWidget::close);
    connect(m_pbCancel, &QPushButton::clicked, this, &QWidget::close);
    for (ZuCourseLineEditPassword *field : { m_oldPassword, m_newPassword, m_confirmPassword }) {
        // The field is captured by value because the loop variable is gone when the signal fires.
        // The show/hide icon appears only while there is text to reveal.
        connect(field, &QLineEdit::textChanged, this, [this, field](const QString &text) {
            field->setIconVisible(!text.isEmpty());
            applySubmitRule();
        });
    }
    // The hint belongs to the new password alone: a click in that field shows it and losing the
    // focus hides it.
    connect(m_newPassword, &ZuCourseLineEditPassword::signalClicked, this, &ZuModifiedPassword::showHint);
    connect(m_newPassword, &ZuCourseLineEditPassword::signalFocusOut, m_hint, &QWidget::hide);
    connect(m_pbSubmit, &QPushButton::clicked, this, &ZuModifiedPassword::submit);
}

// Only tests that the three fields are filled. Matching and blanks are left to submit, which can
// explain a refusal with a tip.
void ZuModifiedPassword::applySubmitRule()
{
    m_pbSubmit->setEnabled(
        !m_oldPassword->text().isEmpty() && !m_newPassword->text().isEmpty() && !m_confirmPassword->text().isEmpty());
}

void ZuModifiedPassword::showHint()
{
    // Read at each click, when the layout has already placed the field. A field at (150, 60) puts
    // the bubble at (160, 55).
    const QPoint at = m_oldPassword->pos(); // inside the panel
    m_hint->show();
    m_hint->move(at.x() + 10, at.y() - 5);
    // Puts the bubble above its sibling widgets, which would otherwise be able to cover it.
    m_hint->raise();
}

void ZuModifiedPassword::showTip(QLabel *tip, const ZuPersonal::Text &text)
{
    ZuPersonal::setTip(tip, text);
    tip->show();
}

// The checks run in a fixed order and the first failure ends the attempt, so at most one tip is
// shown and nothing is sent. For example, " abc123" typed twice passes the comparison but differs
// from its trimmed form "abc123", so the tip appears under the new password.
void ZuModifiedPassword::submit()
{
    // Tips from the previous attempt are cleared first, otherwise an old refusal would stay beside
    // a new one.
    for (QLabel *tip : { m_labPrompt1, m_labPrompt2, m_labPrompt3 })
        tip->hide();
    const QString newPassword = m_newPassword->text();
    if (m_oldPassword->text().isEmpty())
        return showTip(m_labPrompt1, { "ZuModifiedPassword", "Please enter old password" });
    if (newPassword.isEmpty())
        return showTip(m_labPrompt2, { "ZuModifiedPassword", "Please enter new password" });
    if (m_confirmPassword->text().isEmpty())
        return showTip(m_labPrompt3, { "ZuModifiedPassword", "Please enter new password again" });
    if (newPassword != m_confirmPassword->text())
        return showTip(m_labPrompt3, { "ZuModifiedPassword", "The two password entries are inconsistent" });
    // The platform would store the trimmed text, which is not what the user typed twice.
    if (newPassword.trimmed() != newPassword)
        return showTip(m_labPrompt2, { "ZuModifiedPassword", "The password is invalid" });

    const QJsonObject body { { QStringLiteral("newPassword"), newPassword },
        { QStringLiteral("oldPassword"), m_oldPassword->text().trimmed() },
        { QStringLiteral("uuid"), qApp->property(ZuAppProperty::kUuid).toString() } };
    const QByteArray json = ZuPersonal::compact(body);
    qDebug() << "///json" << ZuLogRedact::json(json);
    // Kept apart from the field, which the user can edit before the answer arrives; onResult must
    // store what was sent.
    m_sentPassword = newPassword;
    ZuPersonalHttpSession *session = ZuPersonalHttpSession::getInstance();
    session->modPassword(json, ZuPersonal::tokenHeader());
    ZuPersonal::waitOnce(m_resultAnswer, &ZuPersonalHttpSession::signalModPassword, this,
        [this](bool status, const QString &msg, const QJsonObject &data) { onResult(status, msg, data); });
    // The arguments are ignored because the signal itself tells the reason. This refusal concerns
    // the new password, the next one the old password, hence the different tips.
    ZuPersonal::waitOnce(m_formatAnswer, &ZuPersonalHttpSession::signalModPasswordErrorFormat, this,
        [this](bool, const QString &, const QJsonObject &) {
            showTip(m_labPrompt2, { "ZuModifiedPassword", "The password is invalid" });
        });
    ZuPersonal::waitOnce(m_wrongAnswer, &ZuPersonalHttpSession::signalModPasswordErrorPwd, this,
        [this](bool, const QString &, const QJsonObject &) {
            showTip(m_labPrompt1, { "ZuModifiedPassword", "Password error" });
        });
}

// A failed status leaves the "zu-pwd" property as it was, and the dialog stays open for another
// try.
void ZuModifiedPassword::onResult(bool status, const QString &msg, const QJsonObject &data)
{
    qDebug() << "///signalModPassword" << status << data;
    if (!status) {
        m_labPrompt1->setText(msg); // the server's words, as they came
        m_labPrompt1->show();
        return;
    }
    // The phone change compares the login password with "zu-pwd": it must follow the change.
    qApp->setProperty(ZuAppProperty::kZuPwd, m_sentPassword);
    // The copy has done its work once the property holds the password, so it is dropped before the
    // opener is told.
    m_sentPassword.clear();
    emit signalModPasswordSuccess();
}

// The three empty handlers leave the mouse event accepted, whereas QWidget's own versions ignore
// it, so it goes no further than this dialog.
void ZuModifiedPassword::mousePressEvent(QMouseEvent *) { }

void ZuModifiedPassword::mouseReleaseEvent(QMouseEvent *) { }

void ZuModifiedPassword::mouseMoveEvent(QMouseEvent *) { }
