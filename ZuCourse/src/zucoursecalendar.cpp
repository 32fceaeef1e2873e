/*
 * Builds the hall page and moves data between the calendar, the day list, the dialogs and the
 * platform. The constructor creates the widgets first and then connects them, since the
 * connections need finished objects. A calendar click requests the month's counts and the day's
 * sections, and the day list answers with signals that switch the right-hand stack. Joining runs
 * from the join dialog through an optional password and a validity request to
 * signalStatusJoinSuccess, which is relayed by the day list and starts the room join. Section
 * times collected from the day list are checked by a timer, which reloads a day once one has
 * passed.
 */
#include "zucoursecalendar.h"
#include "zurestart.h"
#include "zuretranslate.h"

#include "lfremotecalendar.h"
#include "zuappproperties.h"
#include "zucourseadd.h"
#include "zucoursebutton.h"
#include "zucoursecalendarlist.h"
#include "zucourseclock.h"
#include "zucoursehttpsession.h"
#include "zucoursejoin.h"
#include "zucoursepassword.h"
#include "zucoursepasswordmemory.h"
#include "zucourserequest.h"
#include "zuhallmaincontrol.h"
#include "zuloadingwidget.h"
#include "loginsession.h"
#include "zumessagedialog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// validCourse runs its callback for this reply code and shows a tip for other codes.
constexpr int kCodeOk = 200;
// For this code validCourse shows its own translated text instead of the platform's message.
constexpr int kCodeEnded = 8002;
const QString kShadeOn = QStringLiteral("#0000000F");
const QString kShadeOff = QStringLiteral("#B2000000");

// Gives the JSON on one line without extra spaces, so the same text serves as the request body and
// as a log entry.
QByteArray compact(const QJsonObject &body) { return QJsonDocument(body).toJson(QJsonDocument::Compact); }

} // namespace

ZuCourseCalendar::ZuCourseCalendar(QWidget *parent)
    : QWidget(parent)
{
    initUI();
    initConnect();
}

// The join dialog's parent is the hall's main widget, so it would outlive this page. If the hall
// has already destroyed it, the QPointer is null and the delete does nothing.
ZuCourseCalendar::~ZuCourseCalendar() { delete m_join; }

