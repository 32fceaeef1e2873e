/*
 * Uploads one local file in parts and can go on after a pause, an error or a restart. The MD5 is
 * computed on a thread, checkFile asks the service what it already holds, getUploadId opens a new
 * upload if needed, uploadFile sends a part whose reply handler sends the next, and mergeFile
 * completes the file. m_info.step tells start and retry where to go on: 1 parts, 2 merge, 3 done,
 * 4 ask the service, negative a failure. Once m_cancelling is set, the upload's reply handlers do
 * nothing more than release their reply.
 */
#include "ccloudfileuploader.h"

#include "ccloudutil.h"
#include "lfmd5check.h"
#include "transferprogress_p.h"
#include "transferrecord_p.h"
#include "zuhttplimit.h"
#include "zujson.h"
#include "zunumber.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

const QByteArray kBoundary = QByteArrayLiteral("--------GI3Ef1ei4KM7KM7ae0ei4ei4ei4ae0");
int g_quietTicks = 0; // shared by all upload tasks, GUI thread only

QString uploadFailedText()
{
    return QCoreApplication::translate("CCloudFileUploader", "upload failed");
}

QString noFileText()
{
    return QCoreApplication::translate("CCloudFileUploader", "File does not exist");
}

QHttpPart formPart(const QString &disposition, const QByteArray &body)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
    part.setBody(body);
    return part;
}

// A size from the service: a JSON number or decimal text within [0, 2^53]; anything else is 0. A double
// beyond 64 bits has no integer to convert to.
qint64 number64(const QJsonValue &value)
{
    qint64 number = 0;
    return ZuJson::toInt64(value, &number, 0, ZuNumber::kMaxExactInteger) ? number : 0;
}

} // namespace

CCloudFileUploader::CCloudFileUploader(QObject *parent)
    : CCloudTransferI(parent)
    , m_md5Check(new LfMd5Check(this))
    , m_recordPath(CCloudUtil::getUploadPath())
    , m_file(new QFile(this))
    , m_timer(transferprogress::newSampleTimer(this))
{
    // Queued, so getFileMd5Result runs from the event loop of this object's thread, where m_info
    // and the network requests belong, whichever thread emits the signal.
    connect(m_md5Check, &LfMd5Check::checkedResult, this, &CCloudFileUploader::getFileMd5Result, Qt::QueuedConnection);
    connect(m_md5Check, &QThread::finished, this, &CCloudFileUploader::checkMd5Finished);
    connect(m_timer, &QTimer::timeout, this, &CCloudFileUploader::uploadProgress);
}

CCloudFileUploader::~CCloudFileUploader()
{
    // Destroying a QThread that still runs aborts the program, so the thread is told to stop and
    // then waited for.
    m_md5Check->stopCheck();
    m_md5Check->wait();
}

QString CCloudFileUploader::suffix() const
{
    return QFileInfo(filePath()).suffix();
}

void CCloudFileUploader::addTask(const QString &path, const QString &folderId, CloudDir kind)
{
    // A fresh UPLOAD_INFO drops everything an earlier task left behind. The size is taken once,
    // here, and later decides when the last part has been sent. Nothing is sent before start.
    m_kind = kind;
    UPLOAD_INFO info;
    info.fileName = QFileInfo(path).fileName().toUtf8();
    info.filePath = path.toUtf8();
    info.folderId = folderId.toUtf8();
    info.totalSize = QFileInfo(path).size();
    info.createTime = QDateTime::currentSecsSinceEpoch();
    m_info = info;
    m_status = QmlEnum::Task_Waiting;
}

bool CCloudFileUploader::addCache(const QString &recordPath)
{
    // Read into a local first, so a damaged record leaves m_info untouched.
    UPLOAD_INFO info;
    if (!readTransferRecord(recordPath, "upload", &info))
        return false;
    qInfo().noquote() << "Read Upload Cache:" << info.totalSize << info.uploadedSize << info.step << info.fileUrl
                      << QFileInfo(QString::fromUtf8(info.filePath)).fileName();
    m_info = info;
    // The recorded step is replaced by 4, so that start first asks the service which parts it
    // holds instead of relying on the local count. If the file has gone, -99 takes its place and
    // retry looks for the file again.
    m_info.step = 4;
    if (!QFileInfo::exists(filePath())) {
        m_info.step = -99;
        m_errorString = noFileText();
    }
    m_status = QmlEnum::Task_Stopping;
    m_recordPath = recordPath; // the record goes on under the name it was found by
    m_recordPathReady = true;
    return true;
}

