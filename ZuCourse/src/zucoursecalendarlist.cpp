/*
 * Turns the platform's JSON reply for one day into a flat list of row records, headings and
 * sections alike, which a delegate paints from an item model. A request carries its date into
 * handleReply, which builds the rows and, if that day is still the shown one, stores them in
 * m_rows and in the model at the same indexes; retranslateRows relies on that match. Presses come
 * back from the delegate as signals with its click gate already shut, so the handlers here have to
 * open it again.
 */
#include "zucoursecalendarlist.h"

#include "coursezonetimes.h"
#include "zuappproperties.h"
#include "zucoursecalendarlistdelegate.h"
#include "zucourseclock.h"
#include "zucoursejoincheck.h"
#include "zucoursehttpsession.h"
#include "zucoursepasswordmemory.h"
#include "zucourserequest.h"
#include "zucourseutil.h"
#include "zuhallmaincontrol.h"
#include "zulistview.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QScroller>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTimeZone>
#include <QVBoxLayout>


ZuCourseCalendarList::ZuCourseCalendarList(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view = new ZuListView(this);
    layout->addWidget(m_view);

    m_delegate = new ZuCourseCalendarListDelegate(this);
    m_model = new QStandardItemModel(this);
    m_proxy = ZuCourseUtil::setUpSectionList(m_view, m_delegate, m_model, 10);
    m_view->verticalScrollBar()->setStyleSheet(ZuCourseUtil::darkScrollBarStyle());

    connect(m_delegate, &ZuCourseCalendarListDelegate::signalItemDetail, this,
        &ZuCourseCalendarList::handleCourseListItemDetail);
    connect(m_delegate, &ZuCourseCalendarListDelegate::signalButtonClicked, this,
        &ZuCourseCalendarList::handleCourseListItemClicked);
    connect(this, &ZuCourseCalendarList::signalSearchCourseList, this, [this](const QDateTime &date) {
        m_currentDate = date;
        getCourseCalendarList(date);
    });
    // Must follow the connect above, since the lambda there does the asking. The reply is compared
    // with whatever day setCurrentDate has set by the time it arrives.
    emit signalSearchCourseList(ZuCourseClock::now());
}

ZuCourseCalendarList::~ZuCourseCalendarList() = default;

// Moves only the day that replies are compared with. It sends no request and leaves the present
// rows alone, so asking for the new day is a separate step.
void ZuCourseCalendarList::setCurrentDate(const QString &day) { m_currentDay = day; }

void ZuCourseCalendarList::enableItemClick() { m_delegate->setClickable(true); }

void ZuCourseCalendarList::resizeEvent(QResizeEvent *event)
{
    // Section rows follow the widget's width less 20 px and keep their height: a width of 773
    // gives rows of 753 by 88. Headings keep their own sizes.
    m_delegate->setItemSize(QSize(event->size().width() - 20, m_delegate->itemSize().height()));
    QWidget::resizeEvent(event);
}

void ZuCourseCalendarList::getCourseCalendarList(const QDateTime &date)
{
    // Milliseconds since the epoch are around 1.7e12, far below 2^53, so the double holds them
    // exactly.
    const QJsonObject body { { QStringLiteral("date"), double(date.toMSecsSinceEpoch()) } };
    ZuCourseRequest *request = ZuCourseHttpSession::getInstance()->getCourseCalendarList(
        QJsonDocument(body).toJson(QJsonDocument::Compact), ZuCourseHttpSession::tokenHeaders());
    // Each request hears only its own reply, so a second day asked for quickly is not lost.
    connect(request, &ZuCourseRequest::finished, this,
        [this, date](ZuCourseRequest::Outcome outcome, const QString &, const QJsonValue &data) {
            // Any other outcome leaves the rows as they are and emits nothing.
            if (outcome == ZuCourseRequest::Outcome::Succeeded)
                handleReply(date, data.toObject());
        });
}

