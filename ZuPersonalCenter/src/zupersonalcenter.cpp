/*
 * Shows the signed-in account in a popup and runs the changes started from it. The constructor
 * builds the widgets, fills in the translated captions, connects the signals and requests the
 * account; fillAccount later writes the answer into the labels. Name, role, user id and picture
 * paths are shared through application properties, so a change has to update both the label and
 * the property. The edit methods close the popup, run a modal dialog over the hall's main window
 * and take the result from its signals. Logging out and being logged out by another device both
 * end in restartOnce.
 */
#include "zupersonalcenter.h"

#include "usersession.h"
#include "zuaccountrequest.h"
#include "zuappproperties.h"
#include "zubindingemail.h"
#include "zubordershadow.h"
#include "zuhallmaincontrol.h"
#include "zuheadbuttons.h"
#include "zuheadimage.h"
#include "zuimageclip.h"
#include "zupanel.h"
#include "zumessagedialog.h"
#include "zumodifiedname.h"
#include "zumodifiedpassword.h"
#include "zumodifiedphone.h"
#include "zupersonalhttpsession.h"
#include "zurestart.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char kDefaultHead[] = ":/ZuPersonalCenter/res/img/HeaderDefault.svg";
const QString kFont = QStringLiteral("font-family:\"Microsoft YaHei\";");

// A property that was never set reads as an empty string, and toInt() on that gives 0.
QString appText(const char *name) { return qApp->property(name).toString(); }

QLabel *rowLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText); // the account's own name, school, mail and phone
    label->setStyleSheet(QStringLiteral("QLabel#%1{font-size: 16px;font-weight: 400;color: #FFFFFF;%2}")
                             .arg(name, kFont));
    return label;
}

QPushButton *editButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(16, 16);
    button->setStyleSheet(
        QStringLiteral("QPushButton#%1{image:url(:/ZuPersonalCenter/res/img/Edit.svg);border: 0px;}").arg(name));
    return button;
}

} // namespace

ZuPersonalCenter::ZuPersonalCenter(QWidget *parent)
    : QWidget(parent)
{
    // The order is fixed: retranslate writes to labels that initUI creates, and initConnect ends
    // by requesting the account whose answer fills them.
    initUI();
    retranslate();
    initConnect();
}

// buildPage creates the shadow without a parent, so Qt's object tree would not delete it.
ZuPersonalCenter::~ZuPersonalCenter() { delete m_shadow; }

