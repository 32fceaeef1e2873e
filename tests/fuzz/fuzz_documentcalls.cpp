// The document-window calls as a student's client applies them from the teacher: 15 (a resource record
// placed at this content area's scale), 16 (a window state), 18 (a move), 19 (a size) and 23 (a PDF
// window's scroll position), on a PDF window without a document in a 1280 x 720 content area. The input
// chooses the call and whether it names the window; the rest is the payload as it arrived.
#include "zudocumentframe.h"
#include "zudocumentwidgetmanager.h"
#include "zupdfreader.h"
#include "zujson.h"
#include "zuroommaincontrol.h"

#include "fuzzinput.h"
#include "fuzzwidgets.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTemporaryDir>

namespace {

struct Room
{
    Room()
    {
        for (const char *name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME" })
            qputenv(name, folder.path().toUtf8());
        ZuRoomMainControl::getInstance()->initRoom(QStringLiteral("fuzz"));
        content = new QWidget;
        content->setFixedSize(1280, 720);
        ZuRoomMainControl::getInstance()->setContent(content);
        manager.setRole(2);
    }
    // The window, made again when a call closed it.
    ZuPdfReader *pdf()
    {
        if (!window) {
            window = new ZuPdfReader(content);
            window->setRole(2);
            window->setUuid(QStringLiteral("doc-1"));
            window->resize(842, 517);
            manager.addWidget(window, nullptr);
        }
        return window;
    }

    QTemporaryDir folder;
    QWidget *content = nullptr;
    ZuDocumentWidgetManager manager;
    QPointer<ZuPdfReader> window;
};

Room &room()
{
    static Room *r = new Room; // kept to the end: the room window outlives every input
    return *r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzwidgets::application();
    Room &r = room();
    r.pdf();
    FuzzInput input(data, size);
    const uint8_t choice = input.byte();
    QJsonObject record = ZuJson::parse(QByteArray::fromStdString(input.rest()), nullptr, ZuJson::kBoardData).object();
    if (choice & 8)
        record.insert(QStringLiteral("boardId"), QStringLiteral("doc-1"));
    const QString boardId = record.value(QStringLiteral("boardId")).toString();
    switch (choice % 5) {
    case 0: // 15: only a record with the sender's content width is placed
        if (record.value(QStringLiteral("pWidth")).toInt() > 0) {
            ZuDocumentFrame::Geometry g;
            ZuDocumentFrame::recordGeometry(record, r.content->size(), &g);
        }
        break;
    case 1: // 16
        r.manager.setWidgetChangedInfo(record.value(QStringLiteral("type")).toInt(), boardId,
            record.value(QStringLiteral("data")).toString(), 0, choice & 16);
        break;
    case 2: // 18
        r.manager.setWidgetMoveInfo(record);
        break;
    case 3: // 19
        r.manager.setWidgetScaleInfo(record, choice & 16);
        break;
    default: // 23
        r.manager.applyScenePosChanged(boardId, record);
        break;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
