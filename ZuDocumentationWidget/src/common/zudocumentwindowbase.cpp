/*
 * Lays out the window frame and turns drags and received records into moves and resizes of it.
 * m_placement takes each received position or size first, and the window itself follows only while
 * it is not maximised. A derived window has to set m_penBoard before the pen setters, uuid() or
 * followBoardFrame() run, since they use it directly and it starts as null.
 */
#include "zudocumentwindowbase.h"

#include <ncframelesshelper.h>
#include <zubordershadow.h>
#include <zubroadbrushobject.h>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kCornerButtonSide = 50;
constexpr int kCornerButtonGap = 22;

} // namespace

ZuDocumentWindowBase::ZuDocumentWindowBase(QWidget *parent, const char *who)
    : QWidget(parent)
    , m_who(who)
{
}

ZuDocumentWindowBase::~ZuDocumentWindowBase() = default;

void ZuDocumentWindowBase::on_minBtn_clicked()
{
    if (!m_authorized)
        return;
    // Hidden before the signal goes out, so a directly connected slot already finds the window not
    // visible.
    hide();
    emit clickedMin();
}

void ZuDocumentWindowBase::setEraseWidth(int width)
{
    m_eraseWidth = width;
    m_penBoard->setEraseWidth(width);
}

void ZuDocumentWindowBase::setPenColor(const QColor &color)
{
    m_penColor = color;
    m_penBoard->setPenColor(color);
}

void ZuDocumentWindowBase::setPenWidth(int width)
{
    m_penWidth = width;
    m_penBoard->setPenWidth(width);
}

void ZuDocumentWindowBase::setHightColor(const QColor &color)
{
    m_hightColor = color;
    m_penBoard->setHightColor(color);
}

void ZuDocumentWindowBase::setHightWidth(int width)
{
    m_hightWidth = width;
    m_penBoard->setHightWidth(width);
}

// The order of the two tests matters: m_placement has to take the position even when maximised, or
// restore() would go back to an old place. pHeight plays no part, as the scale comes from the
// content widths alone.
void ZuDocumentWindowBase::setPosition(int x, int y, int pWidth, int pHeight)
{
    Q_UNUSED(pHeight)
    if (m_placement.setPosition(this, x, y, pWidth, m_who) && !m_isMax)
        move(m_placement.normalPos);
}

void ZuDocumentWindowBase::setScaleInfo(int width, int height, int pWidth, int pHeight, bool keep)
{
    if (m_placement.setScaleInfo(width, height, pWidth, pHeight, keep, m_who) && !m_isMax)
        applyScale(width, height, pWidth);
}

QString ZuDocumentWindowBase::uuid() const { return m_penBoard->uuid(); }

// To be called once per window, because a widget takes only one layout; bar must not be null.
// Every part has a Qt parent and is deleted with the window.
QVBoxLayout *ZuDocumentWindowBase::buildFrame(const FrameNames &names, QHBoxLayout **bar)
{
    m_windowLayout = new QVBoxLayout(this);
    m_windowLayout->setObjectName(QLatin1String(names.windowLayout));
    m_windowLayout->setSpacing(0);
    m_windowLayout->setContentsMargins(kNormalMargin, kNormalMargin, kNormalMargin, kNormalMargin);
    auto *back = new QWidget(this);
    back->setObjectName(QLatin1String(names.back));
    back->setStyleSheet(QStringLiteral("background: #FFFFFF;\nborder-radius: 6px;\nborder:1px;"));
    auto *backLayout = new QVBoxLayout(back);
    backLayout->setObjectName(QLatin1String(names.backLayout));
    backLayout->setSpacing(0);
    backLayout->setContentsMargins(0, 0, 0, 0);

    auto *content = new QWidget(back);
    content->setObjectName(QLatin1String(names.content));
    auto *contentLayout = new QVBoxLayout(content);
    if (names.contentLayout)
        contentLayout->setObjectName(QLatin1String(names.contentLayout));
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    backLayout->addWidget(content);

    m_bottomWidget = new QWidget(back);
    m_bottomWidget->setObjectName(QStringLiteral("bottomwidget"));
    m_bottomWidget->setFixedHeight(45);
    *bar = new QHBoxLayout(m_bottomWidget);
    (*bar)->setObjectName(QStringLiteral("horizontalLayout"));
    (*bar)->setSpacing(0);
    (*bar)->setContentsMargins(0, 0, 0, 0);
    backLayout->addWidget(m_bottomWidget);
    m_windowLayout->addWidget(back);
    return contentLayout;
}

void ZuDocumentWindowBase::attachFrame(bool movable)
{
    m_frameless = new NcFramelessHelper(this);
    m_frameless->setWidgetMovable(movable);
    m_frameless->setWidgetResizable(true);
    m_frameless->setIsGlobal(false);
    m_frameless->activateOn(this);
    auto *shadow = new ZuBorderShadow(this);
    shadow->setRoundRadius(4);
    shadow->bind(this);
}

void ZuDocumentWindowBase::followBoardFrame()
{
    connect(m_penBoard, &ZuBroadBrushObject::sig_widgetMove, this, [this](const QJsonObject &data) {
        QPoint position;
        if (ZuDocumentFrame::boardMovePosition(this, data, &position))
            move(position);
    });
    // This record spells its key "pwidth" in lower case, unlike the "pWidth" of resource records.
    // A missing number reads as 0, and a content width of 0 leaves the size unchanged.
    connect(m_penBoard, &ZuBroadBrushObject::sig_scaleWidget, this, [this](const QJsonObject &data) {
        applyScale(data.value(QStringLiteral("width")).toInt(), data.value(QStringLiteral("height")).toInt(),
            data.value(QStringLiteral("pwidth")).toInt());
    });
}

// Lets a mouse handler leave early: Qt offers an ignored event to the parent widget, and true
// tells the caller to do nothing more.
bool ZuDocumentWindowBase::ignoredUnauthorized(QMouseEvent *event)
{
    if (m_authorized)
        return false;
    event->ignore();
    return true;
}

void ZuDocumentWindowBase::mouseMoveEvent(QMouseEvent *event)
{
    if (!mayDrag()) {
        event->ignore();
        return;
    }
    // The clamp works on the place the window has at this moment; without a parent there is no
    // area to keep it in.
    m_moved = true;
    if (m_pressed && parentWidget())
        move(ZuDocumentFrame::clampedIntoParent(this));
    QWidget::mouseMoveEvent(event);
}

void ZuDocumentWindowBase::applyScale(int width, int height, int pWidth)
{
    ZuDocumentFrame::Placement::applyScale(this, width, height, pWidth, bottomWidgetHeight());
}

void ZuDocumentWindowBase::placeCornerButtons(QPushButton *close, QPushButton *minimise, QPushButton *restore, int y)
{
    // Counted from the right edge in steps of 50 + 22 = 72 px. At width 1000 close is at 935,
    // minimise at 863 and restore at 791. The positions do not follow a later resize by
    // themselves.
    const int closeX = width() - kCornerButtonSide - 15;
    close->move(closeX, y);
    minimise->move(closeX - kCornerButtonSide - kCornerButtonGap, y);
    restore->move(closeX - 2 * (kCornerButtonSide + kCornerButtonGap), y);
}
