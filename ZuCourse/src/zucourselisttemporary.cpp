/*
 * Builds the panel's widgets once, then fills them from two chained requests.
 * getCourseListTemporary stores the selected item and asks for the course; showCourse writes the
 * labels, collects the members and asks for the section; showSection completes the record, sets
 * the button and menu and fills the member cells. All steps share m_record, which the action
 * button and the menu read at the moment of a press. The button answers with signals for the owner
 * to act on, while the menu sends its own request or runs the edit dialog and then emits
 * signalRefresh.
 */
#include "zucourselisttemporary.h"

#include "zucoursebutton.h"
#include "zucourseedit.h"
#include "zucoursehttpsession.h"
#include "zucoursememberdelegate.h"
#include "zucoursepopupaction.h"
#include "zucourserequest.h"
#include "zucourseuser.h"
#include "zucourseutil.h"
#include "zuhallmaincontrol.h"
#include "zulistview.h"
#include "zumessagedialog.h"
#include "zuretranslate.h"

#include <QDebug>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QScroller>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// How long action() ignores further presses, counted from the end of the accepted one.
constexpr int kBusyMs = 1000;
// Value 0 stands for two entries: editCourse for the presenter, cancelling the registration for a
// participant. menuAction tells them apart by the record's role.
enum MenuCode { EditOrCancelRegistration = 0, DeleteCourse = 1 };

QByteArray compact(const QJsonObject &body) { return QJsonDocument(body).toJson(QJsonDocument::Compact); }

// A null name leaves the label without an object name. The size is fixed, so a text longer than
// width is cut instead of pushing the row wider.
QLabel *label(
    QWidget *parent, const char *name, int width, const QString &text = QString(), int px = 14, int weight = 400)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText); // course records come from the platform
    if (name)
        l->setObjectName(QLatin1String(name));
    l->setFixedSize(width, 20);
    l->setStyleSheet(QStringLiteral("font-family:\"Microsoft YaHei\";font-size:%1px;font-weight:%2;color:#FFFFFF;")
                         .arg(px)
                         .arg(weight));
    return l;
}

// Spacing is zero, so every gap in a row comes from an explicit addSpacing. The layout has no
// parent yet; addLayout hands it to the column.
QHBoxLayout *row(int top, int bottom = 0)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, top, 0, bottom);
    layout->setSpacing(0);
    return layout;
}

void tip(const QString &text, QWidget *over)
{
    ZuHallMainControl::getInstance()->showHallTooltip(text, over, true, 3000);
}

} // namespace

ZuCourseListTemporary::ZuCourseListTemporary(QWidget *parent)
    : QWidget(parent)
{
    // The connections need the widgets, so initUI has to come first.
    initUI();
    initConnect();
}

ZuCourseListTemporary::~ZuCourseListTemporary() = default;