// Builds one row and, on the way, announces its start and end times through the near signals when
// they are not yet past. It also fills m_captions on first use, so handleReply has to reset them
// before the first row of a reply.
CourseListStruct ZuCourseCalendarList::sectionRow(
    const QJsonObject &section, bool ended, qint64 nowMs, const CourseZoneTimes *zone)
{
    CourseListStruct row;
    row.fillDayListItem(section, ended, zone);
    // Read here so that every join path can tell a section with a password.
    row.passwordFlag = section.value(QLatin1String("passwordFlag")).toInt();
    row.coursePassword = section.value(QLatin1String("coursePassword")).toString();
    // The captions are looked up once per reply, not per row (a day may hold hundreds).
    if (m_captions.duration.isEmpty())
        m_captions = captions();
    // A section that has not ended and has deliverType 0 shows the endless caption; a missing
    // deliverType reads as 0 and does the same. An ended section shows its lengthString whatever
    // its type.
    const QString length = !ended && section.value(QLatin1String("deliverType")).toInt() == 0
        ? m_captions.endless
        : section.value(QLatin1String("lengthString")).toString();
    row.lengthString = m_captions.duration + length;
    row.lecturerLabel = m_captions.lecturer;
    if (row.teachStartTime.isValid() && row.teachStartTime.toMSecsSinceEpoch() >= nowMs)
        emit signalNearStartAdd(row.teachStartTime);
    if (row.teachEndTime.isValid() && row.teachEndTime.toMSecsSinceEpoch() >= nowMs)
        emit signalNearEndAdd(row.teachEndTime);
    return row;
}

ZuCourseCalendarList::Captions ZuCourseCalendarList::captions()
{
    // The colon is added after translation, so a looked-up duration is never empty. That is why an
    // empty one can mean "not looked up yet".
    return { tr("DurationText") + QStringLiteral("："), tr("Forver"), tr("PresenterNameText") + QStringLiteral("：") };
}

void ZuCourseCalendarList::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateRows();
    QWidget::changeEvent(event);
}

// The rows carry the captions of the language their reply came in; they are made again from the rest.
void ZuCourseCalendarList::retranslateRows()
{
    const Captions old = m_captions;
    if (old.duration.isEmpty())
        return;
    m_captions = captions();
    // Row i of the model was made from m_rows[i]; both bounds are checked because the two are
    // separate containers.
    for (int i = 0; i < m_model->rowCount() && i < m_rows.size(); ++i) {
        CourseListStruct &row = m_rows[i];
        if (row.isHeader)
            continue;
        QString length
            = row.lengthString.startsWith(old.duration) ? row.lengthString.mid(old.duration.size()) : row.lengthString;
        // The row keeps no deliverType, so the endless case is recognised by its word in the old
        // language. With untranslated captions, "DurationText：Forver" loses its first 13
        // characters and the remaining "Forver" is swapped for the new word, while a real length
        // is kept as it is.
        if (length == old.endless)
            length = m_captions.endless;
        row.lengthString = m_captions.duration + length;
        row.lecturerLabel = m_captions.lecturer;
        // The item holds its own copy of the record, so changing m_rows alone would leave the
        // painted text in the old language.
        m_model->item(i)->setData(QVariant::fromValue(row), CourseListStruct::kRole);
    }
}