bool CCloudFileUploader::start()
{
    // Cleared first, otherwise the replies to the requests made below would be dropped as those of
    // a cancelled task.
    m_cancelling = false;
    if (m_md5Check->isRunning() || m_partInFlight) {
        // Work already under way carries on; starting it again would send a part twice.
        m_status = QmlEnum::Task_Transfering;
        m_timer->start();
        emit transferUpdate();
        return true;
    }
    // A QFile has to be closed before it gets another name.
    if (m_file->isOpen())
        m_file->close();
    m_file->setFileName(filePath());
    if (!m_file->open(QIODevice::ReadOnly)) {
        m_errorString = m_file->errorString();
        qWarning().noquote() << "[Error]:" << m_errorString;
        m_info.step = -98;
        m_status = QmlEnum::Task_Error;
        emit transferUpdate();
        return false;
    }
    m_status = QmlEnum::Task_Transfering;
    // Measuring starts from what has already been sent, so parts from an earlier run do not count
    // as speed.
    m_lastSample = m_info.uploadedSize;
    // A new task has no digest yet, and both the record's name and the question to the service
    // need one. Other tasks go by their step.
    if (m_info.isNew) {
        m_info.step = 1;
        getFileMd5();
    } else {
        switch (m_info.step) {
        case 1:
            // The file is open by now, so resume goes on to send a part instead of calling start
            // again.
            resume();
            break;
        case 2:
            mergeFile();
            break;
        case 3:
            removeRecord();
            break;
        case 4:
            checkFile();
            break;
        default:
            break;
        }
    }
    emit transferUpdate();
    return true;
}

void CCloudFileUploader::getFileMd5()
{
    qInfo().noquote() << "getFileMd5 begin: " << QFileInfo(filePath()).fileName();
    m_md5Check->startCheck(filePath(), QString());
}

void CCloudFileUploader::getFileMd5Result(const QString &md5)
{
    if (m_cancelling)
        return;
    m_info.fileMd5 = md5.toUtf8();
    m_info.isNew = false; // from here on the task goes by its step
    // The record is named after the digest, so the same content leads to the same record. If
    // joinInFolder gives no path, the record counts as not ready and writeCache does nothing, but
    // the upload itself goes on.
    m_recordPath = CCloudUtil::joinInFolder(CCloudUtil::getUploadPath(), md5 + QStringLiteral(".dat"));
    m_recordPathReady = !m_recordPath.isEmpty();
    writeCache(); // a kill before the first part is acknowledged still leaves a task to resume
    checkFile();
}

void CCloudFileUploader::checkMd5Finished()
{
    // cancel left the end to this slot because the thread was still running; only now may the task
    // be announced as deleted.
    if (m_cancelling) {
        qInfo() << "end quit md5 thread";
        setStatus(QmlEnum::Task_Delete);
        return;
    }
    // The queued digest is delivered before this slot and clears isNew, so a task that is still
    // new here got none.
    if (m_info.isNew) {
        // No digest came: the file could not be read whole.
        m_errorString = uploadFailedText();
        m_info.step = -98;
        m_status = QmlEnum::Task_Error;
        emit transferUpdate();
    }
}

QNetworkReply *CCloudFileUploader::post(const QString &path, const QJsonObject &body)
{
    return postJson(generateRequestV2(path), QJsonDocument(body).toJson(QJsonDocument::Compact));
}

void CCloudFileUploader::checkFile()
{
    // Only the digest is sent, so the service can recognise the same content under another file
    // name.
    QNetworkReply *reply = post(QStringLiteral("/basic/oss/get/has/upload"),
                                QJsonObject { { QStringLiteral("md5"), QString::fromUtf8(m_info.fileMd5) } });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { checkFileResult(reply); });
}

