/*
 * Keeps two sets of translators installed in the application: those of the shown language, and
 * those added by resource path. A language change replaces the first set, records the new number,
 * and only then hands the old and new suffix to each plug-in in the interface list. The second set
 * changes through installTranslator and updateTranslator, where the path is the key.
 */
#include "zucoreinterface.h"
#include "zumaincontroller.h"
#include "zumaincontroller_p.h"

#include <QCoreApplication>
#include <QDebug>

#include <atomic>

namespace {
// Copy of the language number that static code can read without a controller instance; -1 until
// the first setLanguage.
std::atomic<int> g_languageInUse { -1 };
} // namespace

// A path already in the map is skipped, so no catalogue is installed twice. A failed load leaves
// no entry, and a later call tries the file again.
void ZuMainController::installTranslator(const QString &path)
{
    Q_D(ZuMainController);
    if (path.isEmpty() || d->pluginTranslators.count(path))
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(path))
        return; // most plug-ins carry a Chinese catalogue only
    // Qt does not take ownership of an installed translator; the map entry below keeps it alive.
    QCoreApplication::installTranslator(translator.get());
    d->pluginTranslators.emplace(path, std::move(translator));
}

// If first was never installed, nothing is removed and second is still added.
void ZuMainController::updateTranslator(const QString &first, const QString &second)
{
    Q_D(ZuMainController);
    const auto old = d->pluginTranslators.find(first);
    if (old != d->pluginTranslators.end()) {
        QCoreApplication::removeTranslator(old->second.get());
        d->pluginTranslators.erase(old);
    }
    installTranslator(second);
}

void ZuMainController::setLanguage(int language)
{
    Q_D(ZuMainController);
    const int before = d->language;
    for (const auto &translator : d->languageTranslators)
        QCoreApplication::removeTranslator(translator.get());
    d->languageTranslators.clear();
    // Without a catalogue function the list is empty, and no language translator stays installed.
    const QStringList paths = d->catalogues ? d->catalogues(language) : QStringList();
    for (const QString &path : paths) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(path)) {
            qWarning() << "language" << language << "catalogue not loaded" << path;
            continue;
        }
        // Qt searches the latest installed translator first, so a later path overrides an earlier
        // one for the same text.
        QCoreApplication::installTranslator(translator.get());
        d->languageTranslators.push_back(std::move(translator));
    }
    d->language = language;
    g_languageInUse = language;
    // Each plug-in names its own catalogue from the suffixes, old one first.
    const QString oldSuffix = before >= 0 ? languageSuffix(before) : QString();
    // A copy, so the loop stays valid if a plug-in changes the list during its update.
    const QList<ZuCoreInterface *> interfaces = d->interfaces;
    for (ZuCoreInterface *core : interfaces)
        core->updateTranslator(oldSuffix, languageSuffix(language));
}

int ZuMainController::languageInUse() { return g_languageInUse; }

int ZuMainController::language() const
{
    Q_D(const ZuMainController);
    return d->language;
}

void ZuMainController::setLanguageCatalogues(const std::function<QStringList(int)> &catalogues)
{
    Q_D(ZuMainController);
    d->catalogues = catalogues;
}

// Values other than 0 and 2 give "EN", -1 included.
QString ZuMainController::languageSuffix(int language)
{
    switch (language) {
    case 0:
        return QStringLiteral("CN");
    case 2:
        return QStringLiteral("JP");
    default:
        return QStringLiteral("EN");
    }
}
