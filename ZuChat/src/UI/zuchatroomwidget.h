#pragma once
// The room's chat window: a frameless 650 x 660 window, dragged by its title bar, holding the chat
// page in a browser view. It owns the chat session, publishes it to the page as "zu", loads the page
// once the room has been joined, and turns the session's signals into calls of the page's functions
// (through the session's delivery signals: texts reach the page as data). While hidden it passes the
// unread count on. GUI thread.

#include <QPoint>
#include <QWidget>

class ChatSession;
class QLabel;
class QPushButton;
class QWebEngineView;
class ZuOriginLockedPage;
class ZuWebBridge;

class ZuChatRoomWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZuChatRoomWidget(QWidget *parent = nullptr);
    ~ZuChatRoomWidget() override;

    void setChatHidden(bool closed);
    void destory(); // closes the browser view before the window goes

public slots:
    void writeLangH5();
    void writeUserInfoH5();
    void writePermissionH5();

public:
    ChatSession *session() const { return m_session; }
    QWebEngineView *view() const { return m_view; }
    static QString pageAddress();
    static QString languageCode(int language);

signals:
    void msgCount(int count);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void loadPage();
    void callPage(const QString &function, const QString &argument);

    QWidget *m_title = nullptr;
    QPushButton *m_btnClose = nullptr;
    ChatSession *m_session = nullptr;
    QWebEngineView *m_view = nullptr;
    ZuOriginLockedPage *m_page = nullptr; // the view's
    ZuWebBridge *m_bridge = nullptr;
    bool m_permission = true;
    bool m_pageRequested = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
