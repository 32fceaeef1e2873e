/*
 * Gives room plug-ins one process-wide object through which they reach the current room window.
 * Nearly every call is forwarded to the window if there is one and otherwise dropped, or answered
 * with null, false or an invalid colour. The expected order is initRoom, then the calls that fill
 * the window, then showRoom, and freeRoom at the end, after which initRoom can build a new window.
 * The window, the content and the desktop-share widget are held as guarded pointers, so this
 * object owns none of them through these fields.
 */
#include "zuroommaincontrol.h"
#include "zuloadingwithtextdialog.h"
#include "zuroommainwidget.h"

#include <QDebug>
#include <QPointer>

// As Q_OBJECT stands in a .cpp file here, the .moc include at the end of the file is needed;
// without it the class's meta-object code would be missing at link time.
class ZuRoomMainControlPrivate : public QObject
{
    Q_OBJECT
public:
    explicit ZuRoomMainControlPrivate(ZuRoomMainControl *owner)
        : owner(owner)
    {
    }

    ZuRoomMainControl *owner;
    // Becomes null by itself if the window is destroyed by other means than freeRoom, so the
    // checks in the forwarding methods hold then too.
    QPointer<ZuRoomMainWidget> window;
    QPointer<QWidget> content; // guarded: it dies with the window it was put into
    QPointer<QWidget> desktopShare; // guarded: its owner may delete it
};

ZuRoomMainControl *ZuRoomMainControl::getInstance()
{
    static ZuRoomMainControl *instance = new ZuRoomMainControl; // lives until the process ends
    return instance;
}

ZuRoomMainControl::ZuRoomMainControl()
    : d(new ZuRoomMainControlPrivate(this))
{
}

ZuRoomMainControl::~ZuRoomMainControl() = default;

bool ZuRoomMainControl::initRoom(const QString &courseNumber)
{
    // A second call leaves the existing window as it is, including its course number.
    if (d->window)
        return false;
    d->window = new ZuRoomMainWidget;
    // A direct connection runs the quitClient listeners inside the window's closeEvent, before
    // that handler goes on.
    connect(d->window, &ZuRoomMainWidget::quitClient, this, &ZuRoomMainControl::quitClient, Qt::DirectConnection);
    d->window->setCourseNumber(courseNumber);
    return true;
}

void ZuRoomMainControl::showRoom()
{
    if (!d->window)
        return;
    // Lays out what has been registered so far, so the pop-up tools must be added before this. It
    // is meant to run once per window, because the panel appends its groups on each build.
    d->window->arrangeAndBuildTools();
    d->window->showFullScreen();
}

void ZuRoomMainControl::freeRoom()
{
    qDebug() << "fffffffffreeRoom";
    if (d->window) {
        d->window->hide();
        // Not a plain delete: a quitClient listener may call freeRoom while the window is still
        // inside its closeEvent, and the object must outlive that handler.
        d->window->deleteLater();
    }
    // Cleared at once, though the old window lives until the event loop deletes it. From here
    // calls no longer reach it, and initRoom may build the next one.
    d->window = nullptr;
    // Both were children of the window: never hand them out once it is gone.
    d->content = nullptr;
    d->desktopShare = nullptr;
}

QWidget *ZuRoomMainControl::roomMainWidget() { return d->window; }

void ZuRoomMainControl::addToolBtn(int id, QWidget *widget, bool flag)
{
    if (d->window)
        d->window->addToolBtn(id, widget, flag);
}

void ZuRoomMainControl::removeToolBtn(int id, QWidget *widget)
{
    if (d->window)
        d->window->removeToolBtn(id, widget);
}

void ZuRoomMainControl::setToolButtonEnabled(int id, bool enabled)
{
    if (d->window)
        d->window->setToolButtonEnabled(id, enabled);
}

void ZuRoomMainControl::setToolButtonVisible(int id, bool visible)
{
    if (d->window)
        d->window->setToolButtonVisible(id, visible);
}

void ZuRoomMainControl::addMenuAction(int index, QAction *action)
{
    if (d->window)
        d->window->addMenuAction(index, action);
}

void ZuRoomMainControl::setMenuToolBarAlignment(Qt::Alignment alignment)
{
    if (d->window)
        d->window->setMenuToolBarAlignment(alignment);
}

