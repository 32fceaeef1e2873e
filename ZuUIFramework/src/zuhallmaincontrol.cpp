/*
 * Gives the rest of the program one access point to the hall window, which it builds, shows,
 * centres and disposes of. The expected order is initHall, then the plug-ins' buttons and pages,
 * then joinHall; quitHall or the window's own closeHall signal ends it, and initHall may then
 * build a new one. The window is held in a QPointer that every window operation tests first, so
 * calls outside that span do nothing. Tooltips and QR codes work without a window.
 */
#include "zuhallmaincontrol.h"

#include "cfloattipswidget.h"
#include "zuaskdlg.h"
#include "zuhallmainwidget.h"
#include "zuqrcodewriter.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

// Q_OBJECT inside a .cpp file is why this file ends by including its own moc output; tr() below
// takes its context from this class.
class ZuHallMainControlPrivate : public QObject
{
    Q_OBJECT
public:
    explicit ZuHallMainControlPrivate(ZuHallMainControl *owner)
        : owner(owner)
        , translator(new QTranslator(qApp))
    {
    }
    ~ZuHallMainControlPrivate() override
    {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }

    static QString tipText(int reason);

    ZuHallMainControl *owner;
    QPointer<ZuHallMainWidget> window;
    bool windowPlaced = false; // the window has had its first position
    QPointer<CFloatTipsWidget> tip;
    QTranslator *translator;
};

// The empty string for other reasons tells joinHall to show no tip.
QString ZuHallMainControlPrivate::tipText(int reason)
{
    switch (reason) {
    case -1:
        return tr("You have been removed from the class");
    case -2:
        return tr("The recording equipment has gone offline");
    case -3:
        return tr("Embedded devices have been used");
    default:
        return QString();
    }
}

// The first call must come after the QApplication exists, since construction uses qApp for the
// translator's parent and for the style sheet.
ZuHallMainControl *ZuHallMainControl::getInstance()
{
    static ZuHallMainControl *instance = new ZuHallMainControl; // lives until the process ends
    return instance;
}

ZuHallMainControl::ZuHallMainControl()
    : d(new ZuHallMainControlPrivate(this))
{
    QFile sheet(QStringLiteral(":/qss/res/qss/skin.qss"));
    if (!sheet.open(QIODevice::ReadOnly)) {
        qWarning() << "init stylesheet error!";
        return;
    }
    QByteArray bytes = sheet.readAll();
    // The sheet ends at its first NUL byte, if it has one; whatever follows is dropped.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    qApp->setStyleSheet(QString::fromUtf8(bytes));
}

ZuHallMainControl::~ZuHallMainControl() = default;

void ZuHallMainControl::initHall()
{
    if (d->window)
        return;
    d->window = new ZuHallMainWidget;
    d->windowPlaced = false;
    ZuHallMainWidget *window = d->window;
    // Unlike quitHall, closing from the window itself also ends the application. The window is
    // hidden at once but deleted later, because it is still inside the code that emitted the
    // signal.
    connect(window, &ZuHallMainWidget::closeHall, this, [this, window] {
        window->hide();
        window->deleteLater();
        // Clears the pointer now instead of at the deferred deletion, and only if it still refers
        // to this window.
        if (d->window == window)
            d->window = nullptr;
        QCoreApplication::quit();
    });
}

void ZuHallMainControl::joinHall(int reason)
{
    if (!d->window)
        return;
    d->window->sortPluginBtn();
    d->window->setFixedSize(1300, 740);
    if (!d->windowPlaced) {
        // First showing: centred on the screen, as the login dialog before it; afterwards the window
        // stays where the user put it.
        d->windowPlaced = true;
        // The fixed size must be set before this, as the offset is half of it. On an available
        // area of 1920 by 1040 at the origin, (959, 519) minus (649, 369) puts the window at (310,
        // 150).
        if (QScreen *screen = QGuiApplication::primaryScreen())
            d->window->move(screen->availableGeometry().center() - d->window->rect().center());
    }
    d->window->show();
    const QString text = ZuHallMainControlPrivate::tipText(reason);
    if (text.isEmpty())
        return;
    // The window is read when the timer fires: closed by then, the tip shows without a parent.
    QTimer::singleShot(500, this, [this, text] { showHallTooltip(text, d->window, false, 3000); });
}

void ZuHallMainControl::quitHall()
{
    if (!d->window)
        return;
    d->window->hide();
    d->window->deleteLater();
    d->window = nullptr;
}

QWidget *ZuHallMainControl::hallMainWidget() { return d->window; }

QWidget *ZuHallMainControl::currentPage() { return d->window ? d->window->currentPage() : nullptr; }

void ZuHallMainControl::loadPluginWidget(QWidget *page)
{
    if (d->window && page)
        d->window->loadPluginWidget(page);
}

QPushButton *ZuHallMainControl::creatPluginBtn(const PluginInfo &info)
{
    return d->window ? d->window->creatPluginBtn(info) : nullptr;
}

void ZuHallMainControl::sortPluginBtn()
{
    if (d->window)
        d->window->sortPluginBtn();
}

void ZuHallMainControl::setHasUpdate(bool hasUpdate)
{
    if (d->window)
        d->window->setHasUpdate(hasUpdate);
}

void ZuHallMainControl::showHallShade(bool visible, const QString &colour)
{
    if (d->window)
        d->window->showShade(visible, colour);
}

void ZuHallMainControl::showHallTooltip(const QString &text, QWidget *parent, bool topLevel, int ms)
{
    // Hides the previous tip so that two are not seen together.
    if (d->tip)
        d->tip->hide();
    auto *tip = new CFloatTipsWidget(parent);
    // Set before showTips, since changing window flags hides a widget. Without topLevel the flags
    // name no window type, so a tip with a parent is drawn inside it.
    tip->setWindowFlags(
        topLevel ? Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint : Qt::FramelessWindowHint);
    tip->showTips(text, ms);
    d->tip = tip;
}

int ZuHallMainControl::showAskDlg(const QString &text, const QString &secondButtonText, const QString &subText,
    const QString &firstButtonText, const QSize &size, bool shade)
{
    if (!d->window)
        return -1;
    if (shade)
        showHallShade(true, QStringLiteral("#B2000000"));
    // On the heap: a hall closed while the dialog runs deletes it with the window.
    QPointer<ZuAskDlg> dialog = new ZuAskDlg(d->window);
    dialog->initUI(text, secondButtonText, subText, firstButtonText, size);
    const int result = dialog->exec();
    delete dialog;
    // The dialog ran its own event loop, in which the window may have gone, so it is tested again.
    if (shade && d->window)
        showHallShade(false, QStringLiteral("#B2000000"));
    return result;
}

QImage ZuHallMainControl::makeQRcode(const QString &text, const int &margin, const QSize &size, const QColor &colour)
{
    if (margin <= 0)
        return ZuQRCodeWriter::makeQRcode(text, size, colour);
    // The code shrinks so that the result keeps the requested size: 200 by 200 with margin 10
    // gives a 180 pixel code. Twice the margin must stay below both sides.
    const QSize inner(size.width() - 2 * margin, size.height() - 2 * margin);
    return ZuQRCodeWriter::addMargin(ZuQRCodeWriter::makeQRcode(text, inner, colour), margin);
}

#include "zuhallmaincontrol.moc"
