/*
 * Connects the QML views of the cloud disk with its server and its transfers. User actions go out
 * as CCloudFileHandle requests or CloudDispatcher messages; the answers come back as signals
 * connected in the constructor or as events handled in event(), and then update the models or
 * reload the list. One file model holds the rows; the list model shows part of them, so view rows
 * are mapped before use, and the folder tree is built from the same rows. m_downloadingIds blocks
 * deletion during a transfer, and m_openingId ties an open request to its finished download.
 */
#include "ccloudfilecontroller.h"

#include "ccloudfilechooser.h"
#include "ccloudfilehandle.h"
#include "ccloudfilemodel.h"
#include "ccloudsortmodel.h"
#include "ccloudutil.h"
#include "clouddispatcher.h"
#include "cloudmessageids.h"
#include "messagedispatcher.h"
#include "treemodel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QQmlContext>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace {

// Used both to register and to unregister, and event() has a case for each id. A new message needs
// an entry here and a case there.
constexpr quint16 kRegisteredIds[] = { DEF_CLOUD_UPLOAD_DONE, DEF_CLOUD_SHARE_NOTICE, DEF_CLOUD_DOWNLOAD_DELETED,
    DEF_CLOUD_DOWNLOAD_RESTORED, DEF_CLOUD_DOWNLOAD_DONE };
// STATUS_SHARED is left out, so a folder that is still a pending share does not appear in the tree
// as a target.
constexpr int kOwnFolderMask = CCloudControllerI::STATUS_NORMAL | CCloudControllerI::STATUS_DOWNLOAD;
constexpr int kMaxFolderDepth = 7;
constexpr qint64 kGiB = 1073741824;

// A function rather than a constant, so that the text is looked up at each use and follows the
// translator installed then.
QString movedAlreadyThere() { return QCoreApplication::translate("CCloudFileController", "移动的内容已存在该目录"); }

// The part after the last dot of a name; empty without a dot.
QString suffixOf(const QString &name)
{
    // "Plan.v2.pdf" gives "pdf"; a name ending in a dot gives an empty suffix, just like a name
    // without one.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

} // namespace

// The three models are children of the controller and are deleted with it. The connections name
// the controller as receiver or context, so they end with it too, lambdas included.
CCloudFileController::CCloudFileController(QObject *parent)
    : CCloudControllerI(parent)
    , m_fileModel(new CCloudFileModel(this))
    , m_listModel(new CCloudSortModel(this))
    , m_folderModel(new TreeModel(this))
{
    m_listModel->setSourceModel(m_fileModel);
    CCloudFileHandle *client = CCloudFileHandle::getInstance();
    connect(client, &CCloudFileHandle::cloudListRestult, this, &CCloudFileController::onCloudList);
    connect(client, &CCloudFileHandle::cloudUserdRS, this, &CCloudFileController::onCloudUsed);
    connect(client, &CCloudFileHandle::creatFolderResult, this, &CCloudFileController::onCreatFolder);
    connect(client, &CCloudFileHandle::changeFileNameResult, this, &CCloudFileController::onRenamed);
    connect(client, &CCloudFileHandle::changeFolderNameResult, this, &CCloudFileController::onRenamed);
    connect(client, &CCloudFileHandle::deleteFileResult, this, &CCloudFileController::onFilesDeleted);
    connect(client, &CCloudFileHandle::deleteFolderResult, this, [this](bool ok, const QString &) {
        if (!ok) {
            emit errorString(tr("remove folders failed"));
            return;
        }
        refresh(false);
        CCloudFileHandle::getInstance()->getCloudUsed();
    });
    connect(client, &CCloudFileHandle::moveFileResult, this,
        [this](bool ok, const QString &) { ok ? refresh(false) : emit errorString(tr("move files failed")); });
    connect(client, &CCloudFileHandle::moveFolderResult, this,
        [this](bool ok, const QString &) { ok ? refresh(false) : emit errorString(tr("move folders failed")); });
    connect(client, &CCloudFileHandle::acceptFileRS, this,
        [this](bool ok) { ok ? refresh(false) : emit errorString(tr("accept file failed")); });
    connect(client, &CCloudFileHandle::ignoreFileRS, this, [this](bool ok, const QString &id) {
        if (!ok) {
            emit errorString(tr("ignore file failed"));
            return;
        }
        // An ignored share is removed locally without a reload, so the shared state has to be
        // announced here; after a reload onCloudList does that.
        m_fileModel->removeShared(id);
        announceShared();
    });
    for (quint16 id : kRegisteredIds)
        CloudDispatcher::Register(id, this);
}

