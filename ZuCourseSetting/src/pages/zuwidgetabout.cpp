/*
 * Runs a settings page with two jobs: a feedback form, hidden when built, and a version row with
 * an update button. Typing drives onMessageChanged(), which decides whether onSubmit() may post;
 * the answer comes back through the shared http session over two connections made for that submit.
 * The update button follows hasUpdate, set from outside: false shows a popup, true creates or
 * reuses the update dialog and asks its engine. onUpdateInfo() then discards, shows or keeps that
 * dialog, and updateDialog is null while none is held.
 */
#include "zuwidgetabout.h"

#include "loginsession.h"
#include "updatemain.h"
#include "updateprogramdialog.h"
#include "zuappproperties.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"
#include "zupagerows.h"
#include "zuretranslate.h"
#include "zusettinghttpsession.h"
#include "zutextbutton.h"
#include "zuuihelper.h"
#include "zuwidgetrecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace ZuPageRows;

namespace {
// Both limits count QString units, not words, and include spaces and line breaks. The counter
// texts below spell out 120 themselves, so a new maximum has to be changed there too.
constexpr int kMinFeedback = 5;
constexpr int kMaxFeedback = 120;
constexpr int kTooltipMs = 3000;

const QString kRadioStyle = QStringLiteral(
    "QRadioButton{font-size:12px;font-family:\"Microsoft YaHei\";color:#FFFFFF;}"
    "QRadioButton::indicator{width:12px;height:12px;}"
    "QRadioButton::indicator:checked,QRadioButton::indicator:pressed"
    "{image:url(:/ZuCourseSetting/res/img/radioChecked.svg);}"
    "QRadioButton::indicator:unchecked{image:url(:/ZuCourseSetting/res/img/radioUnCheck.svg);}");

ZuTextButton *textButton(QWidget *parent, const char *name, const QString &text, const QSize &size)
{
    auto *button = new ZuTextButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(size);
    button->setText(text);
    button->updateStyle();
    return button;
}
} // namespace

ZuWidgetAbout::ZuWidgetAbout(QWidget *parent)
    : QWidget(parent)
{
    // Must come first: initConnect() connects to the buttons, editor and label created here.
    initUI();
    initConnect();
}

// onUpdateInfo() clears updateDialog before handing a dialog to deleteLater(), so the same dialog
// is not deleted twice; with none held, deleting null does nothing.
ZuWidgetAbout::~ZuWidgetAbout()
{
    // A kept update dialog has no parent: it goes with the page.
    delete updateDialog;
}

