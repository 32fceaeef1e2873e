// The cloud client's replies from the platform: the envelope check every request goes through, then the
// disk list flattened into rows and shown by the file model, as the file page does; and the share notices
// that any broker client may publish (the first byte picks). Nothing the platform
// sends may crash or read out of bounds.
#include "ccloudfilehandle.h"
#include "ccloudfilemodel.h"

#include "fuzzinput.h"
#include "fuzzqtapp.h"

#include <QJsonObject>

namespace {

// isNewSuccess is the base's own judgement, reached through a subclass.
class Judge : public CNetWorkHandle
{
public:
    bool judge(const QByteArray &body, OUTPUT_PARAM &out) { return isNewSuccess(body, out); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzQtApplication();
    FuzzInput input(data, size);
    const uint8_t choice = input.byte();
    const std::string body = input.rest();
    if (choice % 4 == 0) { // a share notice pushed over MQTT
        (void)CCloudFileHandle::parseShareNotice(QByteArray(body.data(), int(body.size())));
        return 0;
    }
    OUTPUT_PARAM out;
    Judge judge;
    if (!judge.judge(QByteArray(body.data(), int(body.size())), out))
        return 0;
    const QVariantList rows = CCloudFileHandle::flattenList(out.jsonObject.value(QLatin1String("data")).toObject());
    CCloudFileModel model;
    model.setFiles(rows);
    const QList<int> roles = model.roleNames().keys();
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int role : roles)
            (void)model.data(model.index(row), role);
        (void)model.childrenOf(model.fileAt(row).fileId());
    }
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzWarmUp(argc, argv, { std::string(1, '\0') + R"({"data":{"id":"X1","shareId":1}})",
        std::string(1, '\1') + R"({"code":200,"data":{"fileFolder":[{"folderId":"10","fileInfoList":[{"fileId":"1","fileName":"a.pdf","totalSize":5,"updateTime":"2026-01-02 08:00:00"}]}],"shareList":[{"shareId":9,"shareType":"2"}]}})" });
    return 0;
}
