/*
 * Shows the live courses as a list and the running course on a page of its own, and reports starts
 * and stops by signal. Opening the pop-up, or switching it to the list from outside, asks the HTTP
 * session for the courses; the reply handler rebuilds the model from which the delegate paints. A
 * press on a start area comes back from the delegate as a row number, fills the course page from
 * that row and closes the pop-up. A course started elsewhere is filled in from a detail request
 * instead. The page index decides whether the next opening reloads the list.
 */
#include "zulivepopwidget.h"

#include "clfheadbutton.h"
#include "livelistdelegate.h"
#include "zubordershadow.h"
#include "zuhoverscrollbar.h"
#include "zuimagebutton.h"
#include "zuimagelabel.h"
#include "zurecordplayhttpsession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTouchEvent>
#include <QVBoxLayout>

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QLabel *styledLabel(const QString &text, const char *style, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps markup in these strings from being rendered, as QLabel otherwise detects
    // rich text by itself.
    label->setTextFormat(Qt::PlainText); // teacher, subject and title come from the live course record
    label->setStyleSheet(QLatin1String(style));
    return label;
}

// Date, "hh:mm-hh:mm" and length of a course; times that do not parse give empty texts and 0 seconds.
struct CourseTimes
{
    QString date;
    QString timeRange;
    qint64 duration = 0;
};

// Serves list entries and detail replies alike, as both carry startTime and endTime. For example
// 2024-03-01 08:00:00 to 08:45:00 on the same day gives the date 2024-03-01, the range 08:00-08:45
// and 2700 seconds. The date is taken from the start alone, and if neither time parses the range
// is a bare "-".
CourseTimes timesOf(const QVariantMap &course)
{
    const QDateTime start = QDateTime::fromString(course.value(QStringLiteral("startTime")).toString(), kTimeFormat);
    const QDateTime end = QDateTime::fromString(course.value(QStringLiteral("endTime")).toString(), kTimeFormat);
    CourseTimes times;
    times.date = start.date().toString(QStringLiteral("yyyy-MM-dd"));
    times.timeRange = start.time().toString(QStringLiteral("hh:mm")) + QLatin1Char('-')
        + end.time().toString(QStringLiteral("hh:mm"));
    if (start.isValid() && end.isValid())
        times.duration = end.toSecsSinceEpoch() - start.toSecsSinceEpoch();
    return times;
}

} // namespace

