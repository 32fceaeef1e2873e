// A fixture plug-in, built once per name (FIXTURE_NAME) into a real library. It journals every call the
// framework and the controller make; FIXTURE_LOGIN registers without properties as the login plug-in does,
// FIXTURE_THROWING_START throws from start.
#include "ctkPluginActivator.h"
#include "ctkPluginContext.h"
#include "pluginjournal.h"
#include "zucoreinterface.h"

#include <QObject>
#include <stdexcept>

namespace {

const QString kName = QStringLiteral(FIXTURE_NAME);

// Entries are built only while the journal records: with recording off (benchmarks) a call costs the
// fixture nothing beyond the check.
template<class Entry>
void journal(Entry entry)
{
    if (PluginJournal::enabled())
        PluginJournal::add(entry());
}

class FixtureService : public QObject, public ZuCoreInterface
{
    Q_OBJECT
    Q_INTERFACES(ZuCoreInterface)
public:
    bool initInterface() override
    {
        journal([]() -> QString { return kName + QStringLiteral(" initInterface"); });
        return PluginJournal::initInterfaceResult(kName);
    }
    void clearContext() override
    {
        journal([]() -> QString { return kName + QStringLiteral(" clearContext"); });
    }
    void initContext(const QString &json) override
    {
        journal([&json]() -> QString { return kName + QStringLiteral(" initContext ") + json; });
    }
};

} // namespace

class FixtureActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZUFIXTURE_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    FixtureActivator()
        : m_number(PluginJournal::nextActivatorNumber(kName))
    {
    }
    ~FixtureActivator() override { delete m_service; }

    void start(ctkPluginContext *context) override
    {
        journal([this]() -> QString { return kName + QStringLiteral(" start ") + QString::number(m_number); });
#ifdef FIXTURE_THROWING_START
        throw std::runtime_error("fixture refuses to start");
#endif
        m_service = new FixtureService;
#ifdef FIXTURE_LOGIN
        context->registerService(ZuCoreInterface_iid, m_service);
#else
        context->registerService(ZuCoreInterface_iid, m_service, { { QStringLiteral("pluginSymbolicName"), kName } });
#endif
    }
    void stop(ctkPluginContext *) override
    {
        journal([this]() -> QString { return kName + QStringLiteral(" stop ") + QString::number(m_number); });
        delete m_service;
        m_service = nullptr;
    }

private:
    const int m_number;
    FixtureService *m_service = nullptr;
};

#include "fixtureplugin.moc"
