#pragma once
// The live button's pop-up of the device tool bar: the classroom's live courses under date headers
// (page 1, or the empty notice, page 0), and the course being broadcast with its elapsed time and a stop
// button (page 2). A start or stop goes out as sigLiveStatus; the tool bar turns it into device commands.
// One connection per client signal: each reply is matched to its request, and a reply older than the
// last one applied is dropped. GUI thread; created once by the tool bar.
#include "zupopupwidget.h"

#include <QPoint>
#include <QSet>
#include <QVariantMap>

class CLfHeadButton;
class LiveListDelegate;
class QLabel;
class QListView;
class QStackedWidget;
class QStandardItemModel;
class ZuImageButton;

class ZuLivePopWidget : public ZuPopupWidget
{
    Q_OBJECT
public:
    explicit ZuLivePopWidget(QWidget *parent = nullptr);
    ~ZuLivePopWidget() override;

    void liveList();
    void liveDetail(const QString &liveId);
    void setCurrentPage(int page);
    void setLiveTime(const QString &text);

public slots:
    void onStartLive(int iRow);

signals:
    void sigLiveStatus(bool bLiving, const QVariantMap &mapData = QVariantMap());

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildEmptyPage();
    QWidget *buildLivePage();
    void onLiveList(bool status, const QString &msg, const QVariantList &list);
    void onLiveDetail(bool status, const QString &msg, const QVariantMap &map);
    void showCourse(const QString &teacher, const QString &subject, const QString &title, const QString &timeRange,
        const QString &date);
    void stopLive();

    QStackedWidget *m_pages = nullptr;
    QListView *m_list = nullptr;
    QPoint m_pressPos;
    QStandardItemModel *m_model = nullptr;
    LiveListDelegate *m_delegate = nullptr;
    QString m_lastHeaderDate;
    CLfHeadButton *m_head = nullptr;
    QLabel *m_teacher = nullptr;
    QLabel *m_subject = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_elapsed = nullptr;
    ZuImageButton *m_stop = nullptr;
    QWidget *m_coursePanel = nullptr;
    QLabel *m_noContent = nullptr;
    QStackedWidget *m_detail = nullptr;
    QSet<int> m_listRequests; // own requests in flight
    QSet<int> m_detailRequests;
    int m_listApplied = 0; // the newest request whose reply was applied; older replies are dropped
    int m_detailApplied = 0;
};