void ZuCourseListTemporary::initUI()
{
    // panelColumn also sets m_container, the parent of the widgets made below, so nothing that
    // uses it may move above this call.
    QVBoxLayout *column = ZuCourseUtil::panelColumn(
        this, QStringLiteral("QWidget#widgetDetailContainer{background: #19325C;border-radius: 8px;}"), &m_container);
    column->addSpacing(23);
    m_menu = new ZuCoursePopupAction(m_container);

    QHBoxLayout *title = row(0);
    title->addSpacing(27);
    m_title = label(m_container, "labCourseDetailTitle", 400, QString(), 15, 500);
    title->addWidget(m_title);
    title->addStretch();
    // Hover and pressed share one picture, so a press gives no look of its own beyond the hover.
    auto imageButton = [this](const char *name, int side, const char *normal, const char *hover) {
        auto *button = new QPushButton(m_container);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(side, side);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton{border-image:url(%1);border:none;}"
                                             "QPushButton:hover,QPushButton:pressed{border-image:url(%2);}")
                                  .arg(QLatin1String(normal), QLatin1String(hover)));
        return button;
    };
    m_share = imageButton("pbCourseDetailShare", 16, ":/ZuCourse/res/img/Share.svg", ":/ZuCourse/res/img/ShareRed.svg");
    m_share->hide();
    title->addWidget(m_share);
    title->addSpacing(19);
    m_more = imageButton("pbCourseDetailMore", 18, ":/ZuCourse/res/img/More1.svg", ":/ZuCourse/res/img/More2.svg");
    title->addWidget(m_more);
    title->addSpacing(27);
    column->addLayout(title);
    column->addSpacing(25);

    // Adds one caption row and returns its value label, or null when valueName is null, as for the
    // member title, which has only a caption. The captions are marked with QT_TR_NOOP at the calls
    // because tr(caption) gets a variable, which the translation tools cannot extract.
    auto valueRow = [&](int top, const char *caption, const char *valueName) {
        QHBoxLayout *layout = row(top);
        layout->addSpacing(27);
        QLabel *captionLabel = label(m_container, nullptr, 100, QString());
        // The width depends on the translated text, so it is computed again together with the
        // text. Label and caption are captured by value because the callback outlives this call;
        // the caption pointers are string literals and stay valid.
        ZuRetranslate::bind(captionLabel, [captionLabel, caption] {
            captionLabel->setText(tr(caption));
            captionLabel->setFixedWidth(ZuCourseUtil::captionWidth(captionLabel));
        });
        layout->addWidget(captionLabel);
        QLabel *value = valueName ? label(m_container, valueName, 400) : nullptr;
        if (value)
            layout->addWidget(value);
        layout->addStretch();
        column->addLayout(layout);
        return value;
    };
    m_presenter = valueRow(0, QT_TR_NOOP("PresenterName"), "labPresenterName");
    m_courseId = valueRow(7, QT_TR_NOOP("CourseID"), "labCourseID");
    m_openTime = valueRow(7, QT_TR_NOOP("CourseOpenTime"), "labCourseOpenTime");
    m_duration = valueRow(7, QT_TR_NOOP("CourseDuration"), "labCourseDuration");
    m_password = valueRow(7, QT_TR_NOOP("CoursePasswd"), "labCoursePasswd");
    valueRow(7, QT_TR_NOOP("MemberTitle"), nullptr);

    QHBoxLayout *members = row(7);
    members->addSpacing(27);
    m_memberFrame = new QWidget(m_container);
    m_memberFrame->setObjectName(QStringLiteral("widgetMemberBorder"));
    m_memberFrame->setAttribute(Qt::WA_StyledBackground);
    m_memberFrame->setStyleSheet(QStringLiteral(
        "QWidget#widgetMemberBorder{background: transparent;border-radius: 7px;border: 1px solid #2C7DFB;}"));
    m_memberFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *frameLayout = new QHBoxLayout(m_memberFrame);
    frameLayout->setContentsMargins(10, 10, 10, 10);
    frameLayout->setSpacing(0);
    m_memberView = new ZuListView(m_memberFrame);
    m_memberView->setObjectName(QStringLiteral("listViewCourseMember"));
    frameLayout->addWidget(m_memberView);
    members->addWidget(m_memberFrame);
    members->addSpacing(27);
    // Stretch 1 gives the spare height of the panel to the member list; the other rows keep
    // theirs.
    column->addLayout(members, 1);

    QHBoxLayout *button = row(10, 10);
    button->addStretch();
    m_action = new ZuCourseButton(m_container, ZuCourseButton::Outline);
    m_action->setObjectName(QStringLiteral("pbSubmit"));
    m_action->setFixedSize(120, 35);
    // Runs before a course has been selected, so the text comes from a default record. It writes
    // to m_action, which must exist by now.
    showStatus();
    button->addWidget(m_action);
    button->addStretch();
    column->addLayout(button);

    m_memberDelegate = new ZuCourseMemberDelegate(this);
    // Only a starting value, as the frame has not been laid out yet; resizeEvent replaces it.
    m_memberDelegate->setTitleSize(QSize(m_memberFrame->width(), 30));
    m_memberModel = new QStandardItemModel(this);
    m_memberView->setItemDelegate(m_memberDelegate);
    m_memberView->setSpacing(0);
    m_memberView->setModel(m_memberModel);
    m_memberView->setMovement(QListView::Free);
    // Cells run from left to right and wrap into rows, and Adjust lays them out again whenever the
    // view changes its width. That is why a horizontal scroll bar is not needed below.
    m_memberView->setViewMode(QListView::IconMode);
    m_memberView->setFlow(QListView::LeftToRight);
    m_memberView->setWrapping(true);
    m_memberView->setResizeMode(QListView::Adjust);
    m_memberView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selector matches the object name given to the view above; renaming one without the other
    // loses the style.
    m_memberView->setStyleSheet(
        QStringLiteral("QListView#listViewCourseMember{background-color: transparent;border: 0px;}"));
    m_memberView->verticalScrollBar()->setStyleSheet(ZuCourseUtil::listScrollBarStyle());
    m_memberView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memberView->horizontalScrollBar()->hide();
    // Scrolling by pixels lets the drag gesture below move the list smoothly instead of jumping a
    // row at a time.
    m_memberView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(m_memberView, QScroller::LeftMouseButtonGesture);
}