void ZuCourseCalendar::initUI()
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(0);

    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("widgetCalendar"));
    // The column is fixed at 400 pixels, so the width gained when the page grows goes to the stack
    // on the right.
    left->setFixedWidth(400);
    left->setStyleSheet(QStringLiteral("QWidget#widgetCalendar{background-color:transparent;}"));
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Shared style fragment without a selector: the buttons insert it into their own rules, and
    // the empty-state label takes it whole.
    const QString font
        = QStringLiteral("font-size:14px;font-family:\"Microsoft YaHei\";font-weight:400;color:#FFFFFF;");
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    m_pbJoin = new QPushButton(left);
    m_pbJoin->setObjectName(QStringLiteral("pbJoin"));
    ZuRetranslate::bind(m_pbJoin, [this] { m_pbJoin->setText(tr("JoinCourse")); });
    m_pbJoin->setCursor(Qt::PointingHandCursor);
    // For other roles m_pbCreate stays null, which initConnect has to check before it connects the
    // button.
    if (qApp->property(ZuAppProperty::kZuRole).toInt() == 1) {
        // %1 is the object name used by both selectors, %2 the font fragment and %3 an extra
        // declaration. The three-argument arg() call fills them in one pass, so the inserted text
        // is not searched for place markers again.
        const QString style
            = QStringLiteral("QPushButton#%1{border-image:url(:/ZuCourse/res/img/CourseButton1.svg);%2border:none;%3}"
                             "QPushButton#%1:pressed{border-image:url(:/ZuCourse/res/img/CourseButton1_press.svg);}");
        m_pbCreate = new QPushButton(left);
        m_pbCreate->setObjectName(QStringLiteral("pbCreate"));
        ZuRetranslate::bind(m_pbCreate, [this] { m_pbCreate->setText(tr("CreateCourse")); });
        m_pbCreate->setFixedSize(180, 60);
        m_pbCreate->setCursor(Qt::PointingHandCursor);
        m_pbCreate->setStyleSheet(
            style.arg(QStringLiteral("pbCreate"), font, QStringLiteral("background:transparent;")));
        m_pbJoin->setFixedSize(180, 60);
        m_pbJoin->setStyleSheet(style.arg(QStringLiteral("pbJoin"), font, QString()));
        buttons->addWidget(m_pbCreate);
        // The two buttons take 360 of the 400 pixels; the stretch takes the other 40 and pushes
        // them to the column's edges.
        buttons->addStretch(0);
        buttons->addWidget(m_pbJoin);
    } else {
        m_pbJoin->setFixedSize(350, 79);
        m_pbJoin->setStyleSheet(
            QStringLiteral("QPushButton#pbJoin{border-image:url(:/ZuCourse/res/img/CourseButton2.svg);%1border:1px;}")
                .arg(font));
        // Equal stretches on both sides centre the single button: 400 minus 350 leaves 25 pixels
        // left and right.
        buttons->addStretch();
        buttons->addWidget(m_pbJoin);
        buttons->addStretch();
    }
    column->addLayout(buttons);

    auto *rule = new QHBoxLayout;
    rule->setContentsMargins(0, 18, 0, 15);
    rule->addStretch();
    auto *hr = new QWidget(left);
    hr->setObjectName(QStringLiteral("widgetCalendarHr"));
    hr->setFixedSize(400, 1);
    hr->setAttribute(Qt::WA_StyledBackground);
    hr->setStyleSheet(QStringLiteral("background:#CCCCCC;"));
    rule->addWidget(hr);
    rule->addStretch();
    column->addLayout(rule);

    auto *calendarRow = new QHBoxLayout;
    calendarRow->addStretch();
    m_calendar = new LfRemoteCalendar(left);
    m_calendar->setWindowFlags(Qt::Widget); // it starts as a pop-up; here it sits in the page
    m_calendar->setFixedSize(400, 450);
    calendarRow->addWidget(m_calendar);
    calendarRow->addStretch();
    column->addLayout(calendarRow);
    column->addStretch();

    auto *todayRow = new QHBoxLayout;
    todayRow->addStretch();
    m_pbToday = new ZuCourseButton(left, ZuCourseButton::Outline);
    m_pbToday->setObjectName(QStringLiteral("pbToday"));
    m_pbToday->setFixedSize(100, 36);
    ZuRetranslate::bind(m_pbToday, [this] { m_pbToday->setText(tr("Today")); });
    todayRow->addWidget(m_pbToday);
    todayRow->addStretch();
    column->addLayout(todayRow);
    column->addStretch();
    layout->addWidget(left, 3);

    m_stack = new QStackedWidget(this);
    m_dayList = new ZuCourseCalendarList(m_stack);
    m_dayList->setObjectName(QStringLiteral("ZuCourseCalendarList"));
    // Qt paints a style-sheet background on a custom QWidget subclass when this attribute is set
    // or its paintEvent draws it.
    m_dayList->setAttribute(Qt::WA_StyledBackground);
    m_dayList->setStyleSheet(
        QStringLiteral("QWidget#ZuCourseCalendarList{border: 0px;background: #19325C;border-radius:2px;}"));
    // The order of the addWidget calls fixes the page numbers: the day list is 0 and the empty
    // state 1. The handlers in initConnect switch by these numbers.
    m_stack->addWidget(m_dayList);

    m_widgetEmpty = new QWidget(m_stack);
    m_widgetEmpty->setObjectName(QStringLiteral("widgetEmpty"));
    auto *empty = new QVBoxLayout(m_widgetEmpty);
    empty->addStretch();
    auto *icon = new QLabel(m_widgetEmpty);
    icon->setObjectName(QStringLiteral("labEmptyIcon"));
    icon->setFixedSize(116, 76);
    icon->setStyleSheet(QStringLiteral("border-image:url(:/ZuCourse/res/img/CourseEmpty.svg);border:none;"));
    empty->addWidget(icon, 0, Qt::AlignHCenter);
    auto *text = new QLabel(m_widgetEmpty);
    // The label pointer is captured by value because the bound function can run after initUI has
    // returned and its local variables are gone.
    ZuRetranslate::bind(text, [text] { text->setText(tr("No course")); });
    text->setObjectName(QStringLiteral("labEmptyTxt"));
    text->setFixedSize(116, 30);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(font);
    empty->addWidget(text, 0, Qt::AlignHCenter);
    empty->addStretch();
    m_stack->addWidget(m_widgetEmpty);
    m_stack->setCurrentIndex(0);
    layout->addWidget(m_stack, 7);

    m_refreshTimer = new QTimer(this);
    // Just the period is set here. The timer starts in initConnect, once its timeout is connected.
    m_refreshTimer->setInterval(2000);

    // The indicator belongs to no layout, so it floats over the page. It stays hidden until
    // setJoinRoom starts, raises and shows it.
    m_loading = new ZuLoadingWidget(this);
    m_loading->setObjectName(QStringLiteral("courseLoading"));
    m_loading->setFixedSize(167, 167);
    m_loading->hide();
}

