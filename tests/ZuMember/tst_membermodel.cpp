// The member list and its order: the presenter, raised hands, members on stage, authorised members,
// then the rest, each group by name in Chinese (China) collation; rows follow additions, removals and
// updates at once (dynamic sorting).
#include "membermodel.h"
#include "messagecapture.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// flags: "h" hand raised, "s" on stage, "a" authorised.
Sdk::User member(const QString &id, int role, const QString &name, const QString &flags = QString())
{
    // The constructor takes its flags by position, and its last three are authorised, hand raised
    // and on stage. The letters count wherever they stand, so "sa" and "as" build the same member.
    // The four booleans before them are false for every member built here.
    return Sdk::User(id, role, name, false, false, false, false, flags.contains('a'), flags.contains('h'),
        flags.contains('s'));
}

// Reads through the proxy's display role, where each row carries a whole Sdk::User, so the ids
// come in sorted order and not in the source model's row order.
QStringList shownIds(const MemberSortProxyModel &proxy)
{
    QStringList ids;
    for (int row = 0; row < proxy.rowCount(); ++row)
        ids << proxy.index(row, 0).data().value<Sdk::User>().userId();
    return ids;
}

} // namespace

class tst_MemberModel : public QObject
{
    Q_OBJECT
private slots:
    void order_data();
    void order();
    void raisedHandMovesAtUpdate();
    void recordsAndRows();
    void proxyAnswersTheDisplayRoleOnly();
};

void tst_MemberModel::order_data()
{
    QTest::addColumn<QList<Sdk::User>>("members"); // added in this order
    QTest::addColumn<QStringList>("expected");
    // Named to sort behind the other names it meets: Amy comes before Zed and has a raised hand,
    // so role 1 alone can put t first.
    const Sdk::User teacher = member("t", 1, QStringLiteral("Zed"));
    QTest::newRow("presenter with no flags above a raised hand")
        << QList<Sdk::User> { member("h", 2, "Amy", "h"), teacher } << QStringList { "t", "h" };
    // The names run against the groups. By name the order would be p, a, s, h, and the expected
    // order is exactly the reverse.
    QTest::newRow("hand above stage above authorised above the rest")
        << QList<Sdk::User> { member("p", 2, "A"), member("a", 2, "B", "a"), member("s", 2, "C", "s"),
               member("h", 2, "D", "h") }
        << QStringList { "h", "s", "a", "p" };
    QTest::newRow("hand wins over stage and authorisation together")
        << QList<Sdk::User> { member("sa", 2, "A", "sa"), member("h", 2, "Z", "h") } << QStringList { "h", "sa" };
    QTest::newRow("roles 2 and 3 without flags: by name only")
        << QList<Sdk::User> { member("3", 3, "Beta"), member("2", 2, "Alpha") } << QStringList { "2", "3" };
    // Pinyin: 安 (an) < 王 (wang) < 张 (zhang); code points would put 张 (U+5F20) before 王 (U+738B).
    QTest::newRow("Chinese names by zh_CN collation, not code point")
        << QList<Sdk::User> { member("z", 2, QStringLiteral("张伟")), member("w", 2, QStringLiteral("王芳")),
               member("an", 2, QStringLiteral("安然")) }
        << QStringList { "an", "w", "z" };
    // All sort keys tie here, so x1, x2, x3 can come out in this order just by keeping the order
    // of the addUser calls.
    QTest::newRow("equal keys keep their arrival order")
        << QList<Sdk::User> { member("x1", 2, "Same"), member("x2", 2, "Same"), member("x3", 2, "Same") }
        << QStringList { "x1", "x2", "x3" };
    QTest::newRow("each group sorted by name")
        << QList<Sdk::User> { member("h2", 2, "Yan", "h"), member("p2", 2, "Bob"), member("h1", 2, "Ann", "h"),
               member("p1", 2, "Abe"), teacher }
        << QStringList { "t", "h1", "h2", "p1", "p2" };
}

void tst_MemberModel::order()
{
    QFETCH(QList<Sdk::User>, members);
    QFETCH(QStringList, expected);
    MemberSortProxyModel proxy;
    // Members go in one by one and nothing here asks for a sort, so the proxy must place every new
    // row among the sorted ones by itself.
    for (const Sdk::User &user : members)
        proxy.memberModel()->addUser(user);
    QCOMPARE(shownIds(proxy), expected);
}

void tst_MemberModel::raisedHandMovesAtUpdate()
{
    MemberSortProxyModel proxy;
    MemberModel *model = proxy.memberModel();
    model->addUser(member("t", 1, "Teacher"));
    model->addUser(member("s", 2, "Anna", "s"));
    model->addUser(member("b", 2, "Bert"));
    QCOMPARE(shownIds(proxy), (QStringList { "t", "s", "b" }));
    QVERIFY(!model->hasHand());
    // The probe has role 0 and a null name and still finds Bert, because members are matched by
    // id. The result is a local copy, and the list learns of a changed flag through updateUser.
    Sdk::User bert = model->userAt(model->indexOf(member("b", 0, QString())));
    bert.handRaised = true;
    model->updateUser(bert);
    // Bert had no flags and stood behind Anna, who is on stage. The raised hand ranks above the
    // stage, so b passes s but stays below the presenter.
    QCOMPARE(shownIds(proxy), (QStringList { "t", "b", "s" }));
    QVERIFY(model->hasHand());
    bert.handRaised = false;
    model->updateUser(bert);
    QCOMPARE(shownIds(proxy), (QStringList { "t", "s", "b" }));
    QVERIFY(!model->hasHand());
}

