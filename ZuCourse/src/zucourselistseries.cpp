/*
 * Shows a series course and lets the user enter one of its sections. getCourseListSeries fills the
 * heading and sends a request; the reply goes through showReply, which rebuilds m_sections and the
 * three counts, and updateListView turns those into model rows. The delegate paints the rows and
 * reports clicks as signals, which buttonClicked and itemDetail answer. Both end in the same two
 * outgoing signals, so the owner handles a join or a record request alike whichever way it was
 * started. initUI has to run before initConnect, which uses the delegate and the model.
 */
#include "zucourselistseries.h"

#include "zucoursehttpsession.h"
#include "zucoursejoincheck.h"
#include "zucourselistdetail.h"
#include "zucourselistseriesdelegate.h"
#include "zucoursepasswordmemory.h"
#include "zucourserequest.h"
#include "zucourseutil.h"
#include "zuhallmaincontrol.h"
#include "zulistview.h"
#include "zuretranslate.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QScroller>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

QLabel *label(QWidget *parent, const char *name, int px, int weight, const QString &text = QString(), int width = 100)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText); // course records come from the platform
    l->setObjectName(QLatin1String(name));
    l->setFixedSize(width, 20);
    l->setStyleSheet(QStringLiteral("font-family:\"Microsoft YaHei\";font-size:%1px;font-weight:%2;color:#FFFFFF;")
                         .arg(px)
                         .arg(weight));
    return l;
}

QHBoxLayout *row(int top)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, top, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(27);
    return layout;
}

} // namespace

ZuCourseListSeries::ZuCourseListSeries(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZuCourseListSeries"));
    initUI();
    initConnect();
}

ZuCourseListSeries::~ZuCourseListSeries() = default;

