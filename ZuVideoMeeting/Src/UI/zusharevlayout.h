#pragma once

// The strip that holds the meeting's tiles while the local desktop is shared: a row of small tiles
// above the shared picture, with a button that collapses it. GUI thread, except showFrame, which runs
// on the thread that delivers frames and finds its tile through the guarded tile map.

#include "meetingtilemap.h"

#include "sdkuser.h"

#include <QVBoxLayout>
#include <QVector>

class QHBoxLayout;
class QLabel;
class ZuImageButton;
class ZuVideoItemWidget;

class ZuShareVLayout : public QVBoxLayout
{
    Q_OBJECT
public:
    ZuShareVLayout();
    ~ZuShareVLayout() override;

    void setStripVisible(bool visible);
    void addUser(const Sdk::User &user);
    void removeUser(const Sdk::User &user);
    void updateUser(const Sdk::User &user);
    void showFrame(const QString &userId, int width, int height, const QByteArray &frame);
    void addWidgets(QVector<QWidget *> widgets);
    QVector<QWidget *> takeWidgets();

    QList<ZuVideoItemWidget *> tiles() const;
    QWidget *background() const { return m_background; }
    ZuImageButton *collapseButton() const { return m_collapseButton; }

signals:
    void sigBGWidgetIsVisible(bool bVisible);

private:
    void initUI();
    void onCollapseClicked();
    void append(ZuVideoItemWidget *tile);
    ZuVideoItemWidget *tileOf(const QString &userId) const;

    QWidget *m_background = nullptr;
    ZuImageButton *m_collapseButton = nullptr;
    QLabel *m_separator = nullptr;
    bool m_collapseAllowed = true;
    QHBoxLayout *m_tileBox = nullptr;
    MeetingTileMap m_map;
};
