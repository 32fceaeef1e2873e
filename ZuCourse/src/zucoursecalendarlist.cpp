#include "zucoursecalendarlist.h"

#include "zuappproperties.h"
#include "zucoursecalendarlistdelegate.h"
#include "zucourseclock.h"
#include "zucoursehttpsession.h"
#include "zucourselistdetail.h"
#include "zucoursepassword.h"
#include "zucoursepasswordmemory.h"
#include "zucourserequest.h"
#include "zuhallmaincontrol.h"
#include "zulistview.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QScroller>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

constexpr int kCodeOk = 200;
constexpr int kCodeEnded = 8002;
const QString kEnded = QStringLiteral("课程已结束");

QString scrollBarStyle()
{
    return QStringLiteral(
        "QScrollBar:vertical {width:%2px;padding-right:0px;background: rgba(0,0,0,0);margin: 0px 0px 0px 0px;"
        "border-radius: %1px;border: none;}"
        "QScrollBar::handle:vertical {background: #5E637A;min-height:20px;border-radius: %1px;border: none;}"
        "QScrollBar::handle:vertical:hover {background: #5E637A;margin: 0px 0px 0px 0px;border-radius: %1px;"
        "border: none;}"
        "QScrollBar::handle:vertical:pressed {background: #5E637A;margin: 0px 0px 0px 0px;border-radius: %1px;"
        "border: none;}"
        "QScrollBar::add-line:vertical {background: transparent;height: 0px;subcontrol-position: bottom;"
        "subcontrol-origin: margin;}"
        "QScrollBar::sub-line:vertical {background: transparent;height: 0px;subcontrol-position: top;"
        "subcontrol-origin: margin;}"
        "QScrollBar::up-arrow:vertical, QScrollBar::down-arrow:vertical {border: 1px solid grey;width: %1px;"
        "height: %1px;background: white;}"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {background: none;}")
        .arg(4)
        .arg(8);
}

} // namespace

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
    m_proxy = new QSortFilterProxyModel(m_view);
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterRole(Qt::UserRole);
    m_proxy->setDynamicSortFilter(true);

    m_view->setObjectName(QStringLiteral("courseListView"));
    m_view->setItemDelegate(m_delegate);
    m_view->setSpacing(10);
    m_view->setModel(m_proxy);
    m_view->setWrapping(true);
    m_view->setViewMode(QListView::ListMode);
    m_view->setFlow(QListView::LeftToRight);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(m_view->viewport(), QScroller::LeftMouseButtonGesture);
    m_view->setStyleSheet(QStringLiteral("QListView#courseListView{background-color:transparent;border: 0px;}"));
    m_view->verticalScrollBar()->setStyleSheet(scrollBarStyle());

    connect(m_delegate, &ZuCourseCalendarListDelegate::signalItemDetail, this,
        &ZuCourseCalendarList::handleCourseListItemDetail);
    connect(m_delegate, &ZuCourseCalendarListDelegate::signalButtonClicked, this,
        &ZuCourseCalendarList::handleCourseListItemClicked);
    connect(this, &ZuCourseCalendarList::signalSearchCourseList, this, [this](const QDateTime &date) {
        m_currentDate = date;
        getCourseCalendarList(date);
    });
    emit signalSearchCourseList(ZuCourseClock::now());
}

ZuCourseCalendarList::~ZuCourseCalendarList() = default;

void ZuCourseCalendarList::setCurrentDate(const QString &day) { m_currentDay = day; }

void ZuCourseCalendarList::enableItemClick() { m_delegate->setClickable(true); }

void ZuCourseCalendarList::resizeEvent(QResizeEvent *event)
{
    m_delegate->setItemSize(QSize(event->size().width() - 20, m_delegate->itemSize().height()));
    QWidget::resizeEvent(event);
}

void ZuCourseCalendarList::getCourseCalendarList(const QDateTime &date)
{
    const QJsonObject body { { QStringLiteral("date"), double(date.toMSecsSinceEpoch()) } };
    ZuCourseRequest *request = ZuCourseHttpSession::getInstance()->getCourseCalendarList(
        QJsonDocument(body).toJson(QJsonDocument::Compact), ZuCourseHttpSession::tokenHeaders());
    // Each request hears only its own reply, so a second day asked for quickly is not lost.
    connect(request, &ZuCourseRequest::finished, this,
        [this, date](ZuCourseRequest::Outcome outcome, const QString &, const QJsonValue &data) {
            if (outcome == ZuCourseRequest::Outcome::Succeeded)
                handleReply(date, data.toObject());
        });
}