void ZuCourseListTemporary::initConnect()
{
    connect(m_more, &QPushButton::clicked, this, &ZuCourseListTemporary::openMenu);
    // Connected to the list, not to its entries, so it survives openMenu clearing and refilling
    // them.
    connect(m_menu, &QListWidget::itemClicked, this, &ZuCourseListTemporary::menuAction);
    connect(m_action, &ZuCourseButton::signalClicked, this, &ZuCourseListTemporary::action);
}

// Keeps the member titles in step with the panel: a width of 800 gives titles of 800 - 120 = 680
// by 30. The delegate must exist before the first resize, which the constructor ensures through
// initUI.
void ZuCourseListTemporary::resizeEvent(QResizeEvent *event)
{
    qDebug() << "///resize" << event->size();
    m_memberDelegate->setTitleSize(QSize(event->size().width() - 120, 30));
    QWidget::resizeEvent(event);
}

void ZuCourseListTemporary::getCourseListTemporary(CourseListStruct item)
{
    // From here on the button and the menu act on this record, even before a reply has come.
    m_record = item;
    qDebug() << "getCourseListTemporary" << item.deliverId;
    // Only the latest selection's replies count: a quick second selection is the one shown.
    for (ZuCourseRequest *earlier : { m_courseRequest.data(), m_sectionRequest.data() }) {
        // The pointers are QPointers and turn null once a request is destroyed, hence the test.
        // Only the connections to this panel are cut; the request itself is not aborted. The
        // section request is included, since one started for the previous course could otherwise
        // overwrite the new record.
        if (earlier)
            disconnect(earlier, nullptr, this, nullptr);
    }
    m_courseRequest = ZuCourseHttpSession::getInstance()->getCourseListTemporary(
        compact({ { QStringLiteral("deliverId"), item.deliverId } }), ZuCourseHttpSession::tokenHeaders());
    connect(m_courseRequest, &ZuCourseRequest::finished, this,
        [this](ZuCourseRequest::Outcome outcome, const QString &, const QJsonValue &data) {
            // A failed reply is shown as one without data; no reply at all changes nothing.
            if (outcome == ZuCourseRequest::Outcome::Succeeded || outcome == ZuCourseRequest::Outcome::Failed)
                showCourse(outcome == ZuCourseRequest::Outcome::Succeeded ? data.toObject() : QJsonObject());
        });
}