void ZuRoomMainControl::addContentWidget(QWidget *page, ZuContentWidgetType type)
{
    if (d->window)
        d->window->addContentWidget(page, type);
}

void ZuRoomMainControl::setCurrentContentWidget(ZuContentWidgetType type)
{
    if (d->window)
        d->window->setCurrentContentWidget(type);
}

// Null clears the remembered widget, but the window ignores null, so what is already laid out
// stays.
void ZuRoomMainControl::setContent(QWidget *content)
{
    if (!d->window)
        return;
    d->content = content;
    d->window->setContent(content);
}

QWidget *ZuRoomMainControl::contentWidget() { return d->content; }

void ZuRoomMainControl::addLayout(QLayout *layout)
{
    if (d->window)
        d->window->addLayout(layout);
}

void ZuRoomMainControl::addDrawLayout(QLayout *layout)
{
    if (d->window)
        d->window->addDrawLayout(layout);
}

void ZuRoomMainControl::addVideoLayout(QLayout *layout)
{
    if (d->window)
        d->window->addVideoLayout(layout);
}

void ZuRoomMainControl::mainWidgetAddLayout(QLayout *layout)
{
    if (d->window)
        d->window->mainWidgetAddLayout(layout);
}

QWidget *ZuRoomMainControl::videoWidget() { return d->window ? d->window->videoWidget() : nullptr; }
QWidget *ZuRoomMainControl::shadeWidget() { return d->window ? d->window->shadeWidget() : nullptr; }
QWidget *ZuRoomMainControl::backgroundWdget() { return d->window ? d->window->backgroundWidget() : nullptr; }

void ZuRoomMainControl::showRoomShade(bool show)
{
    if (d->window)
        d->window->showRoomShade(show);
}

void ZuRoomMainControl::setBottomLayerVisible(bool visible)
{
    if (d->window)
        d->window->setBottomLayerVisible(visible);
}

void ZuRoomMainControl::setNoStartedWidgetVisible(bool visible)
{
    if (d->window)
        d->window->setNoStartedWidgetVisible(visible);
}

void ZuRoomMainControl::showLoadingShader(bool show, const QString &text)
{
    if (d->window)
        d->window->showLoadingShader(show, text);
}

void ZuRoomMainControl::showLoadingWithText(bool show, const QString &text)
{
    if (d->window)
        d->window->showLoadingWithText(show, text);
}

void ZuRoomMainControl::showLoadingShader(bool show, const char *context, const char *source)
{
    // The lambda holds the two pointers, not copies of the text. The window calls it before
    // returning, and only when show is true.
    if (d->window)
        d->window->showLoadingShader(
            show, [=](ZuLoadingWithTextDialog *dialog) { dialog->setLabelText(context, source); });
}

void ZuRoomMainControl::showLoadingWithText(bool show, const char *context, const char *source)
{
    if (d->window)
        d->window->showLoadingWithText(
            show, [=](ZuLoadingWithTextDialog *dialog) { dialog->setLabelText(context, source); });
}

void ZuRoomMainControl::setIsAutoHideToolBar(bool autoHide)
{
    if (d->window)
        d->window->setIsAutoHideToolBar(autoHide);
}

bool ZuRoomMainControl::isAutoHideToolBar() { return d->window && d->window->isAutoHideToolBar(); }

void ZuRoomMainControl::setRoomMainIsTop(bool top)
{
    if (d->window)
        d->window->setRoomMainIsTop(top);
}

void ZuRoomMainControl::setRoomBackgroundColor(const QColor &color)
{
    if (d->window)
        d->window->setRoomBackgroundColor(color);
}

// Without a window the result is an invalid QColor, which callers can tell by isValid().
QColor ZuRoomMainControl::backgroundColor() { return d->window ? d->window->backgroundColor() : QColor(); }

// Unlike the window operations, this stores the widget even when no room exists.
void ZuRoomMainControl::setDesktopShareWidget(QWidget *widget) { d->desktopShare = widget; }
QWidget *ZuRoomMainControl::getDesktopShareWidget() { return d->desktopShare; }

#include "zuroommaincontrol.moc"
