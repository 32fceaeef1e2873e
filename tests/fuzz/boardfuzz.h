#pragma once
// What the board targets share: one offscreen application, a board that takes every member's batches,
// made afresh every so often so that what the inputs drew does not pile up over a long run, and no
// download that leaves the machine.
#include "downloadfilethread.h"
#include "fuzzinput.h"
#include "fuzzqtapp.h" // sanitizer options and leak suppressions
#include "zubroadbrushobject.h"

#include <QApplication>
#include <QNetworkProxy>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct BoardFuzzAccess
{
    static void processRemoteData(ZuBroadBrushObject *board, const QByteArray &data)
    {
        board->processRemoteData(data, QStringLiteral("member"));
    }
    static void loadRecords(ZuBroadBrushObject *board, const QByteArray &body) { board->loadRecords(body); }
    static void setVertical(ZuBroadBrushObject *board, bool on) { board->m_verticalMode = on; }
    // The picture records that wait for their file, as if each download had ended well.
    static void finishDownloads(ZuBroadBrushObject *board);
};

inline void BoardFuzzAccess::finishDownloads(ZuBroadBrushObject *board)
{
    QMap<QString, QJsonObject> pending;
    {
        QMutexLocker lock(&board->m_pendingDownloadsMutex);
        pending = board->m_pendingDownloads;
    }
    for (auto it = pending.cbegin(); it != pending.cend(); ++it)
        board->httpDownloadFileCallBack(
            { true, it.value().value(QStringLiteral("url")).toString(), it.key(), it.value() });
}

namespace boardfuzz {

inline const QString kBoard = QStringLiteral("fuzz-board");

inline void startApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = { name, nullptr };
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv); // lives as long as the process
    // Picture downloads go to a port where nobody listens: they fail at once, on this machine.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 1));
}

inline std::unique_ptr<ZuBroadBrushObject> newBoard()
{
    auto board = std::make_unique<ZuBroadBrushObject>();
    board->setUuid(kBoard);
    board->setRemote(true);
    board->setSenderRights([](const QString &) { return ZuBroadBrushObject::SenderRight::Master; });
    board->setViewMove(0, 0, 1000, 600);
    board->showScreen();
    return board;
}

// The board for this input: a new one every 64 inputs.
inline ZuBroadBrushObject *board()
{
    static std::unique_ptr<ZuBroadBrushObject> current;
    static int uses = 0;
    if (!current || ++uses % 64 == 0) {
        current.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        current = newBoard();
    }
    return current.get();
}

// Queued work of the input (pictures added, deletions) runs before the next one.
inline void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One input of a board target: the application first, then apply(choice, rest) with the input's first
// byte and the bytes after it, then the queued work the input left. Returns the fuzzer's 0.
template<typename Apply>
int runInput(const uint8_t *data, size_t size, Apply apply)
{
    startApplication();
    FuzzInput input(data, size);
    const uint8_t choice = input.byte();
    const std::string rest = input.rest();
    apply(choice, rest);
    settle();
    return 0;
}

} // namespace boardfuzz
