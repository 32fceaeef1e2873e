/*
 * Checks that CSigPkg turns message objects into packets and packets back into objects without
 * losing, adding or altering anything. The usual path takes an object from filled, builds it into
 * a packet with buildPacket or Build, takes the body out with bodyOf, decodes it and compares the
 * two objects through dump. A build also writes to the CNetPkgIdx it is given, so many tests read
 * sequence, time, command or flag back from it afterwards. Success is 0 and refusal is -1, and the
 * refusal tests also check that the caller's output was left as it was. Tests that cover the whole
 * schema run a generic lambda through forEachMessage, once per message type.
 */
#include "sigfill.h"
#include "sigmessages.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace sigfill;

namespace {

// Copies nLen bytes, not nCap, so spare capacity can't enter a comparison. A null buffer and one
// without data both give an empty array.
QByteArray bytes(const SigBuf &buf)
{
    return buf && buf->pData ? QByteArray(reinterpret_cast<const char *>(buf->pData), int(buf->nLen)) : QByteArray();
}

// Empty input still gives a non-null buffer, which lets decodeFailures tell an empty body from no
// body at all.
SigBuf bufferOf(const QByteArray &data)
{
    auto buf = std::make_shared<CZDataBuf>(0);
    buf->Append(data.constData(), uint32_t(data.size()));
    return buf;
}

// Goes through protobuf's own serialiser instead of Build, so decoding can be tested with values
// and fields that our encoder would not write.
template<class Pb>
SigBuf serialized(const Pb &pb)
{
    return bufferOf(QByteArray::fromStdString(pb.SerializeAsString()));
}

// Field 99 with varint 1 goes out as the bytes 98 06 01. Protobuf keeps unknown fields and
// serialises them again, so one left behind in a reused message would show up in later bytes.
void addUnknownField(google::protobuf::Message &pb) { pb.GetReflection()->MutableUnknownFields(&pb)->AddVarint(99, 1); }

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here. A slot ending in _data supplies the rows for the slot of the same name without that
// ending.
class tst_SigPkg : public QObject
{
    Q_OBJECT
private slots:
    void roundTripEveryMessage();
    void crossCheckWithPython();
    void bodyBytesAreProtobufs_data();
    void bodyBytesAreProtobufs();
    void decodeFailures_data();
    void decodeFailures();
    void unknownFieldIgnored();
    void rawContentKeptWhole();
    void emptyObjectIsHeaderOnly();
    void extensionBlock();
    void nullMessageRefused();
    void listSkipsEmptyRecords();
    void requestFlag_data();
    void requestFlag();
    void timeStampRenewal();
    void versionFieldsAreSixteenBits();
    void decodeIntoExistingObject();
    void stampOverloads();
    void sizeLimit();
    void invalidTextEncodesButDoesNotDecode();
    void nothingCarriesOverBetweenPackets();
};

void tst_SigPkg::roundTripEveryMessage()
{
    int count = 0;
    // The tag only carries the type. A QCOMPARE or QVERIFY that fails in here returns from the
    // lambda, not from the test, so the remaining messages are still tried.
    forEachMessage([&](auto *tag) {
        using Obj = std::remove_pointer_t<decltype(tag)>;
        const std::string name = schemaName<Obj>();
        const auto sent = filled<Obj>();
        CNetPkgIdx idx;
        idx.ConnId = 0x1122334455667788ull;
        SigBuf pkg;
        QVERIFY2(buildPacket(idx, sent, pkg) == 0, name.c_str());
        // The packet must be allocated to its exact size, so a size calculated too large fails
        // here even if the bytes are right.
        QCOMPARE(pkg->nLen, pkg->nCap);
        std::vector<SigBuf> cut;
        // The cutter gets its own copy of the bytes, so what is decoded below comes from the
        // stream and not from the buffer that was built.
        auto stream = bufferOf(bytes(pkg));
        QCOMPARE(CNetPkg::Instance()->CutPkgs(stream, [&](CNetPkgIdx &, const SigBuf &p) { cut.push_back(p); }), 0);
        QCOMPARE(cut.size(), size_t(1));
        CNetPkgIdx got;
        std::shared_ptr<Obj> received;
        // This call also fills got from the packet's header, which the comparisons below rely on.
        QVERIFY2(CSigPkg::Instance()->Decode(bodyOf(cut[0], &got), received) == 0, name.c_str());
        QCOMPARE(dump(*received), dump(*sent));
        QCOMPARE(got.Cmd, uint16_t(SigTraits<Obj>::kCmd));
        QCOMPARE(got.Seq, idx.Seq);
        QCOMPARE(got.ConnId, idx.ConnId);
        QCOMPARE(got.TimeStamp, idx.TimeStamp);
        ++count;
    });
    // The count goes up only at the end of the lambda, so a message that fails early is missing
    // from it as well. Adding a message to the list means changing 53 here and in the text
    // expected by crossCheckWithPython.
    QCOMPARE(count, 53);
}

// Works in both directions through one temporary directory: C++ writes a .bin body per message,
// the script checks them, and C++ then decodes the .py.bin files found there. The script must
// therefore finish before the second loop starts.
void tst_SigPkg::crossCheckWithPython()
{
    QTemporaryDir work;
    QVERIFY(work.isValid());
    forEachMessage([&](auto *tag) {
        using Obj = std::remove_pointer_t<decltype(tag)>;
        CNetPkgIdx idx;
        SigBuf pkg;
        QCOMPARE(buildPacket(idx, filled<Obj>(), pkg), 0);
        // The file is closed when the lambda returns, so its contents are flushed before Python
        // starts.
        QFile out(work.filePath(QString::fromStdString(schemaName<Obj>()) + ".bin"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes(bodyOf(pkg)));
    });
    QProcess python;
    python.start("/usr/bin/python3", { SIGCODEC_CHECK, SIGPORT_PY_DIR, work.path() });
    QVERIFY(python.waitForFinished(60000));
    const QByteArray report = python.readAllStandardOutput() + python.readAllStandardError();
    // The exit code means something only after a normal exit, so both are checked. The script's
    // output becomes the failure message.
    QVERIFY2(python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0, report.constData());
    // A script that exits with 0 after looking at too few files would otherwise pass.
    QVERIFY2(report.contains("53 messages checked"), report.constData());

    forEachMessage([&](auto *tag) {
        using Obj = std::remove_pointer_t<decltype(tag)>;
        QFile in(work.filePath(QString::fromStdString(schemaName<Obj>()) + ".py.bin"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        std::shared_ptr<Obj> decoded;
        QCOMPARE(CSigPkg::Instance()->Decode(bufferOf(in.readAll()), decoded), 0);
        // These files must hold the values of filled with argument 5, not the default ones used
        // for the .bin files, so reading back our own output can't satisfy this.
        QCOMPARE(dump(*decoded), dump(*filled<Obj>(5)));
    });
}

// Every other field left at its default (zero, empty, false), and lists with an empty and a missing
// record: the defaults the encoder must leave out.
struct Thinner
{
    // Points to a counter outside the visitor because the operators are const; the count lives
    // with the caller and carries on from field to field.
    int *at;
    // Starting from 0, fields 0, 2 and 4 are kept and fields 1, 3 and 5 are reset. Lists don't
    // call this, so they don't shift the pattern.
    bool skip() const { return (*at)++ % 2 == 1; }
    void operator()(const char *, int, SigFieldKind, std::string &v) const
    {
        if (skip())
            v.clear();
    }
    // Takes numbers and bool alike. A std::string would also match the list template below, but
    // the non-template overload above is preferred for it.
    template<class N>
    std::enable_if_t<std::is_integral_v<N>> operator()(const char *, int, SigFieldKind, N &v) const
    {
        if (skip())
            v = 0;
    }
    template<class L>
    std::enable_if_t<!std::is_integral_v<L>> operator()(const char *, int, SigFieldKind, L &list) const
    {
        using Record = typename L::value_type::element_type;
        // Both go after the records already present, so the encoder meets a missing and an empty
        // record behind filled ones.
        list.push_back(nullptr);
        list.push_back(std::make_shared<Record>());
        // One counter serves all records of this list. With an odd number of counted fields per
        // record, the next record starts on the opposite phase, so different fields are reset.
        int inner = 0;
        for (auto &record : list) {
            if (record)
                VisitFields(*record, Thinner { &inner });
        }
    }
};

void tst_SigPkg::bodyBytesAreProtobufs_data()
{
    QTest::addColumn<bool>("thin");
    QTest::newRow("every field set") << false;
    QTest::newRow("every other field at its default, empty and missing records") << true;
}

// The encoder writes the body straight from the object: byte for byte what protobuf serialises for the
// schema message that ToPb fills from the same object.
void tst_SigPkg::bodyBytesAreProtobufs()
{
    QFETCH(bool, thin);
    forEachMessage([&](auto *tag) {
        using Obj = std::remove_pointer_t<decltype(tag)>;
        const auto msg = filled<Obj>();
        if (thin) {
            int at = 0;
            VisitFields(*msg, Thinner { &at });
        }
        // The expected bytes come from the same object after thinning, so both encoders see
        // identical input.
        typename SigTraits<Obj>::Pb pb;
        ToPb(*msg, pb);
        CNetPkgIdx idx;
        SigBuf pkg;
        QCOMPARE(buildPacket(idx, msg, pkg), 0);
        const SigBuf body = bodyOf(pkg);
        const QByteArray ours = body ? bytes(body) : QByteArray();
        QVERIFY2(ours == QByteArray::fromStdString(pb.SerializeAsString()), schemaName<Obj>().c_str());
    });
}

void tst_SigPkg::decodeFailures_data()
{
    QTest::addColumn<bool>("noBody");
    QTest::addColumn<QByteArray>("body");
    signalprotocol::PBSigLoginRsp valid;
    valid.set_code(6);
    valid.set_emsg("fine");
    // The text "fine" is stored with a length of 4; without the last byte only three bytes follow
    // that length.
    const QByteArray whole = QByteArray::fromStdString(valid.SerializeAsString());
    QTest::newRow("no body") << true << QByteArray();
    QTest::newRow("empty body") << false << QByteArray();
    QTest::newRow("cut short by its last byte") << false << whole.chopped(1);
    // 0x0F is field 1 with wire type 7, and protobuf has no such wire type.
    QTest::newRow("single 0x0F byte") << false << QByteArray("\x0f", 1);
    // Well-formed as protobuf: 6 in field 1, then two bytes of text in field 2. Only the text is
    // wrong, since 0xC3 must be followed by a byte from 0x80 to 0xBF and 0x28 is not one.
    QTest::newRow("text field not UTF-8") << false << QByteArray("\x08\x06\x12\x02\xc3\x28", 6);
}

void tst_SigPkg::decodeFailures()
{
    QFETCH(bool, noBody);
    QFETCH(QByteArray, body);
    const SigBuf buf = noBody ? SigBuf() : bufferOf(body);
    std::shared_ptr<CSigLoginRsp> empty;
    QCOMPARE(CSigPkg::Instance()->Decode(buf, empty), -1);
    QVERIFY(!empty);
    // The second half starts with an object already in place. A failed decode must neither swap
    // the pointer nor write to the object, hence both the pointer and the 77 are checked.
    auto held = std::make_shared<CSigLoginRsp>();
    held->Code = 77;
    auto out = held;
    QCOMPARE(CSigPkg::Instance()->Decode(buf, out), -1);
    QCOMPARE(out, held);
    QCOMPARE(out->Code, 77u);
}

void tst_SigPkg::unknownFieldIgnored()
{
    signalprotocol::PBSigPkgVerRsp rsp;
    rsp.set_code(3);
    rsp.set_spkgver(2);
    // The tag is 99 * 8 + 0 = 792, which as a varint is 0x98 0x06 (24 + 6 * 128).
    const QByteArray extra("\x98\x06\x01", 3); // field 99, varint 1
    std::shared_ptr<CSigPkgVerRsp> out;
    QCOMPARE(CSigPkg::Instance()->Decode(bufferOf(QByteArray::fromStdString(rsp.SerializeAsString()) + extra), out), 0);
    QCOMPARE(out->Code, 3u);
    QCOMPARE(out->SPkgVer, uint16_t(2));
}

void tst_SigPkg::rawContentKeptWhole()
{
    auto msg = std::make_shared<CSigMessage>();
    // The explicit length of 10 is needed: without it the string would end at the leading zero
    // byte. Content is raw bytes, so the invalid UTF-8 that makes a text field fail must pass
    // here.
    msg->Content = std::string("\0\xff\xc3\x28 tail\0", 10);
    CNetPkgIdx idx;
    SigBuf pkg;
    QCOMPARE(buildPacket(idx, msg, pkg), 0);
    std::shared_ptr<CSigMessage> out;
    QCOMPARE(CSigPkg::Instance()->Decode(bodyOf(pkg), out), 0);
    QCOMPARE(out->Content, msg->Content);
    // The test never sets this flag, so it shows that the object's default of true travels in the
    // body.
    QVERIFY(out->BTransmit);
}

void tst_SigPkg::emptyObjectIsHeaderOnly()
{
    CNetPkgIdx idx;
    SigBuf pkg;
    QCOMPARE(CSigPkg::Instance()->Build(&idx, std::make_shared<CSigLoginRsp>(), pkg), 0);
    QCOMPARE(pkg->nLen, 32u);
    // The header opens with the total packet length in little-endian order: 0x20 is 32, the header
    // alone.
    QCOMPARE(bytes(pkg).left(4).toHex(), QByteArray("20000000"));
    std::shared_ptr<CSigLoginRsp> out;
    QCOMPARE(CSigPkg::Instance()->Decode(bodyOf(pkg), out), -1); // no body bytes: not delivered
}

// The extension sits between the 32-byte header and the body, and its length is in header bytes 30
// and 31. bodyOf has to skip it for the decode below to work.
void tst_SigPkg::extensionBlock()
{
    const auto join = filled<CSigGroupJoinReq>();
    auto ext = bufferOf(QByteArray("\x01\x00\x02\x00\x03", 5));
    CNetPkgIdx idx;
    SigBuf pkg;
    QCOMPARE(CSigPkg::Instance()->Build(&idx, join, ext, pkg), 0);
    const QByteArray got = bytes(pkg);
    QCOMPARE(got.mid(32, 5), bytes(ext));
    // Little-endian 5, the size of the extension.
    QCOMPARE(got.mid(30, 2).toHex(), QByteArray("0500"));
    QCOMPARE(uint32_t(got.size()), pkg->nCap);
    std::shared_ptr<CSigGroupJoinReq> out;
    QCOMPARE(CSigPkg::Instance()->Decode(bodyOf(pkg), out), 0);
    QCOMPARE(dump(*out), dump(*join));

    SigBuf plain;
    CNetPkgIdx idx2;
    // An extension buffer that exists but is empty counts as no extension: length 0, and a packet
    // exactly 5 bytes shorter than the one above.
    QCOMPARE(CSigPkg::Instance()->Build(&idx2, join, std::make_shared<CZDataBuf>(0), plain), 0);
    QCOMPARE(bytes(plain).mid(30, 2).toHex(), QByteArray("0000"));
    QCOMPARE(plain->nLen, pkg->nLen - 5);

    // ExtLen has 16 bits: a longer extension would hide the body, so it is refused.
    SigBuf refused;
    // 0x10000 is the first size that doesn't fit, as its low 16 bits are 0.
    QCOMPARE(CSigPkg::Instance()->Build(&idx2, join, bufferOf(QByteArray(0x10000, 'e')), refused), -1);
    QVERIFY(!refused);
}

// The refusal has to come before anything is written: the old packet, the sequence number and the
// command all stay as they were.
void tst_SigPkg::nullMessageRefused()
{
    CNetPkgIdx idx;
    idx.Seq = 0;
    auto keep = bufferOf("keep");
    SigBuf pkg = keep;
    QCOMPARE(CSigPkg::Instance()->Build(&idx, std::shared_ptr<CSigLoginReq>(), pkg), -1);
    QCOMPARE(pkg, keep);
    QCOMPARE(idx.Seq, 0u);
    QCOMPARE(idx.Cmd, uint16_t(0));
}

void tst_SigPkg::listSkipsEmptyRecords()
{
    auto rsp = std::make_shared<CSigGUserListRsp>();
    auto first = std::make_shared<CGUserInfo>(), second = std::make_shared<CGUserInfo>();
    first->UserId = "one";
    second->UserId = "two";
    // The null in the middle must vanish without ending the list, so "two" moves up to index 1.
    rsp->GUserInfo = { first, nullptr, second };
    CNetPkgIdx idx;
    SigBuf pkg;
    QCOMPARE(CSigPkg::Instance()->Build(&idx, rsp, pkg), 0);
    std::shared_ptr<CSigGUserListRsp> out;
    QCOMPARE(CSigPkg::Instance()->Decode(bodyOf(pkg), out), 0);
    QCOMPARE(out->GUserInfo.size(), size_t(2));
    QCOMPARE(out->GUserInfo[0]->UserId, std::string("one"));
    QCOMPARE(out->GUserInfo[1]->UserId, std::string("two"));

    rsp->GUserInfo.clear();
    rsp->Code = 1; // something in the body, so that it decodes
    QCOMPARE(CSigPkg::Instance()->Build(&idx, rsp, pkg), 0);
    // Decoding appends to the lists of an existing object, so the two records from before would
    // still be there without this reset.
    out.reset();
    QCOMPARE(CSigPkg::Instance()->Decode(bodyOf(pkg), out), 0);
    QVERIFY(out->GUserInfo.empty());
}

// Message names are given without their "PBSig" prefix, which requestFlag adds. Each row builds
// with flag 7 and states what must be left: 0 for the four notifications that clear it, 7
// otherwise.
void tst_SigPkg::requestFlag_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("flag");
    QTest::newRow("login notification") << "LoginNty" << 0;
    QTest::newRow("logout notification") << "LogoutNty" << 0;
    QTest::newRow("group join notification") << "GroupJoinNty" << 0;
    QTest::newRow("group leave notification") << "GroupLeaveNty" << 0;
    QTest::newRow("role notification keeps it") << "GURoleSetNty" << 7;
    QTest::newRow("request keeps it") << "LoginReq" << 7;
    QTest::newRow("response keeps it") << "LoginRsp" << 7;
    QTest::newRow("message keeps it") << "Message" << 7;
}

void tst_SigPkg::requestFlag()
{
    QFETCH(QString, message);
    QFETCH(int, flag);
    bool seen = false;
    forEachMessage([&](auto *tag) {
        using Obj = std::remove_pointer_t<decltype(tag)>;
        if (QString::fromStdString(schemaName<Obj>()) != "PBSig" + message)
            return;
        // Without this, a row whose name matches no message would pass without testing anything.
        seen = true;
        CNetPkgIdx idx;
        idx.ReqFlag = 7;
        SigBuf pkg;
        QCOMPARE(buildPacket(idx, filled<Obj>(), pkg), 0);
        QCOMPARE(int(idx.ReqFlag), flag);
        // The flag is checked twice, in the caller's index above and here in header bytes 14 and
        // 15, low byte first.
        QCOMPARE(int(uint8_t(pkg->pData[14]) | uint8_t(pkg->pData[15]) << 8), flag);
    });
    QVERIFY(seen);
}

void tst_SigPkg::timeStampRenewal()
{
    CNetPkgIdx idx;
    SigBuf pkg;
    QCOMPARE(buildPacket(idx, filled<CSigLoginReq>(), pkg), 0);
    const uint32_t seq = idx.Seq;
    // A time of 1 can't be mistaken for the current one, so it shows clearly whether a build
    // replaced it.
    idx.TimeStamp = 1;
    QCOMPARE(buildPacket(idx, filled<CSigLoginReq>(), pkg), 0);
    QCOMPARE(idx.Seq, seq);
    QCOMPARE(idx.TimeStamp, 1u); // kept: a resend carries its first time

    // Two lambdas have two different types, so both are wrapped in the same std::function type to
    // fit in one list. These two messages take a new time on every build but keep the sequence
    // number.
    for (auto renewed :
        { std::function<int(CNetPkgIdx &)>([&](CNetPkgIdx &i) { return buildPacket(i, filled<CSigMessage>(), pkg); }),
            std::function<int(CNetPkgIdx &)>(
                [&](CNetPkgIdx &i) { return buildPacket(i, filled<CSigMessageAck>(), pkg); }) }) {
        CNetPkgIdx again;
        again.TimeStamp = 1;
        again.Seq = 99;
        QCOMPARE(renewed(again), 0);
        QVERIFY(again.TimeStamp > 1);
        QCOMPARE(again.Seq, 99u);
    }
}

// The schema field is wider than the object's 16 bits. The largest value, 65535, must go out
// whole, while larger values coming in keep just their low 16 bits.
void tst_SigPkg::versionFieldsAreSixteenBits()
{
    auto req = std::make_shared<CSigPkgVerReq>();
    req->CPkgVer = 65535;
    CNetPkgIdx idx;
    SigBuf pkg;
    QCOMPARE(CSigPkg::Instance()->Build(&idx, req, pkg), 0);
    signalprotocol::PBSigPkgVerReq wire;
    QVERIFY(wire.ParseFromArray(bodyOf(pkg)->pData, int(bodyOf(pkg)->nLen)));
    QCOMPARE(wire.cpkgver(), 65535u);

    signalprotocol::PBSigPkgVerRsp rsp;
    // 0x10001 loses its upper half and leaves 1; likewise 0x12345 below leaves 0x2345.
    rsp.set_spkgver(0x10001);
    std::shared_ptr<CSigPkgVerRsp> out;
    QCOMPARE(CSigPkg::Instance()->Decode(serialized(rsp), out), 0);
    QCOMPARE(out->SPkgVer, uint16_t(1));
    wire.set_cpkgver(0x12345);
    std::shared_ptr<CSigPkgVerReq> outReq;
    QCOMPARE(CSigPkg::Instance()->Decode(serialized(wire), outReq), 0);
    QCOMPARE(outReq->CPkgVer, uint16_t(0x2345));
}

// Reusing an object is not the same as starting afresh: plain fields are overwritten even when
// absent from the wire, but lists grow.
void tst_SigPkg::decodeIntoExistingObject()
{
    auto out = filled<CSigMsgObtainRsp>();
    signalprotocol::PBSigMsgObtainRsp wire;
    wire.set_code(4);
    wire.add_msginfo()->set_msgid("appended");
    QCOMPARE(CSigPkg::Instance()->Decode(serialized(wire), out), 0);
    QCOMPARE(out->Code, 4u);
    QVERIFY(out->EMsg.empty()); // absent on the wire: overwritten with the default
    QCOMPARE(out->PerCount, 0u);
    QVERIFY(!out->BOrderASC);
    QCOMPARE(out->MsgInfo.size(), size_t(4)); // records are appended after the three it held
    QCOMPARE(out->MsgInfo.back()->MsgId, std::string("appended"));
}

// The last argument of Decode chooses the time: false keeps the sender's value, true puts the
// local time of decoding in its place.
void tst_SigPkg::stampOverloads()
{
    signalprotocol::PBSigLoginReq login;
    login.set_timelogin(5);
    std::shared_ptr<CSigLoginReq> kept, stamped;
    QCOMPARE(CSigPkg::Instance()->Decode(serialized(login), kept, false), 0);
    QCOMPARE(kept->TimeLogin, 5u);
    // Taken once and used as the lower bound for all three stamped messages. The small values on
    // the wire, 5 to 7, lie far below it.
    const uint64_t before = NowMs();
    QCOMPARE(CSigPkg::Instance()->Decode(serialized(login), stamped, true), 0);
    QVERIFY(stamped->TimeLogin >= before && stamped->TimeLogin <= NowMs());

    signalprotocol::PBSigMessage message;
    message.set_timecreate(6);
    std::shared_ptr<CSigMessage> asSent, now;
    QCOMPARE(CSigPkg::Instance()->Decode(serialized(message), asSent, false), 0);
    QCOMPARE(asSent->TimeCreate, 6u);
    QCOMPARE(CSigPkg::Instance()->Decode(serialized(message), now, true), 0);
    QVERIFY(now->TimeCreate >= before);

    signalprotocol::PBSigMsgDeleteReq del;
    del.set_timedelete(7);
    std::shared_ptr<CSigMsgDeleteReq> deleted;
    QCOMPARE(CSigPkg::Instance()->Decode(serialized(del), deleted, true), 0);
    QVERIFY(deleted->TimeDelete >= before);
}

void tst_SigPkg::sizeLimit()
{
    auto msg = std::make_shared<CSigMessage>();
    // The 64 bytes left free must hold the 32-byte header, the tag and length of the content and
    // the other fields written.
    msg->Content.assign(0xA00000 - 64, 'c');
    CNetPkgIdx idx;
    SigBuf pkg;
    QCOMPARE(buildPacket(idx, msg, pkg), 0);
    // Adds exactly the bytes still missing up to 0xA00000. Lengths from 2097152 to 268435455 take
    // four varint bytes, so the overhead stays the same and the packet lands right on the limit,
    // which is still allowed.
    msg->Content.append(0xA00000 - pkg->nLen, 'c'); // varint length keeps its width here
    QCOMPARE(buildPacket(idx, msg, pkg), 0);
    QCOMPARE(pkg->nLen, 0xA00000u);
    msg->Content.push_back('c');
    // Shares the buffer rather than copying it, so the last comparison shows that the refused
    // build did not replace pkg.
    const SigBuf before = pkg;
    QCOMPARE(buildPacket(idx, msg, pkg), -1);
    QCOMPARE(pkg, before);
}

void tst_SigPkg::invalidTextEncodesButDoesNotDecode()
{
    auto msg = std::make_shared<CSigMessage>();
    msg->SenderName = "\xc3\x28";
    CNetPkgIdx idx;
    SigBuf pkg;
    QCOMPARE(buildPacket(idx, msg, pkg), 0); // written byte for byte; the runtime only logs it
    QVERIFY(bytes(pkg).contains("\xc3\x28"));
    std::shared_ptr<CSigMessage> out;
    QCOMPARE(CSigPkg::Instance()->Decode(bodyOf(pkg), out), -1);
}

// Each thread reuses its schema messages; whatever one packet left in them (list elements, unknown
// fields, texts of a parse that failed halfway, a large body) must not reach the next packet.
void tst_SigPkg::nothingCarriesOverBetweenPackets()
{
    signalprotocol::PBSigGUserListRsp list;
    list.set_code(2);
    for (const char *id : { "a", "b", "c" }) {
        auto *user = list.add_guserinfo();
        user->set_userid(id);
        addUnknownField(*user);
    }
    addUnknownField(list);
    std::shared_ptr<CSigGUserListRsp> first, failed;
    QCOMPARE(CSigPkg::Instance()->Decode(serialized(list), first), 0);
    QCOMPARE(first->GUserInfo.size(), size_t(3));
    // Unknown fields are written last, so the cut removes the value of the list's field 99. The
    // parse fails only after the code and all three users have been read, leaving as much as
    // possible behind.
    const QByteArray whole = QByteArray::fromStdString(list.SerializeAsString());
    QCOMPARE(CSigPkg::Instance()->Decode(bufferOf(whole.chopped(1)), failed), -1);

    auto rsp = std::make_shared<CSigGUserListRsp>();
    rsp->GroupId = "g";
    rsp->GUserInfo.push_back(std::make_shared<CGUserInfo>());
    rsp->GUserInfo.back()->UserId = "z";
    CNetPkgIdx idx;
    SigBuf pkg;
    QCOMPARE(CSigPkg::Instance()->Build(&idx, rsp, pkg), 0);
    signalprotocol::PBSigGUserListRsp expected;
    expected.set_groupid("g");
    expected.add_guserinfo()->set_userid("z");
    // Compared with a message that was never used before: a leftover code, user or field 99 would
    // change the bytes.
    QCOMPARE(bytes(bodyOf(pkg)), QByteArray::fromStdString(expected.SerializeAsString()));
    std::shared_ptr<CSigGUserListRsp> second;
    QCOMPARE(CSigPkg::Instance()->Decode(bodyOf(pkg), second), 0);
    QCOMPARE(second->GUserInfo.size(), size_t(1));
    // The 2 from the first list must not appear here.
    QCOMPARE(second->Code, 0u);

    // A parse that stops at a text that is not UTF-8 keeps the texts before it; a large message is
    // dropped rather than cleared. Neither shows in the next message built.
    auto small = std::make_shared<CSigMessage>();
    small->MsgId = "m";
    signalprotocol::PBSigMessage sent;
    sent.set_msgid("m");
    // A new CSigMessage has this flag set, so the expected body needs it too.
    sent.set_btransmit(true);
    const QByteArray smallBody = QByteArray::fromStdString(sent.SerializeAsString());
    signalprotocol::PBSigMessage bad;
    bad.set_appid("left over");
    bad.set_sendername("\xc3\x28");
    std::shared_ptr<CSigMessage> none;
    QCOMPARE(CSigPkg::Instance()->Decode(serialized(bad), none), -1);
    QCOMPARE(buildPacket(idx, small, pkg), 0);
    QCOMPARE(bytes(bodyOf(pkg)), smallBody);
    auto big = std::make_shared<CSigMessage>();
    big->Content.assign(100 * 1024, 'c');
    big->SenderName = "big";
    QCOMPARE(buildPacket(idx, big, pkg), 0);
    // The same small message again, now after one with 100 KiB of content and a sender name that
    // it must not inherit.
    QCOMPARE(buildPacket(idx, small, pkg), 0);
    QCOMPARE(bytes(bodyOf(pkg)), smallBody);
}

// Supplies a main with a QCoreApplication and no GUI, so the tests run without a display.
QTEST_GUILESS_MAIN(tst_SigPkg)
#include "tst_sigpkg.moc"
