#pragma once
// Shared pieces of the transfer tests: private XDG folders, the cloud API stand-in's file pattern,
// and a golden builder that writes record bytes by the record rules, without QDataStream.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>

namespace cloudtest {

// The bytes the stand-in serves for a file seeded with contentSeed: SHA-256 of "seed:i" joined,
// cut to 1048573 bytes, repeated (tests/peers/cloudapi/cloudapi.py, pattern_block).
inline QByteArray patternBytes(int seed, qint64 size)
{
    constexpr int kPeriod = 1048573;
    QByteArray block;
    block.reserve(kPeriod + 32);
    for (int i = 0; block.size() < kPeriod; ++i)
        block += QCryptographicHash::hash(QByteArray::number(seed) + ':' + QByteArray::number(i),
                                          QCryptographicHash::Sha256);
    block.truncate(kPeriod);
    QByteArray out;
    out.reserve(int(size));
    while (out.size() < size)
        out += block.left(int(qMin<qint64>(kPeriod, size - out.size())));
    return out;
}

inline QString md5Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Record bytes written field by field from the rules: texts as u32 byte count + UTF-16BE (null:
// 0xFFFFFFFF), integers big-endian.
class Golden
{
public:
    Golden &text(const QString &value)
    {
        if (value.isNull())
            return u32(0xFFFFFFFFu);
        u32(quint32(value.size() * 2));
        for (QChar c : value) {
            m_bytes.append(char(c.unicode() >> 8));
            m_bytes.append(char(c.unicode() & 0xff));
        }
        return *this;
    }
    Golden &i32(qint32 value) { return u32(quint32(value)); }
    Golden &i64(qint64 value)
    {
        u32(quint32(quint64(value) >> 32));
        return u32(quint32(quint64(value) & 0xffffffffu));
    }
    QByteArray bytes() const { return m_bytes; }

private:
    Golden &u32(quint32 value)
    {
        char raw[4];
        qToBigEndian(value, raw);
        m_bytes.append(raw, 4);
        return *this;
    }
    QByteArray m_bytes;
};

// Runs tests/ZuCloudBase/recordread.py (struct only) on a record file; empty when it refused it.
inline QByteArray pythonRead(const QString &script, const QString &kind, const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), { script, kind, path });
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return QByteArray();
    return python.readAllStandardOutput();
}

// Points the cloud folders (AppLocalDataLocation) at a private temporary folder.
inline void usePrivateXdg(const QTemporaryDir &dir)
{
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (dir.path() + QStringLiteral("/cache")).toUtf8());
}

} // namespace cloudtest
