// A library with plug-in metadata and a manifest whose root object is no activator.
#include <QObject>

class FixtureRoot : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZUFIXTURE_CHENGLING")
};

#include "fixtureroot.moc"