CCloudFileController::~CCloudFileController()
{
    // The dispatcher was given a bare pointer to this object, so each registration must be taken
    // back before the object is gone.
    for (quint16 id : kRegisteredIds)
        CloudDispatcher::UnRegister(id, this);
}

void CCloudFileController::registerContext(QQmlContext *context)
{
    context->setContextProperty(QStringLiteral("cloudListModel"), m_listModel);
    context->setContextProperty(QStringLiteral("cloudFolderModel"), m_folderModel);
}

QString CCloudFileController::node() const { return m_listModel ? m_listModel->currentFolder() : QString(); }

// ---- shared steps ----

QList<int> CCloudFileController::shownRows() const { return m_listModel->sourceRows(); }

// The list model sorts and filters, so a row number from the view does not fit the file model.
// Each method that gets a view row for the file model passes it through here first.
int CCloudFileController::sourceRowOf(int viewRow) const
{
    return m_listModel->mapToSource(m_listModel->index(viewRow, 0)).row();
}

void CCloudFileController::updateCheckState() { announceCheckState(m_fileModel->checkStateOf(shownRows())); }

void CCloudFileController::updatePage()
{
    // The two flags are added into one value: 0 means no step is possible, the sum of both means
    // either direction is.
    m_pageCtr = (m_listModel->isSubFolder() ? CTR_LEFT : 0) + (m_listModel->hasNextFolder() ? CTR_RIGHT : 0);
    emit pageCtrChanged(m_pageCtr);
}

void CCloudFileController::updateFolderPage()
{
    m_folderPageCtr = (m_folderModel->canStepBack() ? CTR_LEFT : 0) + (m_folderModel->canStepAhead() ? CTR_RIGHT : 0);
    emit folderPageCtrChanged(m_folderPageCtr);
}

void CCloudFileController::updateCreate()
{
    // At folder index 6 a new folder may still be created, at 7 no longer.
    m_folderCreate = m_listModel->folderIndex() < kMaxFolderDepth;
    emit folderCreateChanged(m_folderCreate);
}

void CCloudFileController::rebuildTree()
{
    // The tree is emptied before it is filled from the file model, so no folder of an earlier list
    // stays behind.
    m_folderModel->reset();
    m_folderModel->setFolders(m_fileModel->folders(kOwnFolderMask));
    updateFolderPage();
}

void CCloudFileController::announceShared()
{
    CloudDispatcher::PostLfMessage(DEF_CLOUD_HAS_SHARED, m_fileModel->hasShared());
}

// ---- loading and quota ----

void CCloudFileController::getCloudFile()
{
    CCloudFileHandle::getInstance()->getCloudList();
    CCloudFileHandle::getInstance()->getCloudUsed();
}

void CCloudFileController::onCloudList(const QVariantList &rows)
{
    // The rows must be in the file model before the other steps, since the check state, the tree
    // and the shared state are all read from it.
    m_fileModel->setFiles(rows);
    updatePage();
    updateCheckState();
    rebuildTree();
    announceShared();
}

