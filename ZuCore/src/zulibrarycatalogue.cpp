/*
 * Adds a translation file to the running application at most once per path, and only when the
 * probe text comes back untranslated.
 */
#include "zulibrarycatalogue.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>
#include <QTranslator>

namespace ZuLibraryCatalogue {

bool installOnce(const QString &path, const char *context, const char *probe)
{
    static QSet<QString> decided;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || decided.contains(path))
        return false;
    // Recorded before the outcome is known, so a failed load is neither tried nor warned about
    // again.
    decided.insert(path);
    if (QCoreApplication::translate(context, probe) != QLatin1String(probe))
        return false;
    auto *translator = new QTranslator(app);
    if (!translator->load(path)) {
        qWarning() << "library catalogue not loaded:" << path;
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace ZuLibraryCatalogue
