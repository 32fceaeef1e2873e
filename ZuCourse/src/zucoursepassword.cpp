/*
 * Asks for a course's four-character password and has the server check it. A submit first tests
 * the length locally, then sends the text with the deliverId of the stored course, so
 * setCourseListStruct has to be called before it. Success is reported by signalMessage, while a
 * wrong length or a refusal shows an error line under the input. The dialog does not close itself:
 * close, cancel and success are only signalled, and the owner decides what follows.
 */
#include "zucoursepassword.h"

#include "zuappproperties.h"
#include "zucoursehttpsession.h"
#include "zucourselineedit.h"
#include "zucourserequest.h"
#include "zuretranslate.h"
#include "zuuihelper.h"

#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

QHBoxLayout *row(int top)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, top, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QString labelStyle(int px, const char *colour)
{
    return QStringLiteral("QLabel{font-size:%1px;font-family:\"Microsoft YaHei\";font-weight:400;color:%2;}")
        .arg(px)
        .arg(QLatin1String(colour));
}

} // namespace

ZuCoursePassword::ZuCoursePassword(QWidget *parent)
    : QDialog(parent)
{
    ZuUIHelper::keepCentredOn(this);
    initUI();
    connect(m_pbClose, &QPushButton::clicked, this, &ZuCoursePassword::signalClose);
    connect(m_pbCancel, &QPushButton::clicked, this, &ZuCoursePassword::signalCancel);
    connect(m_pbSubmit, &QPushButton::clicked, this, &ZuCoursePassword::validCoursePasswrod);
}

ZuCoursePassword::~ZuCoursePassword() = default;