void ZuPersonalCenter::initUI()
{
    // No drop-shadow switch: X11 has no system-wide one; the page paints its own shadow.
    setWindowFlags(windowFlags() | Qt::Popup | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("ZuPersonalCenter"));
    setStyleSheet(QStringLiteral("QWidget#ZuPersonalCenter{border: 0px;}"));
    // With the shadow margin the window itself measures 409 x 369.
    const ZuPersonal::Panel panel = ZuPersonal::buildPanel(this, QSize(389, 349));
    m_shadow = panel.shadow;
    m_container = panel.container;
    QVBoxLayout *column = panel.column;

    auto *first = new QHBoxLayout;
    first->setContentsMargins(34, 34, 34, 0);
    first->setSpacing(0);
    m_head = new ZuPersonal::CLfHeadButton(m_container);
    m_head->setObjectName(QStringLiteral("headImage"));
    m_head->setFixedSize(70, 70);
    m_head->setPixmapSize(70);
    m_head->setIsDrawBorder(true);
    first->addWidget(m_head);
    auto *nameColumn = new QVBoxLayout;
    nameColumn->setContentsMargins(25, 0, 0, 0);
    nameColumn->setSpacing(0);
    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(0);
    m_labName = new QLabel(m_container);
    m_labName->setTextFormat(Qt::PlainText);
    m_labName->setObjectName(QStringLiteral("labName"));
    m_labName->setFixedHeight(30);
    m_labName->setStyleSheet(
        QStringLiteral("QLabel#labName{font-size: 20px;font-weight: 600;color: #FFFFFF;%1}").arg(kFont));
    nameLine->addWidget(m_labName);
    nameLine->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_pbName = editButton(QStringLiteral("pbName"), m_container);
    nameLine->addWidget(m_pbName);
    nameLine->addStretch();
    nameColumn->addLayout(nameLine);
    m_labCollege = rowLabel(QStringLiteral("labCollege"), QString(), m_container);
    m_labCollege->setFixedHeight(30);
    nameColumn->addWidget(m_labCollege);
    first->addLayout(nameColumn);
    column->addLayout(first);

    // Each row carries the addresses of the members that receive its value label and its edit
    // button, so one loop can create all three rows and still fill named members.
    const struct {
        const char *title;
        const char *value;
        const char *button;
        QLabel **label;
        QPushButton **edit;
    } rows[] = {
        { "labPhoneTitle", "labPhone", "pbPhone", &m_labPhone, &m_pbPhone },
        { "labEmailTitle", "labEmail", "pbEmail", &m_labEmail, &m_pbEmail },
        { "labPwdTitle", "labPwd", "pbPwd", &m_labPwd, &m_pbPwd },
    };
    // The title label has no column in the table. The address of the row's value member decides at
    // the end of the loop which title member receives it, so a further row would need a case there
    // too.
    for (const auto &row : rows) {
        auto *line = new QHBoxLayout;
        line->setContentsMargins(34, 10, 34, 0);
        line->setSpacing(0);
        QLabel *title = rowLabel(QLatin1String(row.title), QString(), m_container);
        // The width is only a start value, the same 96 that retranslate uses as its minimum.
        title->setFixedSize(96, 26);
        line->addWidget(title);
        *row.label = rowLabel(QLatin1String(row.value), QString(), m_container);
        (*row.label)->setFixedHeight(30);
        line->addWidget(*row.label);
        line->addStretch();
        *row.edit = editButton(QLatin1String(row.button), m_container);
        line->addWidget(*row.edit);
        column->addLayout(line);
        (row.label == &m_labPwd ? m_labPwdTitle : row.label == &m_labPhone ? m_labPhoneTitle : m_labEmailTitle)
            = title;
    }
    column->addStretch();

    auto *last = new QHBoxLayout;
    last->setContentsMargins(34, 10, 34, 0);
    last->setSpacing(0);
    last->addStretch();
    m_pbSubmit = new QPushButton(m_container);
    m_pbSubmit->setObjectName(QStringLiteral("pbSubmit"));
    m_pbSubmit->setFixedSize(132, 36);
    m_pbSubmit->setStyleSheet(QStringLiteral(
        "QPushButton{background:#0D1E3B;border-radius: 4px;border: 1px solid #2C7DFB;color:#2C7DFB;font-size: 14px;}"
        "QPushButton:pressed{background:#2C7DFB;color:#FFFFFF;}"));
    last->addWidget(m_pbSubmit);
    last->addStretch();
    column->addLayout(last);
    // Together with the stretch above the button this shares the spare height, half above and half
    // below.
    column->addStretch();

    // Gives the page a picture before the account answer arrives; fillAccount calls it again.
    showHeadFromProperty();

    // A child of the window and not of the container, and in no layout. Being created after the
    // container, it lies on top of it.
    m_pbHeader = new ZuHeaderButton(this);
    m_pbHeader->setObjectName(QStringLiteral("pbHeader"));
    m_pbHeader->setOwnerWidget(this);
    m_pbHeader->setFixedSize(20, 20);
    m_pbHeader->setStyleSheet(
        QStringLiteral("QPushButton#pbHeader{image:url(:/ZuPersonalCenter/res/img/HeaderEdit.svg);border: 0px;}"));
    // Window coordinates. The picture starts at 10 (shadow) + 34 (row margin) = 44 and ends at 114
    // in both directions; the button covers 98 to 118 across and 85 to 105 down, so it overlaps
    // the picture's lower right edge. A change of margin or picture size has to be carried over
    // here by hand.
    m_pbHeader->move(98, 85);

    // Hidden widgets take no room in the layouts, but they exist and are connected, so the other
    // methods can use these members without null checks.
    for (QWidget *hidden : std::initializer_list<QWidget *> {
             m_labPwdTitle, m_labPwd, m_pbPwd, m_pbEmail, m_pbPhone, m_pbName, m_pbHeader })
        hidden->hide();
}