void CCloudFileUploader::checkFileResult(QNetworkReply *reply)
{
    const QByteArray body = reply->readAll();
    if (m_cancelling) {
        deleteReply(reply);
        return;
    }
    qInfo().noquote() << "checkFile" << body.left(512);
    OUTPUT_PARAM out;
    // A refused answer is treated like an unknown file: the upload begins with a new id.
    if (!isNewSuccess(body, out)) {
        getUploadId();
    } else {
        const QJsonObject data = out.jsonObject.value(QStringLiteral("data")).toObject();
        // Going through QVariant accepts the flag both as the number 0 and as the text "0".
        const QString flag = data.value(QStringLiteral("uploadFlag")).toVariant().toString();
        // The content is already there, so no bytes are sent and the task goes straight to the
        // merge with the url from the reply.
        if (flag == QLatin1String("0")) {
            m_info.step = 2;
            m_info.fileUrl = data.value(QStringLiteral("url")).toString().toUtf8();
            qInfo() << "beginMerge";
            mergeFile();
            emit transferUpdate();
        } else if (flag == QLatin1String("1")) {
            m_info.uploadId = data.value(QStringLiteral("uploadId")).toVariant().toString().toUtf8();
            const QJsonArray parts = data.value(QStringLiteral("list")).toArray();
            qInfo() << "beginUpload" << m_info.totalSize << m_info.uploadedSize;
            // The service's list, not the local count, decides where to go on. Three parts of
            // 5242880 bytes give uploadedSize 15728640 and partNumber 4. This relies on the parts
            // being numbered from 1 without gaps and being sent in file order.
            qint64 sum = 0;
            for (const QJsonValue &part : parts)
                sum += number64(part.toObject().value(QStringLiteral("size")));
            qInfo() << "servereturn" << parts.size() << sum;
            m_info.uploadedSize = sum;
            m_info.partNumber = parts.size() + 1;
            uploadFile();
            m_timer->start();
        } else if (flag == QLatin1String("2")) {
            getUploadId();
        }
    }
    deleteReply(reply);
}

void CCloudFileUploader::getUploadId()
{
    const QJsonObject body { { QStringLiteral("fileName"), fileName() },
                             { QStringLiteral("md5"), QString::fromUtf8(m_info.fileMd5) } };
    QNetworkReply *reply = post(QStringLiteral("/basic/oss/init/uploadId/oss"), body);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { getUploadIdResult(reply); });
}

void CCloudFileUploader::getUploadIdResult(QNetworkReply *reply)
{
    const QByteArray body = reply->readAll();
    if (m_cancelling) {
        deleteReply(reply);
        return;
    }
    qInfo().noquote() << "data:" << body.left(512) << reply->errorString();
    OUTPUT_PARAM out;
    if (!isNewSuccess(body, out)) {
        qWarning().noquote() << "[Error]:" << out.msg << out.errorMsg;
        m_errorString = uploadFailedText();
        // Step -10 leads retry back to getUploadId.
        m_info.step = -10;
        emit transferUpdate();
    } else {
        m_info.uploadId = out.jsonObject.value(QStringLiteral("data")).toVariant().toString().toUtf8();
        // A new upload id holds no parts: start again from the first one.
        m_info.uploadedSize = 0;
        m_info.partNumber = 1;
        m_info.step = 1;
        m_timer->start();
        uploadFile();
    }
    deleteReply(reply);
}

// Reads the next part at the offset of the acknowledged bytes, so a part that failed is read again
// unchanged. A closed file or a failed seek gives an empty array.
QByteArray CCloudFileUploader::readBuffer()
{
    qint64 count = m_info.blockSize;
    // The last part is cut to what is left: with blockSize 5, totalSize 12 and uploadedSize 10, 10
    // + 5 >= 12, so 2 bytes are read.
    if (m_info.uploadedSize + m_info.blockSize >= m_info.totalSize)
        count = m_info.totalSize - m_info.uploadedSize;
    if (!m_file->isOpen() || !m_file->seek(m_info.uploadedSize))
        return QByteArray();
    return m_file->read(count);
}

