// The codec's 53 decoders: the first byte picks one, the rest is the body it decodes (a view into the
// input, as a received packet's body is a view into the receive buffer).
#include "proto/sigpkg.h"

#include "fuzzinput.h"

namespace {

template<class Obj>
void decode(const SigBuf &body)
{
    auto out = std::make_shared<Obj>();
    CSigPkg::Instance()->Decode(body, out);
}

using Decoder = void (*)(const SigBuf &);

#define FUZZ_DECODER(Name, ...) &decode<CSig##Name>,
const Decoder kDecoders[] = { SIGPKG_REQUESTS(FUZZ_DECODER) SIGPKG_ANSWERS(FUZZ_DECODER) & decode<CSigMessage> };
#undef FUZZ_DECODER
static_assert(sizeof kDecoders / sizeof kDecoders[0] == 53, "one entry per decoder");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const Decoder decoder = kDecoders[input.byte() % 53];
    const std::string bytes = input.rest();
    auto owner = std::make_shared<CZDataBuf>(0);
    owner->Append(bytes.data(), uint32_t(bytes.size()));
    auto body = std::make_shared<CZDataBuf>(0);
    body->Ref(owner, 0, owner->nLen);
    decoder(body);
    return 0;
}
