/*
 * Turns a byte array into AES cipher bytes. encrypt checks the key and the iv, expands the key
 * into m_rounds + 1 round keys, pads the text to whole 16-byte blocks and links the blocks as the
 * mode asks. Each block passes through cipherBlock, which works in place on m_state with the four
 * step methods, so two calls on one object must not overlap. The modes differ only in what they
 * feed to cipherBlock and what they XOR with its result.
 */
#include "qaesencryption.h"

#include <cstring>

namespace {

const quint8 kSbox[256] = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76, //
    0xca, 0x82, 0xc9, 0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0, //
    0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f, 0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15, //
    0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07, 0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75, //
    0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3, 0x29, 0xe3, 0x2f, 0x84, //
    0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58, 0xcf, //
    0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8, //
    0x51, 0xa3, 0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2, //
    0xcd, 0x0c, 0x13, 0xec, 0x5f, 0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73, //
    0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88, 0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb, //
    0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac, 0x62, 0x91, 0x95, 0xe4, 0x79, //
    0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a, 0xae, 0x08, //
    0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a, //
    0x70, 0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e, //
    0xe1, 0xf8, 0x98, 0x11, 0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf, //
    0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42, 0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16 };

// Indexed by i / m_keyWords, which starts at 1, so entry 0 is not read. The largest index is 10,
// reached with a 16-byte key: word 40 of 44, divided by 4.
const quint8 kRcon[11] = { 0x8d, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1b, 0x36 };

// Doubles x in the AES field: a bit shifted out at the top is folded back as 0x1b. So 0x57 gives
// 0xae, while 0x80 gives 0x1b.
quint8 xtime(quint8 x) { return static_cast<quint8>((x << 1) ^ (((x >> 7) & 1) * 0x1b)); }

// The result is as long as the shorter input; the OFB branch uses this to cut its key stream to
// the text.
QByteArray xorBytes(const QByteArray &a, const QByteArray &b)
{
    QByteArray out = a.left(qMin(a.size(), b.size()));
    for (int i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(out[i] ^ b[i]);
    return out;
}

} // namespace

QAESEncryption::QAESEncryption(KeyLength level, CipherMode mode, PaddingMode padding)
    : m_mode(mode)
    , m_padding(padding)
{
    // The three values belong together: the key length is 4 * m_keyWords bytes and the rounds are
    // m_keyWords + 6.
    switch (level) {
    case Bits192:
        m_keyWords = 6, m_keyLen = 24, m_rounds = 12;
        break;
    case Bits256:
        m_keyWords = 8, m_keyLen = 32, m_rounds = 14;
        break;
    default:
        m_keyWords = 4, m_keyLen = 16, m_rounds = 10;
        break;
    }
}

QAESEncryption::~QAESEncryption() = default;

QByteArray QAESEncryption::pad(const QByteArray &plain, PaddingMode padding)
{
    // The outer modulo turns a full block into 0: 13 bytes give 3, 16 bytes give 0 rather than 16.
    const int rest = (kBlockLen - plain.size() % kBlockLen) % kBlockLen;
    switch (padding) {
    case Pkcs7Padding: {
        // PKCS#7 adds at least one byte, so that its count can be read back: 13 bytes get three
        // 0x03, 16 bytes get sixteen 0x10.
        const int count = rest == 0 ? kBlockLen : rest;
        return plain + QByteArray(count, static_cast<char>(count));
    }
    case IsoPadding:
        return rest == 0 ? plain : plain + '\x80' + QByteArray(rest - 1, '\0');
    default:
        return plain + QByteArray(rest, '\0');
    }
}

QByteArray QAESEncryption::encrypt(const QByteArray &plain, const QByteArray &key, const QByteArray &iv)
{
    if (m_mode != Ecb && iv.size() != kBlockLen)
        return {};
    // The key schedule reads exactly m_keyLen bytes: a shorter key would be read past its end.
    if (key.size() != m_keyLen)
        return {};
    const QByteArray roundKeys = expandKey(key);
    const QByteArray text = pad(plain, m_padding);
    // Copies 16 bytes without a length check. That holds because the padded text is a multiple of
    // 16 and the iv was checked above.
    auto blockAt = [](const QByteArray &bytes, int at) {
        Block b;
        std::memcpy(b.data(), bytes.constData() + at, kBlockLen);
        return b;
    };
    auto toBytes = [](const Block &b) { return QByteArray(reinterpret_cast<const char *>(b.data()), kBlockLen); };

    QByteArray out;
    out.reserve(text.size());
    switch (m_mode) {
    case Ecb:
        for (int at = 0; at < text.size(); at += kBlockLen)
            out += toBytes(cipherBlock(blockAt(text, at), roundKeys));
        return out;
    case Cbc: {
        QByteArray chain = iv;
        for (int at = 0; at < text.size(); at += kBlockLen) {
            // Each text block is XORed with the cipher block before it, the first with the iv, so
            // the blocks must be done in order.
            chain = toBytes(cipherBlock(blockAt(xorBytes(text.mid(at, kBlockLen), chain), 0), roundKeys));
            out += chain;
        }
        return out;
    }
    case Cfb: {
        QByteArray feedback = iv;
        for (int at = 0; at < text.size(); at += kBlockLen) {
            // The cipher runs on the previous cipher block, not on the text; the text is only
            // XORed in.
            feedback = xorBytes(text.mid(at, kBlockLen), toBytes(cipherBlock(blockAt(feedback, 0), roundKeys)));
            out += feedback;
        }
        return out;
    }
    case Ofb: {
        // The key stream depends on key and iv alone: each block is the encryption of the one
        // before, starting from the iv.
        QByteArray stream = toBytes(cipherBlock(blockAt(iv, 0), roundKeys));
        while (stream.size() < text.size())
            stream += toBytes(cipherBlock(blockAt(stream, stream.size() - kBlockLen), roundKeys));
        return xorBytes(text, stream);
    }
    }
    return {};
}

