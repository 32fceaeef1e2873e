// The contacts model: Chinese collation order, the three parallel lists, roles, and the count of
// checked entries.
#include "caddresslistmodel.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A null remark, the default, leaves the "noteName" key out altogether; an empty but non-null one
// would still be inserted. The cases below rely on this to feed the model entries without a remark
// key.
QVariantMap contact(const QString &id, const QString &name, const QString &tel, const QString &remark = QString())
{
    QVariantMap map { { "id", id }, { "name", name }, { "username", tel } };
    if (!remark.isNull())
        map.insert("noteName", remark);
    return map;
}

} // namespace

// Every case builds its own model, so nothing carries over between cases and they can run in any
// order or alone.
class tst_CAddressListModel : public QObject
{
    Q_OBJECT
private slots:
    void collationOrder_data();
    void collationOrder();
    void listsFollowTheSortedEntries();
    void rolesAndBounds();
    void checkedCountIsStoredAndAnnounced();
};

void tst_CAddressListModel::collationOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    // Digits before Chinese characters, which go by their pinyin (ping before xiang).
    QTest::newRow("fruit and a number") << QStringList { "香蕉", "苹果", "1号" } << QStringList { "1号", "苹果", "香蕉" };
    // The Chinese tailoring puts Han characters before Latin letters; case does not split a-b.
    QTest::newRow("Latin after Chinese")
        << QStringList { "张伟", "Bob", "anna", "李雷" } << QStringList { "李雷", "张伟", "anna", "Bob" };
    // The empty name stands last in the input, so the row passes only if the model really moves it
    // to the front.
    QTest::newRow("empty name first") << QStringList { "王", "" } << QStringList { "", "王" };
}

void tst_CAddressListModel::collationOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    CAddressListModel model;
    QVariantList list;
    // The input index becomes both the id and the last digit of the number, which keeps the
    // entries distinct whatever their names are.
    for (int i = 0; i < names.size(); ++i)
        list << contact(QString::number(i), names.at(i), QStringLiteral("1380000000%1").arg(i));
    model.setAddressList(list);
    // Read straight after the call, without running an event loop: the names must be sorted by the
    // time setAddressList returns.
    QCOMPARE(model.getAddressName(), sorted);
}

void tst_CAddressListModel::listsFollowTheSortedEntries()
{
    CAddressListModel model;
    QSignalSpy ready(&model, &CAddressListModel::dataReady);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // The third entry carries only an id. Its missing name, number and remark must come back as
    // empty strings, and the empty name puts it first. 香蕉 moves from position 0 to 2, and its
    // number and remark have to move with it.
    model.setAddressList({ contact("a", "香蕉", "13800000001", "水果店"), contact("b", "苹果", "15900000002"),
                           QVariantMap { { "id", "c" } } });
    QCOMPARE(ready.count(), 1);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.getAddressName(), (QStringList { "", "苹果", "香蕉" }));
    QCOMPARE(model.getAddressTel(), (QStringList { "", "15900000002", "13800000001" }));
    QCOMPARE(model.getAddressRemark(), (QStringList { "", "", "水果店" }));
    // Setting an empty list replaces the three entries instead of leaving them in place.
    model.setAddressList({});
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(model.getAddressName().isEmpty());
}

void tst_CAddressListModel::rolesAndBounds()
{
    CAddressListModel model;
    QVERIFY(!model.data(model.index(0), CAddressListModel::PersonNameRole).isValid());
    model.setAddressList({ contact("u9", "苹果", "15900000002") });
    const QHash<int, QByteArray> roles = model.roleNames();
    // The roles are checked by number, 257 being Qt::UserRole + 1, so reordering the enum fails
    // here even when the names still match.
    QCOMPARE(roles.value(257), QByteArray("personId"));
    QCOMPARE(roles.value(258), QByteArray("personName"));
    QCOMPARE(roles.value(259), QByteArray("personTel"));
    QCOMPARE(roles.value(260), QByteArray("checked"));
    QCOMPARE(model.data(model.index(0), 257).toString(), QStringLiteral("u9"));
    QCOMPARE(model.data(model.index(0), 259).toString(), QStringLiteral("15900000002"));
    QCOMPARE(model.data(model.index(0), 260).toBool(), false);
    QVERIFY(!model.data(model.index(0), Qt::DisplayRole).isValid());
    // Row 1 is one past the only entry.
    QVERIFY(!model.data(model.index(1), 258).isValid());
}

void tst_CAddressListModel::checkedCountIsStoredAndAnnounced()
{
    CAddressListModel model;
    model.setAddressList({ contact("a", "甲", "1"), contact("b", "乙", "2") });
    // Attached after the list is set, so only the property write below can be counted.
    QSignalSpy changed(&model, &CAddressListModel::checkedCountChanged);
    // Written by name through the meta-object, so the property has to stay declared and writable
    // under exactly this name.
    model.setProperty("checkedCount", 2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), 2);
    QCOMPARE(model.property("checkedCount").toInt(), 0); // reading counts the marks, none set here
}

QTEST_GUILESS_MAIN(tst_CAddressListModel)
#include "tst_caddresslistmodel.moc"
