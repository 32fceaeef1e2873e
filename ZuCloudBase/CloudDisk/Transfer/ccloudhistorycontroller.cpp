/*
 * Turns finished-transfer events into history entries and passes list operations on to the model.
 * An event's map goes through addRecord, which picks an unused file name, writes the record and
 * appends the entry; loadCache fills the same model from the files already in the history folder.
 * Calls that change rows or checks go to the model first and then announce the check state read
 * back from it, so the announced state reflects the change.
 */
#include "ccloudhistorycontroller.h"

#include "ccloudhistorymodel.h"
#include "ccloudutil.h"
#include "cfiletransfercache.h"
#include "clouddispatcher.h"
#include "cloudmessageids.h"
#include "messagedispatcher.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

CCloudHistoryController::CCloudHistoryController(QObject *parent)
    : CCloudControllerI(parent)
    , m_model(new CCloudHistoryModel(this))
{
    CloudDispatcher::Register(DEF_CLOUD_TRANSFER_DONE, this);
}

CCloudHistoryController::~CCloudHistoryController()
{
    // Pairs with the registration in the constructor, so the dispatcher is not left with a pointer
    // to a destroyed object.
    CloudDispatcher::UnRegister(DEF_CLOUD_TRANSFER_DONE, this);
}

bool CCloudHistoryController::event(QEvent *event)
{
    // The qualified call reads Qt's own event type; CLCustomEvent::type() gives the message id
    // instead, so the cast is valid only after this check.
    if (event->QEvent::type() == CLCustomEvent::kEventType) {
        auto *custom = static_cast<CLCustomEvent *>(event);
        if (custom->type() != DEF_CLOUD_TRANSFER_DONE)
            return false;
        addRecord(custom->data().toMap());
        return true;
    }
    return CCloudControllerI::event(event);
}

// Type 1 gives "download", any other value "upload". With an MD5 text starting "AB12", a download
// finished at 1700000000000 ms becomes "download-ab12...-1700000000000.dat"; if that exists,
// "-1.dat", "-2.dat" and so on are tried until a name is unused.
QString CCloudHistoryController::recordPathFor(int type, const QString &md5)
{
    const QString folder = CCloudUtil::getHistoryPath();
    QString key = CCloudUtil::isMd5Text(md5) ? md5.toLower() : CCloudUtil::safeIdName(md5);
    if (key.isEmpty())
        key = QStringLiteral("none");
    const QString stem = QStringLiteral("%1-%2-%3")
                             .arg(type == 1 ? QStringLiteral("download") : QStringLiteral("upload"), key)
                             .arg(QDateTime::currentMSecsSinceEpoch());
    QString path = CCloudUtil::joinInFolder(folder, stem + QStringLiteral(".dat"));
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = CCloudUtil::joinInFolder(folder, stem + QStringLiteral("-%1.dat").arg(n));
    return path;
}

// Keys missing from the map read as 0 or an empty string, so even an empty map produces an entry.
void CCloudHistoryController::addRecord(const QVariantMap &map)
{
    History_info info;
    info.type = map.value(QStringLiteral("type")).toInt();
    info.fileName = map.value(QStringLiteral("fileName")).toString();
    info.fileMd5 = map.value(QStringLiteral("fileMd5")).toString();
    info.filePath = map.value(QStringLiteral("filePath")).toString();
    info.fileTime = map.value(QStringLiteral("fileTime")).toString();
    info.fileSizeStr = CCloudUtil::getFileSize(map.value(QStringLiteral("fileSize")).toLongLong());
    info.recordPath = recordPathFor(info.type, info.fileMd5);
    CFileTransferCache cache;
    if (cache.open(info.recordPath, QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (!cache.write(info))
            qWarning().noquote() << "[Error]: history record:" << cache.errorString();
        cache.close();
    } else {
        // A failed open or write is only logged: the entry is still appended below and stays
        // listed for as long as the model holds it.
        qWarning().noquote() << "[Error]: history record:" << cache.errorString();
    }
    m_model->appendItem(info);
}

// Appends to whatever the model already holds, so a second call would list the same records again.
// Files that cannot be opened or read are skipped and left on disk, and NoSort means the entries
// follow no promised order.
void CCloudHistoryController::loadCache()
{
    const QString folder = CCloudUtil::getHistoryPath();
    const QDir dir(folder);
    if (!dir.exists())
        return;
    for (const QString &name : dir.entryList(QDir::Files, QDir::NoSort)) {
        CFileTransferCache cache;
        const QString path = folder + QLatin1Char('/') + name;
        if (!cache.open(path, QIODevice::ReadOnly))
            continue;
        History_info info;
        const bool read = cache.read(info);
        cache.close();
        if (!read)
            continue;
        // Taken from where the file was found, because removal later finds the record through this
        // path.
        info.recordPath = path;
        m_model->appendItem(info);
    }
}

void CCloudHistoryController::removeItem(int row)
{
    m_model->removeItem(row);
    announceCheckState(m_model->checkState());
}

void CCloudHistoryController::removeAll()
{
    m_model->removeAll();
    announceCheckState(m_model->checkState());
}

void CCloudHistoryController::checkFile(int row, bool checked)
{
    m_model->checkFile(row, checked);
    announceCheckState(m_model->checkState());
}

void CCloudHistoryController::checkSingle(int row)
{
    m_model->checkSingle(row);
    announceCheckState(m_model->checkState());
}

void CCloudHistoryController::checkAll(bool checked)
{
    m_model->checkAll(checked);
    announceCheckState(m_model->checkState());
}

void CCloudHistoryController::open(const QString &path)
{
    openFolderOf(path);
}
