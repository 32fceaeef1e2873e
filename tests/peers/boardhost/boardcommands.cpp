/*
 * Drives a single board through Qt's own event handling. Each command reads its arguments from one
 * JSON object and writes results, or an "error" text, into another. The board is kept in a
 * file-level pointer that "board" fills, so that command has to come first; the others are wrapped
 * in a test of the pointer before they are handed out. Pointer commands turn JSON points into
 * mouse events on the viewport, while reporting commands walk the scene and pick items out by
 * their dynamic type.
 */
#include "boardcommands.h"

#include "zubroadbrushobject.h"
#include "zugraphicspixmapitem.h"

#include <zugraphicspolygonitem.h>
#include <zugraphicsscene.h>
#include <zugraphicsstrokesgroup.h>
#include <zugraphicsview.h>

#include <QApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

namespace boardhost {

namespace {

// Set once by makeBoard and not cleared afterwards. withBoard tests it before a command runs, so
// the command bodies and the helpers below use it unchecked.
ZuBroadBrushObject *g_board = nullptr;

// sendEvent delivers at once and does not take ownership, so the event can live on the stack and
// has been handled when this returns. `button` is the one that changed, `buttons` those held
// afterwards: Left/Left for a press, None/Left for a move, Left/None for a release.
void sendMouse(QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QWidget *port = g_board->view()->viewport();
    QMouseEvent event(type, pos, port->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(port, &event);
}

// [[10, 20], [30, 40]] gives (10, 20) and (30, 40). A missing array gives an empty list, and a
// coordinate that is missing or not a whole number becomes 0.
QList<QPoint> pointsOf(const QJsonArray &array)
{
    QList<QPoint> points;
    for (const QJsonValue &value : array)
        points.append(QPoint(value.toArray().at(0).toInt(), value.toArray().at(1).toInt()));
    return points;
}

// For 0, 1 and 2 the setter that carries the width is called and setStylus is not; any other
// number goes to setStylus as it is. A command without "stylus" arrives here as 0, the pen.
void selectStylus(int stylus)
{
    if (stylus == 0)
        g_board->setPen(Qt::black, 4);
    else if (stylus == 2)
        g_board->setHightPen(QColor(255, 200, 0), 20);
    else if (stylus == 1)
        g_board->setEraseWidth(40);
    else
        g_board->view()->setStylus(stylus);
}

// A stroke in steps, the pen left down in between: "press" {stylus, points}, "move" {points},
// "release" {points}.
void pressPen(const QJsonObject &a, QJsonObject &r)
{
    const QList<QPoint> points = pointsOf(a["points"].toArray());
    // Tested before the stylus is chosen, so a refused press leaves the board's tool as it was;
    // first() also needs a non-empty list.
    if (points.isEmpty()) {
        r["error"] = "no points";
        return;
    }
    selectStylus(a["stylus"].toInt());
    sendMouse(QEvent::MouseButtonPress, points.first(), Qt::LeftButton, Qt::LeftButton);
    for (const QPoint &p : points.mid(1))
        sendMouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
}

// The "error" key is how pressPen reports that nothing was pressed; without it the list has at
// least one point, which last() needs. With points A and B the board gets press A, move B, release
// B.
void draw(const QJsonObject &a, QJsonObject &r)
{
    pressPen(a, r);
    if (!r.contains("error"))
        sendMouse(QEvent::MouseButtonRelease, pointsOf(a["points"].toArray()).last(), Qt::LeftButton, Qt::NoButton);
}

void movePen(const QJsonObject &a, QJsonObject &)
{
    for (const QPoint &p : pointsOf(a["points"].toArray()))
        sendMouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
}

// The last point is only the release and those before it are moves: three points give two moves
// and a release, one point just the release.
void releasePen(const QJsonObject &a, QJsonObject &r)
{
    const QList<QPoint> points = pointsOf(a["points"].toArray());
    if (points.isEmpty()) {
        r["error"] = "no points";
        return;
    }
    for (const QPoint &p : points.mid(0, points.size() - 1))
        sendMouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, points.last(), Qt::LeftButton, Qt::NoButton);
}

// Pieces of strokes still being drawn: on the page, in no group yet.
int openPieces()
{
    int count = 0;
    for (QGraphicsItem *item : g_board->view()->zuScene()->items()) {
        auto *piece = dynamic_cast<ZuGraphicsPolygonItem *>(item);
        // The comparison adds 0 or 1. The null test stands first because the cast fails for every
        // other kind of item in the scene.
        count += piece && !piece->strokesGroup() && piece->data(-2).toString().isEmpty();
    }
    return count;
}

QJsonArray items()
{
    QJsonArray out;
    for (QGraphicsItem *item : g_board->view()->zuScene()->items()) {
        auto *group = dynamic_cast<ZuGraphicsStrokesGroup *>(item);
        if (!group || !group->isVisible())
            continue;
        // x and y in the reply are the item's position in its parent's coordinates, while this box
        // is where the group lies in the scene.
        const QRectF box = group->sceneBoundingRect();
        out.append(QJsonObject { { "uuid", group->uuid().toString(QUuid::WithoutBraces) }, { "x", group->pos().x() },
            { "y", group->pos().y() }, { "left", box.left() }, { "top", box.top() }, { "right", box.right() },
            { "bottom", box.bottom() }, { "width", group->penWidth() }, { "stylus", group->stylus() } });
    }
    return out;
}

void makeBoard(const QJsonObject &a, QJsonObject &r)
{
    if (g_board) {
        r["error"] = "the board exists";
        return;
    }
    g_board = new ZuBroadBrushObject(qApp);
    // This one size is used for the content widget, the view, the origin size and, unless
    // "vertical" is set, the scene rectangle; change them together.
    const QSize size(a["width"].toInt(1920), a["height"].toInt(1080));
    g_board->setUuid(a["uuid"].toString());
    g_board->setRole(a["role"].toInt());
    g_board->setRemote(a["remote"].toBool(true));
    g_board->setAuthorize(a["authorise"].toBool(true));
    g_board->setBackgroundColor(Qt::white);
    g_board->setContentWidgetSize(size);
    g_board->setViewMove(0, 0, size.width(), size.height());
    g_board->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g_board->setVerticalScrollBarVisible(false);
    if (a["vertical"].toBool())
        g_board->setViewVertical(0);
    else
        g_board->view()->zuScene()->setSceneRect(0, 0, size.width(), size.height());
    g_board->setViewOriginSize(size);
    g_board->showScreen();
    r["uuid"] = g_board->uuid();
    r["scenePos"] = g_board->scenePos();
    // Read back after the board is shown, as layout may give the viewport another size than was
    // asked for. Pointer commands count in these pixels.
    const QSize port = g_board->view()->viewport()->size();
    r["viewport"] = QJsonArray { port.width(), port.height() };
}

// Every command but "board" answers an error until the board exists.
Command withBoard(Command command)
{
    // The command is captured by value, so the wrapper outlives the table it came from. The
    // pointer is tested at each call, not here, because the board is made after the commands are
    // registered.
    return [command](const QJsonObject &a, QJsonObject &r) {
        if (g_board)
            command(a, r);
        else
            r["error"] = "no board";
    };
}

// The teacher's picture record as the board plug-in sends it once the picture is on the page.
void picture(const QJsonObject &a, QJsonObject &r)
{
    const QString uuid = a["uuid"].toString();
    g_board->addPixmapItem(a["path"].toString(), QSize(0, 0), 0, false, uuid, a["url"].toString(),
        QPointF(a["x"].toDouble(), a["y"].toDouble()), a["z"].toInt(-1));
    for (QGraphicsItem *item : g_board->view()->zuScene()->items()) {
        auto *shown = dynamic_cast<ZuGraphicsPixmapItem *>(item);
        // Compared as QUuid, not as text, so braces or letter case in the argument make no
        // difference.
        if (!shown || shown->uuid() != QUuid(uuid))
            continue;
        QJsonObject record { { "messageid", a["messageId"].toString() } };
        shown->setSnaphotData(record);
        g_board->sendPixmapSnapshotData(record);
        r["record"] = record;
        return;
    }
    r["error"] = "no picture";
}

} // namespace

void addBoardCommands(std::map<QString, Command> &commands)
{
    // Collected in a table of its own so that one loop can wrap every entry; "board" is added
    // after it, unwrapped, since it must run while there is no board.
    std::map<QString, Command> table;
    table["setBoard"] = [](const QJsonObject &a, QJsonObject &) {
        // An absent key must leave its setting alone; toBool() by itself would read it as false.
        if (a.contains("remote"))
            g_board->setRemote(a["remote"].toBool());
        if (a.contains("authorise"))
            g_board->setAuthorize(a["authorise"].toBool());
    };
    table["draw"] = draw;
    table["press"] = pressPen;
    table["move"] = movePen;
    table["release"] = releasePen;
    table["click"] = [](const QJsonObject &a, QJsonObject &) {
        const QPoint p(a["x"].toInt(), a["y"].toInt());
        g_board->view()->setStylus(3);
        sendMouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        sendMouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    };
    table["key"] = [](const QJsonObject &a, QJsonObject &r) {
        if (a["key"].toString() != QLatin1String("Delete")) {
            r["error"] = "unknown key";
            return;
        }
        // Keys go to the view itself, not to its viewport as the mouse events do. Sent directly,
        // they need no keyboard focus.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(g_board->view(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(g_board->view(), &release);
    };
    table["clear"] = [](const QJsonObject &, QJsonObject &) { g_board->clearItems(); };
    table["scroll"] = [](const QJsonObject &a, QJsonObject &r) {
        g_board->setScenePos(a["pos"].toInt(), false);
        r["value"] = g_board->scenePos();
    };
    table["items"] = [](const QJsonObject &, QJsonObject &r) {
        r["items"] = items();
        r["openPieces"] = openPieces();
        r["value"] = g_board->scenePos();
    };
    table["snapshot"] = [](const QJsonObject &a, QJsonObject &) {
        // Set before the start from the application property, so that property has to be in place
        // before this command.
        g_board->setSnapshotDomain(qApp->property("zu-domain").toString());
        if (a["on"].toBool(true))
            g_board->startSnapshot();
        else
            g_board->stopSnapshot();
    };
    table["picture"] = picture;
    // What the screen shows of the view: painted and flushed, not rendered for the asking.
    table["inkShown"] = [](const QJsonObject &, QJsonObject &r) {
        QWidget *port = g_board->view()->viewport();
        const QImage shown = port->screen()->grabWindow(port->window()->winId()).toImage();
        const QRect area(port->mapTo(port->window(), QPoint(0, 0)), port->size());
        // A pixel counts when its grey value is below 128. Black gives 0 and counts, white gives
        // 255 and does not, nor does the full highlighter colour (255, 200, 0), which gives 187.
        // bottom() and right() are the last row and column inside the area, hence <=; the tests
        // against the image size keep pixel() within it.
        int ink = 0;
        for (int y = area.top(); y <= area.bottom() && y < shown.height(); ++y)
            for (int x = area.left(); x <= area.right() && x < shown.width(); ++x)
                ink += qGray(shown.pixel(x, y)) < 128;
        r["ink"] = ink;
    };
    table["png"] = [](const QJsonObject &a, QJsonObject &r) {
        r["saved"] = g_board->view()->grab().save(a["path"].toString(), "PNG");
    };
    for (const auto &entry : table)
        commands[entry.first] = withBoard(entry.second);
    commands["board"] = makeBoard;
}

} // namespace boardhost
