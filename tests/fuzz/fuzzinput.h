#pragma once
// Reads a fuzzer's input as a stream of small choices followed by raw bytes. Builds with GCC too, so the
// regression runner compiles the same entry points without clang's FuzzedDataProvider.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool empty() const { return m_at >= m_size; }
    size_t remaining() const { return m_size - m_at; }
    uint8_t byte() { return empty() ? 0 : m_data[m_at++]; }
    // Little-endian; each byte read in its own statement, so every compiler reads them in the same order.
    uint16_t u16()
    {
        const uint16_t low = byte();
        return uint16_t(low | byte() << 8);
    }
    uint32_t u32()
    {
        const uint32_t low = u16();
        return low | uint32_t(u16()) << 16;
    }
    // Up to maxBytes of the input as they stand.
    std::string bytes(size_t maxBytes)
    {
        const size_t n = std::min(maxBytes, remaining());
        std::string out(reinterpret_cast<const char *>(m_data + m_at), n);
        m_at += n;
        return out;
    }
    std::string rest() { return bytes(remaining()); }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};
