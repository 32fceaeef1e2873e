/*
 * Shows one course section in a frameless dialog: its name, number, opening time, length and
 * members, with one button whose caption and effect follow the section's status. getCourseDetail
 * starts two requests whose replies can arrive in either order, and both write into m_record. The
 * section reply drives most of the display: it fills the record, rebuilds the member list and then
 * starts the fetch of the head pictures. The dialog enters no course itself; onAction hands the
 * record, or just the section id, to whoever listens to its signals.
 */
#include "zucourselistdetail.h"

#include "ncframelesshelper.h"
#include "zuappproperties.h"
#include "zubordershadow.h"
#include "zucoursebutton.h"
#include "zucoursehttpsession.h"
#include "zucourselistdetaildelegate.h"
#include "zucourserequest.h"
#include "zucourseuser.h"
#include "zucourseutil.h"
#include "zuretranslate.h"
#include "zuuihelper.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QScroller>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

const char kLabelStyle[]
    = "QLabel{font-family:\"Microsoft YaHei\";font-size:14px;font-weight:400;color:#FFFFFF;background:transparent;}";
// The layout is made without a parent, so the caller must add it to another layout, which then
// owns it.
QHBoxLayout *row(int top)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, top, 0, 0);
    layout->setSpacing(0);
    return layout;
}

