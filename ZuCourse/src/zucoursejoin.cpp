/*
 * A dialog that looks up a course by its number and lets the user act on the result. search()
 * posts the number, and the reply leads to showFound(), which fills m_course, m_status and the
 * labels, or to showEmpty(). submit() then only emits signals chosen by m_status and the lecturer
 * flag, while applyCourse() sends the application for the course held in m_course. Duration,
 * button caption and empty text are kept as source data in members, so they can be rebuilt by the
 * functions bound in initUI() as well as after a search.
 */
#include "zucoursejoin.h"

#include "ncframelesshelper.h"
#include "zuappproperties.h"
#include "zucoursebutton.h"
#include "zucoursedialogframe.h"
#include "zucoursehttpsession.h"
#include "zucourseleicon.h"
#include "zucourserequest.h"
#include "zuretranslate.h"
#include "zuuihelper.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kCodeOk = 200;
constexpr int kCodeNoCourse = 2001;

QString labelStyle(int px, int weight)
{
    return QStringLiteral("font-size:%1px;font-family:\"Microsoft YaHei\";font-weight:%2;color:#FFFFFF;")
        .arg(px)
        .arg(weight);
}

QLabel *label(QWidget *parent, const QString &name, int w, int h, int px = 13, int weight = 400)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText); // course records come from the platform
    l->setObjectName(name);
    l->setFixedSize(w, h);
    l->setStyleSheet(labelStyle(px, weight));
    return l;
}

// The layout is returned without a parent; the caller must add it to another layout or set it on a
// widget, which then owns it.
QHBoxLayout *row(int top, int bottom = 0)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, top, 0, bottom);
    layout->setSpacing(0);
    return layout;
}

} // namespace

ZuCourseJoin::ZuCourseJoin(QWidget *parent)
    : QDialog(parent)
{
    ZuUIHelper::keepCentredOn(this);
    initUI();
    // textChanged also fires for setText() and clear(), so a number set through setCourseNumber()
    // enables the search button just as typing does.
    connect(m_leSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_pbSearch->setButtonType(text.isEmpty() ? ZuCourseButton::Disabled : ZuCourseButton::Outline);
        m_leSearch->setRightIconVisible(!text.isEmpty());
    });
    // clear() disables the button and hides this icon through the handler above, but does not
    // touch the pages. Without the switch the old result would stay beside an empty field, as it
    // does while the user edits the number.
    connect(m_leSearch, &ZuCourseLEIcon::signalIconClicked, this, [this] {
        m_leSearch->clear();
        m_stack->setCurrentWidget(m_pageInit);
    });
    connect(m_pbSearch, &ZuCourseButton::signalClicked, this, &ZuCourseJoin::search);
    // Only forwards the click as a signal; closing the dialog is up to whoever listens.
    connect(m_pbClose, &ZuCourseButton::signalClicked, this, &ZuCourseJoin::signalClose);
    connect(m_pbSubmit, &ZuCourseButton::signalClicked, this, &ZuCourseJoin::submit);
}

ZuCourseJoin::~ZuCourseJoin() { m_helper->removeFrom(this); }

