/*
 * Hosts a web page in a frameless window and publishes an object to it through a bridge.
 * addInvokeMethod has to come before setSignOnServer, because the allowed origin goes to the
 * bridge that exists at that moment. When the page reports a login, the callback asks
 * showsSignOnServer whether the current page may speak. Closing by button or by closePage runs one
 * path that announces the close and then deletes the window.
 */
#include "zuorganizeloginwdiget.h"

#include "ncframelesshelper.h"
#include "zubordershadow.h"
#include "zuorganizelogincallback.h"
#include "zuwebbridge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {
constexpr char kBridgeName[] = "oauthCall";
}

ZuOrganizeLoginWdiget::ZuOrganizeLoginWdiget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZuOrganizeLoginWdiget"));
    setWindowTitle(tr("Third Login"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Window);
    setFixedSize(m_size);
    m_frameless = new NcFramelessHelper(this);
    m_frameless->setWidgetMovable(true);
    m_frameless->setWidgetResizable(false);
    m_frameless->activateOn(this);
    m_shadow = new ZuBorderShadow(this);
    m_shadow->setRoundRadius(6);
    m_shadow->bind(this);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_container = new QWidget(this);
    m_container->setObjectName(QStringLiteral("widgetContainer"));
    m_container->setAttribute(Qt::WA_StyledBackground);
    m_container->setStyleSheet(QStringLiteral("QWidget#widgetContainer{background: #19448D;border-radius: 6px;}"));
    outer->addWidget(m_container);

    auto *column = new QVBoxLayout(m_container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *titleBar = new QHBoxLayout;
    titleBar->setContentsMargins(0, 10, 0, 10);
    titleBar->setSpacing(0);
    titleBar->addSpacing(20);
    // Takes its text from windowTitle(), so setWindowTitle has to run earlier.
    auto *title = new QLabel(windowTitle(), m_container);
    title->setObjectName(QStringLiteral("labTopbarTitle"));
    title->setFixedHeight(17);
    title->setStyleSheet(QStringLiteral("font-size:14px;font-family:\"Microsoft YaHei\";font-weight:40;color:#FFFFFF;"));
    titleBar->addWidget(title);
    titleBar->addStretch();
    m_closeBtn = new QPushButton(m_container);
    m_closeBtn->setObjectName(QStringLiteral("pbClose"));
    m_closeBtn->setFixedSize(20, 20);
    m_closeBtn->setCursor(Qt::PointingHandCursor);
    m_closeBtn->setStyleSheet(QStringLiteral("border:none;image:url(:/ZuLogin/res/image/btn_close.svg);"));
    titleBar->addWidget(m_closeBtn);
    titleBar->addSpacing(20);
    column->addLayout(titleBar);
    auto *line = new QLabel(m_container);
    line->setObjectName(QStringLiteral("labLine"));
    line->setFixedSize(m_size.width(), 1);
    line->setStyleSheet(QStringLiteral("background:#858585;"));
    column->addWidget(line);

    ZuWebEngine::prepare();
    m_view = new QWebEngineView(m_container);
    m_view->setObjectName(QStringLiteral("cefWidget"));
    m_view->page()->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    m_view->setAttribute(Qt::WA_AcceptTouchEvents, false);
    m_view->setAttribute(Qt::WA_NativeWindow, false);
    m_view->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_view->setAttribute(Qt::WA_StyledBackground, false);
    auto *viewRow = new QHBoxLayout;
    viewRow->setContentsMargins(0, 0, 0, 0);
    viewRow->addWidget(m_view);
    column->addLayout(viewRow);
    column->addSpacing(10);

    connect(m_closeBtn, &QPushButton::clicked, this, &ZuOrganizeLoginWdiget::onCloseClicked);
}

// The bridge goes first: it detaches its channel from the view's page, which dies with the view.
ZuOrganizeLoginWdiget::~ZuOrganizeLoginWdiget() { delete m_bridge; }

// The name passed in is ignored; the object is published under kBridgeName. An earlier bridge is
// replaced, and the new one is not told of a server set before, so setSignOnServer must follow
// each call.
void ZuOrganizeLoginWdiget::addInvokeMethod(const QString &, QObject *object)
{
    delete m_bridge;
    m_bridge = new ZuWebBridge(m_view->page(), QLatin1String(kBridgeName), object, this);
    // Tells the callback which window it is published to; without a page its loginSuccess ignores
    // every report.
    if (auto *callback = qobject_cast<ZuOrganizeLoginCallBack *>(object))
        callback->setPage(this);
}

void ZuOrganizeLoginWdiget::setSignOnServer(const QUrl &server)
{
    // An address that yields no origin leaves the flag false, so showsSignOnServer answers false
    // whatever the bridge holds.
    m_hasServer = !ZuWebBridge::originOf(server).isEmpty();
    if (m_bridge)
        m_bridge->setAllowedOrigins({ server });
}

bool ZuOrganizeLoginWdiget::showsSignOnServer() const
{
    // Answers false until both a usable server and a bridge are set; the null test must stay ahead
    // of the call on m_bridge.
    return m_hasServer && m_bridge && m_bridge->currentPageAllowed();
}

void ZuOrganizeLoginWdiget::navigateToUrl(const QString &url) { m_view->load(QUrl(url)); }

// Emits the button's own signal, so closing from code takes the same route as a click.
void ZuOrganizeLoginWdiget::closePage() { emit m_closeBtn->clicked(false); }

void ZuOrganizeLoginWdiget::onCloseClicked()
{
    // Goes out first, while the window and its view still exist for directly connected slots.
    emit sigWebWidgetClose();
    m_view->close();
    close();
    // Deferred because this slot runs inside a signal of m_closeBtn, a child that an immediate
    // delete would destroy while it is still emitting.
    deleteLater();
}