CourseListStruct ZuCourseCalendarList::sectionRow(const QJsonObject &section, bool ended, qint64 nowMs)
{
    CourseListStruct row;
    row.fillDayListItem(section, ended);
    // Read here so that every join path can tell a section with a password.
    row.passwordFlag = section.value(QLatin1String("passwordFlag")).toInt();
    row.coursePassword = section.value(QLatin1String("coursePassword")).toString();
    const QString length = !ended && section.value(QLatin1String("deliverType")).toInt() == 0
        ? tr("Forver")
        : section.value(QLatin1String("lengthString")).toString();
    row.lengthString = QStringLiteral("%1%2%3").arg(tr("DurationText"), QStringLiteral("："), length);
    row.lecturerLabel = QStringLiteral("%1%2").arg(tr("PresenterNameText"), QStringLiteral("："));
    if (row.teachStartTime.isValid() && row.teachStartTime.toMSecsSinceEpoch() >= nowMs)
        emit signalNearStartAdd(row.teachStartTime);
    if (row.teachEndTime.isValid() && row.teachEndTime.toMSecsSinceEpoch() >= nowMs)
        emit signalNearEndAdd(row.teachEndTime);
    return row;
}

void ZuCourseCalendarList::handleReply(const QDateTime &date, const QJsonObject &data)
{
    // Only the day the page shows may change what the list shows or blank it.
    const bool shownDay = date.date().toString(QStringLiteral("yyyy-MM-dd")) == m_currentDay;
    const QJsonArray open = data.value(QLatin1String("noEndList")).toArray();
    const QJsonArray ended = data.value(QLatin1String("endList")).toArray();
    if (open.isEmpty() && ended.isEmpty()) {
        if (shownDay)
            emit signalDataEmpty();
        return;
    }
    const qint64 now = ZuCourseClock::now().toMSecsSinceEpoch(); // converted once for every row
    QList<CourseListStruct> rows;
    CourseListStruct heading;
    heading.isHeader = true;
    heading.headerType = 1;
    if (date.isValid())
        heading.headerDate = date;
    rows.append(heading);
    for (const QJsonValue &value : open) {
        if (value.isObject() && !value.toObject().isEmpty())
            rows.append(sectionRow(value.toObject(), false, now));
    }
    if (!ended.isEmpty()) {
        CourseListStruct endedHeading;
        endedHeading.isHeader = true;
        endedHeading.headerType = 2;
        rows.append(endedHeading);
        for (const QJsonValue &value : ended) {
            if (value.isObject() && !value.toObject().isEmpty())
                rows.append(sectionRow(value.toObject(), true, now));
        }
    }
    if (!shownDay)
        return;
    m_rows = rows;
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

void ZuCourseCalendarList::tip(const QString &text, QWidget *parent, bool onTop)
{
    ZuHallMainControl::getInstance()->showHallTooltip(text, parent, onTop, 3000);
}

void ZuCourseCalendarList::checkValid(
    const CourseListStruct &item, QObject *context, std::function<void(bool ok, int code, const QString &msg)> handler)
{
    const QJsonObject body { { QStringLiteral("courseSectionId"), item.courseSectionId } };
    ZuCourseRequest *request = ZuCourseHttpSession::getInstance()->validCourse(
        QJsonDocument(body).toJson(QJsonDocument::Compact), ZuCourseHttpSession::tokenHeaders());
    connect(request, &ZuCourseRequest::finished, context,
        [handler](ZuCourseRequest::Outcome outcome, const QString &msg, const QJsonValue &, int code) {
            // A network error or a 403 is the page's to report; the handler only gets its gate back.
            const bool answered
                = outcome == ZuCourseRequest::Outcome::Succeeded || outcome == ZuCourseRequest::Outcome::Failed;
            handler(answered, code, msg);
        });
}

bool ZuCourseCalendarList::askPassword(const CourseListStruct &item, bool shade, bool remember, QWidget *tipParent)
{
    ZuHallMainControl *hall = ZuHallMainControl::getInstance();
    if (shade)
        hall->showHallShade(true, QStringLiteral("#0000000F"));
    QPointer<ZuCourseCalendarList> self(this);
    QPointer<QWidget> tipTo(tipParent);
    QEventLoop loop;
    auto *dialog = new ZuCoursePassword(hall->hallMainWidget());
    dialog->setCourseListStruct(item);
    dialog->clearPassword();
    connect(dialog, &ZuCoursePassword::signalMessage, &loop, [&](bool ok, const QString &msg) {
        if (ok) {
            if (remember)
                ZuCoursePasswordMemory::remember(item);
            loop.exit(1);
            return;
        }
        if (tipParent == nullptr && self)
            emit signalShowTips(msg);
        else if (tipTo)
            tip(msg, tipTo, false);
        loop.exit(0);
    });
    connect(dialog, &ZuCoursePassword::signalClose, &loop, [&loop] { loop.exit(0); });
    connect(dialog, &ZuCoursePassword::signalCancel, &loop, [&loop] { loop.exit(0); });
    dialog->show();
    const int result = loop.exec();
    if (shade)
        hall->showHallShade(false, QStringLiteral("#B2000000"));
    delete dialog;
    return result == 1 && self;
}

void ZuCourseCalendarList::handleCourseListItemClicked(const CourseListStruct &item)
{
    m_lastClicked = item;
    if (item.courseStatus == CourseListStruct::Ended) {
        m_delegate->setClickable(true);
        return;
    }
    checkValid(item, this, [this, item](bool answered, int code, const QString &msg) {
        if (answered) {
            if (code == kCodeOk) {
                // Presenters pass as every other path lets them; a remembered password is not asked again.
                if (item.isLecturer || !ZuCoursePasswordMemory::needsPassword(item)
                    || askPassword(item, true, true, nullptr))
                    emit signalStatusJoinSuccess(item);
            } else {
                tip(code == kCodeEnded ? kEnded : msg, ZuHallMainControl::getInstance()->hallMainWidget(), false);
            }
        }
        m_delegate->setClickable(true);
    });
}

void ZuCourseCalendarList::handleCourseListItemDetail(const CourseListStruct &item)
{
    qDebug() << "ZuCourseCalendarList detail" << item.courseSectionId;
    auto *detail = new ZuCourseListDetail(ZuHallMainControl::getInstance()->hallMainWidget());
    detail->setModal(true);
    detail->getCourseDetail(item);
    detail->show();
    detail->setAttribute(Qt::WA_DeleteOnClose);
    m_delegate->setClickable(true);

    connect(detail, &ZuCourseListDetail::signalClose, detail, &QWidget::close);
    QPointer<ZuCourseListDetail> dialog(detail);
    connect(detail, &ZuCourseListDetail::signalPrepareLesson, this, [this, dialog](const CourseListStruct &record) {
        checkValid(record, dialog, [this, dialog, record](bool answered, int code, const QString &msg) {
            if (!answered)
                return;
            if (code == kCodeOk) {
                dialog->hide();
                emit signalStatusJoinSuccess(record);
                return;
            }
            tip(code == kCodeEnded ? kEnded : msg, ZuHallMainControl::getInstance()->hallMainWidget(), true);
        });
    });
    connect(detail, &ZuCourseListDetail::signalJoinCourse, this, [this, dialog](const CourseListStruct &record) {
        checkValid(record, dialog, [this, dialog, record](bool answered, int code, const QString &msg) {
            if (!answered)
                return;
            if (code != kCodeOk) {
                tip(code == kCodeEnded ? kEnded : msg, dialog, false);
                return;
            }
            if (record.isLecturer || !ZuCoursePasswordMemory::needsPassword(record)) {
                dialog->hide();
                emit signalStatusJoinSuccess(record);
                return;
            }
            dialog->hide();
            // This path does not remember a passed password.
            const bool passed = askPassword(record, false, false, dialog);
            if (!dialog)
                return;
            if (passed) {
                emit signalStatusJoinSuccess(record);
            } else {
                dialog->show();
            }
        });
    });
}
