/*
 * Reads and writes INI settings, either in the store that setFile opens for the object or in a
 * short-lived one for a file named in the call. The object's methods fetch the store through
 * settings(), and writes are synced at once. The free functions pass path questions on to
 * ZuDataPaths.
 */
#include "coption.h"

#include "zudatapaths.h"

#include <QDebug>
#include <QSettings>

QString getDataPath(const QString &folder) { return ZuDataPaths::dataPath(folder); }
QString getLocalDataPath(const QString &programPath) { return ZuDataPaths::localDataPath(programPath); }
QString localDataFile(const QString &relative, const QString &programPath)
{
    return ZuDataPaths::localDataFile(relative, programPath);
}
QString getSettingFile(const QString &programPath) { return ZuDataPaths::settingFile(programPath); }
QString getVideoSettingFile(const QString &programPath) { return ZuDataPaths::videoSettingFile(programPath); }

COption::COption(QObject *parent)
    : QObject(parent)
{
}

COption::COption(const QString &file, QObject *parent)
    : QObject(parent)
{
    setFile(file);
}

COption::~COption() = default;

void COption::setFile(const QString &file)
{
    // This object owns the store. After another setFile the earlier store remains a child until
    // the object is destroyed.
    m_settings = new QSettings(file, QSettings::IniFormat, this);
    m_settings->setIniCodec("UTF-8");
}

QSettings *COption::settings()
{
    // A debug build stops here when setFile was not called; a release build goes on below.
    Q_ASSERT(m_settings);
    if (!m_settings) {
        qWarning() << "COption used before setFile";
        setFile(QString()); // an empty, unsaved store keeps a release build going
    }
    return m_settings;
}

QVariant COption::getOption(const QString &group, const QString &key, const QVariant &defaultValue)
{
    QSettings *store = settings();
    store->beginGroup(group);
    const QVariant value = store->value(key, defaultValue);
    // The store is shared between calls, so a group left open would become the prefix of the next
    // access.
    store->endGroup();
    return value;
}

void COption::setOption(const QString &group, const QString &key, const QVariant &value)
{
    QSettings *store = settings();
    store->beginGroup(group);
    store->setValue(key, value);
    store->endGroup();
    // Writes the file now, so another store opened on it sees the value.
    store->sync();
}

bool COption::isExistKey(const QString &group, const QString &key)
{
    QSettings *store = settings();
    store->beginGroup(group);
    // childKeys lists only the keys directly in the group, not those in nested groups.
    const bool exists = store->childKeys().contains(key);
    store->endGroup();
    return exists;
}

QVariant COption::getSettingOption(const QString &file, const QString &group, const QString &key)
{
    // Exists for this call only, so the open group ends with it.
    QSettings store(file, QSettings::IniFormat);
    store.beginGroup(group);
    return store.value(key);
}

void COption::setSettingOption(const QString &file, const QString &group, const QString &key, const QVariant &value)
{
    QSettings store(file, QSettings::IniFormat);
    store.beginGroup(group);
    store.setValue(key, value);
    store.endGroup();
    store.sync();
}
