#include "zuwebbridge.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QThread>

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
QT_END_NAMESPACE

// The engine's own set-up of the shared context (what QtWebEngine::initialize calls); exported by the
// engine's core library for its front ends.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

void ZuWebEngine::prepare()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app || app->thread() != QThread::currentThread()) {
        qWarning("ZuWebEngine::prepare needs the GUI thread of a GUI application");
        return;
    }
    if (!qt_gl_global_share_context())
        QtWebEngineCore::initialize();
}