void ZuCourseJoin::initUI()
{
    const ZuCourseDialogFrame::Frame frame
        = ZuCourseDialogFrame::build(this, "ZuCourseJoin", QT_TR_NOOP("ZuCourseJoin"), QSize(453, 379));
    m_helper = frame.helper;
    QWidget *container = frame.container;
    auto *column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *top = row(10, 5);
    top->addSpacing(15);
    auto *title = label(container, QStringLiteral("labTopbarTitle"), 100, 25, 13, 40);
    ZuRetranslate::text(title, "ZuCourseJoin", "Course Join");
    top->addWidget(title);
    top->addStretch();
    m_pbClose = new ZuCourseButton(container, ZuCourseButton::CloseIcon);
    m_pbClose->setObjectName(QStringLiteral("pbClose"));
    m_pbClose->setFixedSize(20, 20);
    top->addWidget(m_pbClose);
    top->addSpacing(15);
    column->addLayout(top);

    auto *line = new QLabel(container);
    line->setObjectName(QStringLiteral("labLine"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:#75777D;"));
    column->addWidget(line);

    auto *searchRow = row(25);
    searchRow->addSpacing(24);
    m_leSearch = new ZuCourseLEIcon(container, 1);
    m_leSearch->setObjectName(QStringLiteral("leSearch"));
    m_leSearch->setLeftIcon(QStringLiteral(":/ZuCourse/res/img/ZoomIn.svg"));
    m_leSearch->setRightIcon(QStringLiteral(":/ZuCourse/res/img/Close3.svg"));
    m_leSearch->setEditSize(310, 32);
    m_leSearch->setLeftIconVisible(true);
    m_leSearch->setRightIconVisible(false);
    // The hint says in the user's language what to type; its source reads as a key.
    ZuRetranslate::bind(m_leSearch, [this] { m_leSearch->setPlaceholderText(tr("CourseID")); });
    searchRow->addWidget(m_leSearch);
    searchRow->addSpacing(10);
    m_pbSearch = new ZuCourseButton(container, ZuCourseButton::Disabled);
    m_pbSearch->setObjectName(QStringLiteral("pbSearch"));
    m_pbSearch->setFixedSize(67, 31);
    ZuRetranslate::text(m_pbSearch, "ZuCourseJoin", "Search");
    searchRow->addWidget(m_pbSearch);
    searchRow->addStretch();
    column->addLayout(searchRow);

    m_stack = new QStackedWidget(container);
    m_stack->setObjectName(QStringLiteral("stackWidget"));
    column->addWidget(m_stack);

    // Found course.
    m_pageData = new QWidget(m_stack);
    m_pageData->setObjectName(QStringLiteral("widgetSearchData"));
    auto *data = new QVBoxLayout(m_pageData);
    data->setContentsMargins(0, 0, 0, 0);
    data->setSpacing(0);
    auto *titleRow = row(10);
    titleRow->addStretch();
    m_labTitle = label(m_pageData, QStringLiteral("labCourseDetailTitle"), 400, 20, 15, 500);
    m_labTitle->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(m_labTitle);
    titleRow->addStretch();
    data->addLayout(titleRow);
    // Moves caption and value labels into one holder widget and returns it, so that hiding the
    // holder hides the whole row. showFound() does this with the three rows kept in members.
    // Captions are marked with QT_TR_NOOP at the call because they reach the translation through a
    // variable.
    auto detailRow = [&](const char *caption, QLabel *value, QLabel *second) {
        auto *holder = new QWidget(m_pageData);
        auto *layout = row(10);
        holder->setLayout(layout);
        layout->addSpacing(27);
        auto *cap = label(holder, QString(), 100, 20);
        cap->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ZuRetranslate::text(cap, "ZuCourseJoin", caption);
        layout->addWidget(cap);
        layout->addSpacing(10);
        value->setParent(holder);
        layout->addWidget(value);
        if (second) {
            layout->addSpacing(10);
            second->setParent(holder);
            layout->addWidget(second);
        }
        layout->addStretch();
        data->addWidget(holder);
        return holder;
    };
    m_labPresenter = label(m_pageData, QStringLiteral("labPresenterName"), 400, 20);
    m_labCourseId = label(m_pageData, QStringLiteral("labCourseID"), 400, 20);
    m_labOpenDate = label(m_pageData, QStringLiteral("labCourseOpenDate"), 80, 20);
    m_labOpenTime = label(m_pageData, QStringLiteral("labCourseOpenTime"), 50, 20);
    m_labDuration = label(m_pageData, QStringLiteral("labCourseDuration"), 400, 20);
    ZuRetranslate::bind(m_labDuration, [this] { showDuration(); });
    m_labSectionCount = label(m_pageData, QStringLiteral("labCectionCount"), 400, 20);
    detailRow(QT_TR_NOOP("PresenterName:"), m_labPresenter, nullptr);
    detailRow(QT_TR_NOOP("CourseID:"), m_labCourseId, nullptr);
    m_rowOpenTime = detailRow(QT_TR_NOOP("CourseOpenTime:"), m_labOpenDate, m_labOpenTime);
    m_rowDuration = detailRow(QT_TR_NOOP("CourseDuration:"), m_labDuration, nullptr);
    m_rowSectionCount = detailRow(QT_TR_NOOP("CectionCountText:"), m_labSectionCount, nullptr);
    data->addStretch();
    auto *submitRow = row(0, 30);
    submitRow->addStretch();
    m_pbSubmit = new ZuCourseButton(m_pageData, ZuCourseButton::Outline);
    m_pbSubmit->setObjectName(QStringLiteral("pbSubmit"));
    m_pbSubmit->setFixedSize(100, 30);
    // The function reads m_submitSource when it runs instead of capturing a text, so it shows the
    // caption last chosen by setSubmitSource().
    ZuRetranslate::bind(m_pbSubmit, [this] { setSubmitText(tr(m_submitSource)); });
    submitRow->addWidget(m_pbSubmit);
    submitRow->addStretch();
    data->addLayout(submitRow);
    m_stack->addWidget(m_pageData);

    // Nothing found.
    m_pageEmpty = new QWidget(m_stack);
    m_pageEmpty->setObjectName(QStringLiteral("widgetSearchEmpty"));
    auto *empty = new QVBoxLayout(m_pageEmpty);
    empty->setContentsMargins(0, 50, 0, 0);
    empty->setSpacing(0);
    auto *iconRow = row(25);
    iconRow->addStretch();
    auto *icon = new QLabel(m_pageEmpty);
    icon->setObjectName(QStringLiteral("labIconEmpty"));
    icon->setFixedSize(88, 58);
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap(QStringLiteral(":/ZuCourse/res/img/CourseEmpty.svg")));
    iconRow->addWidget(icon);
    iconRow->addStretch();
    empty->addLayout(iconRow);
    m_labEmptyText = new QLabel(m_pageEmpty);
    m_labEmptyText->setObjectName(QStringLiteral("labIconEmptyText"));
    m_labEmptyText->setFixedHeight(30);
    m_labEmptyText->setAlignment(Qt::AlignCenter);
    m_labEmptyText->setStyleSheet(labelStyle(13, 400));
    ZuRetranslate::bind(m_labEmptyText, [this] { m_labEmptyText->setText(emptyText()); });
    empty->addWidget(m_labEmptyText);
    empty->addStretch();
    m_stack->addWidget(m_pageEmpty);

    m_pageInit = new QWidget(m_stack);
    m_pageInit->setObjectName(QStringLiteral("widgetSearchInit"));
    m_stack->addWidget(m_pageInit);
    // A QStackedWidget makes the first page added the current one, which is the course page with
    // no course in it, so the blank page has to be selected explicitly.
    m_stack->setCurrentWidget(m_pageInit);
}

void ZuCourseJoin::setCourseNumber(const QString &number) { m_leSearch->setText(number.trimmed()); }

// Call after setCourseNumber(): search() reads the field and does nothing while it is empty.
void ZuCourseJoin::searchAtOnce(bool atOnce)
{
    if (atOnce)
        search();
}

// Escape is swallowed because QDialog would otherwise reject and close the dialog. Return and
// Enter emit the search button's own signal, so they take the same route as a click. That happens
// even while the button is disabled, and search() then stops at the empty field.
void ZuCourseJoin::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit m_pbSearch->signalClicked();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void ZuCourseJoin::paintEvent(QPaintEvent *) { }

void ZuCourseJoin::search()
{
    const QString number = m_leSearch->text();
    if (number.isEmpty())
        return;
    m_labEmptyText->setText(tr("No course information at present"));
    const QJsonObject body { { QStringLiteral("courseNumber"), number } };
    ZuCourseRequest *request = ZuCourseHttpSession::getInstance()->getJoinSearch(
        QJsonDocument(body).toJson(QJsonDocument::Compact), ZuCourseHttpSession::tokenHeaders());
    // The request belongs to the session and may outlive the dialog; with this as context, the
    // callback is dropped once the dialog is destroyed.
    connect(request, &ZuCourseRequest::finished, this,
        [this](ZuCourseRequest::Outcome outcome, const QString &, const QJsonValue &data, int code) {
            if (outcome != ZuCourseRequest::Outcome::Succeeded && outcome != ZuCourseRequest::Outcome::Failed)
                return; // the page reports network errors and a 403; the dialog keeps its page
            // A Failed outcome still carries the reply code, which picks the text: 2001 shows "No
            // meeting information", 500 shows "Error ID:500", and a body that is no JSON shows
            // "Error ID:0".
            if (code != kCodeOk) {
                showEmpty(code);
                return;
            }
            showFound(data.toObject());
        });
}

void ZuCourseJoin::showFound(const QJsonObject &data)
{
    // A key that is missing or holds another JSON type reads as 0 here and as an empty string in
    // the next helper, so no field keeps a value from an earlier search.
    auto integer = [&data](const char *key) { return data.value(QLatin1String(key)).toInt(); };
    auto text = [&data](const char *key) { return data.value(QLatin1String(key)).toString(); };
    m_course.courseName = text("courseName");
    m_labTitle->setText(m_course.courseName);
    m_durationText = text("lengthString");
    m_durationForever = integer("deliverType") == 0;
    // Needs both members set above. With deliverType 0 the fixed text is shown and lengthString is
    // ignored.
    showDuration();
    m_course.courseNumber = text("courseNumber");
    m_labCourseId->setText(m_course.courseNumber);
    m_course.teachStartTime = CourseListStruct::parseTime(text("teachStime"));
    m_labOpenDate->setText(m_course.teachStartTime.toString(QStringLiteral("yyyy-MM-dd")));
    m_labOpenTime->setText(m_course.teachStartTime.toString(QStringLiteral("hh:mm")));
    m_course.lecturerName = text("lecturerName");
    m_labPresenter->setText(m_course.lecturerName);
    m_labSectionCount->setText(QString::number(integer("sectionCount")));
    m_course.passwordFlag = integer("passwordFlag") == 1 ? 1 : 0;
    m_course.coursePassword = text("coursePassword");
    m_status = integer("courseStatus");
    m_course.applyServerStatus(m_status);
    m_course.deliverId = text("deliverId");
    m_course.courseSectionId = text("courseSectionId");
    // Anything but 1 becomes 2, so the tests below always match one of the two layouts. A
    // classPeriod of 0, for example, becomes 2: courseSectionLength is read, the section count is
    // shown, and open time and duration are hidden.
    m_course.classPeriod = integer("classPeriod") == 1 ? 1 : 2;
    const QString uuid = qApp->property(ZuAppProperty::kUuid).toString();
    // Without the empty test, a missing uuid and a missing teacherId would be equal and make the
    // user the lecturer.
    m_course.isLecturer = !uuid.isEmpty() && text("teacherId") == uuid;
    m_course.teacherId = text("teacherId");
    m_course.courseModeType = integer("courseType");
    m_course.autoOnstageFlag = integer("autoOnstageFlag");
    m_course.autoSilentFlag = integer("autoSilentFlag");
    m_course.courseLength = integer(m_course.classPeriod == 1 ? "courseLength" : "courseSectionLength");

    m_rowOpenTime->setVisible(m_course.classPeriod == 1);
    m_rowDuration->setVisible(m_course.classPeriod == 1);
    m_rowSectionCount->setVisible(m_course.classPeriod == 2);
    m_stack->setCurrentWidget(m_pageData);
    switch (m_status) {
    case 0:
        setSubmitSource(m_course.isLecturer ? QT_TR_NOOP("Prepare Meeting") : QT_TR_NOOP("Apply"));
        break;
    case 1:
        setSubmitSource(QT_TR_NOOP("Start Meeting"));
        break;
    case 2:
        // A course with status 2 is treated like one that was not found: showEmpty() replaces the
        // course page selected above, and 2001 gives the "No meeting information" text.
        setSubmitSource(QT_TR_NOOP("Over Meeting"));
        showEmpty(kCodeNoCourse);
        break;
    default:
        break;
    }
}

void ZuCourseJoin::showEmpty(int code)
{
    m_emptyCode = code;
    m_labEmptyText->setText(emptyText());
    m_stack->setCurrentWidget(m_pageEmpty);
}

QString ZuCourseJoin::emptyText() const
{
    return m_emptyCode == kCodeNoCourse ? tr("No meeting information") : tr("Error ID:%1").arg(m_emptyCode);
}

void ZuCourseJoin::showDuration()
{
    m_labDuration->setText(m_durationForever ? tr("Forver") : m_durationText);
}

// Keeps the pointer, not a copy, because the caption is translated again from it later. Pass only
// string literals, marked with QT_TR_NOOP so that the translation tools find them.
void ZuCourseJoin::setSubmitSource(const char *source)
{
    m_submitSource = source;
    setSubmitText(tr(source));
}

void ZuCourseJoin::setSubmitText(const QString &text)
{
    // 100 px wide, or as wide as an untranslated text needs.
    m_pbSubmit->setText(text);
    // With 16 px of margin, a text 120 px wide gives a button of 136 px, while one of 60 px stays
    // at the minimum of 100.
    m_pbSubmit->setFixedSize(qMax(100, m_pbSubmit->fontMetrics().horizontalAdvance(text) + 16), 30);
}

void ZuCourseJoin::submit()
{
    if (m_busy)
        return;
    // Further clicks within one second are ignored, so a double click emits the signals below
    // once.
    m_busy = true;
    QTimer::singleShot(1000, this, [this] { m_busy = false; });
    // Status 0 sends a lecturer to signalPrepareLesson, followed by signalClose, and others to
    // signalSearchSuccess. Status 1 emits signalSearchSuccess for both, and with other values the
    // click has no effect.
    if (m_status == 0) {
        if (m_course.isLecturer) {
            emit signalPrepareLesson(m_course);
            emit signalClose();
        } else {
            emit signalSearchSuccess(m_course);
        }
    } else if (m_status == 1) {
        emit signalSearchSuccess(m_course);
    }
}

void ZuCourseJoin::applyCourse()
{
    const QJsonObject body { { QStringLiteral("deliverId"), m_course.deliverId },
        { QStringLiteral("userSourceType"), 2 } };
    ZuCourseRequest *request = ZuCourseHttpSession::getInstance()->getCourseApply(
        QJsonDocument(body).toJson(QJsonDocument::Compact), ZuCourseHttpSession::tokenHeaders());
    // Copied now, because another search may overwrite m_course before the reply arrives, and the
    // result must name the course applied for.
    const QString number = m_course.courseNumber;
    connect(request, &ZuCourseRequest::finished, this,
        [this, number](ZuCourseRequest::Outcome outcome, const QString &msg) {
            // Succeeded includes code 2004, a course already applied for, so a repeat also reports
            // success. After a network error or a logout neither signal is emitted and the caption
            // stays as it is.
            if (outcome == ZuCourseRequest::Outcome::Succeeded) {
                setSubmitSource(QT_TR_NOOP("Apply Succeed"));
                emit signalApplySuccess(tr("Apply Succeed"), number);
            } else if (outcome == ZuCourseRequest::Outcome::Failed) {
                emit signalApplyFaliure(msg, number);
            }
        });
}
