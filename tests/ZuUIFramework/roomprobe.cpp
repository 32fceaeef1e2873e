// Builds a room with dummy tools on every bar, opens the pop-up tools panel, takes a screenshot of the
// whole screen and prints the room's measures as one JSON line. Used by tst_roomscreens, one probe per
// virtual X server. Usage: roomprobe <screenshot.png> [<folded-bars.png>]
#include "zuroommaincontrol.h"
#include "zutoolaction.h"
#include "zuuihelper.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace {

// Our own glyphs: a white shape per tool, the panel look ("_p") in a rounded tile.
void writeIcons(const QString &prefix, int shape)
{
    // The shapes have no fill, so the tile colour drawn behind a glyph shows through. The caller's
    // counter is taken modulo 4, so the fifth tool gets the circle again.
    static const char *const kShapes[] = {
        "<circle cx='19.5' cy='19.5' r='9' fill='none' stroke='#FFFFFF' stroke-width='2.5'/>",
        "<rect x='11' y='11' width='17' height='17' rx='3' fill='none' stroke='#FFFFFF' stroke-width='2.5'/>",
        "<path d='M19.5 10 L29 28 L10 28 Z' fill='none' stroke='#FFFFFF' stroke-width='2.5' stroke-linejoin='round'/>",
        "<path d='M11 28 L28 11 M11 11 L28 28' stroke='#FFFFFF' stroke-width='2.5' stroke-linecap='round'/>",
    };
    const QString glyph = QString::fromLatin1(kShapes[shape % 4]);
    const QString svg = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='39' height='39' "
                                       "viewBox='0 0 39 39'>%1</svg>");
    const QString tile = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='39' height='39' "
                                        "viewBox='0 0 39 39'><rect width='39' height='39' rx='8' fill='%1'/>%2</svg>");
    auto write = [](const QString &path, const QString &text) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    };
    write(prefix + ".svg", svg.arg(glyph));
    write(prefix + "_select.svg", tile.arg("#2C7DFB", glyph));
    write(prefix + "_pressed.svg", tile.arg("#1D3E77", glyph));
    write(prefix + "_p.svg", tile.arg("#3C4466", glyph));
    write(prefix + "_p_pressed.svg", tile.arg("#2C7DFB", glyph));
}