ZuLivePopWidget::ZuLivePopWidget(QWidget *parent)
    : ZuPopupWidget(parent)
{
    qRegisterMetaType<LiveItemData>("LiveItemData");
    setWindowFlags(windowFlags() | Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(398, 452);
    QWidget *inner = ZuBorderShadow::framedPanel(this, QStringLiteral("#FFFFFF"), 8);
    auto *innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->setSpacing(0);
    m_pages = new QStackedWidget(inner);
    innerLayout->addWidget(m_pages);

    m_list = new QListView;
    m_list->setStyleSheet(QStringLiteral("border:0px;background:transparent;"));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setMouseTracking(true);
    // Mouse and touch events of an item view arrive at its viewport, so the drag scrolling in
    // eventFilter has to watch that and not the list itself.
    m_list->viewport()->installEventFilter(this);
    // Without this attribute Qt delivers no touch events to the viewport, and the touch cases in
    // eventFilter would not be reached.
    m_list->viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    m_model = new QStandardItemModel(this);
    m_list->setModel(m_model);
    m_delegate = new LiveListDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    auto *bar = new ZuHoverScrollBar(Qt::Vertical, m_list);
    bar->setVerticalScrollBarWidth(5);
    bar->setVerticalScrollBarHoverWidth(5);
    bar->setTBPadding(12);
    bar->bind(m_list);

    // The order of these three calls sets the page numbers used as literals elsewhere: 0 empty
    // notice, 1 list, 2 running course. buildLivePage must also run before the connections below,
    // since it creates m_stop.
    m_pages->addWidget(buildEmptyPage());
    m_pages->addWidget(m_list);
    m_pages->addWidget(buildLivePage());
    m_pages->setCurrentIndex(1);

    connect(m_delegate, &LiveListDelegate::startLive, this, &ZuLivePopWidget::onStartLive);
    connect(m_stop, &ZuImageButton::clicked, this, &ZuLivePopWidget::stopLive);
    ZuRecordPlayHttpSession *client = ZuRecordPlayHttpSession::getInstance();
    // The session is shared, so these signals can also carry answers to requests made elsewhere;
    // the handlers sort them out by request number.
    connect(client, &ZuRecordPlayHttpSession::signalLiveList, this, &ZuLivePopWidget::onLiveList);
    connect(client, &ZuRecordPlayHttpSession::signalLiveDetail, this, &ZuLivePopWidget::onLiveDetail);
}

ZuLivePopWidget::~ZuLivePopWidget() = default;

QWidget *ZuLivePopWidget::buildEmptyPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addStretch();
    layout->addWidget(new ZuImageLabel(QStringLiteral(":/images/empty.svg"), true, page), 0, Qt::AlignHCenter);
    layout->addWidget(styledLabel(tr("No live broadcast"), "font-size: 14px;color: #999999;", page), 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

// Creates the labels that showCourse and setLiveTime fill later, so it must run before either is
// called. The upper part is a stack of its own, course panel or notice, while the elapsed time and
// the stop button below stay visible in both cases. Widgets created without a parent get one when
// their layout or stack takes them in.
QWidget *ZuLivePopWidget::buildLivePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 32, 12, 54);
    layout->setSpacing(0);

    m_coursePanel = new QWidget;
    auto *panel = new QVBoxLayout(m_coursePanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    auto *people = new QHBoxLayout;
    people->setSpacing(18);
    people->addStretch();
    m_head = new CLfHeadButton;
    m_head->setFixedSize(70, 70);
    m_head->setPixmapSize(70);
    m_head->setPixmap(QStringLiteral(":/images/default_head_image.png"));
    people->addWidget(m_head);
    auto *names = new QVBoxLayout;
    names->setContentsMargins(0, 8, 0, 10);
    names->setSpacing(16);
    m_teacher = styledLabel(tr("Teacher"), "font-size: 16px;color: #333333;");
    m_subject = styledLabel(tr("Subject"), "font-size: 16px;color: #666666;");
    names->addWidget(m_teacher);
    names->addWidget(m_subject);
    people->addLayout(names);
    people->addStretch();
    panel->addLayout(people);
    panel->addSpacing(26);
    m_title = styledLabel(tr("Live course"), "font-size: 18px;color: #333333;");
    m_title->setAlignment(Qt::AlignCenter);
    panel->addWidget(m_title);
    panel->addSpacing(10);
    auto *when = new QHBoxLayout;
    when->setSpacing(22);
    when->addStretch();
    m_date = styledLabel(QStringLiteral("----------"), "font-size: 14px;color: #999999;");
    m_time = styledLabel(QStringLiteral("--:-----:--"), "font-size: 14px;color: #999999;");
    when->addWidget(m_date);
    when->addWidget(m_time);
    when->addStretch();
    panel->addLayout(when);
    panel->addSpacing(22);

    m_noContent
        = styledLabel(QCoreApplication::translate("ZuLivePopWidget", "暂无内容"), "font-size: 16px;color: #999999;");
    m_noContent->setAlignment(Qt::AlignCenter);
    m_detail = new QStackedWidget;
    m_detail->addWidget(m_coursePanel);
    m_detail->addWidget(m_noContent);
    // No course is known yet, so the notice shows until showCourse puts the panel in front; the
    // placeholder texts above stay hidden until then.
    m_detail->setCurrentWidget(m_noContent);
    layout->addWidget(m_detail);

    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background:#CCCCCC"));
    layout->addWidget(line);
    layout->addSpacing(32);
    auto *now = new QHBoxLayout;
    now->addStretch();
    now->addWidget(
        styledLabel(QCoreApplication::translate("ZuLivePopWidget", "正在直播："), "font-size: 16px;color: #333333;"));
    m_elapsed = styledLabel(QStringLiteral("00:00:00"), "font-size: 16px;color: #DA3636;");
    now->addWidget(m_elapsed);
    now->addStretch();
    layout->addLayout(now);
    layout->addSpacing(34);
    m_stop = new ZuImageButton(QStringLiteral(":/images/stop_living"));
    layout->addWidget(m_stop, 0, Qt::AlignHCenter);
    layout->addSpacing(11);
    auto *stopText
        = styledLabel(QCoreApplication::translate("ZuLivePopWidget", "停止直播"), "font-size: 16px;color: #333333;");
    stopText->setAlignment(Qt::AlignCenter);
    layout->addWidget(stopText);
    layout->addStretch();
    return page;
}

void ZuLivePopWidget::showEvent(QShowEvent *event)
{
    // While a course runs, its page is kept as it is. Otherwise the old rows are removed before
    // the new request, so that an outdated course cannot be started while the reply is on its way.
    if (m_pages->currentIndex() != 2) {
        m_model->clear();
        liveList();
    }
    ZuPopupWidget::showEvent(event);
}

// Switches the page from outside, as the tool bar does on device commands. Going to the list
// reloads it even while the pop-up is hidden, so opening it soon after can leave two list requests
// in flight; onLiveList copes with that.
void ZuLivePopWidget::setCurrentPage(int page)
{
    m_pages->setCurrentIndex(page);
    if (page == 1) {
        m_model->clear();
        liveList();
    }
}

void ZuLivePopWidget::setLiveTime(const QString &text) { m_elapsed->setText(text); }

// The number enters the set once getLiveList has returned, and a reply counts as ours only if its
// number is found there.
void ZuLivePopWidget::liveList() { m_listRequests.insert(ZuRecordPlayHttpSession::getInstance()->getLiveList()); }

void ZuLivePopWidget::liveDetail(const QString &liveId)
{
    m_detailRequests.insert(ZuRecordPlayHttpSession::getInstance()->liveCourseDetail(liveId));
}

void ZuLivePopWidget::onLiveList(bool status, const QString &msg, const QVariantList &list)
{
    const int request = ZuRecordPlayHttpSession::getInstance()->answeringRequest();
    // The removal comes first, so a late reply leaves the set even when it is then dropped. With
    // requests 5 and 6 in flight and 6 answered first, m_listApplied is 6 and the reply to 5 ends
    // here.
    if (!m_listRequests.remove(request) || request < m_listApplied)
        return; // not ours, or older than what the list shows
    // Set before the status is checked, so a failed reply also rules out older ones. After a
    // failure the rows and the page stay as they are.
    m_listApplied = request;
    if (!status) {
        qDebug() << msg;
        return;
    }
    m_model->clear(); // one reply fills the list: two replies in flight never add up
    m_lastHeaderDate.clear();
    qDebug() << list;
    int count = 0;
    for (const QVariant &element : list) {
        const QVariantMap course = element.toMap();
        // Courses with a status of 3 or more are left out. A missing status reads as 0 and keeps
        // the course.
        if (course.value(QStringLiteral("liveStatus")).toInt() >= 3)
            continue;
        ++count;
        const CourseTimes times = timesOf(course);
        // A header is added whenever the date differs from that of the course before it. Nothing
        // is sorted here, so a date that comes back after another one gets a second header.
        // Courses with no readable start at the top get no header, because their empty date equals
        // the cleared m_lastHeaderDate.
        if (times.date != m_lastHeaderDate) {
            auto *header = new QStandardItem;
            header->setData(true, LiveRole::kIsHeader);
            header->setData(times.date, LiveRole::kDate);
            m_model->appendRow(header);
            m_lastHeaderDate = times.date;
        }
        LiveItemData data;
        data.liveId = course.value(QStringLiteral("liveId")).toString();
        data.liveName = course.value(QStringLiteral("liveName")).toString();
        data.date = times.date;
        data.timeRange = times.timeRange;
        data.subjectName = course.value(QStringLiteral("subjectName")).toString();
        data.teacher = course.value(QStringLiteral("teacher")).toString();
        data.duration = times.duration;
        auto *row = new QStandardItem;
        row->setData(false, LiveRole::kIsHeader);
        row->setData(QVariant::fromValue(data), LiveRole::kItem);
        m_model->appendRow(row);
    }
    // Only courses are counted, not headers, so a list whose courses were all skipped leads to the
    // empty notice.
    m_pages->setCurrentIndex(count == 0 ? 0 : 1);
}

void ZuLivePopWidget::onLiveDetail(bool status, const QString &msg, const QVariantMap &map)
{
    const int request = ZuRecordPlayHttpSession::getInstance()->answeringRequest();
    // Same matching as in onLiveList, but with a set and a newest number of its own, so list and
    // detail replies do not push each other out.
    if (!m_detailRequests.remove(request) || request < m_detailApplied)
        return;
    m_detailApplied = request;
    // A failed request or a status of 3 or more puts the notice in place of the course and leaves
    // the page number alone, so the elapsed time and stop button of a running broadcast stay in
    // reach.
    if (!status || map.value(QStringLiteral("liveStatus")).toInt() >= 3) {
        if (!status)
            qDebug() << msg;
        m_detail->setCurrentWidget(m_noContent);
        return;
    }
    const CourseTimes times = timesOf(map);
    m_pages->setCurrentIndex(2);
    showCourse(map.value(QStringLiteral("teacher")).toString(), map.value(QStringLiteral("subjectName")).toString(),
        map.value(QStringLiteral("liveName")).toString(), times.timeRange, times.date);
}

void ZuLivePopWidget::showCourse(const QString &teacher, const QString &subject, const QString &title,
    const QString &timeRange, const QString &date)
{
    m_teacher->setText(teacher);
    m_subject->setText(subject);
    m_title->setText(title);
    m_time->setText(timeRange);
    m_date->setText(date);
    m_detail->setCurrentWidget(m_coursePanel);
}

// The row number counts date headers too, as they are rows of the same model, so a press on a
// header has to be filtered out. The course page is filled from the row's own data, with no detail
// request.
void ZuLivePopWidget::onStartLive(int iRow)
{
    const QModelIndex index = m_model->index(iRow, 0);
    if (index.data(LiveRole::kIsHeader).toBool())
        return;
    const LiveItemData data = index.data(LiveRole::kItem).value<LiveItemData>();
    // Page 2 must be current before the pop-up closes: showEvent then finds it on the next opening
    // and keeps the course instead of loading the list.
    m_pages->setCurrentIndex(2);
    showCourse(data.teacher, data.subjectName, data.liveName, data.timeRange, data.date);
    emit sigLiveStatus(true, { { QStringLiteral("liveid"), data.liveId }, { QStringLiteral("duration"), data.duration } });
    close();
    // The tool bar answers this signal by unchecking both live buttons, so the next click on one
    // of them opens the pop-up again.
    emit hideByClickedOtherArea();
}

void ZuLivePopWidget::stopLive()
{
    // Leaving page 2 makes the next opening load a fresh list.
    m_pages->setCurrentIndex(1);
    emit sigLiveStatus(false);
    close();
    emit hideByClickedOtherArea();
}

// Adds scrolling by drag to the list. A null m_pressPos means that no press is active; the events
// watched here still go on to the base class, whose answer is returned.
bool ZuLivePopWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (m_list && watched == m_list->viewport()) { // also an application-wide filter (the base)
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_pressPos = static_cast<QMouseEvent *>(event)->pos();
            break;
        case QEvent::TouchBegin: {
            const auto points = static_cast<QTouchEvent *>(event)->touchPoints();
            if (!points.isEmpty())
                m_pressPos = points.first().pos().toPoint();
            break;
        }
        case QEvent::MouseButtonRelease:
        case QEvent::TouchEnd:
            m_pressPos = QPoint();
            break;
        case QEvent::MouseMove:
        case QEvent::TouchUpdate: {
            // Mouse tracking is on for the list, so moves also arrive with no button held; without
            // this test, hovering would scroll.
            if (m_pressPos.isNull())
                break;
            QPoint now;
            if (event->type() == QEvent::MouseMove) {
                now = static_cast<QMouseEvent *>(event)->pos();
            } else {
                const auto points = static_cast<QTouchEvent *>(event)->touchPoints();
                if (points.isEmpty())
                    break;
                now = points.first().pos().toPoint();
            }
            const int difference = now.y() - m_pressPos.y();
            qDebug() << "eventFilter" << difference;
            m_list->verticalScrollBar()->setValue(m_list->verticalScrollBar()->value() + difference);
            break;
        }
        default:
            break;
        }
    }
    return ZuPopupWidget::eventFilter(watched, event);
}
