/*
 * Builds the dialog around an embedded web page and runs the saving of a record image. The page's
 * call arrives through m_bridge at onSaveImage, which checks the address and asks the shared HTTP
 * session for the file; onImageDownloaded then lets the user pick a target and writes it.
 * m_download links the two steps and is connected only while a reply is awaited. Mouse presses
 * switch the frameless helper's moving on or off, depending on whether they fall on the page.
 */
#include "zucourserecord.h"

#include "ncframelesshelper.h"
#include "zuappproperties.h"
#include "zubordershadow.h"
#include "zucoursehttpsession.h"
#include "zucourserecordcallback.h"
#include "zuhallmaincontrol.h"
#include "zuretranslate.h"
#include "zuuihelper.h"
#include "zuwebbridge.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

ZuCourseRecord::ZuCourseRecord(QWidget *parent)
    : QDialog(parent)
{
    ZuUIHelper::keepCentredOn(this);
    initUI();
    initConnect();
}

ZuCourseRecord::~ZuCourseRecord()
{
    delete m_channel; // it detaches itself from the page, so the page must still be there
    delete m_view;    // the page goes before the object it calls
    m_view = nullptr;
    // Created without a parent in initUI, so the dialog deletes it itself.
    delete m_shadow;
}

void ZuCourseRecord::initUI()
{
    m_mover = new NcFramelessHelper(this);
    m_mover->setWidgetMovable(true);
    m_mover->setWidgetResizable(false);
    m_mover->activateOn(this);
    m_shadow = new ZuBorderShadow;
    m_shadow->setRoundRadius(6);
    m_shadow->bind(this);

    setObjectName(QStringLiteral("ZuCourseRecord"));
    ZuRetranslate::bind(this, [this] { setWindowTitle(tr("CourseRecord")); });
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(m_size);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_widgetContainer = new QWidget(this);
    m_widgetContainer->setObjectName(QStringLiteral("widgetContainer"));
    // 20 px smaller each way, 600 x 730 in the 620 x 750 dialog, which leaves a 10 px margin on
    // every side.
    m_widgetContainer->setFixedSize(m_size - QSize(20, 20));
    m_widgetContainer->setAttribute(Qt::WA_StyledBackground);
    m_widgetContainer->setStyleSheet(QStringLiteral("QWidget#widgetContainer{background:#0D1E3B;border-radius:6px;}"));
    outer->addWidget(m_widgetContainer);
    auto *column = new QVBoxLayout(m_widgetContainer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bridge = new ZuCourseRecordCallBack(this);
    ZuWebEngine::prepare();
    m_view = new QWebEngineView(this);
    m_view->page()->setBackgroundColor(Qt::white);
    m_view->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    m_view->setAttribute(Qt::WA_AcceptTouchEvents);
    m_view->setObjectName(QStringLiteral("cefWidget"));
    m_view->setFixedSize(m_widgetContainer->width(), m_widgetContainer->height() - 50);
    m_channel = new ZuWebBridge(m_view->page(), QStringLiteral("ZuRemote"), m_bridge, this);

    auto *topBar = new QHBoxLayout;
    topBar->setContentsMargins(0, 10, 0, 10);
    topBar->setSpacing(0);
    topBar->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto *title = new QLabel(m_widgetContainer);
    title->setObjectName(QStringLiteral("labTopbarTitle"));
    title->setStyleSheet(QStringLiteral(
        "QLabel{font-size:14px;color:#FFFFFF;font-family:\"Microsoft YaHei\";font-weight:40;background:transparent;}"));
    // 60 px wide, or as wide as the title: the untranslated title does not fit in 60. After the dialog's own
    // binding, so the window title is already in the new language.
    ZuRetranslate::bind(title, [this, title] {
        title->setText(windowTitle());
        // Applies the style sheet now, so sizeHint measures the text in its 14 px font and not in
        // the default one.
        title->ensurePolished();
        title->setFixedSize(qMax(60, title->sizeHint().width()), 17);
    });
    topBar->addWidget(title);
    topBar->addStretch();
    m_pbClose = new QPushButton(m_widgetContainer);
    m_pbClose->setObjectName(QStringLiteral("pbClose"));
    m_pbClose->setFixedSize(20, 20);
    m_pbClose->setStyleSheet(
        QStringLiteral("QPushButton{image:url(:/ZuCourse/res/img/Close4.svg);border:none;background:transparent;}"));
    topBar->addWidget(m_pbClose);
    topBar->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    column->addLayout(topBar);

    auto *line = new QLabel(m_widgetContainer);
    line->setObjectName(QStringLiteral("labLine"));
    line->setFixedSize(width(), 1);
    line->setStyleSheet(QStringLiteral("QLabel{background:#75777D;}"));
    column->addWidget(line);

    auto *viewRow = new QHBoxLayout;
    viewRow->setContentsMargins(0, 0, 0, 0);
    viewRow->setSpacing(0);
    viewRow->addWidget(m_view);
    column->addLayout(viewRow);
    column->addSpacerItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
}

// Runs once, from the constructor. A second call would connect everything again, and one image
// request would then be handled twice.
void ZuCourseRecord::initConnect()
{
    connect(m_pbClose, &QPushButton::clicked, this, [this] {
        emit sigClose();
        m_view->close();
        close();
        // Deferred, because the button whose click is being handled is a descendant of this
        // dialog.
        deleteLater();
    });
    connect(m_bridge, &ZuCourseRecordCallBack::sig_saveImage, this, &ZuCourseRecord::onSaveImage);
}

// The domain property must carry a scheme: from a bare host name QUrl reads only a path, so its
// host stays empty and every address is refused. A relative address or a file one already fails on
// the scheme.
bool ZuCourseRecord::isAllowedImageUrl(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QUrl domain(qApp->property(ZuAppProperty::kZuDomain).toString());
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty() && url.host().compare(domain.host(), Qt::CaseInsensitive) == 0;
}

void ZuCourseRecord::message(const QString &text)
{
    ZuHallMainControl *hall = ZuHallMainControl::getInstance();
    hall->showHallTooltip(text, hall->hallMainWidget(), true, 3000);
}

// An empty address and a refused one end here, each with its own tip; only an accepted one reaches
// the session.
void ZuCourseRecord::onSaveImage(const QString &path)
{
    qDebug() << "///sig_saveImage" << path;
    if (path.isEmpty()) {
        message(QCoreApplication::translate("ZuCourseRecord", "保存失败，图片为空"));
        return;
    }
    if (!isAllowedImageUrl(path)) {
        // Only our own server's pictures are fetched: a page must not make the client read local files or
        // other hosts. Refused like a failed download.
        const QUrl url(path);
        qWarning() << "ZuCourseRecord: refused a record image from scheme" << url.scheme() << "host" << url.host();
        message(QCoreApplication::translate("ZuCourseRecord", "图片下载失败，请重试"));
        return;
    }
    // Drops the listener of a request still waiting. The session is shared and its signal goes to
    // every connection, so a leftover one would run onImageDownloaded twice for one reply. On the
    // first request the handle is empty and this does nothing.
    disconnect(m_download);
    m_download = connect(ZuCourseHttpSession::getInstance(), &ZuCourseHttpSession::signalDownloadRecordImage, this,
        &ZuCourseRecord::onImageDownloaded);
    ZuCourseHttpSession::getInstance()->downloadRecordImage(path);
}

// Stops listening before anything else, because the save dialog runs its own event loop, in which
// further session signals can arrive.
void ZuCourseRecord::onImageDownloaded(bool status, const QString &localPath)
{
    disconnect(m_download); // one reply per request, whatever its status
    if (!status) {
        message(QCoreApplication::translate("ZuCourseRecord", "图片下载失败，请重试"));
        return;
    }
    const QString suggested = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + QLatin1Char('/')
        + QString::number(QDateTime::currentSecsSinceEpoch()) + QStringLiteral(".png");
    const QString chosen = QFileDialog::getSaveFileName(this, QCoreApplication::translate("ZuCourseRecord", "保存"),
        suggested, QStringLiteral("Images(*.png *.gif *.jpg)"));
    // A cancelled dialog returns an empty name; that ends the save without a message.
    if (chosen.isEmpty())
        return;
    // The format is given outright, so the chosen extension does not decide it. An unreadable
    // download gives a null image, whose save returns false and leads to the failure tip.
    const bool saved = QImage(localPath).save(chosen, "PNG");
    message(saved ? QCoreApplication::translate("ZuCourseRecord", "图片保存成功")
                  : QCoreApplication::translate("ZuCourseRecord", "图片保存失败，请重试"));
}

// Moving has to be off before a press on the page can turn into a drag. The rectangle is worked
// out at each press in dialog coordinates, the same ones event->pos() uses.
void ZuCourseRecord::mousePressEvent(QMouseEvent *event)
{
    const QRect viewRect(m_view->mapTo(this, QPoint(0, 0)), m_view->size());
    if (viewRect.contains(event->pos())) {
        m_pressedInView = true;
        m_savedMovable = m_mover->isWidgetMovable();
        m_mover->setWidgetMovable(false);
    } else {
        m_mover->setWidgetMovable(true);
    }
    QDialog::mousePressEvent(event);
}

// Goes by where the press began, not by where the release happens, so leaving the page with the
// button down still restores the saved setting.
void ZuCourseRecord::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressedInView) {
        m_pressedInView = false;
        m_mover->setWidgetMovable(m_savedMovable);
    }
    QDialog::mouseReleaseEvent(event);
}
