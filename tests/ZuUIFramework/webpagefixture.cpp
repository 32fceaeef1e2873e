// Loaded by tst_zuwebengine after its application object exists, as a plug-in that shows a page is:
// the browser engine's libraries come in with this file.
#include "zuwebbridge.h"

#include <QWebEngineView>

extern "C" Q_DECL_EXPORT QWidget *makeWebPage(const QString &html)
{
    ZuWebEngine::prepare();
    auto *view = new QWebEngineView;
    view->resize(320, 200);
    view->setHtml(html);
    view->show();
    return view;
}
