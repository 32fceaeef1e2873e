// Baselines of bench_startup, each printing "shown" once its first frame is painted or its page has
// loaded, then ending. Built twice: startupanchor shows a frameless 1300 x 740 window and links nothing
// of the browser engine (a minimal widgets program); startupanchorweb (ANCHOR_WEB) shows a
// QWebEngineView on about:blank.
#include <QApplication>
#include <QPainter>
#include <QWidget>
#ifdef ANCHOR_WEB
#include <QWebEngineView>
#endif
#include <cstdio>

namespace {

void shown()
{
    std::puts("shown");
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

class PaintedWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor(0x19, 0x32, 0x5c));
        if (!m_done) {
            m_done = true;
            QMetaObject::invokeMethod(qApp, &shown, Qt::QueuedConnection);
        }
    }

private:
    bool m_done = false;
};

} // namespace

int main(int argc, char **argv)
{
#ifdef ANCHOR_WEB
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWebEngineView view;
    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [] { shown(); });
    view.resize(1300, 740);
    view.load(QUrl(QStringLiteral("about:blank")));
    view.show();
    return app.exec();
#else
    QApplication app(argc, argv);
    PaintedWindow window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setFixedSize(1300, 740);
    window.show();
    return app.exec();
#endif
}
