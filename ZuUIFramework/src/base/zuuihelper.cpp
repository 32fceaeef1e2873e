#include "zuuihelper.h"
#include "zuappproperties.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QDebug>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTextDocument>
#include <QTimerEvent>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace {

void put(const char *name, const QVariant &value)
{
    if (qApp)
        qApp->setProperty(name, value);
}

int intOf(const char *name) { return qApp ? qApp->property(name).toInt() : 0; }


// A window's frame as the window system has it now: the platform window's margins are read afresh, where the
// widget's own copy is only brought up to date by the next move.
QRect frameOf(const QWidget *widget)
{
    if (widget->isWindow() && widget->windowHandle() && widget->windowHandle()->handle())
        return widget->windowHandle()->frameGeometry();
    return widget->frameGeometry();
}

// A window manager maps a window later than Qt shows it, frames it and may place it itself; the owner's own
// place may still be on its way from the window manager. So the window is placed at each showing, before it
// is mapped, and placed again as the window system reports where it, its frame and its owner ended up, until
// something else moves it (a drag), it hides, or a while after it was first exposed. The window manager's
// frame extents come as a property change that Qt turns into no event, so a short timer looks again too.
class CentreKeeper : public QObject
{
public:
    static constexpr const char *kName = "ZuCentreKeeper";

    explicit CentreKeeper(QWidget *widget)
        : QObject(widget)
        , m_widget(widget)
    {
        setObjectName(QString::fromLatin1(kName));
        widget->installEventFilter(this);
        if (widget->isVisible())
            start();
    }

    void setOwner(const QWidget *owner)
    {
        m_owner = owner;
        m_hasOwner = owner != nullptr;
        if (m_settling) {
            watchOwner();
            place();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget)
            widgetEvent(event);
        else if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed())
            correct();
        else if (watched == m_watchedOwner && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            correct();
        return false;
    }

    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() == m_recheck.timerId())
            correct();
        else
            QObject::timerEvent(event);
    }

private:
    static constexpr int kSettleMs = 5000; // after the first exposure: a window manager has placed it by then
    static constexpr int kMostCorrections = 8; // against a window manager that keeps its own place
    static constexpr int kRecheckMs = 50;

    void widgetEvent(QEvent *event)
    {
        switch (event->type()) {
        case QEvent::Show:
            if (!event->spontaneous()) // a spontaneous one is a restore from minimised: the user's place stays
                start();
            break;
        case QEvent::Hide:
            if (!event->spontaneous())
                stop();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            stop(); // the user takes it, perhaps to drag it: the place is theirs from now on
            break;
        case QEvent::Move:
            // A move the program makes that is not ours (a drag) takes the place over.
            if (m_settling && !event->spontaneous() && !m_placing)
                stop();
            else if (event->spontaneous())
                correct();
            break;
        case QEvent::Resize:
            if (!m_placing)
                correct();
            break;
        default:
            break;
        }
    }

    const QWidget *ownerWindow() const
    {
        const QWidget *owner = m_hasOwner ? m_owner.data() : m_widget->parentWidget();
        return owner ? owner->window() : nullptr;
    }

    void start()
    {
        m_settling = true;
        m_corrections = 0;
        m_exposed.invalidate();
        if (m_widget->isWindow() && m_widget->windowHandle() && m_handle != m_widget->windowHandle()) {
            if (m_handle)
                m_handle->removeEventFilter(this);
            m_handle = m_widget->windowHandle();
            m_handle->installEventFilter(this);
        }
        watchOwner();
        place();
        if (m_settling && m_widget->isWindow())
            m_recheck.start(kRecheckMs, this);
    }

    void stop()
    {
        m_settling = false;
        m_recheck.stop();
        if (m_watchedOwner)
            m_watchedOwner->removeEventFilter(this);
        m_watchedOwner = nullptr;
    }

    void watchOwner()
    {
        const QWidget *owner = ownerWindow();
        QObject *target = owner && owner != m_widget ? const_cast<QWidget *>(owner) : nullptr;
        if (target == m_watchedOwner)
            return;
        if (m_watchedOwner)
            m_watchedOwner->removeEventFilter(this);
        m_watchedOwner = target;
        if (target)
            target->installEventFilter(this);
    }

    void correct()
    {
        if (!m_settling)
            return;
        if (m_handle && m_handle->isExposed() && !m_exposed.isValid())
            m_exposed.start();
        if (m_exposed.isValid() && m_exposed.elapsed() > kSettleMs) {
            stop();
            return;
        }
        place();
    }

    void place()
    {
        const QPoint before = frameOf(m_widget).topLeft();
        m_placing = true;
        ZuUIHelper::centreOn(m_widget, ownerWindow());
        m_placing = false;
        if (frameOf(m_widget).topLeft() != before && m_widget->isVisible() && ++m_corrections >= kMostCorrections)
            stop();
    }

    QWidget *const m_widget;
    QPointer<const QWidget> m_owner;
    bool m_hasOwner = false;
    QPointer<QWindow> m_handle;
    QPointer<QObject> m_watchedOwner;
    QElapsedTimer m_exposed;
    QBasicTimer m_recheck;
    bool m_settling = false;
    bool m_placing = false;
    int m_corrections = 0;
};
} // namespace