void ZuCourseListSeries::initUI()
{
    QWidget *container = nullptr;
    QVBoxLayout *column = ZuCourseUtil::panelColumn(
        this, QStringLiteral("QWidget#widgetDetailContainer{background: #19325C;}"), &container);
    column->addSpacing(23);

    QHBoxLayout *title = row(0);
    m_title = label(container, "labCourseDetailTitle", 15, 500, QString(), 400);
    title->addWidget(m_title);
    title->addStretch();
    column->addLayout(title);
    column->addSpacing(20);

    // Adds one caption row to the column and returns the row together with its value label.
    // Without a valueName the label is null and no stretch is added, so the progress row can
    // append its bar and count and then close with a stretch of its own.
    auto valueRow = [&](int top, const char *captionName, const char *caption, const char *valueName) {
        QHBoxLayout *layout = row(top);
        QLabel *captionLabel = label(container, captionName, 14, 400, QString());
        // The bound function keeps the caption pointer, so it has to be a string literal or live
        // as long. The text is set before the width because the width is worked out from the
        // label. tr sees only a variable here, which is why the calls below mark their literals
        // with QT_TR_NOOP for the translation tools.
        ZuRetranslate::bind(captionLabel, [captionLabel, caption] {
            captionLabel->setText(tr(caption));
            captionLabel->setFixedWidth(ZuCourseUtil::captionWidth(captionLabel));
        });
        layout->addWidget(captionLabel);
        QLabel *value = nullptr;
        if (valueName) {
            value = label(container, valueName, 14, 400, QString(), 400);
            layout->addWidget(value);
            layout->addStretch();
        }
        column->addLayout(layout);
        return qMakePair(layout, value);
    };
    m_presenter = valueRow(0, "labPresenterNameText", QT_TR_NOOP("PresenterName"), "labPresenterName").second;
    m_courseId = valueRow(7, "labCourseIDText", QT_TR_NOOP("CourseID"), "labCourseID").second;
    QHBoxLayout *progress = valueRow(7, "labCourseProgressText", QT_TR_NOOP("Course Progress"), nullptr).first;
    m_progress = new QProgressBar(container);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setFixedSize(575, 13);
    m_progress->setRange(1, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setStyleSheet(QStringLiteral(
        "QProgressBar#progressBar{margin-top:5px;border:1px solid #FFFFFF;background:#EAEAEA;border-radius:3px;}"
        "QProgressBar#progressBar::chunk{background:#DE6F6F;border-radius:3px;}"));
    progress->addWidget(m_progress);
    m_progressText = new QLabel(container);
    m_progressText->setObjectName(QStringLiteral("labProgressBar"));
    m_progressText->setFixedWidth(40);
    m_progressText->setAlignment(Qt::AlignCenter);
    m_progressText->setStyleSheet(QStringLiteral("font-family:\"Microsoft YaHei\";font-size:12px;color:#999999;"));
    progress->addWidget(m_progressText);
    progress->addStretch();

    m_view = new ZuListView(container);
    column->addWidget(m_view);
    m_delegate = new ZuCourseListSeriesDelegate;
    m_delegate->setParent(this);
    m_model = new QStandardItemModel(this);
    m_proxy = ZuCourseUtil::setUpSectionList(m_view, m_delegate, m_model, 6);
    m_view->verticalScrollBar()->setStyleSheet(ZuCourseUtil::listScrollBarStyle());
    m_delegate->watch(m_view);
}

void ZuCourseListSeries::initConnect()
{
    updateListView();
    connect(m_delegate, &ZuCourseListSeriesDelegate::signalButtonClicked, this, &ZuCourseListSeries::buttonClicked);
    connect(m_delegate, &ZuCourseListSeriesDelegate::signalItemDetail, this, &ZuCourseListSeries::itemDetail);
}

void ZuCourseListSeries::resizeEvent(QResizeEvent *event)
{
    // The check covers a resize that arrives before initUI has made the delegate. A panel 800
    // pixels wide gives rows of 785.
    if (m_delegate)
        m_delegate->setItemWidth(event->size().width() - 15);
    QWidget::resizeEvent(event);
}

void ZuCourseListSeries::getCourseListSeries(CourseListStruct item)
{
    // The heading changes at once, while the list keeps the sections it had until a reply comes.
    m_series = item;
    m_title->setText(item.courseName);
    m_presenter->setText(item.lecturerName);
    m_courseId->setText(item.courseNumber);
    const QJsonObject body { { QStringLiteral("deliverId"), item.deliverId } };
    qDebug() << "///json" << body;
    // Only the latest selection's reply is shown.
    if (m_pending)
        disconnect(m_pending, nullptr, this, nullptr);
    m_pending = ZuCourseHttpSession::getInstance()->getCourseListSeries(
        QJsonDocument(body).toJson(QJsonDocument::Compact), ZuCourseHttpSession::tokenHeaders());
    connect(m_pending, &ZuCourseRequest::finished, this,
        [this](ZuCourseRequest::Outcome outcome, const QString &, const QJsonValue &data) {
            // A failed reply counts as one without sections; no reply at all changes nothing.
            if (outcome == ZuCourseRequest::Outcome::Succeeded || outcome == ZuCourseRequest::Outcome::Failed)
                showReply(outcome == ZuCourseRequest::Outcome::Succeeded ? data.toObject() : QJsonObject());
        });
}

void ZuCourseListSeries::showReply(const QJsonObject &data)
{
    qDebug() << "///getCourseListSeries" << data.value(QLatin1String("deliverId")).toString();
    m_sections.clear();
    // The headings go in first so that updateListView, which walks m_sections in order, meets a
    // heading before the sections that belong to it. All three are added even when a group is
    // empty; the counts decide which of them are shown.
    for (int status : { CourseListStruct::InProgress, CourseListStruct::NotStarted, CourseListStruct::Ended }) {
        CourseListStruct heading;
        heading.isHeader = true;
        heading.courseStatus = status;
        m_sections.append(heading);
    }
    const QJsonObject lists = data.value(QLatin1String("courseSectionListMap")).toObject();
    const QJsonArray start = lists.value(QLatin1String("startList")).toArray();
    const QJsonArray noStart = lists.value(QLatin1String("noStartList")).toArray();
    const QJsonArray end = lists.value(QLatin1String("endList")).toArray();
    const QPair<const QJsonArray *, int> groups[] = { { &start, CourseListStruct::InProgress },
        { &noStart, CourseListStruct::NotStarted }, { &end, CourseListStruct::Ended } };
    for (const auto &group : groups) {
        for (const QJsonValue &value : *group.first) {
            const QJsonObject section = value.toObject();
            if (section.isEmpty())
                continue;
            CourseListStruct row;
            row.fillSeriesSection(section, group.second);
            row.lengthString = ZuCourseUtil::getInstance()->formatDuration(row.courseLength);
            m_sections.append(row);
        }
    }
    // Empty objects count toward the progress: they are sections the server listed.
    m_startCount = start.size();
    m_noStartCount = noStart.size();
    m_endCount = end.size();
    const int total = m_startCount + m_noStartCount + m_endCount;
    // The range is set before the value because QProgressBar ignores a value outside its range.
    // With 2 sections in progress, 3 not started and 5 ended, the bar runs from 0 to 10 and stands
    // at 5, and the text reads 5/10.
    m_progress->setRange(0, total);
    m_progress->setValue(m_endCount);
    m_progressText->setText(QStringLiteral("%1/%2").arg(m_endCount).arg(total));
    updateListView();
}

// Makes one pass over m_sections per group, so the rows come out as in progress, not started and
// ended whatever order m_sections has. It works from the stored fields alone, so before the first
// reply it simply leaves the list empty.
void ZuCourseListSeries::updateListView()
{
    m_model->clear();
    QList<QStandardItem *> items;
    const QPair<int, int> groups[] = { { CourseListStruct::InProgress, m_startCount },
        { CourseListStruct::NotStarted, m_noStartCount }, { CourseListStruct::Ended, m_endCount } };
    for (const auto &group : groups) {
        // Starting as headed suppresses the heading of an empty group; once a heading is taken, a
        // second one of the same status is dropped too. The count includes empty objects, so a
        // startList holding just one {} gives a count of 1 and a heading with no rows under it.
        bool headed = group.second < 1;
        for (const CourseListStruct &row : qAsConst(m_sections)) {
            if (row.courseStatus != group.first || (row.isHeader && headed))
                continue;
            headed = headed || row.isHeader;
            auto *item = new QStandardItem;
            item->setData(QVariant::fromValue(row), CourseListStruct::kRole);
            items.append(item);
        }
    }
    m_model->invisibleRootItem()->appendRows(items); // one insertion: the view lays out once
}

// An ended section goes straight to its record without a check. For the other two states the
// answer comes through the callback, so item is copied into it; the reference may no longer be
// valid by then.
void ZuCourseListSeries::buttonClicked(const CourseListStruct &item)
{
    qDebug() << "////signalButtonClicked" << item.courseSectionId << item.passwordFlag;
    if (item.courseStatus == CourseListStruct::Ended) {
        emit signalCourseRecord(item.courseSectionId);
        return;
    }
    if (item.courseStatus != CourseListStruct::NotStarted && item.courseStatus != CourseListStruct::InProgress)
        return;
    QPointer<ZuCourseListSeries> self(this);
    ZuCourseJoinCheck::checkValid(item, this, [this, self, item](bool answered, int code, const QString &msg) {
        qDebug() << "/basic/pairCourse/client/valid/course return:" << answered << msg << code;
        if (!answered)
            return;
        ZuHallMainControl *hall = ZuHallMainControl::getInstance();
        // The order of the tests from here on matters: a refusal stops everybody, a lecturer then
        // joins even before the start and without a password, and a listener reaches the password
        // question only for a section in progress.
        if (code != ZuCourseJoinCheck::kCodeOk) {
            ZuCourseJoinCheck::tipRefusal(code, msg, hall->hallMainWidget(), true);
            return;
        }
        if (item.isLecturer) {
            emit signalStatusJoinSuccess(item);
            return;
        }
        if (item.courseStatus == CourseListStruct::NotStarted)
            return; // a listener waits for the start
        if (!ZuCoursePasswordMemory::needsPassword(item)) {
            emit signalStatusJoinSuccess(item);
            return;
        }
        // This path does not remember a passed password; Cancel ends the wait as Close does.
        hall->showHallShade(true, QStringLiteral("#B2000000"));
        ZuCourseJoinCheck::PasswordAsk ask;
        ask.shade = false;
        ask.remember = false;
        const bool passed = ZuCourseJoinCheck::askPassword(item, ask);
        hall->showHallShade(false, QStringLiteral("#B2000000"));
        // The panel may have been destroyed while the question was open, so self is tested before
        // the signal is sent.
        if (passed && self)
            emit signalStatusJoinSuccess(item);
    });
}

// The shade is taken down as soon as openDetail returns, so it covers the hall just while that
// call runs. The two callbacks pass the dialog's join and record requests on as this panel's own
// signals.
void ZuCourseListSeries::itemDetail(const CourseListStruct &item)
{
    qDebug() << "///signalItemDetail" << item.courseSectionId;
    ZuHallMainControl *hall = ZuHallMainControl::getInstance();
    hall->showHallShade(true, QStringLiteral("#0000000F"));
    // The detail's join remembers a passed password.
    ZuCourseJoinCheck::openDetail(
        item, this, true, [this](const CourseListStruct &record) { emit signalStatusJoinSuccess(record); },
        [this](const QString &id) { emit signalCourseRecord(id); });
    hall->showHallShade(false, QStringLiteral("#B2000000"));
}
