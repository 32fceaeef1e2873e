// The board-actions format: the generated schema, and golden bytes checked three ways: against this
// runtime's encoder and decoder, against protoc --decode of the same zuboard.proto, and both ways
// against the pure-Python classes generated from it (zuboard_check.py, Debian's python3-protobuf).
#include "zuactionconverter.h"
#include "zuboard.pb.h"

#include <google/protobuf/text_format.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using google::protobuf::Message;

namespace {

// Each row feeds three checks: build gives the message to encode, hex the bytes to compare and to
// decode, text the printed form. The name is both the QTest row tag and the key under which the
// Python verdict is looked up, so it must be unique.
struct FormatRow
{
    const char *name;
    const char *type;   // message of the schema the bytes are
    // A factory, so the static table holds no live message and each call starts from a fresh one.
    // The base-class pointer lets rows of different message types share one list.
    std::function<std::unique_ptr<Message>()> build;
    // Spaces only group the bytes for the reader, since golden() strips them. An empty string
    // means a message that encodes to no bytes at all.
    const char *hex;    // golden bytes
    const char *text;   // protoc --decode's text form of them
};

// T cannot be deduced from a lambda passed as a std::function, so callers name it, as in
// make<OneAction>(...).
template<class T>
std::unique_ptr<Message> make(const std::function<void(T &)> &fill)
{
    auto message = std::make_unique<T>();
    fill(*message);
    return message;
}

// The payload that the conversion makes of an object.
std::unique_ptr<Message> converted(int type, const QJsonObject &json)
{
    // Id, texts and numbers are left null, empty or zero because only the payload is taken from
    // the result.
    std::unique_ptr<zuboard::OneAction> action
        = ZuActionConverter::toAction(QUuid(), type, json, QString(), 0, 0, 0, QString());
    // The casts give both arms the common type the conditional operator needs. Any type but Move
    // is read as Eraser, so a row for a third type needs its own arm here.
    const Message &payload = type == zuboard::OneAction::Move ? static_cast<const Message &>(action->movedata())
                                                               : static_cast<const Message &>(action->eraserdata());
    // The payload belongs to the action, which dies on return, so the caller gets a copy. New()
    // makes an empty message of the same concrete type without naming it.
    std::unique_ptr<Message> copy(payload.New());
    copy->CopyFrom(payload);
    return copy;
}

const QList<FormatRow> &formatRows()
{
    using zuboard::Actions;
    using zuboard::OneAction;
    // Built on the first call and shared afterwards: initTestCase() sends these rows to Python,
    // and goldenBytes() picks them by index, so both see the same list in the same order.
    static const QList<FormatRow> rows {
        { "empty batch", "Actions", [] { return make<Actions>([](Actions &) {}); }, "", "" },
        { "default Move action", "OneAction", [] { return make<OneAction>([](OneAction &) {}); }, "", "" },
        { "Move with an empty MoveData", "OneAction",
            [] { return make<OneAction>([](OneAction &a) { a.mutable_movedata(); }); }, "3200", "movedata {\n}\n" },
        { "time of the present is a six-byte varint", "OneAction",
            [] { return make<OneAction>([](OneAction &a) { a.set_time(1700000000000); }); }, "2080d095ffbc31",
            "time: 1700000000000\n" },
        { "NaN is written", "OneAction",
            [] {
                // proto3 leaves out a double only at its zero default, and NaN is not that. 2a 09
                // opens field 5 with nine bytes, 19 is field 3 as a fixed 64-bit value, and the
                // eight bytes after it are the NaN in little-endian order.
                return make<OneAction>(
                    [](OneAction &a) { a.mutable_pendata()->set_x(std::numeric_limits<double>::quiet_NaN()); });
            },
            "2a09190000000000 00f87f", "pendata {\n  x: nan\n}\n" },
        { "fields in number order, low oneof member between time and boardId", "OneAction",
            [] {
                // The setters run out of number order to show that the bytes follow the field
                // numbers instead. Tags from 16 up take two bytes: boardId is 19 * 8 + 2 = 154,
                // written 9a 01. The value 1080 becomes b8 08, that is 56 + 8 * 128.
                return make<OneAction>([](OneAction &a) {
                    a.set_messageid("m");
                    a.mutable_pendata()->set_mousetype(1);
                    a.set_page(2);
                    a.set_boardid("b");
                    a.set_time(1);
                    a.set_vheight(1080);
                    a.set_vwidth(1920);
                    a.set_actiontype(OneAction::Pen);
                });
            },
            "0802 10800f 18b808 2001 2a020801 9a010162 a00102 ba01016d",
            "actiontype: Pen\nvwidth: 1920\nvheight: 1080\ntime: 1\npendata {\n  mousetype: 1\n}\nboardId: \"b\"\n"
            "page: 2\nmessageid: \"m\"\n" },
        { "high oneof member between page and messageid", "OneAction",
            [] {
                // scaleviewdata is field 21, so its tag is 21 * 8 + 2 = 170, written aa 01. It
                // therefore lands after page (20) and before messageid (23), although it shares a
                // oneof with pendata (5).
                return make<OneAction>([](OneAction &a) {
                    a.set_messageid("m");
                    a.mutable_scaleviewdata()->set_width(5);
                    a.set_page(2);
                    a.set_boardid("b");
                });
            },
            "9a010162 a00102 aa01021005 ba01016d",
            "boardId: \"b\"\npage: 2\nscaleviewdata {\n  width: 5\n}\nmessageid: \"m\"\n" },
        { "a batch of two actions and its sender", "Actions",
            [] {
                // Every action is a length-prefixed field 1. The first takes 7 bytes, two for the
                // type and five for deletedata, and the second takes 6. The sender follows as
                // field 2.
                return make<Actions>([](Actions &b) {
                    OneAction *remove = b.add_data();
                    remove->set_actiontype(OneAction::Delete);
                    remove->mutable_deletedata()->set_uuid("u");
                    OneAction *clear = b.add_data();
                    clear->set_actiontype(OneAction::ClearItems);
                    clear->set_data("{}");
                    b.set_senderid("s");
                });
            },
            "0a07 0804 42030a0175 0a06 0809 62027b7d 120173",
            "data {\n  actiontype: Delete\n  deletedata {\n    uuid: \"u\"\n  }\n}\n"
            "data {\n  actiontype: ClearItems\n  data: \"{}\"\n}\nsenderId: \"s\"\n" },
        { "colume is field 6 of TableChangeData", "TableChangeData",
            [] { return make<zuboard::TableChangeData>([](zuboard::TableChangeData &t) { t.set_colume(2); }); },
            "3002", "colume: 2\n" },
        { "an action type outside the enum is carried", "OneAction",
            [] {
                // proto3 enums are open, so 99 (hex 63) survives encoding and decoding. The text
                // form prints the number because no name belongs to it.
                return make<OneAction>([](OneAction &a) { a.set_actiontype(static_cast<OneAction::ActionType>(99)); });
            },
            "0863", "actiontype: 99\n" },
        { "Move -0.0 from the conversion is not written", "MoveData",
            [] { return converted(zuboard::OneAction::Move, { { "x", -0.0 }, { "y", 4 } }); }, "110000000000001040",
            "y: 4\n" },
        { "Eraser -0.0 read by the conversion is not written", "EraserData",
            [] { return converted(zuboard::OneAction::Eraser, { { "x", -0.0 }, { "y", 1 } }); }, "190000000000 00f03f",
            "y: 1\n" },
    };
    return rows;
}

QByteArray golden(const char *hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

// A failure returns a text and not an empty array, because an empty array would match the rows
// whose golden bytes are empty.
QByteArray encode(const Message &message)
{
    std::string bytes;
    return message.SerializeToString(&bytes) ? QByteArray::fromStdString(bytes) : QByteArray("failed");
}

// Undecodable and round-trip rows, checked by protoc and Python too.
const QByteArray kInvalidUtf8 = QByteArray::fromHex("0a05 9a0102 ff41 120173");
// The action holds an empty pendata (2a 00) and then field 30 with the value 5, whose tag is 30 *
// 8 = 240, written f0 01. After the sender, the batch itself carries field 9 with "A" (4a 01 41).
// The schema declares neither 30 in the action nor 9 in the batch.
const QByteArray kUnknownFields = QByteArray::fromHex("0a07 0802 2a00 f00105 120173 4a0141");

} // namespace

// The external check runs once, in initTestCase(), for all rows together. The tests then only look
// up its verdicts, and QtTest runs none of them if that step fails.
class tst_BoardActionFormat : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void schemaDeclaresTheMessagesInOrder();
    void jsonNamesAreTheFieldNames();
    void goldenBytes_data();
    void goldenBytes();
    void negativeZeroFromTheConversionReadsBackPositive();
    void invalidUtf8FailsTheWholeDecode();
    void unknownFieldsSurviveARoundTrip();

private:
    // A name without a verdict gives an empty string, which never equals "ok", so a missing answer
    // fails the test that asks for it.
    QString verdict(const QString &name) const { return m_verdicts.value(name).toString(); }
    QTemporaryDir m_work;
    QJsonObject m_verdicts;
};