namespace ZuUIHelper {

void setScreenSize(int width, int height)
{
    put(ZuAppProperty::kScreenWidth, width);
    put(ZuAppProperty::kScreenHeight, height);
}

int screenWidth() { return intOf(ZuAppProperty::kScreenWidth); }
int screenHeight() { return intOf(ZuAppProperty::kScreenHeight); }

void setLayoutMargin(int left, int top, int right, int bottom)
{
    put(ZuAppProperty::kLayoutMarginLeft, left);
    put(ZuAppProperty::kLayoutMarginTop, top);
    put(ZuAppProperty::kLayoutMarginRight, right);
    put(ZuAppProperty::kLayoutMarginBottom, bottom);
}

int layoutMarginLeft() { return intOf(ZuAppProperty::kLayoutMarginLeft); }
int layoutMarginTop() { return intOf(ZuAppProperty::kLayoutMarginTop); }
int layoutMarginRight() { return intOf(ZuAppProperty::kLayoutMarginRight); }
int layoutMarginBottom() { return intOf(ZuAppProperty::kLayoutMarginBottom); }

void setTaskBarInfo(QFlags<Qt::AlignmentFlag> alignment, int width, int height)
{
    put(ZuAppProperty::kTaskBarAlignment, int(alignment));
    put(ZuAppProperty::kTaskBarWidth, width);
    put(ZuAppProperty::kTaskBarHeight, height);
}

Qt::Alignment taskBarAlignment() { return Qt::Alignment(intOf(ZuAppProperty::kTaskBarAlignment)); }
int taskBarWidth() { return intOf(ZuAppProperty::kTaskBarWidth); }
int taskBarHeight() { return intOf(ZuAppProperty::kTaskBarHeight); }

void setVideoItemSize(int width, int height)
{
    qDebug() << "setVideoItemSize" << width << height;
    put(ZuAppProperty::kVideoItemWidth, width);
    put(ZuAppProperty::kVideoItemHeight, height);
}

int videoItemWidth() { return intOf(ZuAppProperty::kVideoItemWidth); }
int videoItemHeight() { return intOf(ZuAppProperty::kVideoItemHeight); }

void set16Ratio9WidgetSize(int width, int height)
{
    put(ZuAppProperty::kWidgetWidth16Ratio9, width);
    put(ZuAppProperty::kWidgetHeight16Ratio9, height);
}

int widgetWidth16Ratio9() { return intOf(ZuAppProperty::kWidgetWidth16Ratio9); }
int widgetHeight16Ratio9() { return intOf(ZuAppProperty::kWidgetHeight16Ratio9); }

void setToolBarExistPopWidget(bool exists) { put(ZuAppProperty::kToolBarExistPopWidget, exists); }
bool toolBarExistPopWidget() { return qApp ? qApp->property(ZuAppProperty::kToolBarExistPopWidget).toBool() : false; }

QString elideText(QFont font, int width, QString text)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) > width)
        return metrics.elidedText(text, Qt::ElideRight, width);
    return text;
}

void setElidedText(QLabel *label, const QString &text)
{
    label->ensurePolished(); // the style sheet's font size applies from here on
    const int area = label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
    const QString shown = elideText(label->font(), area, text);
    label->setTextFormat(Qt::PlainText);
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : plainToolTip(text));
}

void setWideningText(QLabel *label, const QString &text, int minimumWidth)
{
    label->ensurePolished();
    const int frame = label->width() - label->contentsRect().width() + 2 * label->margin() + qMax(0, label->indent());
    label->setFixedWidth(qMax(minimumWidth, label->fontMetrics().horizontalAdvance(text) + frame));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

QString plainToolTip(const QString &text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

void centreOn(QWidget *widget, const QWidget *owner)
{
    QPoint centre;
    // An owner never shown has no place yet; one hidden since keeps its last. A child panel goes on its owner
    // all the same.
    if (owner && (owner->window()->testAttribute(Qt::WA_WState_Created) || !widget->isWindow())) {
        centre = frameOf(owner->window()).center();
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        centre = screen->availableGeometry().center();
    } else {
        return;
    }
    if (!widget->isWindow() && widget->parentWidget()) {
        QRect place = widget->rect();
        place.moveCenter(widget->parentWidget()->mapFromGlobal(centre));
        widget->move(place.topLeft());
        return;
    }
    QRect frame(QPoint(0, 0), frameOf(widget).size());
    frame.moveCenter(centre);
    if (frame.topLeft() == frameOf(widget).topLeft())
        return;
    const QWindow *handle = widget->windowHandle();
    if (!handle || !handle->handle()) {
        widget->move(frame.topLeft()); // a window's pos() is its frame's corner
        return;
    }
    // move() converts with the widget's copy of the frame, which may still be without the window manager's
    // frame: the inside is placed from the margins the window system has now.
    const QMargins margins = handle->frameMargins();
    const bool resized = widget->testAttribute(Qt::WA_Resized); // keeps the size a later showing gives it
    widget->setGeometry(QRect(frame.topLeft() + QPoint(margins.left(), margins.top()), widget->size()));
    widget->setAttribute(Qt::WA_Resized, resized);
}

void keepCentredOn(QWidget *widget, const QWidget *owner)
{
    auto *keeper = dynamic_cast<CentreKeeper *>(
        widget->findChild<QObject *>(QString::fromLatin1(CentreKeeper::kName), Qt::FindDirectChildrenOnly));
    if (!keeper)
        keeper = new CentreKeeper(widget);
    keeper->setOwner(owner);
}

} // namespace ZuUIHelper
