#include "coption.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Before the application object exists the local data location lacks the program's name; adding it here
// makes it the folder the application object will use later. folder: the program's folder, if given.
QString localDataLocation(const QString &programPath, QString *folder)
{
    QString location = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (programPath.isEmpty())
        return location;
    const QFileInfo program(programPath);
    *folder = program.absolutePath();
    const QString name = program.fileName();
    if (!location.contains(name))
        location += QLatin1Char('/') + name;
    return location;
}

void copyIfMissing(const QString &source, const QString &target)
{
    if (QFileInfo::exists(target))
        return;
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::copy(source, target); // a missing source leaves no file: QSettings starts empty
}

} // namespace

QString getDataPath(const QString &folder)
{
    const QString appFolder = QCoreApplication::applicationDirPath();
    return appFolder.isEmpty() && !folder.isEmpty() ? folder : appFolder;
}

QString getLocalDataPath(const QString &programPath)
{
    QString folder;
    return localDataLocation(programPath, &folder);
}

QString localDataFile(const QString &relative, const QString &programPath)
{
    QString folder;
    const QString target = localDataLocation(programPath, &folder) + QLatin1Char('/') + relative;
    const QString left = getDataPath(folder) + QLatin1Char('/') + relative;
    if (QFileInfo::exists(target) || !QFileInfo(left).isFile())
        return target;
    QDir().mkpath(QFileInfo(target).absolutePath());
    // A read-only program folder keeps its copy; the user's file, once there, is the one read.
    if (!QFile::rename(left, target) && QFile::copy(left, target))
        QFile::remove(left);
    return target;
}

QString getSettingFile(const QString &programPath)
{
    QString folder;
    const QString location = localDataLocation(programPath, &folder);
    const QString result = location + QStringLiteral("/config/setting.ini");
    copyIfMissing(getDataPath(folder) + QStringLiteral("/config/setting.ini"), result);
    return result;
}

QString getVideoSettingFile(const QString &programPath)
{
    // The settings pages write it, so it is the user's copy of the shipped file: the program folder is
    // only read.
    QString folder;
    const QString result = localDataLocation(programPath, &folder) + QStringLiteral("/config/video.ini");
    copyIfMissing(getDataPath(folder) + QStringLiteral("/config/video.ini"), result);
    return result;
}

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
    m_settings = new QSettings(file, QSettings::IniFormat, this);
    m_settings->setIniCodec("UTF-8");
}

QSettings *COption::settings()
{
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
    store->endGroup();
    return value;
}

void COption::setOption(const QString &group, const QString &key, const QVariant &value)
{
    QSettings *store = settings();
    store->beginGroup(group);
    store->setValue(key, value);
    store->endGroup();
    store->sync();
}

bool COption::isExistKey(const QString &group, const QString &key)
{
    QSettings *store = settings();
    store->beginGroup(group);
    const bool exists = store->childKeys().contains(key);
    store->endGroup();
    return exists;
}

QVariant COption::getSettingOption(const QString &file, const QString &group, const QString &key)
{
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
