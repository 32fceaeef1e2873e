#pragma once

// The classroom video layout's service object. Each room entry builds the top strip, the side strip
// and the tile grid into the room window's video area, gives the teacher the "layout" menu entry and
// switches among the four layouts; a member follows the teacher's layout (call 11). Strip changes are
// published on "org/chengling/ZuRemote/videoLayout". GUI thread, except handleEvent, which runs on
// the event admin's thread and hands the desktop share start and end over as queued calls.

#include "service/event/ctkEventHandler.h"
#include "zucoreinterface.h"

#include <QObject>
#include <QPointer>

#include <atomic>

class QAction;
class ctkPluginContext;
class ZuLayoutChoiceWidget;
class ZuMainHLayout;
class ZuMainVLayout;
class ZuVideoGLayout;

class ZuVideoLayoutImpl : public QObject, public ZuCoreInterface, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ZuCoreInterface ctkEventHandler)
public:
    explicit ZuVideoLayoutImpl(ctkPluginContext *context, QObject *parent = nullptr);
    ~ZuVideoLayoutImpl() override;

    bool initInterface() override;
    void installTranslator(const QString &language) override;
    void updateTranslator(const QString &first, const QString &second) override;
    void clearContext() override;
    void initContext(const QString &json) override;
    void handleEvent(const ctkEvent &event) override;

    void setLayout(int layout, bool visible, bool restore);
    void notifyBgWidgetVisible(int layout, bool visible);

public slots:
    void remoteData(int type, QString id, QJsonObject data);

private:
    void initUI();
    void initConnect();
    void openLayoutDialog();
    void onLayoutChosen(int index);
    void onLayoutReceived(int index, bool hideVideo, int action);
    void onTopArrow(bool visible);
    void onSideArrow(bool visible);
    void onShareStart();
    void onShareEnd();

    ctkPluginContext *m_context = nullptr;
    QPointer<ZuLayoutChoiceWidget> m_dialog;
    // The teacher's menu entry: the menu only points to it, so it goes when the room is left.
    QPointer<QAction> m_layoutAction;
    // The room window owns the layouts; they go with it.
    QPointer<ZuMainVLayout> m_top;
    QPointer<ZuMainHLayout> m_side;
    QPointer<ZuVideoGLayout> m_grid;
    bool m_teacher = true;
    int m_layout = 0;
    std::atomic<bool> m_active { false };
    bool m_stripVisible = true;
    bool m_controlConnected = false;
};
