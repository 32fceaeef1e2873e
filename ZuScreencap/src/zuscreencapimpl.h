#pragma once
// The recorder launcher plug-in's service object: for a presenter the tools panel's "Recording" (107),
// whose click brings a running recorder to the front and starts the recorder. GUI thread.
#include "ctkServiceRegistration.h"
#include "zucoreinterface.h"

#include <QObject>
#include <QPointer>

class ZuScreencap;
class ZuToolAction;
class ctkPluginContext;

class ZuScreencapImpl : public QObject, public ZuCoreInterface
{
    Q_OBJECT
    Q_INTERFACES(ZuCoreInterface)
public:
    static constexpr int kRecordToolId = 107;

    explicit ZuScreencapImpl(ctkPluginContext *context);
    ~ZuScreencapImpl() override;

    bool initInterface() override;
    void installTranslator(const QString &language) override;
    void updateTranslator(const QString &first, const QString &second) override;
    void clearContext() override;
    void initContext(const QString &json) override;

public slots:
    void startRecorder();

private:
    ctkPluginContext *m_context = nullptr;
    ctkServiceRegistration m_registration;
    QPointer<ZuScreencap> m_launcher;
    QPointer<ZuToolAction> m_recordButton; // the room window's once added
};
