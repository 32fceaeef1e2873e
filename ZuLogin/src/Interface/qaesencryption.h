#pragma once

// AES (FIPS-197) encryption of byte arrays in ECB, CBC, CFB (full-block feedback) or OFB mode, with
// zero, PKCS#7 or ISO/IEC 7816-4 padding. Encryption only. Not thread-safe per object: the state of one
// encryption lives in the object.

#include <QByteArray>
#include <QObject>

#include <array>

class QAESEncryption : public QObject
{
public:
    // Fixed to int: callers pass plain numbers, and an unknown one must stay a value the checks below
    // can see (a plain enum's range ends at its largest enumerator's bits).
    enum KeyLength : int { Bits128 = 0, Bits192 = 1, Bits256 = 2 };
    enum CipherMode : int { Ecb = 0, Cbc = 1, Cfb = 2, Ofb = 3 };
    enum PaddingMode : int { ZeroPadding = 0, Pkcs7Padding = 1, IsoPadding = 2 };

    // An unknown level counts as Bits128, an unknown padding as ZeroPadding.
    QAESEncryption(KeyLength level, CipherMode mode, PaddingMode padding = ZeroPadding);
    ~QAESEncryption() override;

    // The cipher bytes of the padded plain text. Empty when key is not exactly the level's length (16, 24
    // or 32 bytes), when a chaining mode gets an iv that is not 16 bytes, or for an unknown mode.
    QByteArray encrypt(const QByteArray &plain, const QByteArray &key, const QByteArray &iv = QByteArray());

    static QByteArray pad(const QByteArray &plain, PaddingMode padding);

private:
    using Block = std::array<quint8, 16>;

    QByteArray expandKey(const QByteArray &key) const;
    Block cipherBlock(const Block &in, const QByteArray &roundKeys);
    void addRoundKey(int round, const QByteArray &roundKeys);
    void subBytes();
    void shiftRows();
    void mixColumns();

    static constexpr int kBlockLen = 16;
    static constexpr int kBlockWords = 4;
    int m_keyWords = 4;
    int m_keyLen = 16;
    int m_rounds = 10;
    CipherMode m_mode;
    PaddingMode m_padding;
    Block m_state {};
};
