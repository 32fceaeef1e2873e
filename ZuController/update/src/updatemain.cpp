// UpdateMain: construction, the package download, the start of the installer.
#include "updatemain.h"

#include "chelper.h"
#include "md5check.h"
#include "updatedownloader.h"
#include "zuappproperties.h"
#include "zumaincontroller.h"
#include "zuuihelper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>

#include <cstdlib>

namespace {
// The updater's own catalogue holds Chinese only. It answers while the program speaks Chinese or before a
// language is chosen (the updater alone), so an updater made later never puts Chinese over the user's
// language; the program's catalogues carry the updater's texts in every language.
class UpdateCatalogue : public QTranslator
{
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *source, const char *disambiguation, int n) const override
    {
        if (ZuMainController::languageInUse() > 0)
            return QString();
        return QTranslator::translate(context, source, disambiguation, n);
    }
};

// Built-in addresses are loopback: nothing leaves the machine until a deployment sets "zu-domain".
constexpr char kDefaultServiceBase[] = "https://127.0.0.1";
} // namespace

UpdateMain::UpdateMain(QObject *parent)
    : QObject(parent)
{
    // Once per process: a further copy for every updater would only lengthen each look-up.
    static bool catalogueInstalled = false;
    if (!catalogueInstalled) {
        auto *translator = new UpdateCatalogue(QCoreApplication::instance());
        if (translator->load(QStringLiteral(":/resource/update.qm")))
            catalogueInstalled = QCoreApplication::installTranslator(translator);
    }
    m_state = 0;
    m_host = serviceBase();
    m_md5Check = new Md5Check(this);
    m_downloader = new UpdateDownloader(this);
    m_updateDir = defaultUpdateFolder();
    makeParentDir(m_updateDir);
    connect(m_md5Check, &Md5Check::checkProgress, this, &UpdateMain::onCheckProgress);
    connect(m_md5Check, &Md5Check::checkedFinished, this, &UpdateMain::onCheckedFinished);
    connect(m_downloader, &UpdateDownloader::downloadProgress, this, &UpdateMain::onDownloadProgress);
    connect(m_downloader, &UpdateDownloader::finished, this, &UpdateMain::onDownFinished);
}

UpdateMain::~UpdateMain() = default;

QString UpdateMain::defaultUpdateFolder()
{
    // One folder per installation: the application folder's path, Base64 without its odd characters.
    QString id = QString::fromLatin1(QCoreApplication::applicationDirPath().toUtf8().toBase64());
    for (const QChar c : { QLatin1Char('='), QLatin1Char('-'), QLatin1Char('+'), QLatin1Char('/') })
        id.remove(c);
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/update/") + id;
}

QString UpdateMain::updateFolder() const { return m_updateDir; }

QString UpdateMain::serviceBase()
{
    const QString domain = qApp ? qApp->property(ZuAppProperty::kZuDomain).toString() : QString();
    return domain.isEmpty() ? QString::fromLatin1(kDefaultServiceBase) : domain;
}

QString UpdateMain::packageFileName(const QString &address)
{
    return address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
}

QVariantMap UpdateMain::getUpdateInfo() const
{
    return QVariantMap { { QStringLiteral("ver"), m_versionName }, { QStringLiteral("content"), m_versionContent },
        { QStringLiteral("state"), m_state }, { QStringLiteral("totalsize"), m_totalSize },
        { QStringLiteral("appName"), m_appName }, { QStringLiteral("updateDesc"), m_updateDesc } };
}

bool UpdateMain::isForceUpdate() const { return m_state == 2; }

void UpdateMain::startDown() { onStartDown(); }

void UpdateMain::onStartDown()
{
    if (!m_isDown) {
        removeDir(m_updateDir);
        m_nextIndex = 0;
        m_finishedBytes = 0;
        downFiles();
        return;
    }
    m_packagePath = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/')
        + packageFileName(m_downUrl);
    qDebug() << "down file:" << m_packagePath;
    makeParentDir(m_packagePath);
    m_downloader->setMaxBytes(m_totalSize); // the offer's size: a server may not send more
    m_downloader->download(m_downUrl, m_packagePath);
}