void tst_BoardActionFormat::initTestCase()
{
    QVERIFY(m_work.isValid());
    QJsonArray rows;
    for (const FormatRow &row : formatRows()) {
        // The hex goes through golden() and back, so the script gets plain digits without the
        // grouping spaces.
        rows.append(QJsonObject { { "name", row.name }, { "type", row.type }, { "text", row.text },
            { "hex", QString::fromLatin1(golden(row.hex).toHex()) } });
    }
    // This row has no text, because these bytes must be refused.
    rows.append(QJsonObject { { "name", "invalid UTF-8" }, { "type", "Actions" }, { "decodes", false },
        { "hex", QString::fromLatin1(kInvalidUtf8.toHex()) } });
    // Text format prints fields it has no name for by their number, hence "30: 5" inside the
    // action and "9" at the end of the batch.
    rows.append(QJsonObject { { "name", "unknown fields" }, { "type", "Actions" }, { "roundtrip", true },
        { "hex", QString::fromLatin1(kUnknownFields.toHex()) },
        { "text", "data {\n  actiontype: Pen\n  pendata {\n  }\n  30: 5\n}\nsenderId: \"s\"\n9: \"A\"\n" } });
    QFile out(m_work.filePath(QStringLiteral("format.json")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(rows).toJson());
    // Closing flushes the buffered JSON before another process is started to read it.
    out.close();

    QProcess python;
    // Only the work folder is passed, not the file names, so format.json and format.out.json have
    // to stay the same here and in the script.
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(ZUBOARD_CHECK_SCRIPT), QStringLiteral(ZUBOARD_PROTOC), QStringLiteral(ZUBOARD_PROTO_DIR),
            m_work.path() });
    // False if the script could not be started as well as after two minutes without an end;
    // errorString() tells which.
    QVERIFY2(python.waitForFinished(120000), qPrintable(python.errorString()));
    // The exit code means something only after a normal exit, so both are checked. What the script
    // wrote to stderr becomes the failure message.
    QVERIFY2(python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0,
        python.readAllStandardError().constData());
    QFile verdicts(m_work.filePath(QStringLiteral("format.out.json")));
    QVERIFY(verdicts.open(QIODevice::ReadOnly));
    m_verdicts = QJsonDocument::fromJson(verdicts.readAll()).object();
    // A row that the script skipped, or two rows with one name, would show up here as a smaller
    // count.
    QCOMPARE(m_verdicts.size(), rows.size());
}

