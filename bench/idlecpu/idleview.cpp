// The baseline of bench_idlecpu: the least a program with an embedded browser costs at rest, one
// QWebEngineView showing a small static page.
#include <QApplication>
#include <QWebEngineView>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWebEngineView view;
    view.resize(800, 600);
    view.setHtml(QStringLiteral("<html><body><p>idle</p></body></html>"));
    view.show();
    return app.exec();
}
