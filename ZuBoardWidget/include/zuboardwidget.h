#pragma once
// The class board of a room as one widget: the board session object of the main board inside a grey
// frame, the page indicator while the board scrolls, the tool kept while drawing is forbidden, and the
// teacher's board position sent as room call 22. Exported for the documents plug-in, which maps points
// into the board through view(). GUI thread only.
#include "zuboardwidget_global.h"

#include <QWidget>

#include <functional>

class QGraphicsScene;
class QGraphicsView;
class QJsonObject;
class QTimer;
class ZuBroadBrushObject;
class ZuPageLabel;

class ZUBOARDWIDGET_EXPORT ZuBoardWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPageLabelMs = 1000;

    explicit ZuBoardWidget(QWidget *parent = nullptr);
    ~ZuBoardWidget() override;

    QGraphicsView *view() const;
    QGraphicsScene *scene() const;
    QString uuid() const;
    ZuBroadBrushObject *board() const;

    int stylus() const;
    int validStylus() const;
    void setStylus(int stylus);
    void setPen(const QColor &color, int width);
    void setHightPen(const QColor &color, int width);
    void setEraseWidth(int width);
    void setAuthorize(bool allowed);
    void setRole(int role);
    int role() const;

    void clearItems();
    void localClearItems();
    void reConnectedResetData();
    void sendRemoveAllPixmapInfo();
    void sendPixmapSnapshotData(QJsonObject &record);
    bool itemIsRemove(const QString &uuid);
    void recordRemovePixmapItemUuid();
    void getSnapshotData();
    void startSnapshot();
    void setSnapshotLoadFinished(bool finished);
    void setScenePosBySnapshot(int vWidth, int pos);
    void eraseScrollItems();
    void hideEraseWidget();
    void courseEndDialogShow();

    // The page indicator (a top-level window of its own) and its hide timer; tests drive the timer.
    QWidget *pageLabel() const;
    QTimer *pageLabelTimer() const;

signals:
    void snapshotLoadFinished();
    void boardScrollChanged(const QJsonObject &data); // declared for callers; never emitted

private:
    void initUI();
    void updatePageLabel(double page);
    void sendBoardPosition(int vWidth, int pos);

    ZuBroadBrushObject *m_board = nullptr;
    QColor m_penColor;
    QColor m_backgroundColor;
    QString m_uuid;
    ZuPageLabel *m_pageLabel = nullptr;
    QTimer *m_pageLabelTimer = nullptr;
    bool m_authorize = false;
    int m_role = 1;
    int m_validStylus = 3;
    bool m_snapshotLoadFinished = false;
};
