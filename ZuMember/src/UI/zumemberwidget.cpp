/*
 * Builds the member window and ties its helpers together: the proxy model feeds the list, the
 * delegate paints rows and reports clicks, and the control carries them out. Clicks go from the
 * delegate's signals straight to the control, except a removal, which first passes through the
 * confirmation dialog. The control's signals come back to update the count, the mute-all state or
 * the notices. The title, mute-all and removal captions are written by retranslate from m_count,
 * m_muteAll and m_role, so code changes the state first and then calls it; the other column
 * headings are bound to the language separately.
 */
#include "zumemberwidget.h"

#include "enterroomnotify.h"
#include "framedpanel.h"
#include "imagesavethread.h"
#include "membermodel.h"
#include "messagedispatcher.h"
#include "messageids.h"
#include "ncframelesshelper.h"
#include "zuhallmaincontrol.h"
#include "zukickedroomdlg.h"
#include "zulistview.h"
#include "zumaincontroller.h"
#include "zumembercontrol.h"
#include "zumemberdelegate.h"
#include "zuretranslate.h"
#include "zuroommaincontrol.h"
#include "zusettingscontrol.h"

#include <QDebug>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScroller>
#include <QVBoxLayout>

namespace {
// The # selectors must match the object names given in buildLayout. The plain QLabel rule sets the
// 16 px that setHeadingText starts from.
const char *const kStyle = R"(
QLabel { color: #FFFFFF; font-size: 16px; }
#ZuMemberWidgetBg { border-radius: 6px; background-color: #2E3249; }
#widgetTitle { border-top-left-radius: 6px; border-top-right-radius: 6px; border-bottom: 1px solid #75777D; }
#listView { border: none; background: transparent; }
#labelTitle { font-size: 16px; color: #FFFFFF; }
#btnMuteAll { background-color: #2C7DFB; border: none; border-radius: 6px; color: #FFFFFF; font-size: 14px; padding: 0px 10px; }
#btnMuteAll:pressed { background-color: #2467CF; }
#btnClose { border: none; image: url(:/ZuMember/res/img/btn_close.svg); }
#btnClose:pressed { image: url(:/ZuMember/res/img/btn_close_hover.svg); }
QScrollBar:vertical { width: 8px; background: #FFFFFF; padding-top: 2px; padding-bottom: 2px; }
QScrollBar::handle:vertical { background: rgba(0, 0, 0, 64); border-radius: 4px; min-height: 20px; }
QScrollBar::handle:vertical:hover { background: rgba(0, 0, 0, 128); }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 9px; image: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: #FFFFFF; border-radius: 4px; }
)";

// A width of 0 or less leaves the label free to follow its text, as the title does.
QLabel *heading(const QString &name, const QString &text, int width, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setAlignment(alignment);
    if (width > 0)
        label->setFixedWidth(width);
    else
        label->setMinimumWidth(0);
    return label;
}

// A column heading keeps a gap to the next one: a longer language's word takes a smaller step of the font.
void setHeadingText(QLabel *label, const QString &text)
{
    constexpr int kGap = 14;
    int pixels = 16;
    QFont font = label->font();
    // Tries 16 down to 13 px; if none fits, 12 px is used unmeasured. A 102 px column leaves 88 px
    // for the word.
    for (; pixels > 12; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(text) <= label->width() - kGap)
            break;
    }
    // An empty sheet brings back the window's 16 px rule, so a short word after a language change
    // loses an earlier reduction.
    label->setStyleSheet(pixels == 16 ? QString() : QStringLiteral("font-size: %1px;").arg(pixels));
    label->setText(text);
}
} // namespace

ZuMemberWidget::ZuMemberWidget(QWidget *parent)
    : QWidget(parent)
    , m_control(new ZuMemberControl(this))
    , m_proxy(new MemberSortProxyModel(this))
{
    // The order matters: the control gets its proxy first, and buildLayout makes the list and the
    // delegate that setModel and initConnect then use.
    m_control->setProxyModel(m_proxy);
    buildLayout();
    m_listView->setModel(m_proxy);
    initConnect();
    GetMessageDispatcher()->Register(DEF_STAGE_FULL_TIP, this);
}

