/*
 * Draws one member per row and finds which icon a mouse event hit, both from the fixed rectangles
 * of areaRect, so painted and clickable places move together. paint reads the member from the
 * display role and the viewer's rights from the session, then draws from caches that fill on first
 * use. editorEvent narrows mouse events to the icons this client may use and, on release, passes
 * the area to onDealClicked, which turns it into a signal; member state is not changed here. The
 * parent must be the list view, since sizeHint and editorEvent reach the view through it.
 */
#include "zumemberdelegate.h"

#include "usersession.h"
#include "zumaincontroller.h"
#include "zuuihelper.h"

#include <QApplication>
#include <QDebug>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace {
const QString kImages = QStringLiteral(":/ZuMember/res/img/");
constexpr int kIconSide = 40;
constexpr int kRowHeight = 60;

// A list repaints every row on each scroll step, so nothing is rendered or decoded twice: the icons (a few
// dozen SVG files) are kept by the delegate, the head pictures in the process-wide pixmap cache, which
// bounds them in a large room. A head file, once written, never changes (its name is its address), so a
// cached copy stays right.
QPixmap renderIcon(const QString &file)
{
    // Twice the side of the 40 px icon rectangle: paint scales it down, and it stays sharp on a
    // screen of scale 2.
    QPixmap pixmap(80, 80);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(file);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

// The head as a row shows it: the picture scaled to side x side, clipped to the circle and ringed, in a
// pixmap of the painting device's scale. Clipping and stroking with antialiasing cost most of a row's
// paint, so they are done once per picture, not at every paint. Null when the file does not load (not
// cached then: it may arrive).
QPixmap ringedHead(const QString &key, const QString &file, int side, qreal deviceRatio)
{
    QPixmap head;
    if (QPixmapCache::find(key, &head))
        return head;
    QPixmap picture;
    if (!picture.load(file))
        return QPixmap();
    // The aspect ratio is ignored, so a picture that is not square is stretched to fill the
    // circle.
    picture = picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // At a scale of 1.5 this is 90 x 90 device pixels; with the ratio set on the pixmap, the
    // painter below still works in 60 x 60 units.
    head = QPixmap(QSize(kRowHeight, kRowHeight) * deviceRatio);
    head.setDevicePixelRatio(deviceRatio);
    head.fill(Qt::transparent);
    QPainter painter(&head);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRect circleRect(0, 0, kRowHeight, kRowHeight);
    QPainterPath circle;
    circle.addRoundedRect(circleRect, kRowHeight / 2.0, kRowHeight / 2.0);
    painter.setClipPath(circle); // the ring is clipped too: only its inner half shows
    painter.drawPixmap(circleRect, picture);
    static const QColor ring(0x2C, 0x7D, 0xF8);
    painter.setPen(QPen(ring, 2, Qt::SolidLine));
    painter.drawPath(circle);
    // The painter must let go of the pixmap before the cache takes its copy.
    painter.end();
    QPixmapCache::insert(key, head);
    return head;
}

QString headKey(const QString &file, int side, qreal deviceRatio)
{
    // Side and scale are part of the key, so a window moved to a screen of another scale gets a
    // head made for that screen.
    return QStringLiteral("ZuMember/ringedhead/%1/%2/").arg(side).arg(deviceRatio) + file;
}
} // namespace

ZuMemberDelegate::ZuMemberDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

ZuMemberDelegate::~ZuMemberDelegate() = default;

int ZuMemberDelegate::roomShift() { return ZuMainController::getInstance()->roomType() == 0 ? 134 : 0; }

QRect ZuMemberDelegate::areaRect(int area, const QRect &r, int shift)
{
    // Indexed by Area, whose order is not the order on screen: the microphone (372) stands left of
    // the camera (486).
    static const int lefts[] = { 246, 486, 372, 602, 702, 806 };
    if (area < AreaAuth || area > AreaKick)
        return QRect();
    // Only the authorisation icon ignores the shift; the others move left into its column. With a
    // shift of 134 the microphone goes from 372 to 238.
    const int left = area == AreaAuth ? lefts[area] : lefts[area] - shift;
    return QRect(r.left() + left, r.top() + 10, kIconSide, kIconSide);
}