void ZuWidgetAbout::initUI()
{
    setObjectName(QStringLiteral("ZuWidgetAbout"));
    setStyleSheet(QStringLiteral("QWidget#ZuWidgetAbout{background:transparent;border:0px;}"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The feedback form, built and hidden.
    auto *title = ZuRetranslate::text(
        label(this, "labTitle", QString(), 0, 18), "ZuWidgetAbout", QT_TRANSLATE_NOOP("ZuWidgetAbout", "feedback"));
    row(column, 0, 0, 0)->addWidget(title);
    cbType1 = ZuRetranslate::text(
        new QRadioButton(this), "ZuWidgetAbout", QT_TRANSLATE_NOOP("ZuWidgetAbout", "The functional requirements"));
    cbType1->setObjectName(QStringLiteral("cbType1"));
    cbType1->setFixedSize(120, 18);
    cbType1->setStyleSheet(kRadioStyle);
    // One type is chosen from the start, so onSubmit() finds a checked button even if the user
    // never touches the choice.
    cbType1->setChecked(true);
    cbType2
        = ZuRetranslate::text(new QRadioButton(this), "ZuWidgetAbout", QT_TRANSLATE_NOOP("ZuWidgetAbout", "feedback"));
    cbType2->setObjectName(QStringLiteral("cbType2"));
    cbType2->setFixedSize(120, 18);
    cbType2->setStyleSheet(kRadioStyle);
    // The group makes the two buttons exclude each other and is what onSubmit() asks for the
    // chosen one.
    feedbackTypeGroup.addButton(cbType1);
    feedbackTypeGroup.addButton(cbType2);
    QHBoxLayout *types = row(column, 0, 0, 0);
    types->addWidget(cbType1);
    types->addSpacing(26);
    types->addWidget(cbType2);
    types->addStretch();
    pteMessage = new QPlainTextEdit(this);
    pteMessage->setObjectName(QStringLiteral("pteMessage"));
    pteMessage->setFixedHeight(115);
    ZuRetranslate::bind(pteMessage,
        [this] { pteMessage->setPlaceholderText(tr("Please describe your problem in detail (at least 5 words)")); });
    pteMessage->setStyleSheet(QStringLiteral("QPlainTextEdit#pteMessage{background:#3E456B;border-radius:3px;"
                                             "font-size:11px;font-family:\"Microsoft YaHei\";color:#FFFFFF;}"));
    row(column, 0, 0, 0)->addWidget(pteMessage);
    labWordTotal = label(this, "labWordTotal", QStringLiteral("(0/120)"), 51, 17);
    labWordTotal->setStyleSheet(QStringLiteral("QLabel#labWordTotal{font-size:11px;color:#FFFFFF;}"));
    labWordTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The counter is in no layout; its place is worked out once, from the page width at this
    // moment.
    labWordTotal->move(width() - 122, 173);
    auto *contact = ZuRetranslate::text(
        label(this, "labContact", QString(), 0, 18), "ZuWidgetAbout", QT_TRANSLATE_NOOP("ZuWidgetAbout", "contact"));
    row(column, 0, 0, 0)->addWidget(contact);
    leContact = new QLineEdit(this);
    leContact->setObjectName(QStringLiteral("leContact"));
    leContact->setFixedSize(271, 30);
    ZuRetranslate::bind(leContact, [this] {
        leContact->setPlaceholderText(tr("Please leave your contact information so that we can contact you"));
    });
    leContact->setStyleSheet(QStringLiteral(
        "QLineEdit#leContact{font-size:12px;background:#3E456B;border-radius:3px;color:#FFFFFF;}"));
    pbSubmit = ZuRetranslate::text(textButton(this, "pbSubmit", QString(), QSize(79, 30)), "ZuWidgetAbout",
        QT_TRANSLATE_NOOP("ZuWidgetAbout", "submit"));
    // Matches the empty editor, which is below the minimum; onMessageChanged() enables the button
    // later.
    pbSubmit->setEnabled(false);
    QHBoxLayout *contactRow = row(column, 0, 0, 0);
    contactRow->addWidget(leContact);
    contactRow->addSpacing(7);
    contactRow->addWidget(pbSubmit);
    contactRow->addStretch();
    auto *line = separator(this, "labLine");
    column->addWidget(line);
    // Every visible part of the form has to be listed here, or it would stay on screen while the
    // rest is hidden. The form's rows have no margins, so once hidden they leave no gap above the
    // update row.
    feedbackRows = { title, cbType1, cbType2, pteMessage, labWordTotal, contact, leContact, pbSubmit, line };
    for (QWidget *widget : qAsConst(feedbackRows))
        widget->hide();

    // Update and version rows.
    QHBoxLayout *updateRow = row(column, 13, 20);
    updateRow->addWidget(ZuRetranslate::text(label(this, "labUpdate", QString(), 80, 18), "ZuWidgetAbout",
        QT_TRANSLATE_NOOP("ZuWidgetAbout", "Version update")));
    updateRow->addSpacing(13);
    pbUpdate = ZuRetranslate::text(textButton(this, "pbUpdate", QString(), QSize(80, 30)), "ZuWidgetAbout",
        QT_TRANSLATE_NOOP("ZuWidgetAbout", "Update"));
    updateRow->addWidget(pbUpdate);
    updateRow->addStretch();
    QHBoxLayout *versionRow = row(column, 13, 20);
    // At least the given width; the Chinese caption needs a little more.
    labVersionTitle = label(this, "labVersion", QString(), 0, 18);
    labVersionTitle->setMinimumWidth(125);
    // Just a placeholder: initConnect() puts in the real version and build time before the
    // constructor returns.
    labVersionText = label(this, "labVersion", QStringLiteral("1.0.0 2020/12/24 20:00:00"), 200, 18);
    versionRow->addWidget(labVersionTitle);
    versionRow->addWidget(labVersionText);
    versionRow->addStretch();
    column->addStretch();

    ZuMainController *controller = ZuMainController::getInstance();
    appId = controller->getAppId();
    qDebug() << "ZuWidgetAbout appId" << appId;
    const QStringList version = controller->getCurrentVersionInfo();
    // With any other number of parts the three members keep the values they had, and
    // updateProgram() sends those.
    if (version.size() == 3) {
        versionMajor = version.at(0);
        versionMinor = version.at(1);
        versionPatch = version.at(2);
    }
}

void ZuWidgetAbout::initConnect()
{
    connect(pbUpdate, &QPushButton::clicked, this, &ZuWidgetAbout::onUpdateClicked);
    connect(pbSubmit, &QPushButton::clicked, this, &ZuWidgetAbout::onSubmit);
    connect(pteMessage, &QPlainTextEdit::textChanged, this, &ZuWidgetAbout::onMessageChanged);
    // The dialog comes and goes, so the page listens in its place and forwards the change only
    // while one is held.
    connect(LoginSession::getInstance(), &LoginSession::networkChanged, this, [this](bool connected) {
        if (updateDialog)
            updateDialog->onNetworkChanged(connected);
    });
    ZuRetranslate::text(
        labVersionTitle, "ZuWidgetAbout", QT_TRANSLATE_NOOP("ZuWidgetAbout", "ZuRemote Current Release:"));
    // The build time is the program executable's own.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // In the format, MM is the month and mm the minutes. The version parts are joined with dots,
    // so "1", "2", "9" shows as 1.2.9.
    labVersionText->setText(QStringLiteral("%1 %2").arg(
        ZuMainController::getInstance()->getCurrentVersionInfo().join(QLatin1Char('.')),
        program.lastModified().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"))));
}

// Takes effect at the next click on the update button; nothing on the page is redrawn here.
void ZuWidgetAbout::setHasUpdate(bool value) { hasUpdate = value; }

void ZuWidgetAbout::onUpdateClicked()
{
    if (!hasUpdate) {
        auto *popup = new ZuMessagePopup(nullptr, tr("The Latest Version"));
        ZuUIHelper::keepCentredOn(popup, this);
        popup->autoClose();
        return;
    }
    updateProgram();
}

// Starts the check and returns; the answer arrives in onUpdateInfo(), and no dialog is visible
// until then.
void ZuWidgetAbout::updateProgram()
{
    // An update program staged in the user's data folder is neither run elevated nor moved into the
    // program folder; it stays where it is and the check goes on.
    const QString staged = UpdateMain::defaultUpdateFolder() + QStringLiteral("/update");
    if (QFileInfo::exists(staged))
        qWarning() << "staged update program left where it is:" << staged;
    // A dialog is still held here if the last check ended in neither of the two branches that
    // release it, or has not answered yet.
    if (!updateDialog)
        updateDialog = new UpdateProgramDialog;
    UpdateMain *engine = updateDialog->updateMain();
    // One handler per dialog: a kept dialog reused by the next click answers once.
    if (m_updateAnswer)
        disconnect(m_updateAnswer);
    // Connected before the check starts, so no answer can get ahead of the handler.
    m_updateAnswer = connect(engine, &UpdateMain::updateInfo, this, &ZuWidgetAbout::onUpdateInfo);
    engine->checkNewUpdate(versionMajor, versionMinor, versionPatch, appId);
    // Cuts the dialog's own slot off from this signal, which leaves the decision to show the
    // dialog with this page. The slot and signal are named as text, so the compiler will not
    // notice if either is renamed.
    disconnect(engine, SIGNAL(updateInfo(int, QString)), updateDialog, SLOT(onUpdateInfo(int, QString)));
}

// Three outcomes: size 0 drops the dialog without a message, state 1 or 2 shows it, and any other
// state emits vsersionLatest and keeps both dialog and connection for the next check.
void ZuWidgetAbout::onUpdateInfo(int totalSize, const QString &)
{
    // A local copy, because the member is cleared below while the dialog itself is still needed.
    UpdateProgramDialog *dialog = updateDialog;
    if (!dialog)
        return;
    if (totalSize == 0) {
        disconnect(m_updateAnswer);
        updateDialog = nullptr;
        // This runs inside a signal of the dialog's engine, so deletion has to wait until control
        // is back in the event loop.
        dialog->deleteLater();
        return;
    }
    const QVariantMap info = dialog->updateMain()->getUpdateInfo();
    const int state = info.value(QStringLiteral("state")).toInt();
    qDebug() << "ZuWidgetAbout update state" << state << info;
    if (state == 1 || state == 2) {
        // Disconnected before exec(): the modal dialog runs its own event loop, and a further
        // updateInfo during it would enter this handler again.
        disconnect(m_updateAnswer);
        dialog->setForceUpdate(false);
        dialog->setUpdateInfo(info);
        ZuUIHelper::keepCentredOn(dialog, this); // over the settings window, wherever it was moved
        dialog->exec();
        // The member may have changed while exec() was processing events, so it is cleared only if
        // it still points to this dialog.
        if (updateDialog == dialog)
            updateDialog = nullptr;
        dialog->deleteLater();
        return;
    }
    emit vsersionLatest();
}

// Keeps canSubmit, the button and the counter in step with the text. Four characters disable the
// button and show (4/120), five enable it. With 121 the text is cut to 120 and set again; the
// nested call enables the button and writes (120/120), so the outer call returns without touching
// the counter.
void ZuWidgetAbout::onMessageChanged()
{
    QString text = pteMessage->toPlainText();
    if (text.size() >= kMinFeedback && text.size() <= kMaxFeedback) {
        canSubmit = true;
        pbSubmit->setEnabled(true);
    } else {
        canSubmit = false;
        pbSubmit->setEnabled(false);
        if (text.size() > kMaxFeedback) {
            text.truncate(kMaxFeedback);
            // Changes the text again: this handler runs once more for the cut text.
            pteMessage->setPlainText(text);
            return;
        }
    }
    labWordTotal->setText(QStringLiteral("(%1/120)").arg(pteMessage->toPlainText().size()));
}

void ZuWidgetAbout::onSubmit()
{
    // Repeats the length rule that also controls the button, so no message outside 5 to 120
    // characters is posted whichever way this slot is called.
    if (!canSubmit)
        return;
    // feedbackType is 1 for the first radio button and 2 otherwise. The contact is not checked, so
    // a field left blank goes out as an empty text.
    const QJsonObject body { { QStringLiteral("feedbackInfo"), pteMessage->toPlainText() },
        { QStringLiteral("feedbackSource"), QStringLiteral("PC") },
        { QStringLiteral("feedbackType"), feedbackTypeGroup.checkedButton() == cbType1 ? 1 : 2 },
        { QStringLiteral("feedbackMobile"), leContact->text() },
        { QStringLiteral("schoolId"), schoolId() } };
    qDebug() << "ZuWidgetAbout feedback" << body;
    // Sent in addition to the Authorization header, which post() fills from the same property.
    const QMap<QString, QString> headers { { QStringLiteral("access_token"),
        qApp->property(ZuAppProperty::kToken).toString() } };
    ZuSettingHttpSession *http = ZuSettingHttpSession::getInstance();
    // Removes what an earlier submit left connected; otherwise one answer would run the handlers
    // twice.
    dropFeedbackAnswer();
    http->setFeedbackManageAddFeedback(QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
    // The session is shared with other requests, so the page listens to it from a submit onwards
    // and not permanently. The reply is handled from the event loop, so connecting after the call
    // is early enough.
    m_feedbackError
        = connect(http, &ZuSettingHttpSession::signalNetworkError, this, &ZuWidgetAbout::onFeedbackNetworkError);
    m_feedbackAnswer = connect(
        http, &ZuSettingHttpSession::signalFeedbackManageAddFeedback, this, &ZuWidgetAbout::onFeedbackAnswer);
}

// Also needed before a new submit, since a reply with code 403 arrives as signalDeviceLogout,
// reaches neither handler and leaves both connections in place. Disconnecting an empty or already
// closed connection does no harm.
void ZuWidgetAbout::dropFeedbackAnswer()
{
    disconnect(m_feedbackAnswer);
    disconnect(m_feedbackError);
}

void ZuWidgetAbout::onFeedbackNetworkError()
{
    // Only the error connection is closed, so further network errors show no second tooltip. The
    // signal may stem from another request, and a feedback answer that still arrives is handled.
    disconnect(m_feedbackError);
    ZuHallMainControl::getInstance()->showHallTooltip(
        tr("Network exception, please check the network settings"), this, false, kTooltipMs);
}

void ZuWidgetAbout::onFeedbackAnswer(bool status, const QString &, const QJsonObject &)
{
    dropFeedbackAnswer();
    QString text;
    if (status) {
        // Clearing fires textChanged, so onMessageChanged() disables the button and resets the
        // counter to (0/120). After a failure the fields are left alone, and the user can submit
        // the same text again.
        pteMessage->clear();
        leContact->clear();
        // The Chinese source text is the lookup key and is also what appears when no translation
        // is installed, so editing it breaks the link to existing translations.
        text = QCoreApplication::translate("ZuWidgetAbout", "提交成功");
    } else {
        text = QCoreApplication::translate("ZuWidgetAbout", "提交失败，请重试");
    }
    ZuHallMainControl::getInstance()->showHallTooltip(text, this, false, kTooltipMs);
}