void tst_BoardActionFormat::schemaDeclaresTheMessagesInOrder()
{
    const google::protobuf::FileDescriptor *file = zuboard::Actions::descriptor()->file();
    QCOMPARE(QString::fromStdString(file->package()), QStringLiteral("zuboard"));
    QCOMPARE(int(file->syntax()), int(google::protobuf::FileDescriptor::SYNTAX_PROTO3));
    const QStringList expected { "PenData", "MoveData", "HandData", "EraserData", "DeleteData", "ColorData", "CopyData",
        "FlowData", "FlowChangeData", "TableChangeData", "PixmapData", "IconData", "BackgroundData", "ScaleViewData",
        "WidgetMoveData", "OneAction", "Actions" };
    QStringList names;
    for (int i = 0; i < file->message_type_count(); ++i)
        names << QString::fromStdString(file->message_type(i)->name());
    QCOMPARE(names, expected);
    QCOMPARE(file->enum_type_count(), 0); // ActionType lives inside OneAction
    const google::protobuf::EnumDescriptor *types = zuboard::OneAction::ActionType_descriptor();
    QCOMPARE(QString::fromStdString(types->containing_type()->name()), QStringLiteral("OneAction"));
    QCOMPARE(types->value_count(), 16);
    QCOMPARE(QString::fromStdString(types->FindValueByNumber(15)->name()), QStringLiteral("WidgetMove"));

    const google::protobuf::Descriptor *action = zuboard::OneAction::descriptor();
    // field(i) goes by declaration order, not by number, which is why boardId=19 is expected
    // before pendata=5. Both names and numbers are pinned: the numbers fix the bytes, the order
    // fixes the .proto source.
    QStringList order;
    for (int i = 0; i < action->field_count(); ++i)
        order << QStringLiteral("%1=%2").arg(QString::fromStdString(action->field(i)->name())).arg(action->field(i)->number());
    QCOMPARE(order.join(' '),
        QStringLiteral("actiontype=1 vwidth=2 vheight=3 time=4 boardId=19 page=20 messageid=23 pendata=5 movedata=6 "
                       "handdata=7 deletedata=8 colordata=9 copydata=10 eraserdata=11 data=12 flowdata=13 "
                       "flowchangedata=14 tablechangedata=15 pixmapdata=16 icondata=17 backgrounddata=18 "
                       "scaleviewdata=21 widgetmovedata=22"));
    // An optional proto3 field would add a synthetic oneof of its own, so a count of 1 also rules
    // those out. Of the 23 fields, all but the seven declared first are members.
    QCOMPARE(action->oneof_decl_count(), 1);
    QCOMPARE(QString::fromStdString(action->oneof_decl(0)->name()), QStringLiteral("test_oneof"));
    QCOMPARE(action->oneof_decl(0)->field_count(), 16);
    // Both messages start at number 2. Closing the gap by renumbering would change the bytes of
    // every field in them.
    for (const auto *gapped : { zuboard::BackgroundData::descriptor(), zuboard::ScaleViewData::descriptor() }) {
        QVERIFY(!gapped->FindFieldByNumber(1));
        QCOMPARE(gapped->field(0)->number(), 2);
    }
    QCOMPARE(zuboard::TableChangeData::descriptor()->FindFieldByNumber(6)->name(), std::string("colume"));
}