QString ZuMemberDelegate::iconFile(int area, const Sdk::User &user, bool master, bool selfRow)
{
    const bool otherOfMaster = master && !selfRow;
    // The master's own row is tested first, so it looks disabled even when the state is on.
    // Otherwise an active state shows to everyone, and an inactive one looks usable only to the
    // master on another member's row.
    auto pick = [&](bool on, const char *stem) {
        if (master && selfRow)
            return QStringLiteral("%1_disabled.svg").arg(QLatin1String(stem));
        if (on)
            return QStringLiteral("%1_ing.svg").arg(QLatin1String(stem));
        return QStringLiteral("%1_%2.svg").arg(QLatin1String(stem), otherOfMaster ? "normal" : "disabled");
    };
    switch (area) {
    case AreaAuth:
        return kImages + pick(user.authorised, "auth");
    case AreaCamera:
        // A mute outranks the device's state: with videoMuted and videoOn both set, the mute icon
        // shows. The microphone follows the same order.
        return kImages
            + (user.videoMuted ? QStringLiteral("video_mute.svg")
                               : user.videoOn ? QStringLiteral("video_open.svg") : QStringLiteral("video_close.svg"));
    case AreaMic:
        return kImages
            + (user.audioMuted ? QStringLiteral("mic_mute.svg")
                               : user.audioOn ? QStringLiteral("mic_open.svg") : QStringLiteral("mic_close.svg"));
    case AreaStage:
        return kImages + pick(user.onStage, "stage");
    case AreaHand:
        return kImages + pick(user.handRaised, "hand");
    case AreaKick:
        return kImages + (otherOfMaster ? QStringLiteral("kick_normal.svg") : QStringLiteral("kick_disabled.svg"));
    default:
        return QString();
    }
}

// A name is cut only when it does not fit its rectangle.
QString ZuMemberDelegate::shownName(const QString &name, const QFont &font, int width)
{
    return ZuUIHelper::elideText(font, width, name);
}

QRect ZuMemberDelegate::nameRect(const QRect &r, int roomType)
{
    constexpr int kGap = 12;
    const int left = r.x() + 15 + kRowHeight + 19; // the head picture's last column + 20
    const int firstIcon = roomType == 1 ? areaRect(AreaAuth, r, 0).left() : areaRect(AreaMic, r, roomType == 0 ? 134 : 0).left();
    // Measured from the row's left edge, the name starts at 94. In room type 1 the first icon is
    // at 246, leaving 246 - 12 - 94 = 140 px; in type 0 the microphone at 238 leaves 132; in other
    // types it stands at 372, which would leave 266, cut to 200.
    return QRect(left, r.y(), qBound(0, firstIcon - kGap - left, int(kNameWidth)), r.height());
}

void ZuMemberDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    const QVariant value = index.data(Qt::DisplayRole);
    if (!value.canConvert<Sdk::User>())
        return;
    const Sdk::User user = value.value<Sdk::User>();
    UserSession *users = UserSession::getInstance();
    const bool master = users->isMaster();
    const bool selfRow = user == users->self();
    const QRect r = option.rect;
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);

    const QRect head(r.x() + 15, r.y(), kRowHeight, kRowHeight);
    // The picture is scaled by the application's ratio, its pixmap by the painting device's; a
    // change in either one makes a new cache entry.
    const int side = qRound(kRowHeight * qApp->devicePixelRatio());
    const qreal deviceRatio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const HeadFile &file = headFile(user.headImg(), side, deviceRatio);
    // A picture not yet on disk gives a null pixmap, which is not kept, so each repaint tries the
    // file again and the default head stands in until it loads.
    QPixmap picture = file.path.isEmpty() ? QPixmap() : ringedHead(file.cacheKey, file.path, side, deviceRatio);
    if (picture.isNull()) {
        // This lookup may insert into the hash that file refers into, so file is not used after
        // it.
        const HeadFile &fallback = headFile(QString(), side, deviceRatio);
        picture = ringedHead(fallback.cacheKey, fallback.path, side, deviceRatio);
    }
    painter->drawPixmap(head, picture);

    painter->setPen(QColor(Qt::white));
    QFont font = painter->font();
    font.setPixelSize(16);
    painter->setFont(font);
    const int roomType = ZuMainController::getInstance()->roomType();
    const QRect name = nameRect(r, roomType);
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter, shownName(user.userName(), font, name.width()));

    const int shift = roomType == 0 ? 134 : 0; // roomShift()
    // The hand is drawn in every row but is only a display: editorEvent gives it no click area.
    for (int area : { AreaAuth, AreaMic, AreaCamera, AreaStage, AreaHand, AreaKick }) {
        if ((area == AreaAuth && roomType != 1) || (area == AreaKick && !master))
            continue;
        painter->drawPixmap(areaRect(area, r, shift), icon(iconFile(area, user, master, selfRow)));
    }
    painter->restore();
}

