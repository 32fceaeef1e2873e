/*
 * Wraps one board object in a widget and forwards most calls to it. The widget adds state of its
 * own: the tool to give back after drawing was forbidden, the role that decides whether scroll
 * positions are sent, and a flag that holds the page indicator back until a caller reports the
 * snapshot as loaded. Board signals drive the rest: a page change shows the indicator and restarts
 * its hide timer, and a scroll change becomes a group call.
 */
#include "zuboardwidget.h"

#include "zupagelabel.h"

#include "loginsession.h"
#include "msgsession.h"
#include "sdkrpc.h"
#include "usersession.h"
#include "zubroadbrushobject.h"
#include "zugraphicsscene.h"
#include "zugraphicsview.h"
#include "zuroommaincontrol.h"
#include "zuuihelper.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Set on the view while drawing is forbidden; setStylus and setAuthorize keep it out of
// m_validStylus, which has to name a tool worth restoring.
constexpr int kNoTool = 19;
constexpr int kBoardPositionCall = 22;
} // namespace

// The uuid is a constant, so the boardId sent with a position is the same from every instance of
// this widget.
ZuBoardWidget::ZuBoardWidget(QWidget *parent)
    : QWidget(parent)
    , m_penColor(Qt::white)
    , m_uuid(QStringLiteral("552bdff4-1895-4150-a62f-0abd3508a82e"))
{
    initUI();
}

// The indicator has no parent, so Qt's deletion of child widgets does not reach it and it has to
// be released here.
ZuBoardWidget::~ZuBoardWidget()
{
    if (m_pageLabel)
        m_pageLabel->deleteLater();
}

void ZuBoardWidget::initUI()
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("ZuMemoryboard"));
    m_backgroundColor = QColor(QStringLiteral("#456E80"));

    m_board = new ZuBroadBrushObject(this);
    m_board->setUuid(m_uuid);
    m_board->setRemote(true);
    m_board->setPen(m_penColor, 2);
    m_board->setBackgroundColor(m_backgroundColor);
    m_board->setContentWidgetSize(QSize(ZuUIHelper::widgetWidth16Ratio9(), ZuUIHelper::widgetHeight16Ratio9()));
    m_board->setViewVertical(-1);
    m_board->showScreen();

    m_pageLabel = new ZuPageLabel;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *back = new QWidget(this);
    back->setObjectName(QStringLiteral("backWidget"));
    back->setStyleSheet(QStringLiteral("QWidget#backWidget{background-color:rgba(84, 84, 84, 255);border:0px;}"));
    outer->addWidget(back);
    auto *inner = new QHBoxLayout(back);
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(m_board->view());

    m_pageLabelTimer = new QTimer(this);
    m_pageLabelTimer->setInterval(kPageLabelMs);
    connect(m_pageLabelTimer, &QTimer::timeout, m_pageLabel, &QWidget::hide);
    connect(m_board, &ZuBroadBrushObject::sig_pageChanged, this, [this](double page) {
        updatePageLabel(page);
        // Restarting gives the indicator its full time after the latest page change: changes at 0
        // ms and 600 ms hide it at 1600 ms, not at 1000 ms.
        m_pageLabelTimer->stop();
        m_pageLabelTimer->start();
    });
    connect(m_board, &ZuBroadBrushObject::sig_scenePosChanged, this, &ZuBoardWidget::sendBoardPosition);
    connect(m_board, &ZuBroadBrushObject::snapshotLoadFinished, this, [this] {
        qDebug() << "snapshotfinsishaed ==================";
        emit snapshotLoadFinished();
    });
}

void ZuBoardWidget::updatePageLabel(double page)
{
    // Page changes that arrive before setSnapshotLoadFinished(true) leave the indicator as it is.
    if (!m_snapshotLoadFinished)
        return;
    m_pageLabel->setPage(page);
    // The indicator is a window of its own, so its place has to be in screen coordinates. In a
    // widget of 1200 x 800, an indicator 200 wide lands at (500, 700) before mapping.
    m_pageLabel->move(mapToGlobal(QPoint((width() - m_pageLabel->width()) / 2, height() - 100)));
    QWidget *room = ZuRoomMainControl::getInstance()->roomMainWidget();
    // Being a separate window, the indicator would otherwise show on the screen while the room is
    // minimized.
    if (room && !room->isMinimized()) {
        m_pageLabel->show();
        m_pageLabel->raise();
    } else {
        m_pageLabel->hide();
    }
}

