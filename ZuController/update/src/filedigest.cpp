#include "filedigest.h"

#include <QCryptographicHash>
#include <QFile>

namespace zu {

FileDigest md5OfFile(const QString &path, qint64 blockSize, const std::function<void(qint64, qint64)> &progress)
{
    FileDigest digest;
    QFile file(path);
    // Unbuffered: the blocks go straight from the kernel into ours, not through a second copy.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return digest;
    digest.opened = true;
    QCryptographicHash hash(QCryptographicHash::Md5);
    const qint64 total = file.size();
    qint64 hashed = 0;
    QByteArray block;
    while (hashed < total) {
        block.resize(int(qMin(blockSize, total - hashed)));
        const qint64 read = file.read(block.data(), block.size());
        if (read <= 0)
            break; // shrank or failed: looping on would never end
        hash.addData(block.constData(), int(read));
        hashed += read;
        if (progress)
            progress(hashed, total);
    }
    file.close();
    digest.complete = hashed == total;
    digest.hex = hash.result().toHex();
    return digest;
}

} // namespace zu
