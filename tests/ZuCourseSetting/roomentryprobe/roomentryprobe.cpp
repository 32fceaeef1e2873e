// A stand-in for the course plug-in's room join: initContext({"courseID": ...}) looks the room-setting
// service up by name, casts it by interface id, runs setRoomInfo, showRoomSetting and isCheckSuccess as a
// join does, and journals the outcome with the [device] keys the join reads next.
#include "coption.h"
#include "ctkPluginActivator.h"
#include "ctkPluginContext.h"
#include "pluginjournal.h"
#include "zucoreinterface.h"
#include "zuroomsettingservice.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

namespace {

const QString kName = QStringLiteral("RoomEntryProbe");

// An invalid variant becomes "-", so the journal tells a key with no value (CameraOpen=-) from one
// holding an empty string (CameraOpen=). A stored bool is written as a word, for example
// OpenDeviceRoom=false.
QString deviceKey(const char *key)
{
    const QVariant stored = COption(getSettingFile(QString())).getOption(QStringLiteral("device"), QLatin1String(key));
    return QLatin1String(key) + QLatin1Char('=') + (stored.isValid() ? stored.toString() : QStringLiteral("-"));
}

class ProbeService : public QObject, public ZuCoreInterface
{
    Q_OBJECT
    Q_INTERFACES(ZuCoreInterface)
public:
    explicit ProbeService(ctkPluginContext *context)
        : m_context(context)
    {
    }
    bool initInterface() override { return true; }
    void initContext(const QString &json) override
    {
        // A missing service and an object of another interface end the same way: the null passes
        // through qobject_cast, which accepts null, and the join is journalled as unchecked.
        const ctkServiceReference reference = m_context->getServiceReference(QStringLiteral(ZuRoomSettingService_iid));
        QObject *object = reference ? m_context->getService(reference) : nullptr;
        auto *service = qobject_cast<ZuRoomSettingService *>(object);
        if (!service) {
            PluginJournal::add(kName + QStringLiteral(" join unchecked"));
            return;
        }
        // Text that is not a JSON object arrives in setRoomInfo as an empty object, with no error
        // raised here.
        service->setRoomInfo(QJsonDocument::fromJson(json.toUtf8()).object());
        // The call holds the join until the dialog has closed, so the check result is read only
        // after it.
        const bool shown = service->showRoomSetting();
        const bool checked = service->isCheckSuccess();
        PluginJournal::add(kName + QStringLiteral(" show %1 check %2").arg(shown).arg(checked));
        // Only a checked join writes this second entry, so two joins in a row shift the later
        // one's position in the journal.
        if (checked)
            PluginJournal::add(kName + QStringLiteral(" keys ") + deviceKey("OpenDeviceRoom") + QLatin1Char(' ')
                + deviceKey("CameraOpen") + QLatin1Char(' ') + deviceKey("MicrophoneOpen"));
    }

private:
    ctkPluginContext *m_context;
};

} // namespace

class RoomEntryProbeActivator : public QObject, public ctkPluginActivator
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZUROOMENTRYPROBE_CHENGLING")
    Q_INTERFACES(ctkPluginActivator)
public:
    ~RoomEntryProbeActivator() override { delete m_service; }
    void start(ctkPluginContext *context) override
    {
        m_service = new ProbeService(context);
        // The property is what a lookup by name compares; the interface id alone is shared with
        // the other core plug-ins.
        context->registerService(ZuCoreInterface_iid, m_service, { { QStringLiteral("pluginSymbolicName"), kName } });
    }
    void stop(ctkPluginContext *) override
    {
        // The pointer is cleared because the destructor deletes it too.
        delete m_service;
        m_service = nullptr;
    }

private:
    ProbeService *m_service = nullptr;
};

#include "roomentryprobe.moc"