void ZuCoursePassword::initUI()
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The container is 380 by 240, which leaves 20 px in each direction, room for the shadow's
    // blur of 10 on both sides. The translucent background keeps that border see-through.
    setFixedSize(400, 260);
    ZuRetranslate::bind(this, [this] { setWindowTitle(tr("ZuCoursePassword")); });
    setObjectName(QStringLiteral("ZuCoursePassword"));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 0);
    shadow->setColor(Qt::gray);
    shadow->setBlurRadius(10);
    setGraphicsEffect(shadow);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_widgetContainer = new QWidget(this);
    m_widgetContainer->setObjectName(QStringLiteral("widgetContainer"));
    m_widgetContainer->setFixedSize(380, 240);
    m_widgetContainer->setAutoFillBackground(true);
    m_widgetContainer->setAttribute(Qt::WA_StyledBackground);
    m_widgetContainer->setStyleSheet(QStringLiteral("QWidget#widgetContainer{background:#0D1E3B;border-radius:6px;}"));
    outer->addWidget(m_widgetContainer);

    auto *column = new QVBoxLayout(m_widgetContainer);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(0);

    QHBoxLayout *closeRow = row(16);
    // Replaces the margins set by row() to add 10 px below the button.
    closeRow->setContentsMargins(0, 16, 0, 10);
    m_pbClose = new QPushButton(m_widgetContainer);
    m_pbClose->setObjectName(QStringLiteral("pbClose"));
    m_pbClose->setFixedSize(20, 20);
    m_pbClose->setStyleSheet(
        QStringLiteral("QPushButton{image:url(:/ZuCourse/res/img/Close4.svg);border:none;background:transparent;}"));
    closeRow->addStretch();
    closeRow->addWidget(m_pbClose);
    closeRow->addSpacerItem(new QSpacerItem(20, 12, QSizePolicy::Fixed, QSizePolicy::Minimum));
    column->addLayout(closeRow);

    QHBoxLayout *inputRow = row(20);
    m_labCourseTitle = ZuRetranslate::text(new QLabel(m_widgetContainer), "ZuCoursePassword", "CoursePassword");
    m_labCourseTitle->setObjectName(QStringLiteral("labCourseTitle"));
    m_labCourseTitle->setFixedSize(100, 17);
    m_labCourseTitle->setStyleSheet(labelStyle(16, "#FFFFFF"));
    m_password = new ZuCourseLineEdit(m_widgetContainer);
    m_password->setFixedSize(200, 33);
    ZuRetranslate::bind(
        m_password, [this] { m_password->setPlaceholderText(tr("Please enter your course password")); });
    m_password->setPasswordMode();
    // The limit stops longer input and the validator admits only letters and digits. Neither
    // rejects a text that is too short, so the submit tests the length again.
    m_password->setMaxLength(4);
    m_password->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9a-zA-Z]+$")), m_password));
    inputRow->addSpacerItem(new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    inputRow->addWidget(m_labCourseTitle);
    inputRow->addSpacerItem(new QSpacerItem(8, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    inputRow->addWidget(m_password);
    inputRow->addStretch();
    column->addLayout(inputRow);

    m_widgetCoursePasswd = new QWidget(m_widgetContainer);
    m_widgetCoursePasswd->setObjectName(QStringLiteral("widgetCoursePasswd"));
    m_widgetCoursePasswd->setFixedSize(width(), 30);
    QHBoxLayout *errorRow = row(10);
    m_widgetCoursePasswd->setLayout(errorRow);
    m_labPasswrod = new QLabel(m_widgetCoursePasswd);
    // Translates from the stored source text, so an error on display follows a change of language.
    ZuRetranslate::bind(m_labPasswrod, [this] { m_labPasswrod->setText(tr(m_errorSource)); });
    m_labPasswrod->setObjectName(QStringLiteral("labPasswrod"));
    m_labPasswrod->setFixedSize(201, 20);
    m_labPasswrod->setStyleSheet(labelStyle(12, "#DE6F6F"));
    // The input starts 16 + 100 + 8 = 124 px into its row, so 120 px here puts the message roughly
    // beneath it.
    errorRow->addSpacerItem(new QSpacerItem(120, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    errorRow->addWidget(m_labPasswrod);
    errorRow->addStretch();
    // While hidden it takes no room in the column; the buttons move down when an error appears.
    m_widgetCoursePasswd->hide();
    column->addWidget(m_widgetCoursePasswd);

    QHBoxLayout *buttonRow = row(12);
    m_pbCancel = ZuRetranslate::text(new QPushButton(m_widgetContainer), "ZuCoursePassword", "Course Cancel");
    m_pbCancel->setObjectName(QStringLiteral("pbCancel"));
    m_pbCancel->setFixedSize(110, 30);
    m_pbCancel->setStyleSheet(
        QStringLiteral("QPushButton{font-size:12px;font-family:\"Microsoft YaHei\";font-weight:400;color:#2C7DFB;"
                       "border:1px solid #2C7DFB;border-radius:4px;background:transparent;}"));
    m_pbSubmit = ZuRetranslate::text(new QPushButton(m_widgetContainer), "ZuCoursePassword", "Course Submit");
    m_pbSubmit->setObjectName(QStringLiteral("pbSubmit"));
    m_pbSubmit->setFixedSize(110, 30);
    m_pbSubmit->setStyleSheet(
        QStringLiteral("QPushButton{font-size:12px;font-family:\"Microsoft YaHei\";font-weight:400;color:#FFFFFF;"
                       "border:none;border-radius:4px;background:#2C7DFB;}"));
    buttonRow->addStretch();
    buttonRow->addWidget(m_pbCancel);
    buttonRow->addSpacing(13);
    buttonRow->addWidget(m_pbSubmit);
    buttonRow->addStretch();
    column->addLayout(buttonRow);
    column->addSpacerItem(new QSpacerItem(20, 30, QSizePolicy::Minimum, QSizePolicy::Fixed));
}

// Only stores the course for the next submit; input and error line stay as they are.
void ZuCoursePassword::setCourseListStruct(const CourseListStruct &item) { m_item = item; }

// Empties the input alone. An error line on display remains until a check succeeds.
void ZuCoursePassword::clearPassword() { m_password->clear(); }

// Keeps the pointer and not a copy, because the text is translated again later. The source must
// therefore outlive the dialog, as the string literals passed here do.
void ZuCoursePassword::showError(const char *source)
{
    m_errorSource = source;
    m_labPasswrod->setText(tr(source));
    m_widgetCoursePasswd->show();
}

void ZuCoursePassword::validCoursePasswrod()
{
    // One press, one answer: a second press while the check runs would only ask the same again.
    if (m_pending)
        return;
    // Taken once, so the text whose length is tested is the text that is sent, whatever is typed
    // meanwhile.
    m_enteredPassword = m_password->text();
    // Three characters, or none, give the error without a request. The source texts here and below
    // are lookup keys for the translation, so their spelling must match it exactly.
    if (m_enteredPassword.length() != 4) {
        showError(QT_TR_NOOP("PassWord Error"));
        return;
    }
    const QJsonObject body { { QStringLiteral("deliverId"), m_item.deliverId },
        { QStringLiteral("password"), m_enteredPassword } };
    // The token is read at each submit, so a renewed one is used without reopening the dialog.
    const ZuCourseHttpSession::Headers headers { { QStringLiteral("access_token"),
        qApp->property(ZuAppProperty::kToken).toString() } };
    m_pending = ZuCourseHttpSession::getInstance()->validCoursePasswrod(
        QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
    connect(m_pending, &ZuCourseRequest::finished, this, [this](ZuCourseRequest::Outcome outcome) {
        // Cleared first and for every outcome. Otherwise the test at the top would block all later
        // presses, including one made by a slot that reacts to signalMessage.
        m_pending = nullptr;
        if (outcome == ZuCourseRequest::Outcome::Succeeded) {
            // Removes the error of an earlier attempt.
            m_widgetCoursePasswd->hide();
            emit signalMessage(true, QString());
        } else if (outcome == ZuCourseRequest::Outcome::Failed) {
            // The input is left as typed, so the user can correct it and submit again.
            showError(QT_TR_NOOP("Passwrod Error"));
        } // a network error or a 403: the session tells the pages; the dialog stays as it was
    });
}

// QDialog would answer Escape by rejecting and hiding the dialog without signalClose or
// signalCancel, and the owner waiting for those would not hear of it. Other keys keep their usual
// handling.
void ZuCoursePassword::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

// The dialog itself draws nothing; the visible panel is the container, a child that paints its own
// background.
void ZuCoursePassword::paintEvent(QPaintEvent *) { }