// Takes an empty object after a failed reply. A missing key then reads as an empty string or 0, so
// the text labels are cleared while duration and password show "Forver" and "No Password", because
// 0 is the value tested for both.
void ZuCourseListTemporary::showCourse(const QJsonObject &data)
{
    auto text = [&data](const char *key) { return data.value(QLatin1String(key)).toString(); };
    auto integer = [&data](const char *key) { return data.value(QLatin1String(key)).toInt(); };
    const QDateTime start = CourseListStruct::parseTime(text("teachStime"));
    m_courseId->setText(text("courseNumber"));
    m_title->setText(text("courseName"));
    // A time that cannot be parsed leaves the label empty.
    m_openTime->setText(start.isValid() ? start.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString());
    const QString teacherId = text("teacherId");
    const QString lecturerName = text("lecturerName");
    // Kept as a member because changeEvent must know whether the label holds a translated word or
    // the server's lengthString.
    m_endless = integer("deliverType") == 0;
    m_duration->setText(m_endless ? tr("Forver") : text("lengthString"));
    const bool presenter = integer("isLecturer") == 1;
    // Only the presenter is shown the password; everybody else whose list holds the course sees a mask.
    m_noPassword = integer("passwordFlag") == 0;
    if (m_noPassword)
        m_password->setText(tr("No Password"));
    else
        m_password->setText(presenter ? text("coursePassword") : QStringLiteral("****"));
    m_presenter->setText(lecturerName);

    QList<CourseMemberStruct::Head> heads;
    // One pass gives both the members and, through heads, the pictures to fetch. The members wait
    // in m_members until showSection puts them into the model.
    m_members = CourseMemberStruct::fromGroups(
        data.value(QLatin1String("listenMemberListMap")).toArray(), teacherId, lecturerName, false, &heads);
    // Called back with a picture's path. The delegate forgets that path before the repaint is
    // requested, so that the next paint looks the picture up again.
    ZuCourse::fetchHeads(this, heads, true, [this](const QString &path) {
        m_memberDelegate->forgetPicture(path);
        m_memberView->viewport()->update();
    });

    // The reply replaces what the list item brought, empty values included. Only the fields
    // assigned here change; the rest of the record keeps the item's values.
    m_record.deliverId = text("deliverId");
    m_record.courseSectionId = text("courseSectionId");
    m_record.courseNumber = text("courseNumber");
    m_record.isLecturer = presenter;
    m_record.teacherId = teacherId;
    m_record.courseModeType = integer("courseType");
    m_record.coursePassword = text("coursePassword");
    m_record.passwordFlag = integer("passwordFlag");
    m_record.teachStartTime = start;
    m_record.teachEndTime = CourseListStruct::parseTime(text("teachEtime"));
    m_record.courseLength = integer("courseLength");
    m_record.lengthString = text("lengthString");
    // The server's number goes through the record's own method and is not assigned directly. The
    // button text, the menu's visibility and action() all depend on courseStatus.
    m_record.applyServerStatus(integer("courseStatus"));

    const QJsonObject body { { QStringLiteral("courseSectionId"), m_record.courseSectionId } };
    qDebug() << "///json111" << body;
    // Needs the courseSectionId just taken from the reply, so the two requests cannot run side by
    // side.
    m_sectionRequest = ZuCourseHttpSession::getInstance()->getCourseDetailSectionInfo(
        compact(body), ZuCourseHttpSession::tokenHeaders());
    connect(m_sectionRequest, &ZuCourseRequest::finished, this,
        [this](ZuCourseRequest::Outcome, const QString &, const QJsonValue &data) {
            // The outcome is not looked at: a reply without data leaves button, menu and member
            // cells as they are.
            if (!data.toObject().isEmpty())
                showSection(data.toObject());
        });
}

// Does not touch the labels or the status; the switch below works with the courseStatus set by
// showCourse. Missing keys overwrite the record with empty strings or 0.
void ZuCourseListTemporary::showSection(const QJsonObject &data)
{
    auto integer = [&data](const char *key) { return data.value(QLatin1String(key)).toInt(); };
    m_record.deliverId = data.value(QLatin1String("deliverId")).toString();
    m_record.courseSectionId = data.value(QLatin1String("courseSectionId")).toString();
    m_record.courseNumber = data.value(QLatin1String("courseNumber")).toString();
    m_record.isLecturer = integer("isLecturer") == 1;
    m_record.courseModeType = integer("courseType");
    m_record.coursePassword = data.value(QLatin1String("coursePassword")).toString();
    m_record.autoOnstageFlag = integer("autoOnstageFlag");
    m_record.autoSilentFlag = integer("autoSilentFlag");

    showStatus();
    // Before the start both roles have a menu. During the course only a participant keeps it, to
    // cancel the registration; the presenter can no longer edit or delete. After the end nobody
    // has one. An unknown status leaves the visibility unchanged.
    switch (m_record.courseStatus) {
    case CourseListStruct::NotStarted:
        m_more->setVisible(true);
        break;
    case CourseListStruct::InProgress:
        m_more->setVisible(!m_record.isLecturer);
        break;
    case CourseListStruct::Ended:
        m_more->setVisible(false);
        break;
    default:
        break;
    }
    // The range test relies on the numeric order of the enum, with InProgress not above
    // NotStarted; keep that in mind when adding or renumbering a status.
    if (m_record.courseStatus >= CourseListStruct::InProgress && m_record.courseStatus <= CourseListStruct::NotStarted)
        m_action->setButtonType(ZuCourseButton::Outline);
    m_share->hide();
    refreshMemberList();
}