// Tests the condition before looking at the clock, so one that already holds returns true at once.
// The bound is checked only between rounds of event handling, so a slow handler can overrun it.
// The 50 ms is an upper limit for one round and not a pause: with an empty queue the loop polls
// straight on.
bool waitFor(const std::function<bool()> &condition, int boundMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > boundMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// A few rounds of the event loop so that posted layouts and paints are done.
void settle()
{
    // Unlike waitFor() this has no condition to meet: the nested loop runs the full 300 ms and
    // handles whatever arrives meanwhile.
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
}

QJsonArray rectJson(const QRect &rect) { return QJsonArray { rect.x(), rect.y(), rect.width(), rect.height() }; }

// Screen coordinates, so rectangles of widgets with different parents can be compared with each
// other and with the full-screen grab.
QRect globalRect(const QWidget *widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

// Climbs from the tool to the nearest widget with the bar's object name, the tool itself included.
// The result is null when there is none, so a tool must sit in a bar before its result goes to
// globalRect(), which dereferences it.
QWidget *barOf(QWidget *tool)
{
    QWidget *widget = tool;
    while (widget && widget->objectName() != QStringLiteral("ZuToolBar"))
        widget = widget->parentWidget();
    return widget;
}

} // namespace

// Each failing step has its own exit code: 2 usage, 3 window not exposed, 4 no opener, 5 panel not
// shown, 6 first screenshot not saved, 7 bars not folded, 8 second screenshot not saved. The JSON
// line is printed only when all steps succeed.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: roomprobe <screenshot.png>\n");
        return 2;
    }
    // Holds the icon files and deletes them when main() returns, so it has to outlive every use of
    // the paths given to the tools.
    QTemporaryDir icons;
    ZuRoomMainControl *room = ZuRoomMainControl::getInstance();
    room->initRoom(QStringLiteral("20261214"));

    const struct
    {
        // Ids 0, 201 and 301 are looked up again below to find the main, second and third bar. Ids
        // under 3 are the checkable tools.
        int id;
        const char *text;
    } tools[] = { { 0, "Pen" }, { 1, "Eraser" }, { 2, "Select" }, { 4, "Share" }, { 5, "Chat" }, { 6, "Members" },
        { 101, "Screenshot" }, { 102, "Documents" }, { 103, "Random" }, { 104, "Board" }, { 107, "Recorder" },
        { 201, "Desktop" }, { 202, "Device" }, { 301, "Grid" }, { 302, "Speaker" }, { 303, "Gallery" } };
    QMap<int, ZuToolAction *> made;
    int shape = 0;
    for (const auto &tool : tools) {
        auto *action = new ZuToolAction;
        const QString prefix = icons.filePath(QStringLiteral("tool%1").arg(tool.id));
        writeIcons(prefix, shape++);
        action->setStypePre(prefix, true);
        action->setText(QString::fromLatin1(tool.text));
        action->setCheckable(tool.id < 3);
        room->addToolBtn(tool.id, action, tool.id < 3);
        made.insert(tool.id, action);
    }
    made.value(0)->setChecked(true);
    int index = 0;
    for (const char *entry : { "Settings", "Video", "Min", "Quit" })
        room->addMenuAction(index++, new QAction(QString::fromLatin1(entry), &app));
    room->showRoom();
    QWidget *window = room->roomMainWidget();
    // A visible widget may not be on the screen yet. Only an exposed native window can be painted,
    // and the screen grab needs that.
    if (!waitFor([&] { return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed(); }))
        return 3;
    settle();

    // The opener is not one of the tools made above, none of which has the text "Tool". The room
    // supplies it, so it has to be searched for by its text.
    ZuToolAction *opener = nullptr;
    for (ZuToolAction *action : window->findChildren<ZuToolAction *>()) {
        if (action->text() == QStringLiteral("Tool"))
            opener = action;
    }
    if (!opener)
        return 4;
    opener->click();
    QWidget *panel = window->findChild<QWidget *>(QStringLiteral("ZuPopupTools"));
    if (!panel || !waitFor([&] { return panel->isVisible(); }))
        return 5;
    settle();
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1])))
        return 6;

    QWidget *mainBar = barOf(made.value(0));
    QWidget *secondBar = barOf(made.value(201));
    QWidget *thirdBar = barOf(made.value(301));
    QWidget *info = nullptr;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->metaObject()->className() == QByteArray("ZuRoomInfoWidget"))
            info = widget;
    }
    // The first row below the 16:9 area. QRect::bottom() is the last row inside a rectangle, hence
    // the extra 1 in the gap: with areaBottom 1000 and a bar at y 900 that is 90 high, bottom() is
    // 989 and the gap is 1000 - 989 - 1 = 10 free rows.
    const int areaBottom = ZuUIHelper::layoutMarginTop() + ZuUIHelper::widgetHeight16Ratio9();
    const int gapBefore = areaBottom - globalRect(mainBar).bottom() - 1;

    QJsonObject out;
    for (const char *name : { "screenWidth", "screenHeight", "widgetWidth16Ratio9", "widgetHeight16Ratio9",
             "videoItemWidth", "videoItemHeight", "layoutMarginLeft", "layoutMarginTop", "layoutMarginRight",
             "layoutMarginBottom", "taskBarAlignment", "taskBarWidth", "taskBarHeight" }) {
        // The measures are read as dynamic properties of the application. One that was never set
        // comes out as JSON null, so a reader can tell it from a real 0.
        const QVariant value = app.property(name);
        out.insert(QLatin1String(name), value.isValid() ? QJsonValue(value.toInt()) : QJsonValue());
    }
    out.insert("mainBar", rectJson(globalRect(mainBar)));
    out.insert("secondBar", rectJson(globalRect(secondBar)));
    out.insert("thirdBar", rectJson(globalRect(thirdBar)));
    out.insert("panel", rectJson(globalRect(panel)));
    // An empty array stands for a room without the info widget, which is not treated as a failure.
    out.insert("info", info ? rectJson(globalRect(info)) : QJsonArray());
    out.insert("barGapBefore", gapBefore);

    opener->click(); // close the panel again before the window is re-created on top
    room->setRoomMainIsTop(true);
    // While the window is re-created its handle can be null, so it is fetched anew on each pass
    // and tested before use.
    waitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); });
    settle();
    // Measured against the same areaBottom as before, with the bar's position read again, so the
    // two gaps differ only by how far the bar moved.
    out.insert("barGapOnTop", areaBottom - globalRect(mainBar).bottom() - 1);

    // On top the bars hide themselves at the next tick (the pointer rests in the middle of the screen)
    // and the fold button takes their place.
    if (argc > 2) {
        QWidget *fold = nullptr;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (widget->metaObject()->className() == QByteArray("ZuImageButton"))
                fold = widget;
        }
        // Both halves are needed: the bar may be hidden before its replacement is shown. The wait
        // is given 20 s, twice the default, because it depends on the bars' own timer.
        if (!fold || !waitFor([&] { return mainBar->isHidden() && fold->isVisible(); }, 20000))
            return 7;
        settle();
        if (!screen->grabWindow(0).save(QString::fromLocal8Bit(argv[2])))
            return 8;
        out.insert("foldButton", rectJson(globalRect(fold)));
    }

    QTextStream(stdout) << QJsonDocument(out).toJson(QJsonDocument::Compact) << '\n';
    room->freeRoom();
    return 0;
}