void ZuPersonalCenter::initConnect()
{
    // Label and property change together, so code that reads the name from the application sees
    // the same one as the page.
    connect(UserSession::getInstance(), &UserSession::userNameChanged, this, [this](const QString &name) {
        m_labName->setText(name);
        qApp->setProperty(ZuAppProperty::kUserName, name);
    });
    // Slots run in the order they were connected, so the page closes before logout, connected
    // below to the same button, asks its question.
    connect(m_pbSubmit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_pbHeader, &QPushButton::clicked, this, &ZuPersonalCenter::chooseHeadImage);
    connect(m_pbName, &QPushButton::clicked, this, &ZuPersonalCenter::editName);
    connect(m_pbPhone, &QPushButton::clicked, this, &ZuPersonalCenter::editPhone);
    connect(m_pbEmail, &QPushButton::clicked, this, &ZuPersonalCenter::editEmail);
    connect(m_pbPwd, &QPushButton::clicked, this, &ZuPersonalCenter::editPassword);
    connect(m_pbSubmit, &QPushButton::clicked, this, &ZuPersonalCenter::logout);
    connect(ZuPersonalHttpSession::getInstance(), &ZuPersonalHttpSession::signalDeviceLogout, this,
        &ZuPersonalCenter::deviceLogout);
    getAccountByUserId();
}

void ZuPersonalCenter::getAccountByUserId()
{
    // The answer does not come back from this call but as a signal of the shared session, so the
    // labels keep their old text until fillAccount runs.
    ZuPersonalHttpSession::getInstance()->getAccountByUserId(ZuPersonal::userIdBody(), ZuPersonal::tokenHeader());
    ZuPersonal::waitOnce(m_accountAnswer, &ZuPersonalHttpSession::signalAccountByUserId, this,
        [this](bool status, const QString &msg, const QJsonObject &data) { fillAccount(status, msg, data); });
}

void ZuPersonalCenter::fillAccount(bool status, const QString &, const QJsonObject &data)
{
    if (!status) {
        qDebug() << "ZuPersonalCenter: the account answer failed; the page keeps what it shows";
        return;
    }
    // A missing or non-string field reads as an empty string. For the name that blanks the label;
    // for mail and phone it selects the placeholder.
    const QString name = data.value(QLatin1String("name")).toString();
    m_labName->setText(name);
    qApp->setProperty(ZuAppProperty::kUserName, name);
    m_labCollege->setText(data.value(QLatin1String("schoolName")).toString());
    const QString email = data.value(QLatin1String("email")).toString();
    // The placeholder is remembered as shown, so that retranslate can tell it from a real address
    // or number. Until the first successful answer it is empty.
    m_notBound = tr("Not bound");
    m_labEmail->setText(email.isEmpty() ? m_notBound : email);
    const QString mobile = data.value(QLatin1String("mobile")).toString();
    m_labPhone->setText(mobile.isEmpty() ? m_notBound : mobile);
    const QString username = data.value(QLatin1String("username")).toString();
    // For role 2 the username replaces the number or placeholder just written, so this has to
    // follow the mobile's lines.
    if (appText(ZuAppProperty::kZuRole).toInt() == 2) {
        m_labPhone->setText(username);
        m_pbPhone->hide();
    }
    qApp->setProperty(ZuAppProperty::kZuUsername, username);
    showHeadFromProperty();
}

// Other kinds of change event also arrive here and go straight to the base class.
void ZuPersonalCenter::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void ZuPersonalCenter::retranslate()
{
    setWindowTitle(tr("ZuPersonalCenter"));
    m_labPhoneTitle->setText(tr("Phone Number"));
    m_labEmailTitle->setText(tr("Email"));
    m_labPwdTitle->setText(tr("Password"));
    m_pbSubmit->setText(tr("Logout"));
    // One column for the titles, as wide as the longest in this language, with a gap before the values.
    int titleWidth = 96;
    for (QLabel *title : { m_labPhoneTitle, m_labEmailTitle, m_labPwdTitle }) {
        // Applies the style sheet's font before measuring; otherwise the width could come from the
        // default font.
        title->ensurePolished();
        // A longest title of 110 px gives 122 to all three, while one of 80 px gives 92 and the
        // column stays at 96. The hidden password title is measured as well.
        titleWidth = qMax(titleWidth, title->fontMetrics().horizontalAdvance(title->text()) + 12);
    }
    // Needs a second loop, because the greatest width is known only after all titles have been
    // measured.
    for (QLabel *title : { m_labPhoneTitle, m_labEmailTitle, m_labPwdTitle })
        title->setFixedWidth(titleWidth);
    const QString notBound = tr("Not bound");
    for (QLabel *value : { m_labPhone, m_labEmail }) {
        // Only a label that still shows the old placeholder is translated; a real number or
        // address differs from it and stays. The empty check keeps labels blank before the account
        // is known, since an empty label would equal an empty placeholder.
        if (!m_notBound.isEmpty() && value->text() == m_notBound)
            value->setText(notBound);
    }
    // Replaced only after the comparison above, which needs the old language's text. While it is
    // empty it stays so, leaving fillAccount to set it first.
    if (!m_notBound.isEmpty())
        m_notBound = notBound;
}