void CCloudFileController::onCloudUsed(qint64 used, qint64 total)
{
    m_usedSize = used;
    m_totalSize = total;
    // The quota is divided as an integer, so a total of 1.5 GiB is shown as 1G. The bar value is a
    // true fraction: 536870912 used of 1073741824 gives 0.5.
    const QString text = CCloudUtil::getFileSize(used) + QStringLiteral("/%1G").arg(total / kGiB);
    const double value = total > 0 ? double(used) / double(total) : 0.0; // a zero quota is no division
    emit cloudUsed(text, value);
}

// Reloads list and quota and drops a search in both cases. With manual set the shown folder is
// reset as well; the handlers of server replies pass false, so the user stays in the folder they
// were working in.
void CCloudFileController::refresh(bool manual)
{
    if (!m_listModel->searchText().isEmpty())
        m_listModel->setSearchText(QString());
    if (manual)
        m_listModel->resetFolder();
    getCloudFile();
    updatePage();
    updateCheckState();
}

// ---- navigation ----

void CCloudFileController::openFile(const QString &id, bool folder)
{
    const CloudFileItem item = m_fileModel->fileById(id);
    if (item.status() == STATUS_SHARED)
        return;
    if (folder) {
        editNone();
        m_listModel->enterFolder(id);
        updatePage();
        updateCheckState();
        updateCreate();
        return;
    }
    if (item.status() == STATUS_DOWNLOAD && !item.isFolder())
        return;
    const QString name = item.fileName();
    const QString url = item.map.value(QStringLiteral("fileUrl")).toString();
    const QString md5 = item.map.value(QStringLiteral("fileMd5")).toString();
    // In the room a document is not downloaded here: the message carries its URL and plain name.
    // For a cached file the second string is the local path instead, so a receiver must not take
    // it for a path in every case.
    if (m_roomMode && CCloudUtil::isDocument(name)) {
        CloudDispatcher::PostLfMessageAsync(DEF_CLOUD_OPEN_FILE, QStringList { url, name, md5 });
        return;
    }
    if (m_roomMode && (CCloudUtil::isAV(name) || CCloudUtil::isTxt(name))) {
        emit errorString(tr("The file format is not supported"));
        return;
    }
    // The cached copy is looked up by MD5, not by cloud name, so a file whose content changed
    // under the same name gets a different cache name and is fetched again.
    const QString cached = cachedCopyOf(md5, name);
    if (!cached.isEmpty() && QFileInfo::exists(cached)) {
        CloudDispatcher::PostLfMessageAsync(DEF_CLOUD_OPEN_FILE, QStringList { url, cached, md5 });
        return;
    }
    // Set before the request goes out, because onDownloadDone opens a file only when its id
    // matches. Opening a second file meanwhile replaces the id: the first one still downloads but
    // is not opened.
    m_openingId = id;
    downloadFile(id, CCloudUtil::getFileCachePath());
}

// Builds the cache path from the MD5 and the suffix alone: "ab12" with "Plan.v2.pdf" leads to
// "ab12.pdf". An empty result means that no usable local path exists, which callers must check
// before touching the disk.
QString CCloudFileController::cachedCopyOf(const QString &md5, const QString &nameWithSuffix)
{
    return CCloudUtil::joinInFolder(
        CCloudUtil::getFileCachePath(), CCloudUtil::safeFileName(md5 + QLatin1Char('.') + suffixOf(nameWithSuffix)));
}

void CCloudFileController::setPageForward()
{
    editNone();
    m_listModel->previousFolder();
    updatePage();
    updateCheckState();
    updateCreate();
}

void CCloudFileController::setPageBackward()
{
    editNone();
    m_listModel->nextFolder();
    updatePage();
    updateCheckState();
    updateCreate();
}

void CCloudFileController::setFolderNode(const QString &id)
{
    m_folderModel->setCurrentFolder(id);
    updateFolderPage();
    updateCreate();
}

void CCloudFileController::setFolderForward()
{
    m_folderModel->stepBack();
    updateFolderPage();
    updateCreate();
}

void CCloudFileController::setFolderBackward()
{
    m_folderModel->stepAhead();
    updateFolderPage();
    updateCreate();
}

