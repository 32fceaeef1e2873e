/*
 * Builds the chat window and joins the session, the browser view and the bridge between them. A
 * successful room join loads the page; when the page reports back, the session's finished() signal
 * sends it the language, the user and the chat permission, and history and messages follow. The
 * constructor's order matters: the form supplies the layout that the view goes into, and the
 * locked page is in the view before the settings and the bridge are attached to it.
 */
#include "zuchatroomwidget.h"

#include "chatsession.h"
#include "coption.h"
#include "zubordershadow.h"
#include "zuoriginlockedpage.h"
#include "zuretranslate.h"
#include "zuwebbridge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {
// The selectors match object names given in buildForm(); renaming a widget there drops its style
// without an error.
const char kStyle[] = R"(
#ChatRoomWidgetBg { background: #2E3249; border-radius: 6px; }
#widgetTitle { border-top-left-radius: 6px; border-top-right-radius: 6px; border-bottom: 1px solid #75777D; }
#labelTitle { font-size: 16px; color: #FFFFFF; }
#btnClose { background: transparent; border: none; image: url(:/ZuChat/res/img/btn_close.svg); }
#btnClose:pressed { image: url(:/ZuChat/res/img/btn_close_hover.svg); }
)";
} // namespace

ZuChatRoomWidget::ZuChatRoomWidget(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    buildForm();
    auto *shadow = new ZuBorderShadow(this);
    shadow->setRoundRadius(6);
    shadow->bind(this);

    m_session = new ChatSession(this);
    ZuWebEngine::prepare();
    m_view = new QWebEngineView(this);
    // The bridge's object is for the chat page alone: the page may not lead anywhere else.
    m_page = new ZuOriginLockedPage(QWebEngineProfile::defaultProfile(), QStringLiteral("chat page:"), m_view);
    // The lock is set before anything loads and uses the same pageAddress() as loadPage(); if the
    // two differed, the chat page itself would lie outside the lock.
    m_page->lockTo(QUrl::fromLocalFile(pageAddress()));
    // The view's page() and settings() refer to whichever page is installed, so this comes before
    // the colour, the plugin setting and the bridge.
    m_view->setPage(m_page);
    m_view->page()->setBackgroundColor(Qt::white);
    m_view->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    m_view->setAttribute(Qt::WA_AcceptTouchEvents);
    m_view->setObjectName(QStringLiteral("cefWidget"));
    // The layout is found by the name buildForm() gave it; with another name there, findChild()
    // would return null.
    findChild<QVBoxLayout *>(QStringLiteral("layoutChatWeb"))->addWidget(m_view);
    m_bridge = new ZuWebBridge(m_view->page(), QStringLiteral("zu"), m_session, this);
    // These are the five page functions called through the session's delivery signals in this
    // class; keep the list in step with those calls.
    m_bridge->setDeliveryFunctions({ QStringLiteral("zuLang"), QStringLiteral("zuChatUserInfo"),
        QStringLiteral("zuChatGetSpeakType"), QStringLiteral("zuChatHistory"), QStringLiteral("zuChatBack") });

    // Closing only hides the window: the page stays loaded and the session begins to count unread
    // room messages.
    connect(m_btnClose, &QPushButton::clicked, this, [this] {
        setChatHidden(true);
        hide();
    });
    connect(m_session, &ChatSession::joinRoom, this, &ZuChatRoomWidget::loadPage);
    connect(m_session, &ChatSession::finished, this, [this] {
        writeLangH5();
        writeUserInfoH5();
        writePermissionH5();
    });
    connect(m_session, &ChatSession::chatMsg, this, [this](const QString &json) {
        // zuChatReceive() is public and could be called before the page has loaded; such a message
        // is not passed on.
        if (m_session->isLoaded())
            callPage(QStringLiteral("zuChatBack"), json);
    });
    connect(m_session, &ChatSession::chatHistory, this, [this](const QString &json, bool loaded) {
        // The page function takes two arguments, so callPage() does not fit. The second is 1 with
        // the last page of history and 0 while more follows.
        emit m_session->deliverArguments(QStringLiteral("zuChatHistory"), { json, loaded ? 1 : 0 });
    });
    connect(m_session, &ChatSession::roomChat, this, [this](bool allowed) {
        // Remembered even before the page has loaded; the finished() handler then sends the latest
        // value.
        m_permission = allowed;
        if (m_session->isLoaded())
            writePermissionH5();
    });
    connect(m_session, &ChatSession::msgCount, this, [this](int count) {
        if (!isVisible())
            emit msgCount(count);
    });
}