void tst_MemberModel::recordsAndRows()
{
    MemberModel model;
    // The spies must be connected before the first change, because the counts below are totals
    // since this point. There is no proxy here, so rows are in order of arrival.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    model.clear(); // empty: still a reset
    QCOMPARE(reset.size(), 1);
    model.addUser(member("a", 2, "A"));
    model.addUser(member("a", 2, "A again")); // the same id: one row
    model.addUser(member("b", 2, "B"));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(inserted.size(), 2);
    // A whole list at once: the held and the repeated ones once, the rest in list order, one insertion.
    model.addUsers({ member("b", 2, "B"), member("c", 2, "C"), member("c", 2, "C again"), member("d", 2, "D") });
    QCOMPARE(inserted.size(), 3);
    QCOMPARE(model.rowCount(), 4);
    // Of two entries with the same new id the first one wins: the name is C and not "C again".
    QCOMPARE(model.userAt(2).userName(), QStringLiteral("C"));
    QCOMPARE(model.userAt(3).userId(), QStringLiteral("d"));
    model.addUsers({ member("a", 2, "A") }); // nothing new: no insertion
    QCOMPARE(inserted.size(), 3);
    model.removeUser(member("c", 0, QString()));
    model.removeUser(member("d", 0, QString()));
    // Drops the removals of c and d, so that the zero check and the count of 1 below cover later
    // calls alone.
    removed.clear();
    QCOMPARE(model.userAt(0).userName(), QStringLiteral("A"));
    // Rows 0 and 1 are left, so -1 and 2 lie just outside the range. Both must give a user with an
    // empty id.
    QCOMPARE(model.userAt(-1).userId(), QString());
    QCOMPARE(model.userAt(2).userId(), QString());

    model.updateUser(member("ghost", 2, "G", "h")); // not held: nothing
    model.removeUser(member("ghost", 2, "G"));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(removed.size(), 0);
    QVERIFY(!model.hasHand());

    QCOMPARE(model.indexOf(member("b", 0, QString()), -1), 1); // from the end
    // The second argument is the start row and the search does not wrap: a is in row 0, and a
    // search from row 1 misses it.
    QCOMPARE(model.indexOf(member("a", 0, QString()), 1), -1);
    QCOMPARE(model.indexOf(member("a", 0, QString()), -9), 0); // clamped to 0

    model.updateUser(member("a", 2, "Renamed", "a"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
    QCOMPARE(model.userAt(0).userName(), QStringLiteral("Renamed"));
    QVERIFY(model.userAt(0).authorised);

    model.removeUser(member("a", 0, QString()));
    QCOMPARE(removed.size(), 1);
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(model.contains(member("b", 0, QString())));
    QVERIFY(!model.contains(member("a", 0, QString())));
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    // Two resets in all: the clear of the empty model at the top and the clear just above.
    QCOMPARE(reset.size(), 2);
    QVERIFY(model.data(model.index(0), Qt::DisplayRole).isNull());
}

void tst_MemberModel::proxyAnswersTheDisplayRoleOnly()
{
    MemberSortProxyModel proxy;
    proxy.memberModel()->addUser(member("a", 2, "A", "h"));
    const QModelIndex first = proxy.index(0, 0);
    QVERIFY(first.data(Qt::DisplayRole).canConvert<Sdk::User>());
    // The member does have a raised hand, so the null value shows that data gives no answer for
    // this role, although roleNames lists it.
    QVERIFY(first.data(MemberSortProxyModel::HandRole).isNull());
    QCOMPARE(QMetaType::type("User"), qMetaTypeId<Sdk::User>());
    const QHash<int, QByteArray> names = proxy.roleNames();
    QCOMPARE(names.value(257), QByteArray("username"));
    QCOMPARE(names.value(261), QByteArray("hand"));
    QCOMPARE(names.value(268), QByteArray("cameraicon"));
    // The numbers 257 to 268 are twelve, which fits one name for each and leaves no room for Qt's
    // default role names.
    QCOMPARE(names.size(), 12);
    // Must exist before the call under test: the invalid index has to log its message while the
    // capture is listening, and exactly once.
    testsupport::MessageCapture capture;
    QVERIFY(proxy.data(QModelIndex(), Qt::DisplayRole).isNull());
    QCOMPARE(capture.count(QStringLiteral("Serious error:")), 1);
}

// The models need no widgets or screen, so a core application is enough and the test runs without
// a display.
QTEST_GUILESS_MAIN(tst_MemberModel)
#include "tst_membermodel.moc"