void CCloudFileUploader::uploadFile()
{
    // Only one part is under way at a time, because the offset and the part number move on only
    // when it is acknowledged. A pause also takes effect here: the chain of parts ends until
    // resume calls this again.
    if (m_status != QmlEnum::Task_Transfering || m_partInFlight)
        return;
    const QByteArray bytes = readBuffer();
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    multiPart->setBoundary(kBoundary);
    multiPart->append(formPart(QStringLiteral("form-data; name=\"part\""), QByteArray::number(m_info.partNumber)));
    multiPart->append(formPart(QStringLiteral("form-data; name=\"fileName\""), m_info.fileName));
    multiPart->append(formPart(QStringLiteral("form-data; name=\"uploadId\""), m_info.uploadId));
    QHttpPart filePart = formPart(QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(fileName()), bytes);
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("video/%1").arg(suffix()));
    multiPart->append(filePart);
    QNetworkRequest request = generateRequestV2(QStringLiteral("/basic/oss/continue/upload/oss"));
    // The header must name the same boundary as the multipart body, or the service cannot split
    // the parts.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=") + kBoundary);
    m_partInFlight = true;
    QNetworkReply *reply = ZuHttpLimit::guard(getManager()->post(request, multiPart), ZuHttpLimit::kUpload);
    // The body must live as long as the request that reads it; as a child of the reply it is
    // deleted together with it.
    multiPart->setParent(reply);
    // The length travels with the reply, so exactly the bytes that were sent are added on success.
    reply->setProperty("readLen", qint64(bytes.size()));
    connect(reply, &QNetworkReply::finished, this, [this, reply] { uploadFileResult(reply); });
}

void CCloudFileUploader::uploadFileResult(QNetworkReply *reply)
{
    const QByteArray body = reply->readAll();
    // Cleared before any return: if it stayed set, uploadFile would refuse every further part.
    m_partInFlight = false;
    if (m_cancelling) {
        deleteReply(reply);
        return;
    }
    OUTPUT_PARAM out;
    if (!isNewSuccess(body, out)) {
        qWarning().noquote() << "[Error]:" << out.msg << out.errorMsg << body.left(512);
        m_errorString = uploadFailedText();
        // uploadedSize and partNumber stay as they were, so a retry sends the same part under the
        // same number.
        m_info.step = -97;
        m_status = QmlEnum::Task_Error;
        emit transferUpdate();
    } else {
        m_info.partNumber += 1;
        // With 10 of 12 bytes done and a readLen of 2 the sum reaches totalSize, and the merge
        // follows instead of another part.
        m_info.uploadedSize += reply->property("readLen").toLongLong();
        if (m_info.uploadedSize < m_info.totalSize) {
            m_info.step = 1;
            // Written after the counters have moved on, so the record covers the part just
            // acknowledged.
            writeCache();
            uploadFile();
        } else {
            // mergeFile sends this url as "relativePath", so it has to be set before that call.
            m_info.fileUrl = out.jsonObject.value(QStringLiteral("url")).toVariant().toString().toUtf8();
            qInfo().noquote() << "Upload Finished!" << m_info.fileUrl;
            m_info.step = 2;
            emit transferUpdate();
            writeCache();
            // No more bytes are needed. Step 2 is already set, so resume does not take the closed
            // file as a reason to call start.
            m_file->close();
            mergeFile();
        }
    }
    deleteReply(reply);
}

// Asks the service to join the parts and enter the file in the target folder. It needs no local
// file, only what m_info holds, so it can be repeated after a failure. The size goes as a double,
// which is exact for whole numbers up to 2^53.
void CCloudFileUploader::mergeFile()
{
    const QJsonObject body { { QStringLiteral("loginFlag"), m_kind },
                             { QStringLiteral("name"), fileName() },
                             { QStringLiteral("relativePath"), QString::fromUtf8(m_info.fileUrl) },
                             { QStringLiteral("parentId"), QString::fromUtf8(m_info.folderId) },
                             { QStringLiteral("size"), double(m_info.totalSize) },
                             { QStringLiteral("uniqueIdentifier"), QString::fromUtf8(m_info.fileMd5) },
                             { QStringLiteral("refProjectId"), 0 },
                             { QStringLiteral("uploadId"), QString::fromUtf8(m_info.uploadId) } };
    QNetworkReply *reply = post(QStringLiteral("/basic/oss/merge/oss"), body);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { mergeFileResult(reply); });
}

