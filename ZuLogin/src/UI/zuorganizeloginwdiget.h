#pragma once
// The frameless top-level window that shows an organisation's sign-on page in a browser view, with the
// script bridge "oauthCall". Its close button (or closePage) emits sigWebWidgetClose and deletes the
// window later. GUI thread only.
#include <QUrl>
#include <QWidget>

class NcFramelessHelper;
class QPushButton;
class QWebEngineView;
class ZuBorderShadow;
class ZuWebBridge;

class ZuOrganizeLoginWdiget : public QWidget
{
    Q_OBJECT
public:
    explicit ZuOrganizeLoginWdiget(QWidget *parent = nullptr);
    ~ZuOrganizeLoginWdiget() override;

    // Publishes object to the page as "oauthCall", whatever name says.
    void addInvokeMethod(const QString &name, QObject *object);
    void navigateToUrl(const QString &url);
    void closePage();

    // The sign-on server whose pages may use the bridge; nothing counts until it is set to a valid address.
    void setSignOnServer(const QUrl &server);
    bool showsSignOnServer() const;

    QWebEngineView *view() const { return m_view; }

signals:
    void sigWebWidgetClose();

private:
    void onCloseClicked();

    NcFramelessHelper *m_frameless = nullptr;
    ZuBorderShadow *m_shadow = nullptr;
    QWebEngineView *m_view = nullptr;
    QSize m_size { 1154, 838 };
    QWidget *m_container = nullptr;
    QPushButton *m_closeBtn = nullptr;
    ZuWebBridge *m_bridge = nullptr;
    bool m_hasServer = false;
};