// An empty address stands for the default picture.
const ZuMemberDelegate::HeadFile &ZuMemberDelegate::headFile(const QString &address, int side, qreal deviceRatio) const
{
    auto it = m_headFiles.find(address);
    // An entry is replaced when the side or the scale differs, so there is at most one for each
    // address.
    if (it == m_headFiles.end() || it->side != side || it->deviceRatio != deviceRatio) {
        HeadFile file;
        file.path = address.isEmpty() ? kImages + QStringLiteral("default_head.png") : Sdk::headImageCachePath(address);
        file.side = side;
        file.deviceRatio = deviceRatio;
        file.cacheKey = file.path.isEmpty() ? QString() : headKey(file.path, side, deviceRatio);
        it = m_headFiles.insert(address, file);
    }
    return *it;
}

const QPixmap &ZuMemberDelegate::icon(const QString &file) const
{
    auto it = m_icons.find(file);
    if (it == m_icons.end())
        it = m_icons.insert(file, renderIcon(file));
    return *it;
}

QSize ZuMemberDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *view = qobject_cast<QAbstractItemView *>(parent());
    if (!view)
        return QSize();
    return QSize(view->viewport()->width(), kRowHeight);
}

bool ZuMemberDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    auto *view = qobject_cast<QListView *>(parent());
    if (!index.isValid() || !view)
        return false;
    // Reset before the checks below, so the hand cursor goes when the pointer moves off an icon
    // within a row.
    view->unsetCursor();
    const QVariant value = index.data(Qt::DisplayRole);
    if (!value.canConvert<Sdk::User>())
        return false;
    const Sdk::User user = value.value<Sdk::User>();
    UserSession *users = UserSession::getInstance();
    const bool master = users->isMaster();
    const bool selfRow = user == users->self();
    // A student can act on the own row only; false hands the event back to the view.
    if (!master && !selfRow)
        return false;
    // Anything but a mouse event is reported as handled on such a row and does nothing.
    const auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return true;
    const QPoint pos = mouse->pos();
    const QRect r = option.rect;
    const int shift = roomShift();
    const QList<int> clickable = selfRow ? QList<int> { AreaMic, AreaCamera }
                                         : QList<int> { AreaAuth, AreaMic, AreaCamera, AreaStage, AreaKick };
    bool inside = false;
    for (int area : clickable)
        inside = inside || areaRect(area, r, shift).contains(pos);
    if (!inside)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
        view->setCursor(Qt::PointingHandCursor);
        return true;
    case QEvent::MouseButtonRelease: {
        // In a meeting room the shifted microphone covers 238 to 277 and the authorisation
        // rectangle 246 to 285; trying the latter only in room type 1 gives a click on the overlap
        // to the microphone.
        int area = ZuMainController::getInstance()->roomType() == 1 && areaRect(AreaAuth, r, shift).contains(pos)
            ? AreaAuth
            : -1;
        for (int candidate : { AreaMic, AreaCamera, AreaStage, AreaKick }) {
            if (area < 0 && areaRect(candidate, r, shift).contains(pos))
                area = candidate;
        }
        // The area stays -1 when none of the tested icons holds the point, and onDealClicked then
        // emits nothing.
        onDealClicked(area, user);
        return true;
    }
    default:
        return true;
    }
}

// Tests the rights itself, as it is public and can be called without editorEvent. On the own row
// only camera and microphone do something, for the master as well.
void ZuMemberDelegate::onDealClicked(int area, const Sdk::User &user)
{
    qDebug() << "onDealClicked" << area;
    UserSession *users = UserSession::getInstance();
    if (user == users->self()) {
        if (area == AreaCamera)
            emit openVideo();
        else if (area == AreaMic)
            emit openAudio();
        return;
    }
    if (!users->isMaster())
        return;
    switch (area) {
    case AreaAuth:
        emit authorizeUser(user);
        break;
    case AreaCamera:
        emit disableVideo(user);
        break;
    case AreaMic:
        emit disableAudio(user);
        break;
    case AreaStage:
        emit stageUser(user);
        break;
    case AreaKick:
        emit kickUser(user);
        break;
    default:
        break;
    }
}
