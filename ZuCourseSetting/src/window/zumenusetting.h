#pragma once
// The room's settings dialog (the room menu's "Setting"): room options, video, audio and recording pages
// in the hall window's frame. With the room window as parent it is a child panel at (0, 0); it cannot be
// dragged. GUI thread only.
#include <QButtonGroup>
#include <QDialog>

class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class ZuBorderShadow;
class ZuCourseSwitch;
class ZuWidgetAudio;
class ZuWidgetRecord;
class ZuWidgetVideo;

// The three room options: entry notices, entry chime, automatic stage. Written at each click, handed to
// ZuSettingsControl; the automatic stage is also posted as dispatcher message 2004.
class ZuWidgetConventional : public QWidget
{
    Q_OBJECT
public:
    explicit ZuWidgetConventional(QWidget *parent = nullptr);
    ~ZuWidgetConventional() override;

private:
    void onAccessTips(bool isOpen);
    void onAccessSound(bool isOpen);
    void onAutoStage(bool isOpen);

    ZuCourseSwitch *switchAccessTips = nullptr;
    ZuCourseSwitch *switchAccessSound = nullptr;
    ZuCourseSwitch *switchAutoStage = nullptr;
};

class Q_DECL_EXPORT ZuMenuSetting : public QDialog
{
    Q_OBJECT
public:
    explicit ZuMenuSetting(QWidget *parent = nullptr);
    ~ZuMenuSetting() override;

    void showVideoFirst();

signals:
    void signalWindowStat(bool status);
    void signalClose();

public slots:
    // Escape closes as the close button does, so a caller waiting for signalWindowStat is not left
    // waiting with nothing on screen.
    void reject() override;

protected:
    // The dialog cannot be dragged: mouse events on it go no further.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void initConnect();
    void onMenuClicked(QAbstractButton *button);
    void closeDialog();

    QWidget *widgetTopBar = nullptr;
    QPushButton *pbClose = nullptr;
    QWidget *widgetContainer = nullptr;
    QString styleNormal;
    QString styleSelected;
    QButtonGroup menuGroup;
    QPushButton *pbConventional = nullptr;
    QPushButton *pbVideo = nullptr;
    QPushButton *pbAudio = nullptr;
    QPushButton *pbRecording = nullptr;
    QStackedWidget *stack = nullptr;
    ZuWidgetConventional *pageConventional = nullptr;
    ZuWidgetAudio *pageAudio = nullptr;
    ZuWidgetVideo *pageVideo = nullptr;
    ZuWidgetRecord *pageRecord = nullptr;
    QHBoxLayout *mainLayout = nullptr;
    ZuBorderShadow *shadow = nullptr;
};