ZuMemberWidget::~ZuMemberWidget()
{
    // Undoes the constructor's registration, so the dispatcher does not keep a destroyed window.
    // The helper is a child and still alive here, as children are deleted only in the base
    // destructor.
    GetMessageDispatcher()->UnRegister(DEF_STAGE_FULL_TIP, this);
    m_helper->removeFrom(this);
}

void ZuMemberWidget::buildLayout()
{
    setObjectName(QStringLiteral("ZuMemberWidget"));
    setFixedSize(908, 540);
    QWidget *background = makeFramedPanel(this, QStringLiteral("ZuMemberWidgetBg"), &m_helper);
    // Added to the flags makeFramedPanel has set; assigning Qt::Dialog alone would bring the
    // window frame back.
    setWindowFlags(windowFlags() | Qt::Dialog);
    auto *column = new QVBoxLayout(background);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *title = new QWidget(background);
    title->setObjectName(QStringLiteral("widgetTitle"));
    title->setAttribute(Qt::WA_StyledBackground);
    title->setFixedHeight(66);
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(26, 0, 26, 0);
    titleRow->setSpacing(0);
    m_labelTitle = heading(QStringLiteral("labelTitle"), QString(), 0, Qt::AlignLeft | Qt::AlignVCenter);
    titleRow->addWidget(m_labelTitle);
    titleRow->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(30);
    m_btnMuteAll = new QPushButton(title);
    m_btnMuteAll->setObjectName(QStringLiteral("btnMuteAll"));
    m_btnMuteAll->setFixedHeight(30);
    m_btnMuteAll->setMinimumWidth(108); // grows for a longer language's text
    m_btnMuteAll->setCursor(Qt::PointingHandCursor);
    m_btnClose = new QPushButton(title);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setFixedSize(18, 18);
    m_btnClose->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(m_btnMuteAll);
    buttons->addWidget(m_btnClose);
    titleRow->addLayout(buttons);
    column->addWidget(title);

    auto *content = new QWidget(background);
    content->setObjectName(QStringLiteral("widgetContent"));
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 18, 0, 0);
    contentColumn->setSpacing(0);
    auto *headings = new QHBoxLayout;
    headings->setContentsMargins(44, 0, 0, 0);
    headings->setSpacing(0);
    // Column headings in the language of the moment, each again at a language change. Each icon column's
    // heading is centred over its icons (the delegate's areas), whatever the length of its word: the member
    // column ends where that puts the first heading, and the others follow at the width of their columns.
    const auto fixedHeading = [&](const char *name, const char *source, int width,
                                  Qt::Alignment alignment = Qt::AlignCenter) {
        QLabel *label = heading(QLatin1String(name), QString(), width, alignment);
        // heading has already fixed the label's width, which setHeadingText measures the word
        // against.
        ZuRetranslate::bind(label, [label, source] { setHeadingText(label, tr(source)); });
        return label;
    };
    m_labelAuth = fixedHeading("label_auth", QT_TR_NOOP("互动授权"), 134);
    // As wide as the room the others leave it in a classroom: in a meeting room, without the authorisation
    // column, it stays over its icons instead of taking that column's width too.
    m_labelKick = heading(QStringLiteral("labelKick"), QString(), 108);
    // From the left, 44 + 170 puts the authorisation column at 214, and half of its 134 px centres
    // the word on 281. The icon's centre is the same: 15 px of list spacing, 246 from areaRect and
    // half of 40. The heading widths, the list spacing and the delegate's offsets therefore have
    // to change together.
    headings->addWidget(fixedHeading("label_2", QT_TR_NOOP("成员"), 170, Qt::AlignLeft | Qt::AlignVCenter));
    headings->addWidget(m_labelAuth);
    headings->addWidget(fixedHeading("label_3", QT_TR_NOOP("麦克风"), 118));
    headings->addWidget(fixedHeading("label_6", QT_TR_NOOP("摄像头"), 118));
    headings->addWidget(fixedHeading("label_4", QT_TR_NOOP("上台"), 102));
    headings->addWidget(fixedHeading("label_5", QT_TR_NOOP("举手"), 102));
    headings->addWidget(m_labelKick);
    headings->addStretch();
    contentColumn->addLayout(headings);

    m_listView = new ZuListView(content);
    m_listView->setObjectName(QStringLiteral("listView"));
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setSpacing(15);
    // Without tracking, moves arrive only while a button is down, and the delegate could not show
    // its hand cursor on hovering.
    m_listView->setMouseTracking(true);
    // Per pixel, so that dragging with the scroller below moves the list smoothly and not by whole
    // rows.
    m_listView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_listView->setViewMode(QListView::ListMode);
    QScroller::grabGesture(m_listView, QScroller::LeftMouseButtonGesture);
    // The list view has to be the parent: the delegate casts its parent to a view to get the row
    // width and to set the cursor.
    m_delegate = new ZuMemberDelegate(m_listView);
    m_listView->setItemDelegate(m_delegate);
    contentColumn->addWidget(m_listView);
    column->addWidget(content);
    setStyleSheet(QLatin1String(kStyle));
    // Comes last, as it writes to the title, the mute-all button and the removal heading made
    // above.
    retranslate();
}

void ZuMemberWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// Every text of the window made again from its state: the member count, the room's sound, the role.
void ZuMemberWidget::retranslate()
{
    // A negative count leaves the title without a number; a count of 12 ends it in (12).
    m_labelTitle->setText(m_count < 0 ? tr("成员管理") : tr("MemberManager") + QStringLiteral("(%1)").arg(m_count));
    switch (m_muteAll) {
    case MuteAll::Unknown:
        m_btnMuteAll->setText(tr("全体静音"));
        break;
    case MuteAll::Offered:
        m_btnMuteAll->setText(tr("Mute"));
        break;
    case MuteAll::Undo:
        m_btnMuteAll->setText(tr("Cancel Mute"));
        break;
    }
    // Role 1 has the removal column named, a negative role shows the other caption, and the
    // remaining roles leave the heading empty.
    m_labelKick->setText(m_role == 1 ? tr("Kick") : m_role < 0 ? tr("移出") : QString());
}

void ZuMemberWidget::showMuteAll(MuteAll state)
{
    m_muteAll = state;
    retranslate();
}

void ZuMemberWidget::setRole(int role)
{
    m_btnMuteAll->setVisible(role == 1);
    m_role = role;
    retranslate();
    // With this heading hidden, the layout pulls the others left by its 134 px, the same as the
    // delegate's shift: the microphone heading is then centred on 273, as its icon is (15 + 238 +
    // 20).
    if (ZuMainController::getInstance()->roomType() == 0)
        m_labelAuth->hide();
}

