/*
 * Stores a task's new status before emitting transferUpdate, even when the value is unchanged.
 */
#include "ccloudtransferi.h"

CCloudTransferI::CCloudTransferI(QObject *parent)
    : CNetWorkHandle(parent)
{
}

CCloudTransferI::~CCloudTransferI() = default;

void CCloudTransferI::setStatus(int status)
{
    m_status = status;
    emit transferUpdate();
}