void ZuCourseCalendar::initConnect()
{
    // The signal also carries a flag, which this handler drops; refreshCourseList emits the same
    // signal and so ends up in dayChosen as well.
    connect(m_calendar, &LfRemoteCalendar::sigClicked, this, [this](const QDate &date) { dayChosen(date); });
    connect(m_dayList, &ZuCourseCalendarList::signalDataEmpty, this, [this] { m_stack->setCurrentIndex(1); });
    connect(m_dayList, &ZuCourseCalendarList::signalDataList, this, [this] { m_stack->setCurrentIndex(0); });
    connect(m_pbToday, &ZuCourseButton::signalClicked, this, &ZuCourseCalendar::goToday);
    // The button exists for role 1 only, and connecting a null sender would just produce a Qt
    // warning.
    if (m_pbCreate)
        connect(m_pbCreate, &QPushButton::clicked, this, &ZuCourseCalendar::createCourse);
    connect(m_pbJoin, &QPushButton::clicked, this, [this] { getCourseSearch(QString(), false); });
    // The page's own signal is forwarded to the day list's signal of the same name, and that one
    // leads to joinRequested. A join started from the dialog and one started in the list therefore
    // take the same path. Connecting the page's signal to joinRequested as well would start the
    // flow twice.
    connect(
        this, &ZuCourseCalendar::signalStatusJoinSuccess, m_dayList, &ZuCourseCalendarList::signalStatusJoinSuccess);
    connect(m_dayList, &ZuCourseCalendarList::signalStatusJoinSuccess, this, &ZuCourseCalendar::joinRequested);
    connect(LoginSession::getInstance(), &LoginSession::joinRoomResult, this, &ZuCourseCalendar::joinRoomResult);
    connect(m_dayList, &ZuCourseCalendarList::signalShowTips, this, &ZuCourseCalendar::tip);
    // The same time can be reported again when a day is reloaded. Keeping one copy means one
    // reload when it passes, not one for each report.
    connect(m_dayList, &ZuCourseCalendarList::signalNearStartAdd, this, [this](const QDateTime &t) {
        if (!m_nearStart.contains(t))
            m_nearStart.append(t);
    });
    connect(m_dayList, &ZuCourseCalendarList::signalNearEndAdd, this, [this](const QDateTime &t) {
        if (!m_nearEnd.contains(t))
            m_nearEnd.append(t);
    });
    // Emitting this signal is enough to request the details, and createCourse relies on that after
    // a successful submit.
    connect(this, &ZuCourseCalendar::signalShareCourseDetail, this, &ZuCourseCalendar::getShareCourseDetail);
    connect(m_refreshTimer, &QTimer::timeout, this, &ZuCourseCalendar::refreshNearTimes);
    ZuCourseHttpSession *session = ZuCourseHttpSession::getInstance();
    connect(session, &ZuCourseHttpSession::signalDeviceLogout, this, &ZuCourseCalendar::deviceLogout);
    connect(session, &ZuCourseHttpSession::signalNetworkError, this, &ZuCourseCalendar::networkError);
    m_refreshTimer->start();

    // The page is the timer's context object, so the call is dropped if the page is destroyed
    // within the half second.
    QTimer::singleShot(500, this, [this] {
        getMonthSectionCount(ZuCourseClock::now().toString(QStringLiteral("yyyy-MM")));
        const QString link = qApp->property(ZuAppProperty::kSchemeShare).toString();
        if (link.isEmpty())
            return;
        // Takes what follows the last equals sign: "x?a=1&b=205" gives "205". Without an equals
        // sign lastIndexOf returns -1, so mid starts at 0 and the whole link is used. A link that
        // ends in the sign gives nothing and opens no dialog.
        const QString number = link.mid(link.lastIndexOf(QLatin1Char('=')) + 1);
        if (!number.isEmpty())
            getCourseSearch(number, true);
    });
    if (!qApp->property(ZuAppProperty::kCheckUpdate).toBool()) {
        // Set before the request goes out and kept on the application object, so another page
        // built in the same run does not check again, even if this check gets no answer.
        qApp->setProperty(ZuAppProperty::kCheckUpdate, true);
        QTimer::singleShot(3000, this, [this] {
            ZuCourseHttpSession *session = ZuCourseHttpSession::getInstance();
            // The session signal is shared, so this helper object limits the connection to one
            // answer: deleting it disconnects the handler. As a child of the page it also goes
            // when the page does.
            auto *context = new QObject(this);
            connect(session, &ZuCourseHttpSession::signalCheckUpdate, context,
                [context](bool, const QString &, bool hasUpdate) {
                    ZuHallMainControl::getInstance()->setHasUpdate(hasUpdate);
                    context->deleteLater();
                });
            session->checkUpdate();
        });
    }
}