void ZuMemberWidget::initConnect()
{
    connect(m_btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(m_btnMuteAll, &QPushButton::clicked, this, [this] {
        // Read once, so the caption and the room call rest on the same value. With muting on, the
        // button returns to the offer and muteAll(false) is called; with it off, the button shows
        // the undo and muteAll(true) is called. The caption changes without waiting for an answer.
        const bool muted = ZuSettingsControl::getInstance()->autoMute();
        showMuteAll(muted ? MuteAll::Offered : MuteAll::Undo);
        m_control->muteAll(!muted);
    });
    connect(m_delegate, &ZuMemberDelegate::openVideo, m_control, &ZuMemberControl::openSelfVideo);
    connect(m_delegate, &ZuMemberDelegate::openAudio, m_control, &ZuMemberControl::openSelfAudio);
    connect(m_delegate, &ZuMemberDelegate::disableVideo, m_control, &ZuMemberControl::disableVideo);
    connect(m_delegate, &ZuMemberDelegate::disableAudio, m_control, &ZuMemberControl::disableAudio);
    connect(m_delegate, &ZuMemberDelegate::authorizeUser, m_control, &ZuMemberControl::authorizeUser);
    connect(m_delegate, &ZuMemberDelegate::stageUser, m_control, &ZuMemberControl::stageUser);
    // Queued: the modal dialog must not run inside the list's mouse handling.
    connect(m_delegate, &ZuMemberDelegate::kickUser, this, &ZuMemberWidget::confirmRemoval, Qt::QueuedConnection);
    // On joining, the caption follows the same autoMute setting that the click handler reads: when
    // it is on, the button offers the undo.
    connect(m_control, &ZuMemberControl::joined, this, [this] {
        const bool muted = ZuSettingsControl::getInstance()->autoMute();
        qDebug() << "jjjjjj" << muted;
        showMuteAll(muted ? MuteAll::Undo : MuteAll::Offered);
    });
    connect(m_control, &ZuMemberControl::handUser, this, &ZuMemberWidget::handUser);
    connect(m_control, &ZuMemberControl::notifyMsg, this, &ZuMemberWidget::showNotice);
    connect(m_control, &ZuMemberControl::roomAudioChanged, this,
        [this](bool open) { showMuteAll(open ? MuteAll::Undo : MuteAll::Offered); });
    // The count is kept and not just shown, so that a later language change can write it again.
    connect(m_control, &ZuMemberControl::countChanged, this, [this](int count) {
        m_count = count;
        retranslate();
    });
    // A picture that arrives after its row was painted shows at once.
    connect(m_control->imageSaver(), &ImageSaveThread::handleResults, m_listView->viewport(),
        [this](bool saved) { if (saved) m_listView->viewport()->update(); });
    connect(m_control, &ZuMemberControl::errorString, this,
        [this](const QString &text) { ZuHallMainControl::getInstance()->showHallTooltip(text, this, false, 3000); });
}

EnterRoomNotify *ZuMemberWidget::notice() const { return m_notice; }

void ZuMemberWidget::showNotice(const QString &text)
{
    // Made at the first notice. Its parent is the room's main widget and not this window, so
    // notices lie over the room and do not depend on the member window being open.
    if (!m_notice)
        m_notice = new EnterRoomNotify(ZuRoomMainControl::getInstance()->roomMainWidget());
    qDebug() << "nnnnnnnnnnnnnotify" << text;
    m_notice->addNotice(text);
}

// Called from the event loop through the queued connection, which holds its own copy of the user:
// the reference stays good while exec runs a nested loop, even if the list changes meanwhile.
void ZuMemberWidget::confirmRemoval(const Sdk::User &user)
{
    // The shade stays for as long as the question is open; exec returns on accept and on reject,
    // so both ways reach the call that takes it off.
    ZuRoomMainControl::getInstance()->showRoomShade(true);
    auto *dialog = new ZuKickedRoomDlg(this);
    if (dialog->exec() == QDialog::Accepted) {
        // The user id comes first, then 1 or 0 for being let back in. The choice travels in this
        // message only, since kickUser is given just the user.
        const QStringList entries { user.userId(), dialog->allowReentry() ? QStringLiteral("1") : QStringLiteral("0") };
        GetMessageDispatcher()->PostLfMessageAsync(DEF_MEMBER_REMOVED, entries);
        m_control->kickUser(user);
    }
    ZuRoomMainControl::getInstance()->showRoomShade(false);
    // Deleted only after the check box has been read. As a child of this window, the dialog would
    // otherwise stay until the window goes, one more for each removal.
    delete dialog;
}

bool ZuMemberWidget::event(QEvent *event)
{
    // event->type() is Qt's event kind, custom->type() the dispatcher's message id: the first test
    // makes the cast valid, the second picks the message the constructor registered for. The event
    // still goes on to QWidget afterwards.
    if (event->type() == CLCustomEvent::kEventType) {
        auto *custom = static_cast<CLCustomEvent *>(event);
        if (custom->type() == DEF_STAGE_FULL_TIP)
            ZuHallMainControl::getInstance()->showHallTooltip(custom->data().toString(), this, false, 3000);
    }
    return QWidget::event(event);
}
