#pragma once
// Publishes one host object to a browser page without ever turning host data into script text.
//
// The object goes on a web channel of its own as window[name]. One constant script, injected at
// document creation in the main world after Qt's qwebchannel.js, binds it and, once the document is
// parsed, dispatches the DOM event name + "Ready". Host-to-page calls go through the object's signal
//     void deliver(const QString &function, const QString &argument);
// which the script connects to window[function](argument) for the listed functions only: the
// argument arrives as a JavaScript string, unchanged, whatever it holds. A call with several
// arguments goes through the optional signal
//     void deliverArguments(const QString &function, const QVariantList &arguments);
// as window[function](...arguments), each value as its JSON form (strings stay strings). Both signals
// keep their order, as they travel one channel.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#if defined(ZUWEBBRIDGE_LIBRARY)
#define ZUWEBBRIDGE_EXPORT Q_DECL_EXPORT
#else
#define ZUWEBBRIDGE_EXPORT Q_DECL_IMPORT
#endif

class QWebChannel;
class QWebEnginePage;

namespace ZuWebEngine {
// Makes the OpenGL context that the browser engine's views share, unless one exists. Call it before the
// first web view, page or profile. The engine is loaded with the plug-ins, after the application object,
// so Qt's start-up hook for it never runs; and a program that shows no page never pays for the context
// (software GL under X servers without a GPU). GUI thread only.
ZUWEBBRIDGE_EXPORT void prepare();
} // namespace ZuWebEngine

class ZUWEBBRIDGE_EXPORT ZuWebBridge : public QObject
{
    Q_OBJECT
public:
    ZuWebBridge(QWebEnginePage *page, const QString &name, QObject *object, QObject *parent = nullptr);
    ~ZuWebBridge() override;

    // Page functions the host may call through deliver(). Set before the first load.
    void setDeliveryFunctions(const QStringList &functions);

    // Origins whose pages may use the object; empty allows any. The object's slots check
    // currentPageAllowed() where a call from a foreign page must count for nothing.
    void setAllowedOrigins(const QList<QUrl> &origins);
    bool currentPageAllowed() const;

    // "scheme://host:port", the scheme's default port filled in; empty for a URL without a host.
    static QString originOf(const QUrl &url);

    QWebChannel *channel() const { return m_channel; }

signals:
    void bound(); // the page's bootstrap reached the object (once per load)

private:
    friend class ZuWebBridgeProbe;
    void installScripts();
    void notifyBound() { emit bound(); }

    QPointer<QWebEnginePage> m_page; // the page may go first (a sibling deleted before the bridge)
    QWebChannel *m_channel;
    QString m_name;
    QStringList m_functions;
    QStringList m_origins;
    QObject *m_probe;
};