// One call 22 per scroll step of the teacher's board; the room keeps the last one for later members.
void ZuBoardWidget::sendBoardPosition(int vWidth, int pos)
{
    // m_role starts as 1, so positions are sent until setRole gives another role.
    if (m_role != 1)
        return;
    const QJsonObject record { { QStringLiteral("boardId"), m_uuid }, { QStringLiteral("pos"), pos },
        { QStringLiteral("vWidth"), vWidth } };
    // The record is wrapped in an array under snapshotData even though there is just one, and the
    // whole object travels as compact JSON text.
    const QJsonObject payload { { QStringLiteral("snapshotData"), QJsonArray { record } } };
    Sdk::Rpc call(kBoardPositionCall, UserSession::getInstance()->self().userId(), QString());
    call.setData(QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact)));
    MsgSession::getInstance()->sendGroupRpc(LoginSession::getInstance()->roomId(), call, false, false, 3, true);
}

QGraphicsView *ZuBoardWidget::view() const { return m_board->view(); }

QGraphicsScene *ZuBoardWidget::scene() const { return m_board->view()->scene(); }

QString ZuBoardWidget::uuid() const { return m_uuid; }

ZuBroadBrushObject *ZuBoardWidget::board() const { return m_board; }

int ZuBoardWidget::stylus() const { return m_board->view()->getStylus(); }

int ZuBoardWidget::validStylus() const { return m_validStylus; }

void ZuBoardWidget::setStylus(int stylus)
{
    m_board->view()->setStylus(stylus);
    // Choosing kNoTool changes the view but not the remembered tool, so a later setAuthorize(true)
    // can bring back the last real one.
    if (stylus != kNoTool)
        m_validStylus = stylus;
}

void ZuBoardWidget::setPen(const QColor &color, int width) { m_board->setPen(color, width); }

void ZuBoardWidget::setHightPen(const QColor &color, int width) { m_board->setHightPen(color, width); }

void ZuBoardWidget::setEraseWidth(int width) { m_board->setEraseWidth(width); }

// Swaps between the remembered tool and kNoTool: with tool 5 active, false stores 5 and sets 19,
// and true sets 5 again.
void ZuBoardWidget::setAuthorize(bool allowed)
{
    m_authorize = allowed;
    m_board->setAuthorize(allowed);
    if (allowed) {
        m_board->view()->setStylus(m_validStylus);
        return;
    }
    // Without this test a second call with false would store 19 over the real tool, and granting
    // drawing again would restore no tool.
    if (stylus() != kNoTool)
        m_validStylus = stylus();
    m_board->view()->setStylus(kNoTool);
}

// Any role but 1 loses its tool here, and the tool is remembered first. It comes back when
// setAuthorize(true) is called, so call that after this method for a role that may draw.
void ZuBoardWidget::setRole(int role)
{
    m_role = role;
    m_board->setRole(role);
    if (role != 1) {
        m_validStylus = stylus();
        m_board->view()->setStylus(kNoTool);
    }
}

int ZuBoardWidget::role() const { return m_role; }

// Differs from localClearItems only in the flag passed to the scene; both do nothing while the
// view has no scene.
void ZuBoardWidget::clearItems()
{
    if (auto *page = m_board->view()->zuScene())
        page->clearItems(false);
}

void ZuBoardWidget::localClearItems()
{
    if (auto *page = m_board->view()->zuScene())
        page->clearItems(true);
}

void ZuBoardWidget::reConnectedResetData()
{
    m_board->reConnectedResetData();
    localClearItems();
}

void ZuBoardWidget::sendRemoveAllPixmapInfo() { m_board->sendRemoveAllPixmapInfo(); }

void ZuBoardWidget::sendPixmapSnapshotData(QJsonObject &record) { m_board->sendPixmapSnapshotData(record); }

bool ZuBoardWidget::itemIsRemove(const QString &uuid) { return m_board->itemIsRemove(uuid, true); }

void ZuBoardWidget::recordRemovePixmapItemUuid() { m_board->recordRemovePixmapItemUuid(); }

void ZuBoardWidget::getSnapshotData() { m_board->getAllSnapShotData(); }

void ZuBoardWidget::startSnapshot() { m_board->startSnapshot(); }

// Set by the caller alone: the board's snapshotLoadFinished signal is passed on without touching
// this flag, so the caller decides when the page indicator may appear.
void ZuBoardWidget::setSnapshotLoadFinished(bool finished) { m_snapshotLoadFinished = finished; }

void ZuBoardWidget::setScenePosBySnapshot(int vWidth, int pos) { m_board->setScenePosBySnapshot(vWidth, pos, 0); }

void ZuBoardWidget::eraseScrollItems() { m_board->eraseScrollItems(); }

void ZuBoardWidget::hideEraseWidget() { m_board->hideEraseWidget(); }

void ZuBoardWidget::courseEndDialogShow()
{
    if (m_board)
        m_board->focusPenMouseRelease();
}

QWidget *ZuBoardWidget::pageLabel() const { return m_pageLabel; }

QTimer *ZuBoardWidget::pageLabelTimer() const { return m_pageLabelTimer; }