void ZuPersonalCenter::showHeadFromProperty()
{
    const QString local = appText(ZuAppProperty::kViaLocal);
    m_head->setPixmap(local.isEmpty() ? QString::fromLatin1(kDefaultHead) : local);
}

void ZuPersonalCenter::mousePressEvent(QMouseEvent *event)
{
    // A popup also receives presses made outside it. Both sides are screen coordinates, and the
    // shadow margin belongs to the frame, so a press on the shadow does not close the page.
    if (!frameGeometry().contains(event->globalPos()))
        close();
}

void ZuPersonalCenter::tip(const QString &text)
{
    ZuHallMainControl::getInstance()->showHallTooltip(text, this, false, 3000);
}

void ZuPersonalCenter::chooseHeadImage()
{
    // Cancelling returns an empty string, and then nothing changes.
    const QString file = QFileDialog::getOpenFileName(this, tr("Selected"),
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), tr("Picture(*.png *.jpg *.jpeg *.gif)"));
    if (!file.isEmpty())
        changeHeadImage(file);
}

// Takes a picture from file to upload: size limit, clipping dialog, scaling, a PNG in the cache
// folder, then the request. The user's kept picture is replaced only in onUploadAnswer, after the
// platform has accepted the new one.
void ZuPersonalCenter::changeHeadImage(const QString &file)
{
    QFile picture(file);
    // The comparison is strict, so a file of exactly kMaxHeadBytes passes.
    if (picture.open(QIODevice::ReadOnly) && picture.size() > kMaxHeadBytes) {
        ZuHallMainControl::getInstance()->showHallTooltip(
            tr("Avatar cannot exceed 10MB"), ZuHallMainControl::getInstance()->hallMainWidget(), false, 3000);
        return;
    }
    picture.close();
    ZuImageClip clip(this);
    clip.initUI();
    clip.setImage(file);
    if (clip.exec() == QDialog::Accepted) {
        // The head is 70 logical pixels wide, so the image is scaled to device pixels: 140 at a
        // ratio of 2, and 87 at 1.25, because int() cuts 87.5.
        const int side = int(70 * qApp->devicePixelRatio());
        // The side is an upper bound for both dimensions: at 140 a clip twice as wide as high
        // becomes 140 x 70.
        const QImage head = clip.image().scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_head->setPixmap(QPixmap::fromImage(head));
        const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        // mkdir also returns false when the folder exists, so its result says little; a folder
        // that could not be made shows up as a failed save below.
        QDir(base).mkdir(QStringLiteral("cache"));
        const QString cacheFile = QStringLiteral("%1/cache/%2.png").arg(base).arg(QDateTime::currentSecsSinceEpoch());
        if (!head.save(cacheFile, "PNG")) {
            tip(tr("Failed to save, please try again"));
        } else if (QNetworkReply *reply = ZuPersonalHttpSession::getInstance()->uploadHeader(cacheFile)) {
            // With this page as context the connection ends with the page, so the lambda cannot
            // run on a deleted object. A null reply has no answer to wait for.
            connect(reply, &QNetworkReply::finished, this,
                [this, reply, cacheFile] { onUploadAnswer(reply, cacheFile); });
        }
    }
    // Reached after accepting and after cancelling the clip alike. initUI gave this page to the
    // button as its owner.
    if (QWidget *owner = m_pbHeader->ownerWidget())
        owner->show();
}

