#pragma once
// The column of classroom-device controls in the room's video area: recording with its clock, pause,
// live broadcast (pop-up and clock), remote classrooms, two-stream, lock, layout and page buttons.
// User actions go out as sigCmd (one device command each); device commands arriving through slotArmCmd
// for the current room update the same controls with their signals blocked, so nothing is sent back.
// GUI thread. The room window owns it once added.
#include "sdkuser.h"

#include <QByteArray>
#include <QGridLayout>
#include <QJsonObject>

class DeviceClock;
class QStackedWidget;
class QVBoxLayout;
class ZuClassroomListPopWidget;
class ZuLayoutPopWidget;
class ZuLivePopWidget;
class ZuPopupWidget;
class ZuToolButton;

class ZuMainGridLayout : public QGridLayout
{
    Q_OBJECT
public:
    explicit ZuMainGridLayout(QWidget *parent = nullptr);
    ~ZuMainGridLayout() override;

    void setTeacherMode(bool teacher);
    void startRecordTimer(int seconds);
    void stopRecordTimer();
    void startLiveTimer(int seconds);
    void stopLiveTimer();

signals:
    void sigCmd(const QString &type, const QString &action, const QByteArray &data);

public slots:
    void slotArmCmd(const QString &type, const QString &action, const QByteArray &data);
    void slotUserChanged(const QList<Sdk::User> &users);

private:
    ZuToolButton *makeButton(const QString &image, int height, bool checkable);
    void send(const QString &type, const QString &action, QJsonObject data = QJsonObject());
    void setChecked(ZuToolButton *button, bool checked); // signals blocked, image to match
    void onRecordToggled(bool checked);
    void onPauseToggled(bool checked);
    void onLiveStatus(bool living, const QVariantMap &map);
    void placePopup(ZuPopupWidget *popup, QWidget *button, int dx, int dy, bool show);
    void popupClosedByClick(ZuToolButton *button);
    void recordCommand(const QString &action, const QVariantMap &map);
    void liveCommand(const QString &action, const QVariantMap &map);

    QVBoxLayout *m_column = nullptr;
    ZuToolButton *m_pause = nullptr;
    ZuToolButton *m_record = nullptr;
    ZuToolButton *m_living = nullptr;
    ZuToolButton *m_classroom = nullptr;
    ZuToolButton *m_twoStream = nullptr;
    ZuToolButton *m_lock = nullptr;
    ZuToolButton *m_layout = nullptr;
    ZuToolButton *m_pageUp = nullptr;
    ZuToolButton *m_pageDown = nullptr;
    ZuClassroomListPopWidget *m_classroomPop = nullptr;
    ZuLayoutPopWidget *m_layoutPop = nullptr;
    DeviceClock *m_recordClock = nullptr; // recorded seconds
    DeviceClock *m_liveClock = nullptr; // broadcast seconds
    ZuLivePopWidget *m_livePop = nullptr;
    QStackedWidget *m_liveStack = nullptr;
    ZuToolButton *m_live = nullptr;
    bool m_teacher = true;
};