// start(ms) replaces the period and begins a fresh interval, so the time already waited is lost.
void ZuCourseCalendar::setRefreshInterval(int ms) { m_refreshTimer->start(ms); }

void ZuCourseCalendar::tip(const QString &text)
{
    ZuHallMainControl *hall = ZuHallMainControl::getInstance();
    hall->showHallTooltip(text, hall->hallMainWidget(), true, 3000);
}

// Emits the button's own signal, so a call from code takes the same route as a user's click and
// reaches goToday.
void ZuCourseCalendar::clickToday() { emit m_pbToday->signalClicked(); }

void ZuCourseCalendar::goToday()
{
    qDebug() << "///m_pbToday clicked";
    // Today comes from ZuCourseClock, as do the other current times on this page, so that they
    // agree with each other.
    const QDate today = ZuCourseClock::now().date();
    m_calendar->setCurrentDateTime(today.year(), today.month(), today.day(), true);
}

void ZuCourseCalendar::refreshCourseList(const QDate &date, int flag)
{
    qDebug() << "/////refreshCourseList" << date.toString(QStringLiteral("yyyy-MM-dd"));
    // Raises the calendar's signal on its behalf. The connected dayChosen then reloads the counts
    // and the list as if the user had clicked that date.
    if (m_calendar)
        emit m_calendar->sigClicked(date, flag);
}

// Reloads both halves of the page for one date. The list is asked with local midnight of that day,
// the same form refreshNearTimes uses.
void ZuCourseCalendar::dayChosen(const QDate &date)
{
    getMonthSectionCount(date.toString(QStringLiteral("yyyy-MM")));
    m_dayList->setCurrentDate(date.toString(QStringLiteral("yyyy-MM-dd")));
    m_dayList->getCourseCalendarList(QDateTime(date, QTime(0, 0)));
}