// ---- selection and editing ----

void CCloudFileController::checkFile(int row, bool checked)
{
    m_fileModel->checkRow(sourceRowOf(row), checked);
    updateCheckState();
}

void CCloudFileController::checkSingle(int row)
{
    m_fileModel->checkOnly(sourceRowOf(row), shownRows());
    updateCheckState();
}

void CCloudFileController::checkAll(bool checked)
{
    // With nothing shown there is nothing to check, and no check state is announced.
    if (m_listModel->rowCount() == 0)
        return;
    m_fileModel->checkRows(shownRows(), checked);
    updateCheckState();
}

void CCloudFileController::touchSingle(int row) { m_fileModel->touchOnly(sourceRowOf(row), shownRows()); }

void CCloudFileController::touchNone() { m_fileModel->clearTouched(shownRows()); }

void CCloudFileController::editSingle(int row, bool edit)
{
    m_fileModel->editOnly(sourceRowOf(row), edit, shownRows());
}

// Reaches only the rows shown at the moment, so methods that change the folder call it first.
// Called afterwards, it would miss the rows just left, and a name editor could still be open on
// the way back.
void CCloudFileController::editNone() { m_fileModel->clearEdited(shownRows()); }

void CCloudFileController::editFolder(int row, const QString &id, bool edit)
{
    CloudFileItem item = m_fileModel->fileById(id);
    // Only this copy is marked and passed to the tree; the file model keeps its own edited flag,
    // so the list does not open an editor for the same folder.
    item.edited = edit;
    m_folderModel->updateFolder(item, m_folderModel->index(row, 0));
}

void CCloudFileController::checkFolder(int row) { m_folderModel->checkChild(row); }

void CCloudFileController::searchFile(const QString &text)
{
    // Unchecked before the search text changes, while the checked rows still count as shown.
    // Afterwards some could be filtered out and would keep their check unseen.
    m_fileModel->checkRows(shownRows(), false);
    updateCheckState();
    m_listModel->setSearchText(text);
}

void CCloudFileController::sortFile(int sort, bool down) { m_listModel->setSort(sort, down); }

// ---- upload and new folders ----

void CCloudFileController::addFile()
{
    const QStringList paths = CCloudFileChooser::instance()->openFileNames(tr("Select File"),
        QStringLiteral("All Files (*.png *.bmp *.jpg *.xls *.xlsx *.ppt *.pptx *.pdf *.doc "
                       "*.docx *.mp3 *.mp4)"));
    if (paths.isEmpty())
        return;
    qint64 sum = 0;
    for (const QString &path : paths)
        sum += QFileInfo(path).size();
    qInfo() << "usedSize" << m_usedSize << "upload size" << sum;
    // A total of 0 means that no quota is known, and without the default the comparison below
    // would refuse any upload that has a size.
    if (m_totalSize == 0)
        m_totalSize = kDefaultQuotaBytes;
    // Filling the quota exactly is allowed. With a total of 1000 and 900 used, files of 100 bytes
    // together pass and 101 are refused; the selection is taken or refused as a whole.
    if (m_totalSize < m_usedSize + sum) {
        emit errorString(tr("The personal cloud resource space is insufficient"));
        return;
    }
    // The first string is the target folder, the paths follow. The receiver has to split the list
    // in this order.
    CloudDispatcher::PostLfMessage(DEF_CLOUD_UPLOAD_FILES, QStringList { node() } + paths);
    // errorString also carries plain notices such as this one, so a receiver cannot take each
    // emission for a failure.
    emit errorString(tr("Added to the transport list"));
}

void CCloudFileController::addFolder()
{
    editNone();
    const QString parent = node();
    // The invalid index travels with the request and comes back to onCreatFolder, where it tells
    // that the folder was made from the list and not from the tree.
    CCloudFileHandle::getInstance()->creatFolder(parent, m_folderModel->newFolderName(parent), QModelIndex());
}

