/*
 * Puts a host object on a page's web channel and injects the script that binds it there. The
 * constructor registers the object and a probe on one channel, attaches that to the page and
 * installs the script; setDeliveryFunctions installs it anew with another function list. Once the
 * script has bound the object in a loaded document, it calls the probe's ready, which comes out as
 * the bridge's bound signal. The allowed origins do not block anything by themselves: whoever
 * handles a call has to ask currentPageAllowed.
 */
#include "zuwebbridge.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

// The page reports binding through this object, published beside the host's under a fixed name.
class ZuWebBridgeProbe : public QObject
{
    Q_OBJECT
public:
    // The bridge is also the parent and deletes the probe, so the plain pointer stays valid for
    // the probe's whole life.
    explicit ZuWebBridgeProbe(ZuWebBridge *bridge) : QObject(bridge), m_bridge(bridge) {}
public slots:
    void ready() { m_bridge->notifyBound(); }

private:
    ZuWebBridge *m_bridge;
};

namespace {
const char kProbeName[] = "__zuWebBridgeProbe";

QString jsonText(const QJsonValue &value)
{
    // A one-element array serialised and cut keeps strings quoted and escaped as JSON, which is
    // also a valid JavaScript literal once U+2028 and U+2029 are escaped.
    QString text = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    // For the string a"b the array text is ["a\"b"]; dropping its first and last character leaves
    // "a\"b", quotes included.
    text = text.mid(1, text.size() - 2);
    text.replace(QChar(0x2028), QStringLiteral("\\u2028")).replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return text;
}

QString qwebchannelSource()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    // Without the client source the bootstrap would have no QWebChannel to construct, so the
    // program ends here.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("qwebchannel.js is missing from QtWebChannel's resources");
    return QString::fromUtf8(file.readAll());
}
} // namespace

ZuWebBridge::ZuWebBridge(QWebEnginePage *page, const QString &name, QObject *object, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_channel(new QWebChannel(this))
    , m_name(name)
    , m_probe(new ZuWebBridgeProbe(this))
{
    m_channel->registerObject(name, object);
    m_channel->registerObject(QString::fromLatin1(kProbeName), m_probe);
    page->setWebChannel(m_channel, QWebEngineScript::MainWorld);
    // The function list is still empty now, so this script binds the object but passes no delivery
    // on to the page.
    installScripts();
}

ZuWebBridge::~ZuWebBridge()
{
    // The page may be gone or carry another channel by now. Only our own is detached, before
    // QObject's destructor deletes it as a child.
    if (m_page && m_page->webChannel() == m_channel)
        m_page->setWebChannel(nullptr);
}

void ZuWebBridge::setDeliveryFunctions(const QStringList &functions)
{
    m_functions = functions;
    // The script runs at document creation, so a document already loaded keeps the list it started
    // with.
    installScripts();
}

void ZuWebBridge::setAllowedOrigins(const QList<QUrl> &origins)
{
    m_origins.clear();
    for (const QUrl &url : origins) {
        const QString origin = originOf(url);
        if (!origin.isEmpty())
            m_origins << origin;
    }
}

bool ZuWebBridge::currentPageAllowed() const
{
    return m_page && (m_origins.isEmpty() || m_origins.contains(originOf(m_page->url())));
}

QString ZuWebBridge::originOf(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    const QString scheme = url.scheme().toLower();
    int port = url.port();
    if (port < 0)
        port = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : 0;
    return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') + QString::number(port);
}

void ZuWebBridge::installScripts()
{
    if (!m_page)
        return;
    QWebEngineScriptCollection &scripts = m_page->scripts();
    const QString prefix = QStringLiteral("zuwebbridge:") + m_name;
    // toList returns a copy, so removing inside the loop does not disturb it. Without the removal
    // a second install would leave two bootstraps binding the same name.
    for (const QWebEngineScript &old : scripts.toList())
        if (old.name().startsWith(prefix))
            scripts.remove(old);

    // Constant text: the object's name and the function list are the host's own constants,
    // written as JSON literals; no data from a peer is ever part of it.
    const QString bootstrap = QStringLiteral(R"JS(
(function () {
  var name = %1, functions = %2, probe = %3;
  // A client that reports itself idle makes the host poll for property updates every 50 ms for as long
  // as the page lives; the bridge's objects publish no properties, so that report is never passed on.
  function quietTransport(transport) {
    return {
      send: function (data) {
        var type = -1;
        try { type = JSON.parse(data).type; } catch (e) {}
        if (type !== 4)
          transport.send(data);
      },
      set onmessage(handler) { transport.onmessage = handler; },
      get onmessage() { return transport.onmessage; }
    };
  }
  function bind() {
    new QWebChannel(quietTransport(qt.webChannelTransport), function (channel) {
      var object = channel.objects[name];
      window[name] = object;
      function call(fn, args) {
        if (functions.indexOf(fn) >= 0 && typeof window[fn] === 'function')
          window[fn].apply(window, args);
      }
      if (object.deliver)
        object.deliver.connect(function (fn, argument) { call(fn, [argument]); });
      if (object.deliverArguments)
        object.deliverArguments.connect(function (fn, args) { call(fn, Array.isArray(args) ? args : []); });
      // Announced once the document is parsed, so every listener of the page's own scripts hears it.
      function announce() {
        channel.objects[probe].ready();
        document.dispatchEvent(new Event(name + 'Ready'));
      }
      if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', announce);
      else announce();
    });
  }
  if (window.qt && window.qt.webChannelTransport) bind();
  else document.addEventListener('DOMContentLoaded', bind);
})();
)JS")
                                    .arg(jsonText(m_name), jsonText(QJsonArray::fromStringList(m_functions)),
                                        jsonText(QString::fromLatin1(kProbeName)));
    // One script: Qt's channel client first, so the bootstrap finds it whatever order the page's
    // scripts run in.
    static const QString channelSource = qwebchannelSource();
    QWebEngineScript bootScript;
    bootScript.setName(prefix + QStringLiteral(":bootstrap"));
    bootScript.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // Must be the world given to setWebChannel in the constructor, as qt.webChannelTransport
    // exists only there.
    bootScript.setWorldId(QWebEngineScript::MainWorld);
    bootScript.setRunsOnSubFrames(false);
    // The line break keeps a line comment at the end of the client source from swallowing the
    // bootstrap.
    bootScript.setSourceCode(channelSource + QLatin1Char('\n') + bootstrap);
    scripts.insert(bootScript);
}

#include "zuwebbridge.moc"
