// The cloud transfers' record files (unfinished downloads and uploads, the history), as read back at the
// next start: whatever a file holds (a torn write, another program's file, a hostile one), reading it
// may fail but never crash, read out of bounds or allocate what its sizes claim. The first byte picks the
// record kind; a record that reads is written and read again and must come back the same.
#include "cfiletransfercache.h"

#include "fuzzinput.h"
#include "fuzzqtapp.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

template<typename Record>
void readBack(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        abort();
    file.close();
    Record record;
    CFileTransferCache reader;
    if (!reader.open(path, QIODevice::ReadOnly) || !reader.read(record))
        return;
    reader.close();
    const QByteArray again = CFileTransferCache::encode(record);
    Record second;
    CFileTransferCache writer;
    if (!writer.open(path, QIODevice::WriteOnly) || !writer.write(record))
        abort();
    writer.close();
    CFileTransferCache rereader;
    if (!rereader.open(path, QIODevice::ReadOnly) || !rereader.read(second)
        || CFileTransferCache::encode(second) != again)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzQtApplication();
    static QTemporaryDir folder; // on the machine's temporary folder, removed at exit
    FuzzInput input(data, size);
    const uint8_t choice = input.byte();
    const std::string rest = input.rest();
    const QByteArray bytes(rest.data(), int(rest.size()));
    const QString path = folder.filePath(QStringLiteral("record.dat"));
    switch (choice % 3) {
    case 0:
        readBack<Download_Info>(path, bytes);
        break;
    case 1:
        readBack<History_info>(path, bytes);
        break;
    default:
        readBack<UPLOAD_INFO>(path, bytes);
        break;
    }
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzWarmUp(argc, argv, { std::string(3, '\0') });
    return 0;
}
