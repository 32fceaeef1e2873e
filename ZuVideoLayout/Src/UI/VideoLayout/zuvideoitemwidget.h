#pragma once

// One member's tile in the classroom layout: name bar with teacher badge, camera and microphone
// buttons (the teacher switches a member's, a member opens its own), a "no picture" page until the
// first frame, the renderer, a selection border and four corner handles while the tile floats.
// GUI thread, except that setYuvData may be called from any thread. Frames are converted on the
// tile's own ConvertThread; a frame whose size is outside 1..8192 or whose buffer is shorter than a
// whole I420 frame is dropped before the converter.

#include "zumovableresizewidget.h"

#include "convertthread.h"
#include "zuvideotileparts.h"
#include "zuborderbutton.h"
#include "zuimagebutton.h"
#include "zuimagelabel.h"
#include "zuwidgetrenderer.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMutex>
#include <QStackedWidget>

class ZuTileNameLabel;
class ZuVideoItemWidget : public ZuMovableResizeWidget, public ZuVideoTileUser
{
    Q_OBJECT
public:
    explicit ZuVideoItemWidget(QWidget *parent = nullptr);
    ~ZuVideoItemWidget() override;

    void updateUser(const Sdk::User &user) override;
    void setYuvData(int width, int height, const QByteArray &data);
    void release();
    void setChecked(bool checked);
    void setMovable(bool movable);
    void setButtonDirection(int kind);
    void setButtonsVisible(bool show);
    void setBigShow(bool big);
    void setUserInfoVisible(bool visible);
    Operate_Action pressAction(const QPoint &pos);
    Operate_Action operateActionAt(const QPoint &pressPosition) override { return pressAction(pressPosition); }

    // What the tile shows, for its owner and its tests.
    int currentPage() const;
    QImage currentImage() const;
    bool isChecked() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initUI();
    void onToggled(bool checked) override;
    ZuVideoStageControl *stageControl() const override;
    void onImageConverted();
    void setHandlesVisible(bool visible);

    ZuBorderButton *m_borderButton = nullptr;
    ZuImageLabel *m_teacherBadge = nullptr;
    ZuTileNameLabel *m_nameLabel = nullptr;
    ZuImageButton *m_cameraButton = nullptr;
    ZuImageButton *m_micButton = nullptr;
    QGridLayout *m_controlGrid = nullptr;
    QBoxLayout *m_buttonBox = nullptr;
    ZuImageLabel *m_handles[4] = {};
    QVBoxLayout *m_borderBox = nullptr;
    QGridLayout *m_pictureGrid = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_borderFrame = nullptr;
    bool m_big = false;
    bool m_movable = false;
    ZuWidgetRenderer *m_renderer = nullptr;
    ConvertThread *m_converter = nullptr;
    bool m_awaitFirstFrame = true;
    mutable QMutex m_lock;
    bool m_closing = false;
};
