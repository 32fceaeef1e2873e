#pragma once
// The desktop share plug-in's service object. The teacher's checkable "DesktopShare" (105, tools panel)
// or the student's plain one (4, main bar) turns the room window into a see-through overlay with a
// drawing layer, publishes room id + "_video" (index 1) through Confera and feeds it from the capture
// thread; the stop bar (201) ends it. A refused publish or a capture run that ends by itself ends the
// share as the stop button does and says so for 3000 ms. GUI thread, except pushFrame (capture thread).
#include "service/event/ctkEventHandler.h"
#include "ctkServiceRegistration.h"
#include "zucoreinterface.h"

#include <QColor>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <string>

class QWidget;
class ScreenCapture;
class ZuBaseStyleWidget;
class ZuBroadBrushObject;
class ZuMenuButton;
class ZuMenuPopWidget;
class ZuToolAction;
class ctkPluginContext;

class ZuDesktopShareImpl : public QObject, public ZuCoreInterface, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ZuCoreInterface ctkEventHandler)
public:
    static constexpr int kStudentShareToolId = 4;
    static constexpr int kTeacherShareToolId = 105;
    static constexpr int kStopBarToolId = 201;
    static constexpr int kCloudToolId = 7;
    static constexpr int kFailureTipMs = 3000;

    explicit ZuDesktopShareImpl(ctkPluginContext *context);
    ~ZuDesktopShareImpl() override;

    bool initInterface() override;
    void installTranslator(const QString &language) override;
    void updateTranslator(const QString &first, const QString &second) override;
    void clearContext() override;
    void initContext(const QString &json) override;
    void handleEvent(const ctkEvent &event) override;

    void stopShare(bool notify);
    // The capture thread's sink: one I420 frame into the published stream.
    void pushFrame(const QByteArray &frame, int width, int height);

public slots:
    void remoteData(int type, QString id, QJsonObject data);
    void clearScene();
    void slotDesktopShareClicked();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void placePopup(bool checked);
    void movePopup();
    void buildDrawLayer();
    void onDispatch(quint16 id, bool value);
    void onTopic(const QString &topic, const QString &title, const QVariant &content, const QString &userId,
                 const QString &userName);
    void failShare();
    void setLayerVisible(bool visible);

    ctkPluginContext *m_pluginContext = nullptr;
    ctkServiceRegistration m_coreRegistration;
    QList<ctkServiceRegistration> m_handlerRegistrations;
    QPointer<ZuToolAction> m_teacherShareButton; // the room window's once added
    QPointer<ZuToolAction> m_studentShareButton;
    ZuBroadBrushObject *m_brushObject = nullptr; // a child of the drawing layer
    QPointer<ZuBaseStyleWidget> m_drawLayer;
    QPointer<QWidget> m_stopShareBar;
    QPointer<ZuMenuButton> m_menuButton;
    QPointer<ZuToolAction> m_stopShareButton;
    QPointer<ZuMenuPopWidget> m_menuPopWidget; // top level, ours
    QPointer<QWidget> m_popupBar; // the room's tool bar the pop-up ends with, watched while it shows
    ScreenCapture *m_screenCapture = nullptr;
    QString m_streamId;
    std::string m_streamIdBytes; // read on the capture thread; set while it does not run
    QColor m_penColor { 0xFF, 0x00, 0x00 };
    int m_penWidth = 2;
    int m_eraseWidth = 30;
    QColor m_hightColor { 0xFF, 0x00, 0x00 };
    int m_hightWidth = 2;
    QColor m_savedRoomColor;
    bool m_isTeacher = true;
    bool m_isSharing = false;
    bool m_hasSecondVideo = false;
    QString m_secondUserId;
    QString m_secondUserName;
    bool m_drawLayerWasVisible = false;
    bool m_registered = false;
};
