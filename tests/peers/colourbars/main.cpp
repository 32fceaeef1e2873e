// A frameless window over the whole primary screen painted with the eight bars of colourbars.h. Prints
// "ready" on standard output once the bars are on the screen, and ends at the end of its input.
#include "colourbars.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

class Bars : public QWidget
{
public:
    Bars() { setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (int i = 0; i < 8; ++i) {
            const int left = i * width() / 8, right = (i + 1) * width() / 8;
            painter.fillRect(left, 0, right - left, height(), QColor(QRgb(colourbars::kBars[i])));
        }
        if (!m_told) {
            m_told = true;
            // After this paint has reached the server.
            QTimer::singleShot(200, this, [] {
                std::printf("ready\n");
                std::fflush(stdout);
            });
        }
    }

private:
    bool m_told = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Bars bars;
    bars.setGeometry(QGuiApplication::primaryScreen()->geometry());
    bars.show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}