void ZuCourseCalendar::getMonthSectionCount(const QString &month)
{
    const QDate first = QDate::fromString(month, QStringLiteral("yyyy-MM"));
    // The month is sent as the local midnight of its first day in milliseconds: "2024-03" becomes
    // 2024-03-01 00:00. A double holds such values exactly, as they are far below 2^53.
    const QJsonObject body { { QStringLiteral("date"), double(QDateTime(first, QTime(0, 0)).toMSecsSinceEpoch()) } };
    qDebug() << "getMonthSectionCount" << compact(body);
    ZuCourseRequest *request
        = ZuCourseHttpSession::getInstance()->getMonthSectionCount(compact(body), ZuCourseHttpSession::tokenHeaders());
    connect(request, &ZuCourseRequest::finished, this,
        [this](ZuCourseRequest::Outcome, const QString &, const QJsonValue &data) {
            // The outcome is not looked at. Data that is not an array converts to an empty one, so
            // a reply without a list ends at the check below.
            const QJsonArray days = data.toArray();
            qDebug() << "getMonthSectionCountRRRRRR" << days.size();
            if (days.isEmpty())
                return; // the marks stay as they were
            QList<CalendarClassStruct> counts;
            for (const QJsonValue &value : days) {
                const QJsonObject day = value.toObject();
                const QDate date = QDate::fromString(
                    day.value(QLatin1String("courseDate")).toString(), QStringLiteral("yyyy-MM-dd"));
                CalendarClassStruct count;
                count.year = date.year();
                count.month = date.month();
                count.day = date.day();
                // A missing or non-numeric count reads as 0.
                count.total = day.value(QLatin1String("courseNum")).toInt();
                counts.append(count);
            }
            m_calendar->loadCourseDate(counts);
        });
}

void ZuCourseCalendar::getShareCourseDetail(const QString &deliverId)
{
    qDebug() << "///getCourseShare";
    const QJsonObject body { { QStringLiteral("deliverId"), deliverId } };
    ZuCourseRequest *request = ZuCourseHttpSession::getInstance()->getCourseDetailCourseInfo(
        compact(body), ZuCourseHttpSession::tokenHeaders());
    connect(request, &ZuCourseRequest::finished, this,
        [this](ZuCourseRequest::Outcome outcome, const QString &, const QJsonValue &data) {
            // Succeeded and Failed both go on with the data they brought; for another outcome no
            // signalCourseShare is emitted.
            if (outcome != ZuCourseRequest::Outcome::Succeeded && outcome != ZuCourseRequest::Outcome::Failed)
                return;
            CourseListStruct record;
            record.fillCourseDetail(data.toObject());
            emit signalCourseShare(record);
        });
}

// --- join dialog ----------------------------------------------------------------------------------

void ZuCourseCalendar::getCourseSearch(const QString &courseNumber, bool searchAtOnce)
{
    // Opens the join dialog without blocking: show() returns at once and the rest happens in the
    // connected handlers. The shade therefore covers just the time in which the dialog is built,
    // unlike in createCourse.
    ZuHallMainControl *hall = ZuHallMainControl::getInstance();
    hall->showHallShade(true, kShadeOn);
    delete m_join; // one join dialog at a time
    // Member access below relies on this being the current dialog. Handlers that run after a
    // request check the QPointer, because a later call of this method replaces it.
    m_join = new ZuCourseJoin(hall->hallMainWidget());
    m_join->setCourseNumber(courseNumber);
    m_join->setModal(false);
    m_join->searchAtOnce(searchAtOnce);
    m_join->show();
    connect(m_join, &ZuCourseJoin::signalSearchSuccess, this, &ZuCourseCalendar::searchSucceeded);
    connect(m_join, &ZuCourseJoin::signalApplySuccess, this, &ZuCourseCalendar::applyAccepted);
    connect(m_join, &ZuCourseJoin::signalApplyFaliure, this, [this](const QString &msg) { tip(msg); });
    connect(m_join, &ZuCourseJoin::signalPrepareLesson, this, [this](const CourseListStruct &item) {
        // The item is copied into the callback, since the platform's answer arrives after this
        // handler has returned and its reference parameter may be gone.
        validCourse(item, [this, item] {
            if (m_join)
                m_join->hide();
            emit signalStatusJoinSuccess(item);
        });
    });
    connect(m_join, &ZuCourseJoin::signalClose, m_join, &QWidget::close);
    hall->showHallShade(false, kShadeOff);
}

