/*
 * Gives the controllers a shared way to open a file's folder and publish the selection state,
 * which is stored before the signal so that slots calling checkState() already see it.
 */
#include "ccloudcontrolleri.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

CCloudControllerI::CCloudControllerI(QObject *parent)
    : QObject(parent)
{
}

CCloudControllerI::~CCloudControllerI() = default;

void CCloudControllerI::openFolderOf(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void CCloudControllerI::announceCheckState(int state)
{
    m_checkState = state;
    emit checkStateChanged(state);
}
