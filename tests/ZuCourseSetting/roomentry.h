#pragma once
// The device dialog of the real settings plug-in as a test drives it: the join of the RoomEntryProbe
// fixture blocks in the dialog's loop, so the test's steps run inside that loop.
#include "coption.h"
#include "ctkPluginContext.h"
#include "zucoreinterface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace roomentry {

inline QDialog *entryDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("ZuRoomSetting") && widget->isVisible())
            return qobject_cast<QDialog *>(widget);
    }
    return nullptr;
}

inline QAbstractButton *button(QWidget *dialog, const QString &name, const QString &text = QString())
{
    for (auto *candidate : dialog->findChildren<QAbstractButton *>(name)) {
        if (text.isEmpty() || candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

inline QWidget *named(QWidget *dialog, const char *name) { return dialog->findChild<QWidget *>(QLatin1String(name)); }

inline QWidget *recordingSwitch(QWidget *dialog)
{
    for (QWidget *widget : named(dialog, "widgetTopBar")->findChildren<QWidget *>()) {
        if (widget->inherits("ZuCourseSwitch"))
            return widget;
    }
    return nullptr;
}

inline QVariant stored(const QString &group, const QString &key)
{
    return COption(getSettingFile(QString())).getOption(group, key);
}

inline void store(const QString &group, const QString &key, const QVariant &value)
{
    COption(getSettingFile(QString())).setOption(group, key, value);
}

// Whether the widget was hidden since the watch began. The dialog's camera reset, 500 ms after it opens,
// shows it full screen again, and a test's steps run inside the dialog's loop, which therefore ends only
// after them: a hidden dialog can be visible again by the time a test looks.
class HideWatch : public QObject
{
public:
    explicit HideWatch(QWidget *widget) { widget->installEventFilter(this); }
    bool seen() const { return m_seen; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_seen = true;
        return false;
    }

private:
    bool m_seen = false;
};

// The ZuCoreInterface registered with that "pluginSymbolicName", or null.
inline ZuCoreInterface *core(ctkPluginContext *context, const QString &name)
{
    for (const ctkServiceReference &reference : context->getServiceReferences(ZuCoreInterface_iid)) {
        if (reference.getProperty(QStringLiteral("pluginSymbolicName")).toString() == name)
            return qobject_cast<ZuCoreInterface *>(context->getService(reference));
    }
    return nullptr;
}

// Runs the probe's join with room info json; drive runs inside the dialog's loop, with the dialog. The
// dialog is cancelled afterwards if drive left it open, so the join always returns.
inline void run(
    ZuCoreInterface *probe, const QString &json, const std::function<void(QDialog *)> &drive, int waitMs = 20000)
{
    QTimer::singleShot(0, qApp, [drive, waitMs] {
        QDialog *dialog = nullptr;
        if (QTest::qWaitFor([&dialog] { return (dialog = entryDialog()) != nullptr; }, waitMs)) {
            QPointer<QDialog> guard(dialog);
            drive(dialog);
            if (guard && guard->isVisible())
                guard->reject();
        }
    });
    probe->initContext(json);
}

} // namespace roomentry
