#pragma once
// The one encoder and the one decoder behind every overload of CSigPkg; included by the two
// codec sources only (the client's directions and the gateway's).
#include "base/ztime.h"
#include "proto/sigpkg.h"
#include "sigfields_gen.h"

template<class Obj>
struct SigTraits;
#define SIGPKG_TRAITS(Name, Cmd)                                                                                       \
    template<>                                                                                                         \
    struct SigTraits<CSig##Name>                                                                                       \
    {                                                                                                                  \
        using Pb = signalprotocol::PBSig##Name;                                                                        \
        static constexpr ECmdType kCmd = ECmdType::Cmd;                                                                \
    };
SIGPKG_REQUESTS(SIGPKG_TRAITS)
SIGPKG_ANSWERS(SIGPKG_TRAITS)
SIGPKG_TRAITS(Message, Message)
#undef SIGPKG_TRAITS

// Notifications of presence changes always go out with ReqFlag 0.
constexpr bool sigClearsReqFlag(ECmdType cmd)
{
    return cmd == ECmdType::Login_Nty || cmd == ECmdType::Logout_Nty || cmd == ECmdType::GroupJoin_Nty
        || cmd == ECmdType::GroupLeave_Nty;
}

// Room messages and their acknowledgments carry the time of each encoding.
constexpr bool sigRenewsTime(ECmdType cmd) { return cmd == ECmdType::Message || cmd == ECmdType::Message_Ack; }

// The schema message of one type for the calling thread, reused by the decoder from packet to
// packet: cleared strings and list elements keep their storage, which spares an allocation per field
// and per list element. ParseFromArray clears it first (list elements and unknown fields included),
// so no packet sees another's content. After a body above kKeepBytes it is replaced by a fresh one,
// so a thread keeps no large buffers.
template<class Pb>
class SigScratchPb
{
public:
    static constexpr size_t kKeepBytes = 64 * 1024;
    explicit SigScratchPb(size_t bodyBytes = 0)
        : m_pb(threadPb())
        , m_bodyBytes(bodyBytes)
    {
    }
    ~SigScratchPb()
    {
        if (m_bodyBytes > kKeepBytes)
            m_pb = Pb();
    }
    SigScratchPb(const SigScratchPb &) = delete;
    SigScratchPb &operator=(const SigScratchPb &) = delete;
    Pb &operator*() { return m_pb; }
    Pb *operator->() { return &m_pb; }
    void setBodyBytes(size_t bodyBytes) { m_bodyBytes = bodyBytes; }

private:
    static Pb &threadPb()
    {
        static thread_local Pb pb;
        return pb;
    }
    Pb &m_pb;
    size_t m_bodyBytes;
};

template<class Obj>
int CSigPkg::BuildAny(CNetPkgIdx *idx, const std::shared_ptr<Obj> &msg, const SigBuf *ext, SigBuf &pkg)
{
    constexpr ECmdType cmd = SigTraits<Obj>::kCmd;
    const uint32_t extLen = ext && *ext ? (*ext)->nLen : 0;
    if (!idx || !msg || extLen > 0xFFFF)
        return -1;
    // Straight from the object into the packet: no schema message in between (the bytes are those
    // protobuf writes for ToPb's message; tst_sigpkg holds the two against each other).
    const size_t bodyBytes = SigWireSize(*msg);
    FillIdx(*idx, uint16_t(cmd), sigClearsReqFlag(cmd) ? 0 : idx->ReqFlag, sigRenewsTime(cmd));
    if (bodyBytes > kMaxPkgLen)
        return -1; // before the cast below could wrap
    const auto bodyLen = uint32_t(bodyBytes);
    uint8_t head[kHeadLen];
    if (BuildHead(head, *idx, bodyLen, uint16_t(extLen)) < 0)
        return -1;
    pkg = std::make_shared<CZDataBuf>(kHeadLen + extLen + bodyLen);
    pkg->Append(head, kHeadLen);
    if (extLen > 0)
        pkg->Append((*ext)->pData, extLen);
    CZDataBuf view(0); // the free tail, exactly bodyLen bytes: the body is written in place
    pkg->Tail(&view);
    SigWireWrite(*msg, view.pData);
    view.nLen = view.nCap;
    pkg->AddLen(&view);
    return 0;
}

template<class Obj>
int CSigPkg::DecodeAny(const SigBuf &body, std::shared_ptr<Obj> &out)
{
    // An empty body would parse as all defaults; it is refused, so such a message never arrives.
    if (!body || !body->pData || body->nLen == 0)
        return -1;
    SigScratchPb<typename SigTraits<Obj>::Pb> pb(body->nLen); // cleared by the parse
    if (!pb->ParseFromArray(body->pData, int(body->nLen)))
        return -1;
    if (!out)
        out = std::make_shared<Obj>();
    FromPb(*pb, *out);
    return 0;
}

template<class Obj>
int CSigPkg::DecodeStamped(const SigBuf &body, std::shared_ptr<Obj> &out, bool stamp, uint64_t Obj::*field)
{
    const int result = DecodeAny(body, out);
    if (result == 0 && stamp)
        (*out).*field = NowMs();
    return result;
}

// The definitions of the overloads, one line per message type in the two codec sources.
#define SIGPKG_DEFINE_BUILD(Name, ...)                                                                                 \
    int CSigPkg::Build(CNetPkgIdx *idx, const std::shared_ptr<CSig##Name> &msg, SigBuf &pkg)                           \
    {                                                                                                                  \
        return BuildAny(idx, msg, nullptr, pkg);                                                                       \
    }
#define SIGPKG_DEFINE_BUILD_EXT(Name)                                                                                  \
    int CSigPkg::Build(CNetPkgIdx *idx, const std::shared_ptr<CSig##Name> &msg, const SigBuf &ext, SigBuf &pkg)        \
    {                                                                                                                  \
        return BuildAny(idx, msg, &ext, pkg);                                                                          \
    }
#define SIGPKG_DEFINE_DECODE(Name, ...)                                                                                \
    int CSigPkg::Decode(const SigBuf &body, std::shared_ptr<CSig##Name> &out) { return DecodeAny(body, out); }
#define SIGPKG_DEFINE_STAMP(Name, Field)                                                                               \
    int CSigPkg::Decode(const SigBuf &body, std::shared_ptr<CSig##Name> &out, bool stamp)                              \
    {                                                                                                                  \
        return DecodeStamped(body, out, stamp, &CSig##Name::Field);                                                    \
    }