void CCloudFileController::addFolder(const QModelIndex &index)
{
    editNone();
    const QString parent = m_folderModel->getFolderId(index);
    CCloudFileHandle::getInstance()->creatFolder(parent, m_folderModel->newFolderName(parent), index);
}

void CCloudFileController::onCreatFolder(const QVariantMap &row, const QModelIndex &index)
{
    // An empty row is how a failed creation is reported; nothing has been added to either model by
    // then.
    if (row.isEmpty()) {
        emit errorString(tr("creat folder failed"));
        return;
    }
    const CloudFileItem item(row);
    m_fileModel->appendFile(item);
    if (index.isValid())
        qInfo() << "addFolder-------------------";
    // The new folder goes into both models whichever view asked for it, so that list and tree
    // agree without a reload.
    m_folderModel->insertFolder(item, index);
    const QString id = item.fileId();
    // The tree may change before the timer fires, so the index is kept as a persistent one that
    // follows its row. Whether it was valid is stored separately, because the row may be gone by
    // then and the choice between tree and list must not change with that. The item itself is
    // fetched anew by its id.
    const QPersistentModelIndex treeIndex(index);
    const bool inTree = index.isValid();
    // Opened for naming once the views have taken the new row.
    QTimer::singleShot(50, this, [this, id, treeIndex, inTree] {
        CloudFileItem added = m_fileModel->fileById(id);
        added.edited = true;
        if (inTree)
            m_folderModel->updateFolder(added, treeIndex);
        else
            m_fileModel->updateFile(added);
    });
}

// ---- rename ----

void CCloudFileController::renameFile(const QString &id, const QString &name)
{
    const CloudFileItem item = m_fileModel->fileById(id);
    if (item.isFolder())
        CCloudFileHandle::getInstance()->changeFolderName(id, item.pid(), name);
    else
        CCloudFileHandle::getInstance()->changeFileName(id, name);
}

// Serves files and folders alike. The new name enters the models only once the server has accepted
// it, so a refused rename leaves the old name in place.
void CCloudFileController::onRenamed(bool ok, const QString &id, const QString &name, const QString &error)
{
    if (!ok) {
        emit errorString(error);
        return;
    }
    // The item is changed as a copy and written back with updateFile. A folder is also renamed in
    // the tree, where no index is known, so an invalid one is passed.
    CloudFileItem item = m_fileModel->fileById(id);
    item.setFileName(name);
    m_fileModel->updateFile(item);
    if (item.isFolder())
        m_folderModel->updateFolder(item, QModelIndex());
}

// ---- move ----

void CCloudFileController::checkedIds(QStringList *folders, QStringList *files) const
{
    for (const CloudFileItem &item : m_fileModel->checkedFiles(shownRows())) {
        if (item.isFolder())
            folders->append(item.fileId());
        else if (item.status() != STATUS_SHARED)
            files->append(item.fileId());
    }
}

void CCloudFileController::getMoveFolder(const QString &id)
{
    m_folderModel->reset();
    QStringList excluded;
    // An empty id means that the checked rows are to be moved, otherwise it names the one item.
    // Folders being moved are excluded from the tree, so that none is offered as its own target; a
    // file excludes nothing.
    if (id.isEmpty()) {
        QStringList files;
        checkedIds(&excluded, &files);
    } else if (m_fileModel->fileById(id).isFolder()) {
        excluded.append(id);
    }
    m_folderModel->excludedIds = excluded;
    m_folderModel->setFolders(m_fileModel->folders(kOwnFolderMask));
    updateFolderPage();
}

void CCloudFileController::getCloudFolder() { rebuildTree(); }

void CCloudFileController::moveFile(const QModelIndex &index, const QString &id)
{
    const QString target = m_folderModel->getFolderId(index);
    const CloudFileItem item = m_fileModel->fileById(id);
    // An item already in the target folder needs no request, only the notice.
    if (item.pid() == target) {
        emit errorString(movedAlreadyThere());
        return;
    }
    if (item.isFolder())
        CCloudFileHandle::getInstance()->moveFolder({ id }, target);
    else
        CCloudFileHandle::getInstance()->moveFile({ id }, target);
}