void ZuCourseCalendar::searchSucceeded(const CourseListStruct &item)
{
    m_currentCourse = item;
    // Without a password to ask for, the application is sent straight away and applyAccepted
    // follows when the dialog reports success.
    if (!ZuCoursePasswordMemory::needsPassword(item)) {
        m_join->applyCourse();
        return;
    }
    // The nested loop below lets other events run, which may delete or replace the join dialog.
    // This local pointer follows the dialog that was searched in, not whichever one m_join holds
    // later.
    QPointer<ZuCourseJoin> join(m_join);
    join->hide();
    // The password dialog is not modal, so this loop is what holds the method until the dialog
    // answers. The handlers capture local variables by reference; that works because the frame
    // lives until the loop ends, and the loop as context object drops the connections when it is
    // destroyed.
    QEventLoop loop;
    auto *dialog = new ZuCoursePassword(ZuHallMainControl::getInstance()->hallMainWidget());
    dialog->setCourseListStruct(item);
    dialog->setModal(false);
    dialog->clearPassword();
    connect(dialog, &ZuCoursePassword::signalMessage, &loop, [&](bool ok, const QString &msg) {
        if (ok) {
            // Remembered before applying, so that needsPassword can take this entry into account
            // the next time.
            ZuCoursePasswordMemory::remember(item);
            if (join)
                join->applyCourse();
        } else {
            tip(msg);
            if (join)
                join->show();
            dialog->hide();
        }
        loop.quit();
    });
    // Close and cancel mean the same here: the hidden join dialog returns and nothing is applied.
    auto back = [&] {
        if (join)
            join->show();
        loop.quit();
    };
    connect(dialog, &ZuCoursePassword::signalClose, &loop, back);
    connect(dialog, &ZuCoursePassword::signalCancel, &loop, back);
    dialog->show();
    loop.exec();
    // Deleted after the loop has ended rather than in a handler, where the dialog would still be
    // emitting its signal.
    delete dialog;
}

void ZuCourseCalendar::applyAccepted(const QString &msg)
{
    // The dialog may have been deleted by now, and the course is read from it below.
    if (!m_join)
        return;
    const CourseListStruct item = m_join->getCourseListStruct();
    // Taken once and captured below, so the list is refreshed for the day of the application even
    // if the validity reply comes after midnight.
    const QDate today = ZuCourseClock::now().date();
    switch (item.courseStatus) {
    case CourseListStruct::NotStarted:
        tip(msg);
        refreshCourseList(today, 1);
        tip(QCoreApplication::translate("ZuCourseCalendar", "报名成功"));
        emit signalSelectedListItem(item);
        break;
    case CourseListStruct::InProgress:
        // A running course can be entered at once, so it is validated first; the dialog is hidden
        // and the list refreshed just when that succeeds. A course not yet started skips
        // validation and leaves the dialog open.
        validCourse(item, [this, item, today] {
            if (m_join)
                m_join->hide();
            emit signalStatusJoinSuccess(item);
            refreshCourseList(today, 1);
        });
        break;
    default:
        break; // an ended course: nothing to enter
    }
}

// Asks the platform whether the section may be entered and calls onValid later, from the reply.
// Callers must therefore capture copies and put the work that depends on the answer into the
// callback.
void ZuCourseCalendar::validCourse(const CourseListStruct &item, std::function<void()> onValid)
{
    const QJsonObject body { { QStringLiteral("courseSectionId"), item.courseSectionId } };
    qDebug() << "======json validCourse" << compact(body);
    ZuCourseRequest *request
        = ZuCourseHttpSession::getInstance()->validCourse(compact(body), ZuCourseHttpSession::tokenHeaders());
    // With the page as context the reply is ignored once the page is gone, so the page pointer
    // captured in onValid is not used after that.
    connect(request, &ZuCourseRequest::finished, this,
        [this, onValid](ZuCourseRequest::Outcome outcome, const QString &msg, const QJsonValue &, int code) {
            // Other outcomes end without a tip and without the callback.
            if (outcome != ZuCourseRequest::Outcome::Succeeded && outcome != ZuCourseRequest::Outcome::Failed)
                return;
            // Code 200 runs the callback, 8002 shows the ended text, and another code, say 500,
            // shows the message from the reply.
            if (code == kCodeOk)
                onValid();
            else
                tip(code == kCodeEnded ? QCoreApplication::translate("ZuCourseJoinCheck", "课程已结束") : msg);
        });
}

// --- create dialog --------------------------------------------------------------------------------