void tst_BoardActionFormat::jsonNamesAreTheFieldNames()
{
    const google::protobuf::FileDescriptor *file = zuboard::Actions::descriptor()->file();
    for (int m = 0; m < file->message_type_count(); ++m) {
        const google::protobuf::Descriptor *type = file->message_type(m);
        // By default protoc turns a name into lowerCamelCase for JSON, so foo_bar would become
        // fooBar. The test holds as long as no field name has an underscore.
        for (int f = 0; f < type->field_count(); ++f)
            QCOMPARE(type->field(f)->json_name(), type->field(f)->name());
    }
}

void tst_BoardActionFormat::goldenBytes_data()
{
    // The column carries the index into formatRows(), which spares registering FormatRow as a
    // metatype.
    QTest::addColumn<int>("row");
    for (int i = 0; i < formatRows().size(); ++i)
        QTest::newRow(formatRows().at(i).name) << i;
}

void tst_BoardActionFormat::goldenBytes()
{
    QFETCH(int, row);
    const FormatRow &r = formatRows().at(row);
    const std::unique_ptr<Message> built = r.build();
    // The type text tells the script which message to decode as, so it has to agree with what
    // build really makes.
    QCOMPARE(QString::fromStdString(built->GetDescriptor()->name()), QString::fromLatin1(r.type));
    const QByteArray bytes = golden(r.hex);
    QCOMPARE(encode(*built).toHex(' '), bytes.toHex(' '));

    std::unique_ptr<Message> decoded(built->New());
    QVERIFY(decoded->ParseFromString(bytes.toStdString()));
    // Encoding the decoded message again shows that decoding lost nothing, which comparing the
    // text alone could miss.
    QCOMPARE(encode(*decoded).toHex(' '), bytes.toHex(' '));
    std::string text;
    QVERIFY(google::protobuf::TextFormat::PrintToString(*decoded, &text));
    QCOMPARE(QString::fromStdString(text), QString::fromLatin1(r.text));
    QCOMPARE(verdict(QString::fromLatin1(r.name)), QStringLiteral("ok"));
}