void addSpacer(QHBoxLayout *layout, int w, int h)
{
    layout->addSpacerItem(new QSpacerItem(w, h, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

// Callers that need another font replace the style sheet afterwards, which drops this one
// entirely.
QLabel *label(QWidget *parent, const char *name, const QSize &size, const QString &text = QString())
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText); // course records come from the platform
    l->setObjectName(QLatin1String(name));
    l->setFixedSize(size);
    l->setStyleSheet(QLatin1String(kLabelStyle));
    return l;
}

// The token is read from the application property at every call, so a token renewed between two
// requests is picked up.
ZuCourseHttpSession::Headers tokenHeaders()
{
    return { { QStringLiteral("access_token"), qApp->property(ZuAppProperty::kToken).toString() } };
}

QByteArray compact(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

} // namespace

ZuCourseListDetail::ZuCourseListDetail(QWidget *parent)
    : QDialog(parent)
{
    ZuUIHelper::keepCentredOn(this);
    CourseMemberStruct::registerType();
    // initUI has to come first, because initConnect connects the buttons it creates.
    initUI();
    initConnect();
}

ZuCourseListDetail::~ZuCourseListDetail()
{
    // The helper is detached while the dialog is still whole. The shadow was created without a
    // parent and is therefore deleted by hand.
    m_frameless->removeFrom(this);
    delete m_shadow;
}

void ZuCourseListDetail::initUI()
{
    m_frameless = new NcFramelessHelper(this);
    m_frameless->setWidgetMovable(true);
    m_frameless->setWidgetResizable(false);
    m_frameless->activateOn(this);
    m_shadow = new ZuBorderShadow;
    m_shadow->setRoundRadius(6);
    m_shadow->bind(this);

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Lets the 10 px margin and the rounded corners show what lies behind the window. Of the 403 x
    // 483 dialog, the container covers 383 x 463.
    setAttribute(Qt::WA_TranslucentBackground);
    ZuRetranslate::bind(this, [this] { setWindowTitle(tr("ZuCourseListDetail")); });
    setObjectName(QStringLiteral("ZuCourseListDetail"));
    setFixedSize(403, 483);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(0);
    m_widgetContainer = new QWidget(this);
    m_widgetContainer->setObjectName(QStringLiteral("widgetContainer"));
    m_widgetContainer->setAutoFillBackground(true);
    m_widgetContainer->setAttribute(Qt::WA_StyledBackground);
    m_widgetContainer->setStyleSheet(
        QStringLiteral("QWidget#widgetContainer{background: #0D1E3B;border-radius: 6px;}"));
    outer->addWidget(m_widgetContainer);
    auto *column = new QVBoxLayout(m_widgetContainer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QHBoxLayout *titleRow = row(13);
    addSpacer(titleRow, 15, 20);
    QLabel *title = label(m_widgetContainer, "labTopbarTitle", QSize(120, 17));
    ZuRetranslate::bind(title, [this, title] { title->setText(windowTitle()); }); // after the dialog's own
    title->setStyleSheet(QStringLiteral("QLabel{font-family:\"Microsoft YaHei\";font-size:14px;font-weight:40;"
                                        "color:#FFFFFF;background:transparent;}"));
    titleRow->addWidget(title);
    titleRow->addStretch();
    m_pbClose = new ZuCourseButton(m_widgetContainer, ZuCourseButton::CloseIcon);
    m_pbClose->setObjectName(QStringLiteral("pbClose"));
    m_pbClose->setFixedSize(20, 20);
    titleRow->addWidget(m_pbClose);
    addSpacer(titleRow, 15, 20);
    column->addLayout(titleRow);

    QHBoxLayout *nameRow = row(20);
    addSpacer(nameRow, 15, 20);
    m_labCourseTitle = label(m_widgetContainer, "labCourseTitle", QSize(300, 17));
    m_labCourseTitle->setStyleSheet(QStringLiteral("QLabel{font-family:\"Microsoft YaHei\";font-size:15px;"
                                                   "font-weight:400;color:#FFFFFF;background:transparent;}"));
    nameRow->addWidget(m_labCourseTitle);
    nameRow->addStretch();
    column->addLayout(nameRow);

    // Adds one caption and value line and returns the value label for the replies to fill.
    // Captions come in untranslated, marked with QT_TR_NOOP, and are looked up in the context
    // "ZuCourseListDetail"; a different context string here would miss their translations.
    auto valueRow = [&](const char *caption, const char *name) {
        QHBoxLayout *r = row(10);
        addSpacer(r, 15, 20);
        r->addWidget(
            ZuRetranslate::text(label(m_widgetContainer, "labCaption", QSize(100, 20)), "ZuCourseListDetail", caption));
        addSpacer(r, 30, 20);
        QLabel *value = label(m_widgetContainer, name, QSize(400, 20));
        r->addWidget(value);
        r->addStretch();
        column->addLayout(r);
        return value;
    };
    m_labCourseNumber = valueRow(QT_TR_NOOP("CourseID"), "labCourseNumber");
    m_labOpenTime = valueRow(QT_TR_NOOP("CourseOpenTime"), "labOpenTime");
    m_labCourseDuration = valueRow(QT_TR_NOOP("CourseDuration"), "labCourseDuration");

    QHBoxLayout *memberRow = row(10);
    addSpacer(memberRow, 5, 20);
    m_widgetMemberBorder = new QWidget(m_widgetContainer);
    m_widgetMemberBorder->setObjectName(QStringLiteral("widgetMemberBorder"));
    m_widgetMemberBorder->setFixedSize(353, 242);
    m_widgetMemberBorder->setAttribute(Qt::WA_StyledBackground);
    m_widgetMemberBorder->setStyleSheet(QStringLiteral(
        "QWidget#widgetMemberBorder{background: #0D1E3B;border-radius: 6px;border: 1px solid #2C7DFB;}"));
    auto *frameLayout = new QHBoxLayout(m_widgetMemberBorder);
    frameLayout->setContentsMargins(5, 5, 5, 5);
    frameLayout->setSpacing(0);
    m_listView = new QListView(m_widgetMemberBorder);
    m_listView->setObjectName(QStringLiteral("listViewCourseDetail"));
    frameLayout->addWidget(m_listView);
    memberRow->addWidget(m_widgetMemberBorder);
    column->addLayout(memberRow);

    QHBoxLayout *buttonRow = row(11);
    m_pbSubmit = new ZuCourseButton(m_widgetContainer, ZuCourseButton::Outline);
    m_pbSubmit->setObjectName(QStringLiteral("pbSubmit"));
    m_pbSubmit->setFixedSize(100, 30);
    // showState writes to the duration label as well as to this button, so both must exist before
    // it is bound. Going through it lets a language change refresh both texts for the current
    // status.
    ZuRetranslate::bind(m_pbSubmit, [this] { showState(); });
    buttonRow->addStretch();
    buttonRow->addWidget(m_pbSubmit);
    buttonRow->addStretch();
    column->addLayout(buttonRow);
    column->addStretch();

    // The view takes ownership of neither its delegate nor its model, so both get the dialog as
    // parent.
    m_delegate = new ZuCourseListDetailDelegate(this);
    // 353 - 20 gives a title width of 333 px. The frame's 5 px margins leave the view 343 px, so a
    // title nearly fills a line.
    m_delegate->setTitleSize(QSize(m_widgetMemberBorder->width() - 20, 30));
    m_model = new QStandardItemModel(this);
    m_listView->setItemDelegate(m_delegate);
    m_listView->setSpacing(0);
    m_listView->setModel(m_model);
    m_listView->setMovement(QListView::Free);
    // Icon mode makes items flow from left to right and wrap, so several narrow items can share a
    // line.
    m_listView->setViewMode(QListView::IconMode);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setStyleSheet(
        QStringLiteral("QListView#listViewCourseDetail{background-color: transparent;border: 0px;}"));
    // Pixel scrolling lets the list follow the drag gesture below smoothly; by item it would jump
    // in steps.
    m_listView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(m_listView, QScroller::LeftMouseButtonGesture);
    m_listView->verticalScrollBar()->setStyleSheet(ZuCourseUtil::listScrollBarStyle());
}

void ZuCourseListDetail::initConnect()
{
    // The button only emits signalClose. The dialog does not hide itself, so the receiver has to
    // close it.
    connect(m_pbClose, &ZuCourseButton::signalClicked, this, &ZuCourseListDetail::signalClose);
    connect(m_pbSubmit, &ZuCourseButton::signalClicked, this, &ZuCourseListDetail::onAction);
}

// Asks for the course by deliverId and for the section by courseSectionId, so the item must carry
// both. Each reply is handled by itself, without waiting for the other.
void ZuCourseListDetail::getCourseDetail(const CourseListStruct &item)
{
    // Only the latest pair of requests speaks for this dialog.
    if (m_courseRequest)
        disconnect(m_courseRequest, nullptr, this, nullptr);
    // Cuts only the connection to this dialog, so a late reply for an earlier course cannot
    // overwrite the newer one.
    if (m_sectionRequest)
        disconnect(m_sectionRequest, nullptr, this, nullptr);
    ZuCourseHttpSession *session = ZuCourseHttpSession::getInstance();
    m_courseRequest = session->getCourseDetailCourseInfo(
        compact({ { QStringLiteral("deliverId"), item.deliverId } }), tokenHeaders());
    m_sectionRequest = session->getCourseDetailSectionInfo(
        compact({ { QStringLiteral("courseSectionId"), item.courseSectionId } }), tokenHeaders());
    connect(m_courseRequest, &ZuCourseRequest::finished, this,
        [this](ZuCourseRequest::Outcome outcome, const QString &, const QJsonValue &data) {
            if (outcome == ZuCourseRequest::Outcome::Succeeded)
                onCourseInfo(data.toObject());
        });
    // The section reply is shown whatever its status, as long as it carries data.
    connect(m_sectionRequest, &ZuCourseRequest::finished, this,
        [this](ZuCourseRequest::Outcome, const QString &, const QJsonValue &data) { onSectionInfo(data.toObject()); });
}

// Supplies passwordFlag, which the section reply does not set. coursePassword and courseNumber are
// also written by onSectionInfo, so the reply that arrives last decides them, but the number label
// is filled only here.
void ZuCourseListDetail::onCourseInfo(const QJsonObject &data)
{
    m_record.passwordFlag = data.value(QStringLiteral("passwordFlag")).toInt();
    m_record.coursePassword = data.value(QStringLiteral("coursePassword")).toString();
    m_record.courseNumber = data.value(QStringLiteral("courseNumber")).toString();
    m_labCourseNumber->setText(m_record.courseNumber);
}

// Takes over a section reply in a fixed order: labels and record first, then the button state, the
// member rows and last the pictures.
void ZuCourseListDetail::onSectionInfo(const QJsonObject &data)
{
    // The caller ignores the outcome, so this test is what stops a reply without an object; the
    // dialog then keeps what it showed before.
    if (data.isEmpty())
        return;
    m_labCourseTitle->setText(data.value(QStringLiteral("courseSectionName")).toString());
    const QString start = data.value(QStringLiteral("periodStime")).toString();
    // For text in the form yyyy-MM-dd HH:mm:ss, 16 characters keep everything up to the minutes
    // and drop the seconds. The uncut text goes to parseTime further down.
    m_labOpenTime->setText(start.left(16));
    const QString creator = data.value(QStringLiteral("creator")).toString();
    const QString lecturerName = data.value(QStringLiteral("lecturerName")).toString();
    // Must be set before showState runs, which leaves the duration label alone until then.
    m_hasSection = true;
    // toInt gives 0 for a missing or non-numeric value, so such a section counts as endless too.
    m_endless = data.value(QStringLiteral("deliverType")).toInt() == 0;
    m_lengthText = data.value(QStringLiteral("lengthString")).toString();

    // Filled by fromGroups while it builds the members, and used below to fetch their pictures.
    QList<CourseMemberStruct::Head> heads;
    m_members = CourseMemberStruct::fromGroups(
        data.value(QStringLiteral("listenMemberListMap")).toArray(), creator, lecturerName, true, &heads);
    m_record.deliverId = data.value(QStringLiteral("deliverId")).toString();
    m_record.courseSectionId = data.value(QStringLiteral("courseSectionId")).toString();
    m_record.courseNumber = data.value(QStringLiteral("courseNumber")).toString();
    m_record.isLecturer = data.value(QStringLiteral("isLecturer")).toInt() == 1;
    m_record.teacherId = creator; // the member shown as the lecturer: the section's presenter
    m_record.courseModeType = data.value(QStringLiteral("courseType")).toInt();
    m_record.coursePassword = data.value(QStringLiteral("coursePassword")).toString();
    m_record.autoOnstageFlag = data.value(QStringLiteral("autoOnstageFlag")).toInt();
    m_record.autoSilentFlag = data.value(QStringLiteral("autoSilentFlag")).toInt();
    m_record.courseLength = data.value(QStringLiteral("courseSectionLength")).toInt();
    m_record.teachStartTime = CourseListStruct::parseTime(start);
    // Sets the status that showState and onAction branch on, so it has to come before showState.
    m_record.applyServerStatus(data.value(QStringLiteral("courseSectionStatus")).toInt());

    showState();
    // The rows are in place before any picture is fetched, so an arriving picture has something to
    // repaint.
    rebuildModel();
    // Running fetches of an earlier reply go on and delete themselves when they end.
    ZuCourse::fetchHeads(this, heads, false, [this](const QString &path) {
        // A new picture file changes nothing in the model, so the view would not repaint by
        // itself. The delegate drops what it holds for the path, and the viewport update then
        // draws the row again.
        m_delegate->forgetPicture(path);
        m_listView->viewport()->update();
    });
}

// Derives the texts from m_record and the section fields alone, so it can run at any time,
// including before the first reply. Its cases must stay in step with onAction: a lecturer whose
// section has not started sees PrepareLessons here and triggers signalPrepareLesson there.
void ZuCourseListDetail::showState()
{
    if (m_hasSection)
        m_labCourseDuration->setText(m_endless ? tr("Forver") : m_lengthText);
    switch (m_record.courseStatus) {
    case CourseListStruct::NotStarted:
        m_pbSubmit->setText(m_record.isLecturer ? tr("PrepareLessons") : tr("NotStarted"));
        break;
    case CourseListStruct::Ended:
        m_pbSubmit->setText(tr("CourseRecord"));
        break;
    default:
        m_pbSubmit->setText(tr("Course Begin"));
        break; // in progress, and before the first reply
    }
}

// Replaces all rows. Each item holds its own copy of the member, so a later change to m_members
// shows only after another call.
void ZuCourseListDetail::rebuildModel()
{
    // Deletes the old items; the model also owns those appended below.
    m_model->clear();
    for (const CourseMemberStruct &member : qAsConst(m_members)) {
        auto *item = new QStandardItem;
        item->setData(QVariant::fromValue(member), CourseMemberStruct::kRole);
        m_model->appendRow(item);
    }
}

// Translates a click into the signal for the current status and leaves the rest to the receiver.
void ZuCourseListDetail::onAction()
{
    switch (m_record.courseStatus) {
    case CourseListStruct::NotStarted:
        // Anyone but the lecturer still sends a join request, although the caption reads
        // NotStarted; no start time is checked here.
        if (m_record.isLecturer)
            emit signalPrepareLesson(m_record);
        else
            emit signalJoinCourse(m_record);
        break;
    case CourseListStruct::InProgress:
        emit signalJoinCourse(m_record);
        break;
    case CourseListStruct::Ended:
        // The recording is requested by section id alone, unlike the other signals, which carry
        // the whole record.
        emit signalCourseRecord(m_record.courseSectionId);
        break;
    default:
        break; // no section reply yet
    }
}