void ZuCourseCalendar::createCourse()
{
    ZuHallMainControl *hall = ZuHallMainControl::getInstance();
    hall->showHallShade(true, kShadeOn);
    QEventLoop loop;
    auto *dialog = new ZuCourseAdd(hall->hallMainWidget());
    // The page may be destroyed while the nested loop runs; this pointer tells afterwards whether
    // its signal can still be emitted.
    QPointer<ZuCourseCalendar> self(this);
    connect(dialog, &ZuCourseAdd::signalCourseAddSubmit, &loop,
        [&, dialog](bool status, const QString &msg, const QString &data) {
            qDebug() << "///signalSubmitStatus" << status;
            // A rejected submit leaves the loop running, so the dialog stays open with its input
            // for another try.
            if (!status) {
                ZuHallMainControl::getInstance()->showHallTooltip(msg, dialog, true, 3000);
                return;
            }
            // The page goes to today and the share details are requested before the loop ends. The
            // exit values 1 and 0 are not read, so submitting and closing share the clean-up
            // below.
            emit m_pbToday->signalClicked();
            emit signalShareCourseDetail(data);
            loop.exit(1);
        });
    connect(dialog, &ZuCourseAdd::signalClose, &loop, [&loop] { loop.exit(0); });
    dialog->show();
    loop.exec();
    hall->showHallShade(false, kShadeOff);
    delete dialog;
    if (self)
        emit signalCourseListOnlyMenu();
}

// --- near times and session messages --------------------------------------------------------------

void ZuCourseCalendar::refreshNearTimes()
{
    m_tick += 2;
    if (m_tick >= 300)
        m_tick = 0;
    // Read once, so both lists are compared with the same moment.
    const QDateTime now = ZuCourseClock::now();
    for (QList<QDateTime> *times : { &m_nearStart, &m_nearEnd }) {
        // The loop header has no increment because takeAt moves the next entry to the same index.
        // At 10:06 the list 10:00, 10:05, 11:00 loses two entries at index 0, then 11:00 stays and
        // i becomes 1. The size is read on each pass, as a reload may append new times.
        for (int i = 0; i < times->size();) {
            // A time equal to now does not count as passed yet and waits for a later tick.
            if (times->at(i) < now) {
                // Removed before the reload, so each stored time triggers one reload. The copy is
                // needed because the entry no longer exists in the list.
                const QDateTime passed = times->takeAt(i);
                m_dayList->getCourseCalendarList(QDateTime(passed.date(), QTime(0, 0)));
            } else {
                ++i;
            }
        }
    }
}

void ZuCourseCalendar::deviceLogout()
{
    // Runs for each signal, ahead of the check, so that list items can be clicked again after
    // repeated replies too.
    m_dayList->enableItemClick();
    // Replies that all got 403 show one message and restart once.
    if (m_logoutShown)
        return;
    // Set before exec(), whose nested event loop can deliver further logout signals while the
    // message is open.
    m_logoutShown = true;
    ZuMessageDialog dialog(ZuHallMainControl::getInstance()->hallMainWidget());
    dialog.showCloseBtn(false);
    dialog.setIsCancel(false);
    dialog.setMsgText("ZuCourseCalendar", "当前账号已在其他设备登录");
    dialog.setOkButtonText("ZuCourseCalendar", "我知道了");
    dialog.exec();
    ZuRestart::restartApplication();
}

void ZuCourseCalendar::networkError()
{
    ZuCourseHttpSession *session = ZuCourseHttpSession::getInstance();
    // The flag lives in the session, not in the page, so whoever else consults the session sees
    // that a message is already open.
    if (session->isNetworkErrorShown())
        return;
    m_dayList->enableItemClick();
    // Must be set before exec(), since further errors can arrive in its nested event loop.
    // Clearing it afterwards lets a later failure show the message again.
    session->setNetworkErrorShown(true);
    ZuMessageDialog dialog(ZuHallMainControl::getInstance()->hallMainWidget());
    dialog.showCloseBtn(false);
    dialog.setIsCancel(false);
    dialog.setMsgText("ZuCourseCalendar", "网络异常，请检查网络设置");
    dialog.setOkButtonText("ZuCourseCalendar", "我知道了");
    dialog.exec();
    session->setNetworkErrorShown(false);
}