void ZuPersonalCenter::onUploadAnswer(QNetworkReply *reply, const QString &cacheFile)
{
    ZuPersonalHttpSession *session = ZuPersonalHttpSession::getInstance();
    if (session->isNetworkError(reply)) {
        tip(QCoreApplication::translate("ZuPersonalCenter", "抱歉！更新头像失败，请重试"));
        return;
    }
    OUTPUT_PARAM out;
    // readAll() empties the reply, so the body is read once and everything needed later is taken
    // from out.
    const bool ok = session->isSuccess(reply->readAll(), out);
    const QJsonObject data = out.json.value(QLatin1String("data")).toObject();
    // The data has been copied out by now, so the reply can go before the branches, and nothing
    // below may use it.
    ZuPersonalHttpSession::releaseReply(reply);
    // An answer that reports success but carries no data counts as refused, since it has no path
    // to store.
    if (!ok || data.isEmpty()) {
        // A refused upload leaves the platform's picture and ours as they were.
        tip(QCoreApplication::translate("ZuPersonalCenter", "抱歉！更新头像失败，请重试"));
        return;
    }
    const QString target = ZuHeadImage::cacheFile(appText(ZuAppProperty::kUuid));
    if (target.isEmpty()) {
        qWarning() << "ZuPersonalCenter: the user id is no plain file name; the head picture is not kept";
    } else {
        // QFile::copy does not overwrite, so the previous picture has to go first. The local path
        // is published only when the copy succeeded.
        QFile::remove(target);
        if (QFile::copy(cacheFile, target))
            qApp->setProperty(ZuAppProperty::kViaLocal, target);
    }
    const QString headPath = data.value(QLatin1String("accessUrl")).toString();
    // The property gets the full address, base and path joined, while sendHeadPath passes on the
    // bare path.
    qApp->setProperty(ZuAppProperty::kViaUrl, session->baseUrl() + headPath);
    // The upload only yields a path; this second request links it to the user id.
    sendHeadPath(headPath);
}

void ZuPersonalCenter::sendHeadPath(const QString &headPath)
{
    ZuPersonalHttpSession::getInstance()->updateHeader(
        ZuPersonal::compact({ { QStringLiteral("userId"), appText(ZuAppProperty::kUuid) },
            { QStringLiteral("headPath"), headPath } }),
        ZuPersonal::tokenHeader());
    // The signal is emitted for both outcomes, so a receiver cannot take it as proof of success.
    // Only the tip tells them apart: a fixed text on success, the answer's own message otherwise.
    ZuPersonal::waitOnce(m_headAnswer, &ZuPersonalHttpSession::signalUpdateHeader, this,
        [this](bool status, const QString &msg) {
            tip(status ? tr("Modify successfully") : msg);
            emit signalUpdateHeader();
        });
}

void ZuPersonalCenter::editName()
{
    // Only hides the popup. The page object lives on, so the handlers below can still write to its
    // labels.
    close();
    ZuHallMainControl *hall = ZuHallMainControl::getInstance();
    hall->showHallShade(true, QStringLiteral("#0000000F"));
    ZuModifiedName dialog(hall->hallMainWidget());
    dialog.getAccountByUserId();
    // The dialog lives on the stack and exec() blocks until it ends, so capturing it by reference
    // holds; the connection disappears with the dialog. On a failed status the message is shown
    // and the dialog stays open for another try.
    connect(&dialog, &ZuModifiedName::signalModNameSuccess, this,
        [this, &dialog, hall](bool status, const QString &msg, const QString &name) {
            hall->showHallTooltip(msg, hall->hallMainWidget(), true, 3000);
            if (!status)
                return;
            // The name is kept in the label, the application property and the user session, and
            // all three have to be updated.
            m_labName->setText(name);
            qApp->setProperty(ZuAppProperty::kUserName, name);
            UserSession::getInstance()->updateSelfName(name, QString());
            dialog.accept();
        });
    connect(&dialog, &ZuModifiedName::signalClose, this, [&dialog] { dialog.reject(); });
    dialog.exec();
    // Accepting and rejecting both return from exec(), so the shade switched on above is taken off
    // either way.
    hall->showHallShade(false, QStringLiteral("#B2000000"));
}

