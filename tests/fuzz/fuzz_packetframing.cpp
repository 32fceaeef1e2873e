// The packet framing of the stream transports over arbitrary chunking: the input is cut into chunks of
// sizes it chooses itself, each appended to one receive buffer that is then cut into packets. Every
// delivered packet must be a whole packet of the stream, in order, and nothing may be read past the bytes.
#include "proto/netpkg.h"

#include "fuzzinput.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t chunkCount = uint8_t(input.byte() % 16 + 1);
    uint16_t chunkSizes[16];
    for (uint8_t i = 0; i < chunkCount; ++i)
        chunkSizes[i] = uint16_t(input.u16() % 512 + 1);
    const std::string stream = input.rest();
    auto buf = std::make_shared<CZDataBuf>(64);
    size_t fed = 0;
    size_t delivered = 0;
    for (uint8_t i = 0; fed < stream.size(); i = uint8_t((i + 1) % chunkCount)) {
        const size_t n = std::min<size_t>(chunkSizes[i], stream.size() - fed);
        buf->Append(stream.data() + fed, uint32_t(n));
        fed += n;
        const int result = CNetPkg::Instance()->CutPkgs(buf, [&](CNetPkgIdx &, const std::shared_ptr<CZDataBuf> &pkg) {
            uint32_t pkgLen = 0;
            std::memcpy(&pkgLen, pkg->pData, 4);
            if (pkg->nLen != pkgLen || pkgLen < CNetPkg::kHeadLen || delivered + pkgLen > fed
                || std::memcmp(pkg->pData, stream.data() + delivered, pkgLen) != 0)
                std::abort(); // a packet that is not the next whole packet of the stream
            delivered += pkgLen;
        });
        if (result < 0)
            return 0; // the stream cannot be framed: the transport resets the connection
        if (delivered + buf->nLen != fed)
            std::abort(); // bytes lost or invented
    }
    return 0;
}