// A course in progress and an unknown status share the default text. The role matters only before
// the start, so isLecturer must be current when this is called.
void ZuCourseListTemporary::showStatus()
{
    switch (m_record.courseStatus) {
    case CourseListStruct::NotStarted:
        m_action->setText(m_record.isLecturer ? tr("PrepareLessons") : tr("NotStarted"));
        break;
    case CourseListStruct::Ended:
        m_action->setText(tr("CourseRecord"));
        break;
    default:
        m_action->setText(tr("Course Begin"));
        break;
    }
}

// Covers the texts that depend on the course and are not bound to ZuRetranslate. The two flags
// keep a duration or password that came from the server from being overwritten by a translated
// word.
void ZuCourseListTemporary::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        showStatus();
        if (m_endless)
            m_duration->setText(tr("Forver"));
        if (m_noPassword)
            m_password->setText(tr("No Password"));
    }
    QWidget::changeEvent(event);
}

void ZuCourseListTemporary::refreshMemberList()
{
    // Deletes the previous items along with their rows, so pointers to them must not be kept.
    m_memberModel->clear();
    QList<QStandardItem *> items;
    for (const CourseMemberStruct &member : qAsConst(m_members)) {
        auto *item = new QStandardItem;
        item->setData(QVariant::fromValue(member), CourseMemberStruct::kRole);
        items.append(item);
    }
    // The model takes ownership of the items. Adding them together makes one insertion for the
    // view to lay out instead of one per member.
    m_memberModel->invisibleRootItem()->appendRows(items);
}

// Refilled at each opening, because the role and the language may have changed since the last one.
// The height is 40 px per entry: 40 for the participant's one, 80 for the presenter's two.
void ZuCourseListTemporary::openMenu()
{
    m_menu->clear();
    auto add = [this](const QString &text, int code) {
        auto *entry = new QListWidgetItem(text);
        // menuAction goes by this code, so it does not depend on the translated text.
        entry->setData(Qt::UserRole, code);
        entry->setTextAlignment(Qt::AlignCenter);
        m_menu->addItem(entry);
    };
    if (!m_record.isLecturer) {
        m_menu->setFixedSize(116, 40);
        add(tr("Cancel the registration"), EditOrCancelRegistration);
    } else {
        m_menu->setFixedSize(116, 80);
        add(tr("Edit"), EditOrCancelRegistration);
        add(tr("Cancel"), DeleteCourse);
    }
    m_menu->showPopup();
    m_menu->moveBelow(m_more->geometry());
    // Centred under the button it would stick out of the panel, which clips it.
    const int rightmost = m_container->width() - m_menu->width() - 5;
    // Keeps 5 px to the right edge. In a container 600 wide, a menu of 116 may start at 600 - 116
    // - 5 = 479 at most, so one placed at 490 moves to 479 and keeps its height position.
    if (m_menu->x() > rightmost)
        m_menu->move(rightmost, m_menu->y());
    m_menu->raise();
}

// Role and code decide together: code 0 cancels a participant's registration but opens the
// presenter's edit dialog. Code 1 with a participant's record does nothing.
void ZuCourseListTemporary::menuAction(QListWidgetItem *entry)
{
    const int code = entry->data(Qt::UserRole).toInt();
    // The code has been read by now, so the entry is not needed once the popup is closed.
    m_menu->close();
    if (!m_record.isLecturer && code == EditOrCancelRegistration)
        confirmAndSend(tr("Confirm cancellation?"), true);
    else if (m_record.isLecturer && code == EditOrCancelRegistration)
        editCourse();
    else if (m_record.isLecturer && code == DeleteCourse)
        confirmAndSend(tr("Cancel Meeting?"), false);
}