void ZuCourseCalendarList::handleReply(const QDateTime &date, const QJsonObject &data)
{
    // Only the day the page shows may change what the list shows or blank it.
    const bool shownDay = date.date().toString(QStringLiteral("yyyy-MM-dd")) == m_currentDay;
    const QJsonArray open = data.value(QLatin1String("noEndList")).toArray();
    const QJsonArray ended = data.value(QLatin1String("endList")).toArray();
    // An empty day leaves m_rows and the model untouched; signalDataEmpty alone reports it.
    if (open.isEmpty() && ended.isEmpty()) {
        if (shownDay)
            emit signalDataEmpty();
        return;
    }
    m_captions = Captions(); // the language may have changed since the last reply
    const qint64 now = ZuCourseClock::now().toMSecsSinceEpoch(); // converted once for every row
    const QTimeZone systemZone = QTimeZone::systemTimeZone(); // read once for every row
    const CourseZoneTimes zoneTimes(systemZone);
    // Points at a local, so it is good for this call only; an invalid system zone is passed on as
    // null.
    const CourseZoneTimes *zone = systemZone.isValid() ? &zoneTimes : nullptr;
    QList<CourseListStruct> rows;
    CourseListStruct heading;
    heading.isHeader = true;
    heading.headerType = 1;
    if (date.isValid())
        heading.headerDate = date;
    rows.append(heading);
    for (const QJsonValue &value : open) {
        // Entries that are not objects, or are empty, are skipped, so a heading may stand without
        // sections below it.
        if (value.isObject() && !value.toObject().isEmpty())
            rows.append(sectionRow(value.toObject(), false, now, zone));
    }
    if (!ended.isEmpty()) {
        CourseListStruct endedHeading;
        endedHeading.isHeader = true;
        endedHeading.headerType = 2;
        rows.append(endedHeading);
        for (const QJsonValue &value : ended) {
            if (value.isObject() && !value.toObject().isEmpty())
                rows.append(sectionRow(value.toObject(), true, now, zone));
        }
    }
    // Stands after the row building, so the near start and end signals go out for a day that is
    // not shown as well.
    if (!shownDay)
        return;
    m_rows = rows;
    // Deletes the old items; the new ones belong to the model once appendRows has taken them.
    m_model->clear();
    QList<QStandardItem *> items;
    items.reserve(m_rows.size());
    for (const CourseListStruct &row : qAsConst(m_rows)) {
        auto *item = new QStandardItem;
        item->setData(QVariant::fromValue(row), CourseListStruct::kRole);
        items.append(item);
    }
    m_model->invisibleRootItem()->appendRows(items); // one insertion: the view lays out once
    emit signalDataList();
}

// An ended section is not checked or joined, it just reopens the gate. For the others the gate
// stays shut until the answer to checkValid arrives, so a second press cannot start another check
// meanwhile.
void ZuCourseCalendarList::handleCourseListItemClicked(const CourseListStruct &item)
{
    m_lastClicked = item;
    if (item.courseStatus == CourseListStruct::Ended) {
        m_delegate->setClickable(true);
        return;
    }
    ZuCourseJoinCheck::checkValid(item, this, [this, item](bool answered, int code, const QString &msg) {
        if (answered) {
            if (code == ZuCourseJoinCheck::kCodeOk) {
                // Presenters pass as every other path lets them; a remembered password is not asked again.
                QPointer<ZuCourseCalendarList> self(this);
                ZuCourseJoinCheck::PasswordAsk ask;
                ask.onRefused = [self](const QString &text) {
                    if (self)
                        emit self->signalShowTips(text);
                };
                // The order matters: a lecturer passes first, then a section that needs no
                // password, and only then is the user asked. A refusal emits no join and falls
                // through to the gate.
                if (item.isLecturer || !ZuCoursePasswordMemory::needsPassword(item)
                    || ZuCourseJoinCheck::askPassword(item, ask)) {
                    // The list may have been destroyed while the password was being asked for, and
                    // the emit below would then use a dead object.
                    if (!self)
                        return;
                    emit signalStatusJoinSuccess(item);
                }
            } else {
                ZuCourseJoinCheck::tipRefusal(code, msg, ZuHallMainControl::getInstance()->hallMainWidget(), false);
            }
        }
        m_delegate->setClickable(true);
    });
}

void ZuCourseCalendarList::handleCourseListItemDetail(const CourseListStruct &item)
{
    qDebug() << "ZuCourseCalendarList detail" << item.courseSectionId;
    // This path does not remember a passed password.
    ZuCourseJoinCheck::openDetail(
        item, this, false, [this](const CourseListStruct &record) { emit signalStatusJoinSuccess(record); });
    // Reopened as soon as openDetail returns, whatever came of it.
    m_delegate->setClickable(true);
}