QByteArray QAESEncryption::expandKey(const QByteArray &key) const
{
    // One word is 4 bytes, so a 16-byte key gives 44 words, or 176 bytes: 11 round keys of 16.
    const int words = kBlockWords * (m_rounds + 1);
    QByteArray w(words * 4, '\0');
    std::memcpy(w.data(), key.constData(), m_keyLen);
    auto at = [&w](int i) -> quint8 & { return reinterpret_cast<quint8 &>(w.data()[i]); };
    for (int i = m_keyWords; i < words; ++i) {
        quint8 t[4] = { at((i - 1) * 4), at((i - 1) * 4 + 1), at((i - 1) * 4 + 2), at((i - 1) * 4 + 3) };
        // The first word of each key-sized group is rotated by one byte, substituted and mixed
        // with a round constant; first keeps t[0], which is overwritten before t[3] needs it.
        if (i % m_keyWords == 0) {
            const quint8 first = t[0];
            t[0] = static_cast<quint8>(kSbox[t[1]] ^ kRcon[i / m_keyWords]);
            t[1] = kSbox[t[2]];
            t[2] = kSbox[t[3]];
            t[3] = kSbox[first];
        } else if (m_keyWords > 6 && i % m_keyWords == 4) {
            // Only the 32-byte key has this extra substitution, halfway through each group of 8
            // words.
            for (quint8 &b : t)
                b = kSbox[b];
        }
        for (int j = 0; j < 4; ++j)
            at(i * 4 + j) = static_cast<quint8>(at((i - m_keyWords) * 4 + j) ^ t[j]);
    }
    return w;
}

QAESEncryption::Block QAESEncryption::cipherBlock(const Block &in, const QByteArray &roundKeys)
{
    m_state = in;
    addRoundKey(0, roundKeys);
    for (int round = 1; round < m_rounds; ++round) {
        subBytes();
        shiftRows();
        mixColumns();
        addRoundKey(round, roundKeys);
    }
    // The last round leaves out mixColumns, as AES defines it, so it stands outside the loop.
    subBytes();
    shiftRows();
    addRoundKey(m_rounds, roundKeys);
    return m_state;
}

void QAESEncryption::addRoundKey(int round, const QByteArray &roundKeys)
{
    for (int i = 0; i < kBlockLen; ++i)
        m_state[i] ^= static_cast<quint8>(roundKeys[round * kBlockLen + i]);
}

void QAESEncryption::subBytes()
{
    for (quint8 &b : m_state)
        b = kSbox[b];
}

// The state is column-major: byte r of column c sits at 4 * c + r.
void QAESEncryption::shiftRows()
{
    // The copy is needed because bytes move between columns. Row r moves left by r columns: byte
    // 14 (column 3, row 2) takes old byte 6.
    const Block s = m_state;
    for (int c = 0; c < 4; ++c) {
        for (int r = 1; r < 4; ++r)
            m_state[4 * c + r] = s[4 * ((c + r) % 4) + r];
    }
}

void QAESEncryption::mixColumns()
{
    for (int c = 0; c < 4; ++c) {
        quint8 *col = &m_state[4 * c];
        // XORing with all and a doubled pair gives the 2, 3, 1, 1 column product without a general
        // multiplication. For db 13 53 45, all is de and the first byte becomes db ^ de ^ 8b = 8e.
        const quint8 all = col[0] ^ col[1] ^ col[2] ^ col[3];
        // col[0] is already changed when col[3] needs its old value.
        const quint8 first = col[0];
        col[0] ^= all ^ xtime(col[0] ^ col[1]);
        col[1] ^= all ^ xtime(col[1] ^ col[2]);
        col[2] ^= all ^ xtime(col[2] ^ col[3]);
        col[3] ^= all ^ xtime(col[3] ^ first);
    }
}