ZuChatRoomWidget::~ZuChatRoomWidget() = default;

void ZuChatRoomWidget::buildForm()
{
    setFixedSize(650, 660);
    setWindowTitle(tr("Form"));
    setStyleSheet(QString::fromLatin1(kStyle));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("ChatRoomWidgetBg"));
    background->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(background);
    auto *column = new QVBoxLayout(background);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    m_title = new QWidget(background);
    m_title->setObjectName(QStringLiteral("widgetTitle"));
    m_title->setAttribute(Qt::WA_StyledBackground);
    m_title->setFixedHeight(46);
    auto *titleRow = new QHBoxLayout(m_title);
    titleRow->setSpacing(0);
    titleRow->setContentsMargins(20, 0, 14, 0);
    auto *label = new QLabel(m_title);
    ZuRetranslate::bind(label, [label] { label->setText(tr("聊天室")); });
    label->setObjectName(QStringLiteral("labelTitle"));
    titleRow->addWidget(label);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    m_btnClose = new QPushButton(m_title);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setFixedSize(20, 20);
    m_btnClose->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(m_btnClose);
    titleRow->addLayout(buttons);
    column->addWidget(m_title);

    auto *web = new QWidget(background);
    web->setObjectName(QStringLiteral("webBackWidget"));
    auto *webLayout = new QVBoxLayout(web);
    webLayout->setObjectName(QStringLiteral("layoutChatWeb"));
    webLayout->setSpacing(0);
    webLayout->setContentsMargins(0, 0, 0, 5);
    // The web area takes what the title leaves: 660 - 46 = 614 pixels, of which 5 are the bottom
    // margin, so the view is 609 high.
    column->addWidget(web, 1);
}

QString ZuChatRoomWidget::pageAddress() { return getDataPath(QString()) + QStringLiteral("/h5/chat/index.html"); }

QString ZuChatRoomWidget::languageCode(int language)
{
    // 0 gives Chinese and 2 Japanese; 1 and any unknown number fall to English.
    switch (language) {
    case 0:
        return QStringLiteral("zh");
    case 2:
        return QStringLiteral("ja");
    default:
        return QStringLiteral("en");
    }
}

void ZuChatRoomWidget::loadPage()
{
    if (m_pageRequested)
        return; // a rejoin keeps the page
    m_pageRequested = true;
    m_view->load(QUrl::fromLocalFile(pageAddress()));
}

void ZuChatRoomWidget::callPage(const QString &function, const QString &argument)
{
    emit m_session->deliver(function, argument);
}

void ZuChatRoomWidget::setChatHidden(bool closed) { m_session->setChatHidden(closed); }

void ZuChatRoomWidget::destory()
{
    m_view->page()->triggerAction(QWebEnginePage::Stop);
    m_view->close();
}

void ZuChatRoomWidget::writeLangH5()
{
    COption option(getSettingFile(QString()));
    // The fallback value 1 stands for English in languageCode().
    const int language = option.getOption(QStringLiteral("system"), QStringLiteral("language"), 1).toInt();
    callPage(QStringLiteral("zuLang"), languageCode(language));
}

void ZuChatRoomWidget::writeUserInfoH5() { callPage(QStringLiteral("zuChatUserInfo"), m_session->userInfoJson()); }

void ZuChatRoomWidget::writePermissionH5()
{
    // m_permission starts as true, so until the room says otherwise the page is told "1", chat
    // allowed.
    callPage(QStringLiteral("zuChatGetSpeakType"), ChatSession::permissionJson(m_permission));
}

void ZuChatRoomWidget::mousePressEvent(QMouseEvent *event)
{
    // The title's geometry is in its parent's coordinates, so the click is mapped there before the
    // test.
    if (event->button() == Qt::LeftButton && m_title->geometry().contains(m_title->parentWidget()->mapFrom(this, event->pos()))) {
        m_dragging = true;
        // The grip point stays under the cursor: pressing at (500, 300) with the window at (480,
        // 290) stores (20, 10), and a cursor at (600, 350) then moves the window to (580, 340).
        m_dragOffset = event->globalPos() - frameGeometry().topLeft();
    }
    event->accept();
}

void ZuChatRoomWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(event->globalPos() - m_dragOffset);
    event->accept();
}

void ZuChatRoomWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button in the middle of a drag does not end it.
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    event->accept();
}

void ZuChatRoomWidget::showEvent(QShowEvent *event)
{
    setAttribute(Qt::WA_Mapped);
    QWidget::showEvent(event);
}