void UpdateMain::onNetworkChanged(bool connected)
{
    if (!connected || !m_downloader->canResume())
        return;
    // Joined bytes are only trusted with a digest of the whole file to check them against.
    if (m_packageMd5.isEmpty()) {
        qDebug() << "UpdateMain: network back, package download starts again";
        m_downloader->start();
    } else {
        qDebug() << "UpdateMain: network back, package download resumes";
        m_downloader->resume();
    }
}

void UpdateMain::onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    emit downloadPercent(bytesReceived, bytesTotal);
}

void UpdateMain::onDownFinished(QByteArray data, QString error)
{
    Q_UNUSED(data);
    qDebug() << "down finished:" << error;
    if (!error.isEmpty()) {
        qDebug() << "down update error:" << error;
        emit downloadFinished(false);
        return;
    }
    if (!m_packageMd5.isEmpty()
        && QString::fromLatin1(getFileMd5(m_packagePath)).compare(m_packageMd5, Qt::CaseInsensitive) != 0) {
        qWarning() << "UpdateMain: package digest differs from the offer's, package removed:" << m_packagePath;
        QFile::remove(m_packagePath);
        emit downloadFinished(false);
        return;
    }
    if (m_settings) {
        setNeedUpdate(false, false);
        m_settings->sync();
    } else {
        qWarning() << "UpdateMain: package downloaded with no state file open";
    }
    emit downloadFinished(true);
}

void UpdateMain::onCheckProgress(qint64 bytesChecked, qint64 bytesTotal)
{
    emit downloadPercent(qint64(bytesChecked * 0.1 + bytesTotal * 0.9), bytesTotal);
}

void UpdateMain::onCheckedFinished(bool result)
{
    qDebug() << "onCheckedFinished" << result;
    if (!result)
        return;
    // Never elevated, and only through the installer contract: the package is a shell script.
    QCoreApplication::quit();
    QProcess::startDetached(QStringLiteral("/bin/sh"), { m_packagePath });
}

void UpdateMain::onCancelDown()
{
    m_downloader->stop();
    if (m_md5Check->isRunning())
        m_md5Check->quit();
}

void UpdateMain::onFinishedDown() { }

void UpdateMain::runUpdate()
{
    if (m_isDown) {
        qDebug() << "run update";
        const QString program = QDir::toNativeSeparators(m_packagePath);
        // The package sits in a folder the user can write: it runs as the user, never elevated.
        qDebug() << "startDetached";
        if (!QProcess::startDetached(QStringLiteral("/bin/sh"), { program }))
            qDebug() << "run app failed:" << program;
        std::_Exit(0);
    }
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/update");
    if (runApplicationAsAdmin(program, QString())) {
        std::exit(0);
    }
    QMessageBox box(QMessageBox::Information, QObject::tr("Warm Remind"),
        QObject::tr("The respect customer, need administrator privileges to run the upgrade process"),
        QMessageBox::NoButton);
    ZuUIHelper::keepCentredOn(&box);
    box.addButton(QObject::tr("OK"), QMessageBox::AcceptRole);
    box.exec();
}

bool UpdateMain::runApplicationAsAdmin(const QString &file, const QString &parameters)
{
    if (!parameters.isEmpty()) {
        qDebug() << "run app failed: parameters are not passed on";
        return false;
    }
    // Only a root-owned program in folders that only root can write is elevated (pkexec).
    if (CHelper::runApplicationAsAdmin(file)) {
        qDebug() << "run app successed";
        return true;
    }
    qDebug() << "run app failed:" << file;
    return false;
}

void UpdateMain::styleBox(QMessageBox *box)
{
    // A box over an updater dialog takes on the dialog's white texts: its own dark panel keeps them readable
    // whatever the dialog's style.
    box->setStyleSheet(QStringLiteral(
        "QMessageBox{background:#183059;}QLabel{color:#FFFFFF;font:14px;}"
        "QPushButton{color:#FFFFFF;font:14px;border:1px solid #F2FBFF;border-radius:4px;background:transparent;"
        "min-width:75px;padding:0px 8px;min-height:23px;max-height:23px;}"
        "QPushButton:hover{background:#2C7DFB;}"));
}
