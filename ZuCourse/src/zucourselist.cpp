/*
 * Fills the course list on the left and shows the chosen course on the right, in the series,
 * temporary or empty page. A server reply is turned into m_rows, which selection and folding work
 * on, and updateModel copies the visible part of it into the view's model. Selections made in code
 * go out through the delegate's own signalCourseListItem, and choose answers it by marking the row
 * and asking the right page to load. Join and prepare requests from the temporary page pass the
 * validity check, and join also the password step, before signalStatusJoinSuccess goes out.
 */
#include "zucourselist.h"

#include "zucoursehttpsession.h"
#include "zucoursejoincheck.h"
#include "zucourselistempty.h"
#include "zucourselistseries.h"
#include "zucourselisttemporary.h"
#include "zucoursepasswordmemory.h"
#include "zucourserequest.h"
#include "zucourseutil.h"
#include "zuhallmaincontrol.h"
#include "zulistview.h"
#include "zuretranslate.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QScroller>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

ZuCourseList::ZuCourseList(QWidget *parent)
    : QWidget(parent)
{
    // initUI comes first because initConnect needs the delegate and the pages it creates.
    initUI();
    initConnect();
    updateModel();
}

ZuCourseList::~ZuCourseList() = default;

// The empty body leaves the event accepted, so a press on the page's own area stops here instead
// of passing on to the parent as QWidget's default would let it.
void ZuCourseList::mousePressEvent(QMouseEvent *) { }

void ZuCourseList::resizeEvent(QResizeEvent *) { }

