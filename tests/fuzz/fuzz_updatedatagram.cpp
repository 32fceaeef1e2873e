// The local update protocol's receive path: the datagram's bytes as the update service reads them, then
// the request decoders and the update server's offer reader on the same object. None may crash, hang or
// meet undefined behaviour, whatever a local sender or the server writes.
#include "updatetaskinfo.h"
#include "zuudpcontroller.h"

#include <QByteArray>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QJsonObject request;
    if (!ZuUdpController::parseDatagram(datagram, &request))
        return 0;
    const UpdateCheckRequest check = decodeUpdateCheckRequest(request);
    const UpdateTaskInfo task = decodeUpdateRequest(request);
    const UpdateOffer offer = offerFromReply(request);
    // Sizes are never negative, whatever the number's form.
    if (task.totalSize < 0 || offer.size < 0)
        __builtin_trap();
    (void)check;
    return 0;
}
