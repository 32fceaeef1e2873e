#pragma once

// One user's tile in the meeting grid: the camera picture, the name with a host icon, camera and
// microphone buttons (the room's master switches another user's, a user opens its own), a full-view
// button, and for the user who shares a second stream that stream as the main picture with the camera
// as a small picture in the corner, and a button that swaps the two.
//
// GUI thread, except setYuvData and setSecondYuvData, which may be called from any thread. Each
// picture has its own ConvertThread. Lock order: the tile lock, then a conversion's lock.

#include "zubasestylewidget.h"

#include "zuvideotileparts.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMutex>
#include <QSize>
#include <QStackedWidget>

class ZuTileNameLabel;
class ConvertThread;
class ZuBorderButton;
class ZuImageButton;
class ZuImageLabel;
class ZuMovableResizeHelper;
class ZuWidgetRenderer;

class ZuVideoItemWidget : public ZuBaseStyleWidget, public ZuVideoTileUser
{
    Q_OBJECT
public:
    explicit ZuVideoItemWidget(QWidget *parent = nullptr);
    ~ZuVideoItemWidget() override;

    // A camera frame, and a frame of the user's second stream (I420).
    void setYuvData(int width, int height, const QByteArray &frame);
    void setSecondYuvData(int width, int height, const QByteArray &frame);
    void updateUser(const Sdk::User &user) override;
    void setSecondMode(bool on);
    bool isSecondMode() const { return m_secondMode; }
    void setBigShow(bool big);
    void setFullScreen(bool on);
    bool isFullScreen() const { return m_fullScreen; }
    void setFullScreenButtonVisible(bool visible);
    void release();

    // What the tile shows, for its layouts and its tests.
    int cameraPage() const;
    int mainPage() const;
    QImage cameraImage() const;
    QImage mainImage() const;
    QRect cameraGeometry() const;
    bool isCameraFirst() const { return m_cameraFirst; }

signals:
    void sigIsFullScreenShow(bool bShow);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void initUI();
    QWidget *newNoPicturePage(const QString &name, QVBoxLayout **box, ZuImageLabel **image, QLabel **text);
    void applyPictureRule();
    void applyCornerGeometry();
    void routeFrame(bool camera, int width, int height, const QByteArray &frame);
    void onCameraConverted();
    void onMainConverted();
    void onToggled(bool checked) override;
    ZuVideoStageControl *stageControl() const override;
    void onFullScreenClicked();
    void onRestoreClicked();
    void onSwapClicked();

    ZuBorderButton *m_borderButton = nullptr;
    ZuTileNameLabel *m_nameLabel = nullptr;
    ZuImageButton *m_cameraButton = nullptr;
    ZuImageButton *m_micButton = nullptr;
    QGridLayout *m_mediaGrid = nullptr;
    QBoxLayout *m_buttonBox = nullptr;
    QVBoxLayout *m_borderBox = nullptr;
    QGridLayout *m_pictureGrid = nullptr;
    QStackedWidget *m_cameraStack = nullptr;
    QWidget *m_borderFrame = nullptr;
    ZuImageButton *m_fullScreenButton = nullptr;
    ZuImageButton *m_restoreButton = nullptr;
    QSize m_savedSize;
    bool m_fullScreen = false;
    bool m_secondMode = false;
    QVBoxLayout *m_noPictureBox = nullptr;
    ZuImageLabel *m_noPictureImage = nullptr;
    QLabel *m_noPictureText = nullptr;
    QHBoxLayout *m_infoBox = nullptr;
    QWidget *m_infoBar = nullptr;
    ZuImageLabel *m_hostIcon = nullptr;
    ZuImageButton *m_swapButton = nullptr;
    QGridLayout *m_swapGrid = nullptr;
    bool m_cameraFirst = true;
    QStackedWidget *m_mainStack = nullptr;
    bool m_videoOn = false;
    bool m_armMain = true;
    ZuWidgetRenderer *m_cameraRenderer = nullptr;
    ConvertThread *m_cameraConversion = nullptr;
    ZuWidgetRenderer *m_mainRenderer = nullptr;
    ConvertThread *m_mainConversion = nullptr;
    bool m_armCamera = true;
    mutable QMutex m_lock;
    bool m_closingCamera = false;
    bool m_closingMain = false;
    ZuMovableResizeHelper *m_moveHelper = nullptr;
};