void tst_BoardActionFormat::negativeZeroFromTheConversionReadsBackPositive()
{
    for (int type : { int(zuboard::OneAction::Move), int(zuboard::OneAction::Eraser), int(zuboard::OneAction::Copy) }) {
        std::unique_ptr<zuboard::OneAction> action
            = ZuActionConverter::toAction(QUuid(), type, { { "x", -0.0 } }, QString(), 0, 0, 0, QString());
        zuboard::OneAction decoded;
        QVERIFY(decoded.ParseFromString(encode(*action).toStdString()));
        const double x = type == zuboard::OneAction::Move ? decoded.movedata().x()
            : type == zuboard::OneAction::Eraser          ? decoded.eraserdata().x()
                                                          : decoded.copydata().x();
        QCOMPARE(x, 0.0);
        // -0.0 compares equal to 0.0, so the comparison above cannot tell them apart; only the
        // sign bit can.
        QVERIFY2(!std::signbit(x), qPrintable(QString::number(type)));
    }
}

void tst_BoardActionFormat::invalidUtf8FailsTheWholeDecode()
{
    zuboard::Actions batch;
    batch.set_senderid("kept");
    // The inner field is boardId with length 2 and the bytes ff 41, and ff never occurs in UTF-8.
    // One bad string inside one action makes the parse of the whole batch fail.
    QVERIFY(!batch.ParseFromString(kInvalidUtf8.toStdString()));
    // Without the bad string the same bytes decode.
    QVERIFY(batch.ParseFromString(QByteArray::fromHex("0a05 9a0102 4141 120173").toStdString()));
    QCOMPARE(batch.data(0).boardid(), std::string("AA"));
    QCOMPARE(verdict(QStringLiteral("invalid UTF-8")), QStringLiteral("ok"));
}

void tst_BoardActionFormat::unknownFieldsSurviveARoundTrip()
{
    zuboard::Actions batch;
    QVERIFY(batch.ParseFromString(kUnknownFields.toStdString()));
    QCOMPARE(batch.data_size(), 1);
    // An empty pendata still selects the oneof member: presence counts here, not content.
    QCOMPARE(batch.data(0).test_oneof_case(), zuboard::OneAction::kPendata);
    // Unknown fields are kept at their own level and written after the known ones. The golden
    // bytes already have them there, so the output can match byte for byte.
    QCOMPARE(encode(batch).toHex(' '), kUnknownFields.toHex(' '));
    QCOMPARE(verdict(QStringLiteral("unknown fields")), QStringLiteral("ok"));
}

// No window system is needed, only the core application.
QTEST_GUILESS_MAIN(tst_BoardActionFormat)
#include "tst_boardactionformat.moc"
