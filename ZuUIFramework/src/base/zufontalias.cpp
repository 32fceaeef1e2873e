// The style sheets and forms name Windows font families. Before the first widget asks for a font, the
// library adds its alias rules to the current fontconfig configuration, so those families resolve to
// WenQuanYi Micro Hei, which carries both the Latin and the Chinese glyphs.
#include <QCoreApplication>
#include <QDebug>
#include <QFile>

#include <fontconfig/fontconfig.h>

namespace {

void loadFontAliases()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    QFile file(QStringLiteral(":/ZuUIFramework/res/fonts/zu-fonts.conf"));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "font aliases missing";
        return;
    }
    const QByteArray rules = file.readAll();
    FcConfig *config = FcConfigGetCurrent();
    if (!config
        || !FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(rules.constData()), FcTrue))
        qWarning() << "font aliases not loaded";
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(loadFontAliases)