void CCloudFileController::moveFiles(const QModelIndex &index)
{
    const QString target = m_folderModel->getFolderId(index);
    QStringList folders;
    QStringList files;
    checkedIds(&folders, &files);
    // Folders and files go out as two requests, and either kind may turn out to be there already.
    // The flag collects both cases, so the notice is emitted once at most.
    bool alreadyThere = false;
    if (!folders.isEmpty()) {
        if (m_fileModel->fileById(folders.first()).pid() == target)
            alreadyThere = true;
        else
            CCloudFileHandle::getInstance()->moveFolder(folders, target);
    }
    if (!files.isEmpty()) {
        if (m_fileModel->fileById(files.first()).pid() == target)
            alreadyThere = true;
        else
            CCloudFileHandle::getInstance()->moveFile(files, target);
    }
    if (alreadyThere)
        emit errorString(movedAlreadyThere());
}

// ---- delete ----

bool CCloudFileController::mayDelete(const CloudFileItem &item) const
{
    if (!item.isFolder())
        return !m_downloadingIds.contains(item.fileId());
    const QList<CloudFileItem> children = m_fileModel->childrenOf(item.fileId());
    // An empty folder has no child that could be downloading, so none_of is true and it may be
    // deleted.
    return std::none_of(children.cbegin(), children.cend(),
        [this](const CloudFileItem &child) { return m_downloadingIds.contains(child.fileId()); });
}

void CCloudFileController::removeFile(int row)
{
    const CloudFileItem item = m_fileModel->fileAt(sourceRowOf(row));
    if (!mayDelete(item)) {
        emit msgString(tr("Please wait until the download is complete or cancel the download"));
        return;
    }
    if (item.isFolder())
        CCloudFileHandle::getInstance()->deleteFolder({ item.fileId() });
    else
        CCloudFileHandle::getInstance()->deleteFile({ item.fileId() });
}

void CCloudFileController::removeFiles()
{
    QStringList folders;
    QStringList files;
    checkedIds(&folders, &files);
    // All chosen items are tested before the first request, so one running download stops the
    // whole deletion instead of leaving it half done.
    for (const QString &id : folders + files) {
        if (!mayDelete(m_fileModel->fileById(id))) {
            emit msgString(tr("Please wait until the download is complete or cancel the download"));
            return;
        }
    }
    if (!folders.isEmpty())
        CCloudFileHandle::getInstance()->deleteFolder(folders);
    if (!files.isEmpty())
        CCloudFileHandle::getInstance()->deleteFile(files);
}

void CCloudFileController::onFilesDeleted(bool ok, const QStringList &ids, const QString &)
{
    if (!ok) {
        emit errorString(tr("remove files failed"));
        return;
    }
    const QString cache = CCloudUtil::getFileCachePath();
    for (const QString &id : ids) {
        // Name and MD5 have to be read before the refresh below, since the reloaded list no longer
        // contains the deleted files.
        const CloudFileItem item = m_fileModel->fileById(id);
        // Both paths are reduced into the cache: a cloud name never reaches outside it.
        const QString byName = CCloudUtil::joinInFolder(cache, CCloudUtil::safeFileName(item.fileName()));
        const QString byMd5 = cachedCopyOf(item.map.value(QStringLiteral("fileMd5")).toString(), item.fileName());
        qInfo().noquote() << "clear file cache" << byName << byMd5;
        for (const QString &path : { byName, byMd5 }) {
            // The isFile test keeps a folder of the same name from being touched and skips the
            // copies that were never cached.
            if (!path.isEmpty() && QFileInfo(path).isFile())
                QFile::remove(path);
        }
    }
    refresh(false);
    CCloudFileHandle::getInstance()->getCloudUsed();
}

