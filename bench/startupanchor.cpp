// Baselines of bench_startup: "window" shows a frameless 1300 x 740 window, "web" a QWebEngineView on
// about:blank; each prints "shown" once the first frame is painted or the page has loaded, then ends.
#include <QApplication>
#include <QPainter>
#include <QWebEngineView>
#include <QWidget>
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
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? argv[1] : "window";
    if (mode == "web") {
        QWebEngineView view;
        QObject::connect(&view, &QWebEngineView::loadFinished, &app, [] { shown(); });
        view.resize(1300, 740);
        view.load(QUrl(QStringLiteral("about:blank")));
        view.show();
        return app.exec();
    }
    PaintedWindow window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setFixedSize(1300, 740);
    window.show();
    return app.exec();
}