void ZuCourseListTemporary::confirmAndSend(const QString &question, bool cancelRegistration)
{
    ZuHallMainControl *hall = ZuHallMainControl::getInstance();
    // Result 0 means the question was not confirmed, and nothing is sent.
    if (ZuMessageDialog::information(hall->hallMainWidget(), question, true, true) == 0)
        return;
    ZuCourseHttpSession *session = ZuCourseHttpSession::getInstance();
    const QByteArray body = compact({ { QStringLiteral("deliverId"), m_record.deliverId } });
    ZuCourseRequest *request = cancelRegistration
        ? session->getCourseApplyCancel(body, ZuCourseHttpSession::tokenHeaders())
        : session->getCourseDelete(body, ZuCourseHttpSession::tokenHeaders());
    // This request's own outcome only: other pages waiting for the same kind of reply keep theirs.
    connect(request, &ZuCourseRequest::finished, this,
        [this, cancelRegistration](ZuCourseRequest::Outcome outcome, const QString &msg) {
            // A cancelled registration shows the server's message on success and on failure; a
            // deletion shows none. Both refresh on success only, and other outcomes change nothing
            // here.
            const bool ok = outcome == ZuCourseRequest::Outcome::Succeeded;
            if (cancelRegistration && (ok || outcome == ZuCourseRequest::Outcome::Failed))
                tip(msg, ZuHallMainControl::getInstance()->hallMainWidget());
            if (ok)
                emit signalRefresh();
        });
}

// Runs the dialog in a local event loop and returns only when it is saved or closed. The dialog
// lives on the stack, so it is destroyed on return, after the loop has ended.
void ZuCourseListTemporary::editCourse()
{
    ZuHallMainControl *hall = ZuHallMainControl::getInstance();
    hall->showHallShade(true, QStringLiteral("#0000000F"));
    QEventLoop loop;
    ZuCourseEdit edit(hall->hallMainWidget());
    edit.getCourseDetail(m_record.deliverId);
    edit.show();
    connect(&edit, &ZuCourseEdit::signalSubmitStatus, &loop, [&](bool ok, const QString &msg) {
        // A refused submit leaves the loop running, so the dialog stays open with the input for
        // another try.
        if (!ok) {
            tip(msg, &edit);
            return;
        }
        // Shown over the hall's window, because the dialog is about to disappear.
        tip(msg, ZuHallMainControl::getInstance()->hallMainWidget());
        loop.exit(1);
    });
    connect(&edit, &ZuCourseEdit::signalClose, &loop, [&loop] { loop.exit(0); });
    // Only exit code 1 counts as saved; closing gives 0 and skips the refresh.
    const bool saved = loop.exec() == 1;
    hall->showHallShade(false, QStringLiteral("#B2000000"));
    if (saved)
        emit signalRefresh();
}

void ZuCourseListTemporary::action()
{
    // With handlers that return at once, a press at 0 ms is taken, one at 400 ms is dropped and
    // one at 1100 ms is taken again.
    if (m_busy)
        return;
    m_busy = true;
    switch (m_record.courseStatus) {
    case CourseListStruct::NotStarted:
        if (m_record.isLecturer)
            emit signalPrepareLesson(m_record);
        else
            emit signalJoinCourse(m_record);
        break;
    case CourseListStruct::InProgress:
        emit signalJoinCourse(m_record);
        break;
    case CourseListStruct::Ended:
        // Carries the section's id, although the signal's parameter is named CourseID.
        emit signalCourseRecord(m_record.courseSectionId);
        break;
    default:
        break;
    }
    // Started after the signals, so directly connected slots have returned before the interval
    // begins. With this as context the timer does nothing once the panel is destroyed.
    QTimer::singleShot(kBusyMs, this, [this] { m_busy = false; });
}