// ---- download ----

QString CCloudFileController::chooseFolder()
{
    return CCloudFileChooser::instance()->existingDirectory(
        tr("Save File"), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

// With a given folder the download starts without a dialog, as openFile does with the cache path;
// with an empty one the user is asked, and cancelling ends the call before any id is marked as
// downloading.
void CCloudFileController::downloadFile(const QString &id, const QString &dir)
{
    qInfo().noquote() << "downloadFile" << id;
    m_invoking = true;
    QString folder = dir;
    // A QML folder URL: its path keeps the root slash here (file:///home/x is /home/x).
    folder.replace(QStringLiteral("file:///"), QStringLiteral("/"));
    if (folder.isEmpty())
        folder = chooseFolder();
    if (folder.isEmpty())
        return;
    CloudDispatcher::PostLfMessage(DEF_CLOUD_DOWNLOAD_FILES, downloadEntries(folder, id));
    // In the room the notice is left out; the download itself is the same.
    if (!m_roomMode)
        emit errorString(tr("Added to the transport list"));
}

void CCloudFileController::downloadFiles()
{
    const QString folder = chooseFolder();
    if (folder.isEmpty())
        return;
    CloudDispatcher::PostLfMessage(DEF_CLOUD_DOWNLOAD_FILES, downloadEntries(folder, QString()));
}

// Turns the item with the given id, or the checked rows if the id is empty, into transfer entries.
// It also marks their ids as downloading, so it should be called only when the entries are really
// sent. An id the model does not know gives an empty list.
QVariantList CCloudFileController::downloadEntries(const QString &folder, const QString &id)
{
    QList<CloudFileItem> chosen;
    if (id.isEmpty())
        chosen = m_fileModel->checkedFiles(shownRows());
    else if (!m_fileModel->fileById(id).fileId().isEmpty())
        chosen.append(m_fileModel->fileById(id));

    // Files of the chosen rows and of everything below chosen folders, walked by "pid"; a folder
    // is entered once, so a loop in the parent links cannot recur.
    QList<CloudFileItem> files;
    QSet<QString> enteredFolders;
    QList<CloudFileItem> pending = chosen;
    // Works as a stack instead of recursion. If folder A holds f1 and folder B, and B holds f2,
    // then pending goes from A to f1, B, then to f1, f2, and files ends up as f2, f1. Folders
    // themselves are never downloaded, so their structure is not carried into the entries.
    while (!pending.isEmpty()) {
        const CloudFileItem item = pending.takeLast();
        if (!item.isFolder()) {
            files.append(item);
            continue;
        }
        if (enteredFolders.contains(item.fileId()))
            continue;
        enteredFolders.insert(item.fileId());
        pending += m_fileModel->childrenOf(item.fileId());
    }
    // A file checked itself and also reached through a checked folder is in the list twice.
    // std::unique drops only neighbouring duplicates, so the files are sorted by id first.
    std::stable_sort(files.begin(), files.end(),
        [](const CloudFileItem &a, const CloudFileItem &b) { return a.fileId() < b.fileId(); });
    files.erase(std::unique(files.begin(), files.end(),
                    [](const CloudFileItem &a, const CloudFileItem &b) { return a.fileId() == b.fileId(); }),
        files.end());

    QVariantList entries;
    for (const CloudFileItem &item : files) {
        CLOUD_FILE entry;
        entry.fileId = item.fileId();
        entry.fileName = item.fileName();
        entry.fileSize = item.map.value(QStringLiteral("fileSize")).toLongLong();
        entry.filePath = CCloudUtil::joinInFolder(folder, CCloudUtil::safeFileName(item.fileName()));
        entry.fileUrl = item.map.value(QStringLiteral("fileUrl")).toString();
        entry.fileMd5 = item.map.value(QStringLiteral("fileMd5")).toString();
        if (entry.filePath.isEmpty()) {
            qWarning().noquote() << "download skipped, no local name for" << entry.fileId;
            continue;
        }
        entries.append(QVariant::fromValue(entry));
        // Reached only by entries that have a local path. A skipped one must not be marked, as no
        // transfer would ever report it done and it could not be deleted any more. The test keeps
        // each id in the list once.
        if (!m_downloadingIds.contains(entry.fileId))
            m_downloadingIds.append(entry.fileId);
    }
    return entries;
}

// ---- shares ----

void CCloudFileController::acceptFile(const QString &id)
{
    CCloudFileHandle::getInstance()->acceptFile(
        { id }, m_fileModel->shareIdOf(id), m_fileModel->fileById(id).isFolder());
}

void CCloudFileController::ignoreFile(const QString &id)
{
    CCloudFileHandle::getInstance()->ignoreFile(id, m_fileModel->shareIdOf(id));
}

// ---- messages ----

bool CCloudFileController::event(QEvent *event)
{
    // On the QEvent pointer type() is Qt's event type, while on the CLCustomEvent below it is the
    // message id. The cast is valid only after this test, and other events go to the base class.
    if (event->type() != CLCustomEvent::kEventType)
        return CCloudControllerI::event(event);
    const auto *custom = static_cast<CLCustomEvent *>(event);
    const QVariant data = custom->data();
    switch (custom->type()) {
    case DEF_CLOUD_UPLOAD_DONE:
        // The finished upload arrives as a complete row and is added without reloading the list;
        // only the quota is asked for again.
        m_fileModel->appendFile(CloudFileItem(data.toMap()));
        CCloudFileHandle::getInstance()->getCloudUsed();
        return true;
    case DEF_CLOUD_DOWNLOAD_DELETED:
        qInfo().noquote() << "download deleted" << data.toString();
        // A transfer removed from the list no longer holds its file, so the file may be deleted
        // again.
        m_downloadingIds.removeAll(data.toString());
        return true;
    case DEF_CLOUD_DOWNLOAD_DONE:
        onDownloadDone(data.toMap());
        return true;
    case DEF_CLOUD_DOWNLOAD_RESTORED:
        qInfo().noquote() << "download restored" << data.toString();
        // A download taken up again blocks deletion like a new one. It was not started through
        // downloadEntries, so its id has to be added here.
        if (!m_downloadingIds.contains(data.toString()))
            m_downloadingIds.append(data.toString());
        return true;
    case DEF_CLOUD_SHARE_NOTICE: {
        const QVariant row = CCloudFileHandle::parseShareNotice(data.toByteArray());
        qInfo() << "share notice" << row;
        if (!row.isValid())
            return true; // not a share record: nothing to list
        m_fileModel->appendFile(CloudFileItem(row.toMap()));
        announceShared();
        return true;
    }
    default:
        return false;
    }
}

void CCloudFileController::onDownloadDone(const QVariantMap &map)
{
    const QString id = map.value(QStringLiteral("fileId")).toString();
    const QString md5 = map.value(QStringLiteral("fileMd5")).toString();
    const QString path = map.value(QStringLiteral("filePath")).toString();
    const QString url = map.value(QStringLiteral("fileUrl")).toString();
    qInfo() << "download done" << map;
    // The id is released before the checks below, so the file becomes deletable whether or not it
    // is to be opened.
    m_downloadingIds.removeAll(id);
    // The test for an empty id matters: with no open request pending m_openingId is empty too, and
    // the two would match.
    if (id.isEmpty() || id != m_openingId)
        return;
    qInfo().noquote() << "open downloaded" << id;
    // Cleared before posting, so that a later download of the same file to another folder does not
    // open it again.
    m_openingId.clear();
    // Only the suffix of the path is used: "ab12" with a path ending in "Plan.pdf" gives
    // "ab12.pdf" in the cache, the same name openFile looks for.
    CloudDispatcher::PostLfMessageAsync(DEF_CLOUD_OPEN_FILE, QStringList { url, cachedCopyOf(md5, path), md5 });
}