void ZuCourseList::initUI()
{
    setObjectName(QStringLiteral("ZuCourseList"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(0);

    m_listPanel = new QWidget;
    m_listPanel->setAttribute(Qt::WA_StyledBackground);
    m_listPanel->setStyleSheet(QStringLiteral("QWidget{background:#0D1E3B;}"));
    auto *listLayout = new QVBoxLayout(m_listPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    m_view = new ZuListView(m_listPanel);
    listLayout->addWidget(m_view);
    m_delegate = new ZuCourseListDelegate(this);
    m_model = new QStandardItemModel(this);
    m_view->setObjectName(QStringLiteral("listViewOngoing"));
    m_view->setFixedWidth(400);
    m_view->setItemDelegate(m_delegate);
    m_view->setSpacing(0);
    m_view->setModel(m_model);
    // Wrapping with a left-to-right flow starts a new line when the next item no longer fits the
    // width, and Adjust repeats the layout when the view is resized.
    m_view->setWrapping(true);
    m_view->setViewMode(QListView::ListMode);
    m_view->setFlow(QListView::LeftToRight);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Dragging with the left mouse button scrolls the list; per-pixel scrolling lets it follow the
    // drag instead of jumping by whole rows.
    QScroller::grabGesture(m_view, QScroller::LeftMouseButtonGesture);
    m_view->setStyleSheet(
        QStringLiteral("QListView#listViewOngoing{background-color:#19325C;border: 0px;border-radius:8px;}"));
    m_view->verticalScrollBar()->setStyleSheet(ZuCourseUtil::darkScrollBarStyle());
    m_delegate->watch(m_view);

    m_emptyPanel = new QWidget;
    m_emptyPanel->setObjectName(QStringLiteral("widgetCourseEmpty"));
    m_emptyPanel->setAttribute(Qt::WA_StyledBackground);
    m_emptyPanel->setStyleSheet(
        QStringLiteral("QWidget#widgetCourseEmpty{background:#19325C;border:none;border-radius:8px;}"));
    auto *emptyLayout = new QVBoxLayout(m_emptyPanel);
    emptyLayout->setContentsMargins(0, 0, 0, 0);
    emptyLayout->setSpacing(0);
    emptyLayout->addStretch();
    auto *icon = new QLabel(m_emptyPanel);
    icon->setObjectName(QStringLiteral("labIconEmpty"));
    icon->setFixedSize(116, 76);
    icon->setStyleSheet(
        QStringLiteral("QLabel#labIconEmpty{image:url(:/ZuCourse/res/img/CourseEmpty.svg);border: 0px;}"));
    emptyLayout->addWidget(icon, 0, Qt::AlignHCenter);
    auto *text = new QLabel(m_emptyPanel);
    ZuRetranslate::bind(text, [text] { text->setText(tr("No course")); });
    text->setObjectName(QStringLiteral("labIconEmptyText"));
    text->setFixedSize(100, 30);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("QLabel#labIconEmptyText{font-size:13px;font-family:\"Microsoft YaHei\";"
                                       "font-weight:400;color:#FFFFFF;}"));
    emptyLayout->addWidget(text, 0, Qt::AlignHCenter);
    emptyLayout->addStretch();

    m_left = new QStackedWidget(this);
    m_left->addWidget(m_listPanel);
    m_left->addWidget(m_emptyPanel);
    m_left->setCurrentWidget(m_emptyPanel);
    m_right = new QStackedWidget(this);
    m_temporary = new ZuCourseListTemporary;
    m_series = new ZuCourseListSeries;
    m_empty = new ZuCourseListEmpty;
    m_right->addWidget(m_temporary);
    m_right->addWidget(m_series);
    m_right->addWidget(m_empty);
    // Both stacks start on their empty page and stay there until a selection switches them.
    m_right->setCurrentWidget(m_empty);
    layout->addWidget(m_left);
    layout->addWidget(m_right);
}

void ZuCourseList::initConnect()
{
    connect(this, &ZuCourseList::signalSelectDefault, this, &ZuCourseList::selectDefault);
    // With a direct connection selectByNumber has finished by the time the emit returns, so the
    // emitter can rely on the new selection.
    connect(this, &ZuCourseList::signalSelectItem, this, &ZuCourseList::selectByNumber, Qt::DirectConnection);
    connect(this, &ZuCourseList::signalSelectEmpty, this, [this] {
        m_left->setCurrentWidget(m_emptyPanel);
        m_right->setCurrentWidget(m_empty);
    });
    connect(m_temporary, &ZuCourseListTemporary::signalRefresh, this, &ZuCourseList::signalRefresh);
    // The top heading folds the rows with courseStatus 1, the bottom heading those with 2;
    // showList hands out the same two numbers.
    connect(m_delegate, &ZuCourseListDelegate::signalCourseListTop, this, [this](bool folded) {
        qDebug() << "///signalCourseListTop" << folded;
        fold(1, folded);
    });
    connect(m_delegate, &ZuCourseListDelegate::signalCourseListBottom, this, [this](bool folded) {
        qDebug() << "///signalCourseListBottom" << folded;
        fold(2, folded);
    });
    // selectDefault, selectByNumber and selectedListItem emit this delegate signal too, so choose
    // is the one place where a selection takes effect.
    connect(m_delegate, &ZuCourseListDelegate::signalCourseListItem, this, &ZuCourseList::choose);
    connect(m_series, &ZuCourseListSeries::signalStatusJoinSuccess, this, &ZuCourseList::signalStatusJoinSuccess);
    connect(m_series, &ZuCourseListSeries::signalCourseRecord, this, &ZuCourseList::signalCourseRecord);
    connect(m_temporary, &ZuCourseListTemporary::signalPrepareLesson, this, &ZuCourseList::prepare);
    connect(m_temporary, &ZuCourseListTemporary::signalCourseRecord, this, &ZuCourseList::signalCourseRecord);
    connect(m_temporary, &ZuCourseListTemporary::signalJoinCourse, this, &ZuCourseList::join);
    connect(this, &ZuCourseList::signalCourseListOnlyMenu, this, &ZuCourseList::getCourseListOnlyMenu);
}

void ZuCourseList::getCourseList() { load(false); }

void ZuCourseList::getCourseListOnlyMenu() { load(true); }

// An empty selected id means that no course has been chosen yet; otherwise the present list and
// selection stay untouched.
void ZuCourseList::loadIfUnselected()
{
    if (m_delegate->selectedDeliverId().isEmpty())
        getCourseList();
}

void ZuCourseList::load(bool onlyMenu)
{
    ZuCourseHttpSession *session = ZuCourseHttpSession::getInstance();
    ZuCourseRequest *request = onlyMenu
        ? session->getCourseListOnlyMenu(QByteArrayLiteral("{}"), ZuCourseHttpSession::tokenHeaders())
        : session->getCourseList(QByteArrayLiteral("{}"), ZuCourseHttpSession::tokenHeaders());
    // The page is the context, so a reply after its destruction is dropped. A load that does not
    // succeed leaves m_rows and the view as they were.
    connect(request, &ZuCourseRequest::finished, this,
        [this, onlyMenu](ZuCourseRequest::Outcome outcome, const QString &, const QJsonValue &data) {
            if (onlyMenu)
                qDebug() << "////signalCourseListOnlyMenu" << outcome;
            if (outcome == ZuCourseRequest::Outcome::Succeeded)
                showList(data.toObject(), onlyMenu);
            else if (!onlyMenu)
                qDebug() << "signalCourseList error" << outcome;
        });
}

void ZuCourseList::showList(const QJsonObject &data, bool onlyMenu)
{
    m_rows.clear();
    // Both headings go in before any course and do not depend on the reply, so a group without
    // courses still has its heading.
    for (int status : { 1, 2 }) {
        CourseListDelegateStruct heading;
        heading.isHeader = true;
        heading.courseStatus = status;
        m_rows.append(heading);
    }
    const QJsonArray open = data.value(QLatin1String("noEndList")).toArray();
    const QJsonArray ended = data.value(QLatin1String("endList")).toArray();
    const QPair<const QJsonArray *, int> groups[] = { { &open, 1 }, { &ended, 2 } };
    for (const auto &group : groups) {
        for (const QJsonValue &value : *group.first) {
            const QJsonObject course = value.toObject();
            // An array entry that is not an object also becomes an empty object here and is
            // skipped.
            if (course.isEmpty())
                continue;
            CourseListDelegateStruct row;
            row.courseStatus = group.second;
            // Anything but 2 counts as 1, including a missing field, which toInt turns into 0.
            // choose relies on this to pick the right page.
            row.classPeriod = course.value(QLatin1String("classPeriod")).toInt() == 2 ? 2 : 1;
            row.deliverId = course.value(QLatin1String("deliverId")).toString();
            row.courseName = course.value(QLatin1String("courseName")).toString();
            row.lecturerName = course.value(QLatin1String("lecturerName")).toString();
            row.courseNumber = course.value(QLatin1String("courseNumber")).toString();
            row.isLecturer = course.value(QLatin1String("isLecturer")).toInt() == 1;
            m_rows.append(row);
        }
    }
    // A menu reload keeps the current selection and pages. The signal goes out after m_rows is
    // rebuilt, so the handler waiting in selectedListItem searches the new rows.
    if (onlyMenu) {
        updateModel();
        emit signalGetOnlyMenuFinash();
        return;
    }
    // The selection works on m_rows and not on the model, so it can run before updateModel; the
    // items built afterwards are then painted with the selected id already set.
    if (open.size() + ended.size() > 0)
        emit signalSelectDefault();
    else
        emit signalSelectEmpty();
    updateModel();
}

// Rebuilds the model from m_rows, grouped by status. showList stores both headings first, so rows
// held as heading 1, heading 2, course A (1), course B (2) come out as heading 1, A, heading 2, B.
// A folded group keeps its heading and loses its courses.
void ZuCourseList::updateModel()
{
    m_model->clear();
    QList<QStandardItem *> items;
    for (int status : { 1, 2 }) {
        bool headed = false;
        for (const CourseListDelegateStruct &row : qAsConst(m_rows)) {
            // Leaves out rows of the other group, a second heading for the same status and folded
            // courses. isFolded on a heading does not hide it, otherwise the group could not be
            // opened again.
            if (row.courseStatus != status || (row.isHeader && headed) || (!row.isHeader && row.isFolded))
                continue;
            headed = headed || row.isHeader;
            auto *item = new QStandardItem;
            // Each item carries a copy of its row, so a later change in m_rows reaches the view
            // only through another updateModel.
            item->setData(QVariant::fromValue(row), CourseListDelegateStruct::kRole);
            items.append(item);
        }
    }
    // The model takes ownership of the items, and the clear() at the start of the next rebuild
    // deletes them.
    m_model->invisibleRootItem()->appendRows(items);
}

void ZuCourseList::fold(int courseStatus, bool folded)
{
    // The heading of the group gets the flag as well, so the copy handed to the delegate tells it
    // which state to draw.
    for (CourseListDelegateStruct &row : m_rows) {
        if (row.courseStatus == courseStatus)
            row.isFolded = folded;
    }
    updateModel();
}

// Picks the first course in m_rows. Courses from noEndList are stored before those from endList,
// so an ended course is the default only when there is no other. Folded rows count as well.
void ZuCourseList::selectDefault()
{
    for (const CourseListDelegateStruct &row : qAsConst(m_rows)) {
        if (!row.isHeader) {
            emit m_delegate->signalCourseListItem(row);
            m_left->setCurrentWidget(m_listPanel);
            return;
        }
    }
}

// Takes the first row with this number, folded or not. Without a match the selection and both
// stacks stay as they are.
void ZuCourseList::selectByNumber(const QString &courseNumber)
{
    for (const CourseListDelegateStruct &row : qAsConst(m_rows)) {
        if (row.courseNumber == courseNumber) {
            emit m_delegate->signalCourseListItem(row);
            m_left->setCurrentWidget(m_listPanel);
            return;
        }
    }
}

// Carries out a selection: copies the row into the struct the right pages take, marks it in the
// delegate, then shows the matching page and starts its load.
void ZuCourseList::choose(const CourseListDelegateStruct &row)
{
    qDebug() << "////signalCourseListItem" << row.deliverId << row.courseNumber;
    CourseListStruct item;
    item.isHeader = row.isHeader;
    item.headerType = row.headerType;
    item.courseStatus = row.courseStatus;
    item.classPeriod = row.classPeriod;
    item.deliverId = row.deliverId;
    item.courseSectionId = row.courseSectionId;
    item.courseNumber = row.courseNumber;
    item.courseName = row.courseName;
    item.isLecturer = row.isLecturer;
    item.lecturerName = row.lecturerName;
    m_delegate->setSelectedDeliverId(row.deliverId);
    // The selected id lives in the delegate and not in the model, so the view is not told of the
    // change and must be repainted explicitly.
    m_view->viewport()->update();
    if (row.classPeriod == 2) {
        m_right->setCurrentWidget(m_series);
        m_series->getCourseListSeries(item);
    } else {
        m_right->setCurrentWidget(m_temporary);
        m_temporary->getCourseListTemporary(item);
    }
}

void ZuCourseList::selectedListItem(const CourseListStruct &item)
{
    qDebug() << "////selectedListItem" << item.courseStatus;
    // Courses in any other state cause neither a reload nor a new selection.
    if (item.courseStatus != CourseListStruct::NotStarted)
        return;
    const QString number = item.courseNumber;
    // Connected before the request is sent, so the handler is in place when the reply comes. If
    // the reload does not succeed, the signal is not emitted and the handler waits for the next
    // menu reload that does. With two handlers waiting, the one connected first runs and removes
    // the other before its turn.
    connect(this, &ZuCourseList::signalGetOnlyMenuFinash, this, [this, number] {
        // One-shot: the first finished reload removes every waiting handler.
        disconnect(this, &ZuCourseList::signalGetOnlyMenuFinash, nullptr, nullptr);
        for (const CourseListDelegateStruct &row : qAsConst(m_rows)) {
            if (row.courseNumber == number) {
                qDebug() << "////CourseListDelegateStruct2" << row.courseNumber << number;
                emit m_delegate->signalCourseListItem(row);
                m_left->setCurrentWidget(m_listPanel);
                return;
            }
        }
    });
    getCourseListOnlyMenu();
}

// Preparing needs a valid section but no password. The item is captured by value because the reply
// arrives after this call has returned.
void ZuCourseList::prepare(const CourseListStruct &item)
{
    qDebug() << "======json validCourse" << item.courseSectionId;
    ZuCourseJoinCheck::checkValid(item, this, [this, item](bool answered, int code, const QString &msg) {
        qDebug() << "/basic/pairCourse/client/valid/course return:" << answered << msg << code;
        if (!answered)
            return;
        if (code == ZuCourseJoinCheck::kCodeOk)
            emit signalStatusJoinSuccess(item);
        else
            ZuCourseJoinCheck::tipRefusal(code, msg, ZuHallMainControl::getInstance()->hallMainWidget(), true);
    });
}

// Runs the join steps in order: validity first, then the password unless the user is the presenter
// or needsPassword says no. Each refusal ends the attempt, and the user has to start the join
// again.
void ZuCourseList::join(const CourseListStruct &item)
{
    ZuCourseJoinCheck::checkValid(item, this, [this, item](bool answered, int code, const QString &msg) {
        if (!answered)
            return;
        if (code != ZuCourseJoinCheck::kCodeOk) {
            ZuCourseJoinCheck::tipRefusal(code, msg, ZuHallMainControl::getInstance()->hallMainWidget(), true);
            return;
        }
        if (item.isLecturer || !ZuCoursePasswordMemory::needsPassword(item)) {
            emit signalStatusJoinSuccess(item);
            return;
        }
        // askPassword runs a nested event loop in which this page may be destroyed, so the code
        // that runs during and after the wait checks self instead of trusting this.
        QPointer<ZuCourseList> self(this);
        ZuCourseJoinCheck::PasswordAsk ask;
        ask.onRefused = [self](const QString &text) {
            if (self)
                ZuHallMainControl::getInstance()->showHallTooltip(text, self, true, 3000);
        };
        // The order matters: self must be tested after askPassword returns, since the page can
        // vanish during the wait. The ask keeps its defaults, so the hall is dimmed, an accepted
        // password is remembered and Cancel ends the wait.
        if (ZuCourseJoinCheck::askPassword(item, ask) && self)
            emit signalStatusJoinSuccess(item);
    });
}