void CCloudFileUploader::mergeFileResult(QNetworkReply *reply)
{
    const QByteArray body = reply->readAll();
    if (m_cancelling) {
        deleteReply(reply);
        return;
    }
    OUTPUT_PARAM out;
    if (!isNewSuccess(body, out)) {
        m_status = QmlEnum::Task_Error;
        // Step -9 makes retry repeat only the merge; the parts are not sent again.
        m_info.step = -9;
        m_errorString = QCoreApplication::translate("CCloudFileUploader", "Add cloud file failed!");
        qWarning().noquote() << "[Error]:" << m_errorString;
    } else {
        const QJsonObject data = out.jsonObject.value(QStringLiteral("data")).toObject();
        m_info.step = 3;
        m_status = QmlEnum::Task_Complete;
        const QDateTime updated = QDateTime::fromString(data.value(QStringLiteral("updateTime")).toString(),
                                                        QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // Filled before the transferUpdate below, so whoever sees Task_Complete can already read
        // the new cloud file. The id comes from the service, the name and path from the local
        // file.
        m_cloudFile.clear();
        m_cloudFile.insert(QStringLiteral("pid"), QString::fromUtf8(m_info.folderId));
        m_cloudFile.insert(QStringLiteral("fileId"), data.value(QStringLiteral("id")).toVariant().toString());
        m_cloudFile.insert(QStringLiteral("fileName"), fileName());
        m_cloudFile.insert(QStringLiteral("is_folder"), false);
        m_cloudFile.insert(QStringLiteral("fileSize"), number64(data.value(QStringLiteral("totalSize"))));
        m_cloudFile.insert(QStringLiteral("fileUpdateTime"), updated.toMSecsSinceEpoch());
        m_cloudFile.insert(QStringLiteral("status"), 1);
        m_cloudFile.insert(QStringLiteral("fileMd5"), QString::fromUtf8(m_info.fileMd5));
        m_cloudFile.insert(QStringLiteral("type"), 0);
        m_cloudFile.insert(QStringLiteral("filePath"), filePath());
        m_cloudFile.insert(QStringLiteral("fileTime"), QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
        writeCache();
        removeRecord();
        m_timer->stop();
        // The uploaded file is also copied into the file cache under its digest and suffix. A
        // restored task has its digest from a record file, so the text is checked to be an MD5
        // before the copy is made.
        const QString cached = CCloudUtil::joinInFolder(CCloudUtil::getFileCachePath(),
                                                        QString::fromUtf8(m_info.fileMd5) + QLatin1Char('.') + suffix());
        if (!cached.isEmpty() && CCloudUtil::isMd5Text(QString::fromUtf8(m_info.fileMd5)))
            QFile::copy(filePath(), cached); // an existing copy stays
    }
    emit transferUpdate();
    qInfo().noquote() << body.left(512);
    deleteReply(reply);
}

void CCloudFileUploader::uploadProgress()
{
    // Runs on each timer tick, but the view is told only when sample returns true.
    if (transferprogress::sample(
            m_info.uploadedSize, m_info.totalSize, &m_lastSample, &m_info.speed, &m_info.remainingTime, &g_quietTicks))
        emit transferUpdate();
}

double CCloudFileUploader::progress() const
{
    // An empty file has a total of 0 and would divide by zero; it reports 0.0.
    return m_info.totalSize > 0 ? double(m_info.uploadedSize) / double(m_info.totalSize) : 0.0;
}

QString CCloudFileUploader::progressStr() const
{
    // Cut off, not rounded: 999 of 1000 bytes show 99, and 100 appears only when everything is
    // acknowledged.
    return QString::number(qint64(progress() * 100));
}

QString CCloudFileUploader::progressSize() const
{
    return transferprogress::sizeText(m_info.uploadedSize, m_info.totalSize);
}

QString CCloudFileUploader::rate() const { return transferprogress::rateText(m_info.speed); }

void CCloudFileUploader::pause()
{
    // A part already under way is not aborted. Its reply is still counted and recorded, and
    // uploadFile then refuses the next part because of this status.
    m_status = QmlEnum::Task_Pausing;
    transferprogress::holdSamples(m_timer, m_info.uploadedSize, &m_lastSample);
    emit transferUpdate();
}

void CCloudFileUploader::resume()
{
    // In steps 2 and 3 the file is closed on purpose, so a closed file calls for start only in the
    // other steps.
    if (!m_file->isOpen() && m_info.step != 2 && m_info.step != 3) {
        start(); // not started in this run (a restored task): open the file and go by the step
        return;
    }
    m_status = QmlEnum::Task_Transfering;
    m_timer->start();
    // Parts go on only when the digest is known and bytes are left. If one is still under way,
    // uploadFile returns and that part's reply carries on the chain.
    if (m_recordPathReady && m_info.step == 1 && m_info.uploadedSize < m_info.totalSize)
        uploadFile();
    emit transferUpdate();
}

// Releases the files and asks the digest thread to end, without waiting for it. Requests under way
// are not aborted; their handlers look at m_cancelling or the status.
void CCloudFileUploader::stop()
{
    if (m_timer->isActive())
        m_timer->stop();
    m_file->close();
    m_cache.close();
    if (m_md5Check->isRunning()) {
        qInfo() << "begin quit md5 thread";
        m_md5Check->stopCheck();
    }
}

void CCloudFileUploader::cancel()
{
    // Set before anything else, so a reply arriving later cannot continue the upload or write the
    // record again.
    m_cancelling = true;
    m_status = QmlEnum::Task_Delete;
    stop();
    // Comes after stop, which closed the record file; some platforms do not delete an open file.
    removeRecord();
    cancelUploadRQ();
    if (m_md5Check->isRunning()) {
        qInfo() << "begin quit md5 thread";
        m_md5Check->stopCheck();
        return; // checkMd5Finished announces the end
    }
    setStatus(QmlEnum::Task_Delete);
}

void CCloudFileUploader::cancelUploadRQ()
{
    // The name sent here is the digest with the file's suffix, not the user's file name.
    const QJsonObject body { { QStringLiteral("file_name"), QString::fromUtf8(m_info.fileMd5) + QLatin1Char('.') + suffix() },
                             { QStringLiteral("uploadId"), QString::fromUtf8(m_info.uploadId) } };
    QNetworkReply *reply = post(QStringLiteral("/BaseDocument/partupload/cancel.do"), body);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { cancelUploadRS(reply); });
}

void CCloudFileUploader::cancelUploadRS(QNetworkReply *reply)
{
    // The answer is only logged; the cancelled task does not depend on it.
    qInfo().noquote() << "data:" << reply->readAll().left(512);
    deleteReply(reply);
}

void CCloudFileUploader::retry()
{
    qInfo().noquote() << "retry" << m_info.step << m_errorString;
    // Each failure left its own step, so the retry begins at what failed: -98 runs start again,
    // -10 asks for an upload id, -97 sends the same part and -9 repeats the merge.
    switch (m_info.step) {
    case -99:
        if (QFileInfo::exists(filePath()))
            m_info.step = 1;
        else
            m_errorString = noFileText();
        break;
    case -98:
        start();
        break;
    case -10:
        getUploadId();
        break;
    case -97:
        // uploadFile sends only in this status, so it has to be set before the call.
        m_status = QmlEnum::Task_Transfering;
        m_info.step = 1;
        uploadFile();
        break;
    case -9:
        mergeFile();
        break;
    default:
        break;
    }
    emit transferUpdate();
}

void CCloudFileUploader::writeCache()
{
    // Before the digest is known the record has no name. After a cancel, a late write would bring
    // back the record that was just removed.
    if (!m_recordPathReady || m_cancelling)
        return;
    writeTransferRecord(&m_cache, m_recordPath, m_info);
}

// Until the digest is known m_recordPath still holds the upload folder from the constructor, so an
// empty path is passed in its place.
void CCloudFileUploader::removeRecord() { removeTransferRecord(&m_cache, m_recordPathReady ? m_recordPath : QString()); }