void ZuPersonalCenter::editPhone()
{
    close();
    ZuHallMainControl *hall = ZuHallMainControl::getInstance();
    hall->showHallShade(true, QStringLiteral("#0000000F"));
    ZuModifiedPhone dialog(hall->hallMainWidget());
    // This signal carries no status, only the new number, and its arrival is treated as success.
    // The label is written directly, without another account request.
    connect(&dialog, &ZuModifiedPhone::signalModMobile, this, [this, &dialog, hall](const QString &mobile) {
        m_labPhone->setText(mobile);
        hall->showHallTooltip(tr("Modify successfully"), hall->hallMainWidget(), false, 3000);
        dialog.accept();
    });
    connect(&dialog, &ZuModifiedPhone::signalClose, this, [&dialog] { dialog.reject(); });
    dialog.exec();
    hall->showHallShade(false, QStringLiteral("#B2000000"));
}

void ZuPersonalCenter::editEmail()
{
    close();
    // Unlike the name and phone changes, this one does not switch the hall's shade.
    ZuBindingEmail dialog(ZuHallMainControl::getInstance()->hallMainWidget());
    dialog.getAccountByUserId();
    connect(&dialog, &ZuBindingEmail::signalBindEmailSuccess, this, [this, &dialog](const QString &email) {
        m_labEmail->setText(email);
        dialog.accept();
    });
    dialog.exec();
}

void ZuPersonalCenter::editPassword()
{
    close();
    QWidget *hall = ZuHallMainControl::getInstance()->hallMainWidget();
    ZuModifiedPassword dialog(hall);
    connect(&dialog, &ZuModifiedPassword::signalModPasswordSuccess, this, [this, &dialog, hall] {
        // accept() hides the dialog at once, but exec() returns only after this handler has
        // finished, so the tip still runs while the dialog exists.
        dialog.accept();
        ZuHallMainControl::getInstance()->showHallTooltip(tr("Modify successfully"), hall, false, 3000);
    });
    dialog.exec();
}

void ZuPersonalCenter::logout()
{
    close();
    // Declining leaves the session as it was, with the page closed.
    if (!ZuMessageDialog::information(
            ZuHallMainControl::getInstance()->hallMainWidget(), tr("Are you sure to quit?"), true, true))
        return;
    // The restart waits for the platform to end the session (or to fail), at most kLogoutWaitMs, so the
    // token does not stay valid behind an aborted request.
    auto *wait = new QObject(this);
    ZuPersonalHttpSession *session = ZuPersonalHttpSession::getInstance();
    // Deleting wait removes the connections and the timer that use it as context, so the first
    // event to arrive ends the waiting. Deletion is deferred to the event loop, so a second event
    // could still get through; restartOnce ignores it.
    const auto done = [this, wait] {
        wait->deleteLater();
        restartOnce();
    };
    connect(session, &ZuPersonalHttpSession::signalLoginout, wait, done);
    connect(session, &ZuPersonalHttpSession::signalNetworkError, wait, done);
    // No restart from here, because deviceLogout does its own.
    connect(session, &ZuPersonalHttpSession::signalDeviceLogout, wait, [wait] { wait->deleteLater(); });
    QTimer::singleShot(kLogoutWaitMs, wait, done);
    // Sent last, when the handlers and the time limit are in place.
    session->loginout(QByteArrayLiteral("{}"), ZuPersonal::tokenHeader());
}

void ZuPersonalCenter::deviceLogout()
{
    ZuMessageDialog dialog(ZuHallMainControl::getInstance()->hallMainWidget());
    dialog.showCloseBtn(false);
    // Context and source are passed instead of a translated string, as with the button text below.
    dialog.setMsgText("ZuPersonalCenter", "The account has been logged in to another device.");
    dialog.setIsCancel(false);
    dialog.setOkButtonText("ZuPersonalCenter", "I known");
    // The result is not used: however the dialog ends, the application restarts.
    dialog.exec();
    restartOnce();
}

// Reached from logout's signals, from its timer and from deviceLogout, possibly more than once;
// only the first call restarts.
void ZuPersonalCenter::restartOnce()
{
    if (m_restarted)
        return;
    // Set before the restart begins, so a call arriving during it returns at once. It is not reset
    // here.
    m_restarted = true;
    ZuRestart::restartApplication();
}
