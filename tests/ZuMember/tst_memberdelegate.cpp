// The member rows: where the icons are painted and which request a release on each gives, in a
// classroom and in a meeting room (icons 134 px to the left, no authorisation column), for the teacher
// and a student, on the own row and on another's; the round head picture from the cache or the default
// one inside the blue ring; names cut to six characters.
#include "membermodel.h"
#include "usersession.h"
#include "zulistview.h"
#include "zumaincontroller.h"
#include "zumemberdelegate.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QColor kBlue(0x2C, 0x7D, 0xFB);

Sdk::User member(const QString &id, int role)
{
    return Sdk::User(id, role, id, false, false, false, false, false, false, false);
}

// A student whose head picture, all red, is already in the head cache.
Sdk::User studentWithRedHead(const QString &address)
{
    Sdk::User student = member(QStringLiteral("s"), 2);
    student.setHeadImg(address);
    const QString cached = Sdk::headImageCachePath(student.headImg());
    QDir().mkpath(QFileInfo(cached).absolutePath());
    QImage red(96, 96, QImage::Format_RGB32);
    red.fill(Qt::red);
    red.save(cached, "PNG");
    return student;
}

// Whether some pixel of the rectangle is within 24 of the colour on each channel.
bool hasColour(const QImage &image, const QRect &rect, const QColor &colour)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 24 && qAbs(c.green() - colour.green()) < 24
                && qAbs(c.blue() - colour.blue()) < 24)
                return true;
        }
    }
    return false;
}

} // namespace

class tst_MemberDelegate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void clicks_data();
    void clicks();
    void iconsPainted_data();
    void iconsPainted();
    void headPictureInTheRing();
    void headSharpAtDoubleScale();
    void shownName_data();
    void shownName();

private:
    // A list of the teacher "t" and the student "s" (flags as given), the own user selfId with selfRole.
    void makeList(int roomType, const QString &selfId, int selfRole, const Sdk::User &other);
    QRect rowRect(const QString &id) const;
    QImage shot() const { return m_view->grab().toImage(); }

    QTemporaryDir m_home;
    std::unique_ptr<ZuListView> m_view;
    MemberSortProxyModel *m_proxy = nullptr;
    ZuMemberDelegate *m_delegate = nullptr;
};

void tst_MemberDelegate::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    qputenv("HOME", m_home.path().toUtf8());
}

void tst_MemberDelegate::makeList(int roomType, const QString &selfId, int selfRole, const Sdk::User &other)
{
    ZuMainController::getInstance()->initRoom(selfRole, roomType, QStringLiteral("r1"), false);
    UserSession::getInstance()->setUser(member(selfId, selfRole));
    m_view = std::make_unique<ZuListView>();
    m_view->setStyleSheet(QStringLiteral("QListView { background: #2E3249; border: none; }"));
    m_view->resize(900, 200);
    m_view->setSpacing(15);
    m_proxy = new MemberSortProxyModel(m_view.get());
    m_delegate = new ZuMemberDelegate(m_view.get());
    m_view->setItemDelegate(m_delegate);
    m_view->setModel(m_proxy);
    m_proxy->memberModel()->addUser(member(QStringLiteral("t"), 1));
    m_proxy->memberModel()->addUser(other);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

QRect tst_MemberDelegate::rowRect(const QString &id) const
{
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        const QModelIndex index = m_proxy->index(row, 0);
        if (index.data().value<Sdk::User>().userId() == id)
            return m_view->visualRect(index);
    }
    return QRect();
}

void tst_MemberDelegate::clicks_data()
{
    QTest::addColumn<int>("roomType");
    QTest::addColumn<int>("selfRole");
    QTest::addColumn<QString>("rowId"); // "t": the teacher's row, "s": the student's
    QTest::addColumn<int>("area"); // -1: the part of the authorisation icon the microphone does not cover
    QTest::addColumn<QByteArray>("signal"); // empty: no request
    const int auth = ZuMemberDelegate::AreaAuth, mic = ZuMemberDelegate::AreaMic,
              camera = ZuMemberDelegate::AreaCamera, stage = ZuMemberDelegate::AreaStage,
              hand = ZuMemberDelegate::AreaHand, kick = ZuMemberDelegate::AreaKick;
    QTest::newRow("classroom, teacher on a student: authorisation") << 1 << 1 << "s" << auth << QByteArray("authorizeUser");
    QTest::newRow("classroom, teacher on a student: microphone") << 1 << 1 << "s" << mic << QByteArray("disableAudio");
    QTest::newRow("classroom, teacher on a student: camera") << 1 << 1 << "s" << camera << QByteArray("disableVideo");
    QTest::newRow("classroom, teacher on a student: stage") << 1 << 1 << "s" << stage << QByteArray("stageUser");
    QTest::newRow("classroom, teacher on a student: removal") << 1 << 1 << "s" << kick << QByteArray("kickUser");
    QTest::newRow("classroom, teacher on a student: hand") << 1 << 1 << "s" << hand << QByteArray();
    QTest::newRow("classroom, teacher's own microphone") << 1 << 1 << "t" << mic << QByteArray("openAudio");
    QTest::newRow("classroom, teacher's own camera") << 1 << 1 << "t" << camera << QByteArray("openVideo");
    QTest::newRow("classroom, teacher's own authorisation") << 1 << 1 << "t" << auth << QByteArray();
    QTest::newRow("classroom, teacher's own stage") << 1 << 1 << "t" << stage << QByteArray();
    QTest::newRow("classroom, student on the teacher's microphone") << 1 << 2 << "t" << mic << QByteArray();
    QTest::newRow("classroom, student on the teacher's removal") << 1 << 2 << "t" << kick << QByteArray();
    QTest::newRow("classroom, student's own microphone") << 1 << 2 << "s" << mic << QByteArray("openAudio");
    QTest::newRow("classroom, student's own camera") << 1 << 2 << "s" << camera << QByteArray("openVideo");
    QTest::newRow("meeting, teacher on a student: authorisation place") << 0 << 1 << "s" << -1 << QByteArray();
    QTest::newRow("meeting, teacher on a student: microphone") << 0 << 1 << "s" << mic << QByteArray("disableAudio");
    QTest::newRow("meeting, teacher on a student: camera") << 0 << 1 << "s" << camera << QByteArray("disableVideo");
    QTest::newRow("meeting, teacher on a student: stage") << 0 << 1 << "s" << stage << QByteArray("stageUser");
    QTest::newRow("meeting, teacher on a student: removal") << 0 << 1 << "s" << kick << QByteArray("kickUser");
    QTest::newRow("meeting, student's own camera") << 0 << 2 << "s" << camera << QByteArray("openVideo");
}

void tst_MemberDelegate::clicks()
{
    QFETCH(int, roomType);
    QFETCH(int, selfRole);
    QFETCH(QString, rowId);
    QFETCH(int, area);
    QFETCH(QByteArray, signal);
    makeList(roomType, selfRole == 1 ? QStringLiteral("t") : QStringLiteral("s"), selfRole, member("s", 2));
    const QRect row = rowRect(rowId);
    QVERIFY(row.isValid());
    const int shift = roomType == 0 ? 134 : 0;
    const QRect authRect = ZuMemberDelegate::areaRect(ZuMemberDelegate::AreaAuth, row, shift);
    // In a meeting room the authorisation place overlaps the moved microphone; aim where it does not.
    const QPoint at = area < 0 ? QPoint(authRect.right() - 2, authRect.center().y())
                               : ZuMemberDelegate::areaRect(area, row, shift).center();
    const QStringList names { "openVideo", "openAudio", "disableVideo", "disableAudio", "authorizeUser",
        "stageUser", "kickUser" };
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (const QString &name : names) {
        const int at = m_delegate->metaObject()->indexOfSignal(
            QMetaObject::normalizedSignature(qPrintable(name + (name.startsWith("open") ? "()" : "(Sdk::User)"))));
        QVERIFY2(at >= 0, qPrintable(name));
        spies << std::make_shared<QSignalSpy>(m_delegate, m_delegate->metaObject()->method(at));
    }
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, at);
    for (int i = 0; i < names.size(); ++i) {
        const bool expected = names.at(i) == QLatin1String(signal);
        QCOMPARE(spies.at(i)->size(), expected ? 1 : 0);
        if (expected && !names.at(i).startsWith("open"))
            QCOMPARE(spies.at(i)->first().at(0).value<Sdk::User>().userId(), rowId);
    }
    if (area < 0) { // the press there is still taken by the row
        QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, {});
        QStyleOptionViewItem option;
        option.rect = row;
        QVERIFY(m_delegate->editorEvent(&press, m_proxy, option, m_proxy->index(1, 0)));
    }
}

void tst_MemberDelegate::iconsPainted_data()
{
    QTest::addColumn<int>("roomType");
    QTest::addColumn<QString>("flags"); // of the student: h hand, s stage, a authorised, v video on, m audio muted
    QTest::addColumn<QList<int>>("blueAreas"); // areas painted in the active blue
    QTest::addColumn<QList<int>>("emptyAreas"); // areas with nothing painted
    QTest::newRow("classroom, plain student") << 1 << "" << QList<int>() << QList<int>();
    QTest::newRow("classroom, hand, stage, authorised, camera on")
        << 1 << "hsav" << QList<int> { 0, 1, 3, 4 } << QList<int>();
    QTest::newRow("meeting: no authorisation icon") << 0 << "a" << QList<int>() << QList<int> { -1 };
}

void tst_MemberDelegate::iconsPainted()
{
    QFETCH(int, roomType);
    QFETCH(QString, flags);
    QFETCH(QList<int>, blueAreas);
    QFETCH(QList<int>, emptyAreas);
    Sdk::User student = member("s", 2);
    student.handRaised = flags.contains('h');
    student.onStage = flags.contains('s');
    student.authorised = flags.contains('a');
    student.videoOn = flags.contains('v');
    makeList(roomType, QStringLiteral("t"), 1, student);
    const QImage image = shot();
    const QRect row = rowRect(QStringLiteral("s"));
    const int shift = roomType == 0 ? 134 : 0;
    image.save(QStringLiteral(ZU_TEST_ARTEFACTS "/memberrow_") + QTest::currentDataTag() + ".png");
    QList<int> areas { 1, 2, 3, 4, 5 };
    if (roomType == 1)
        areas.prepend(0);
    for (int area : areas) {
        const QRect rect = ZuMemberDelegate::areaRect(area, row, shift);
        const bool blue = blueAreas.contains(area);
        QVERIFY2(hasColour(image, rect, blue ? kBlue : QColor(Qt::white)), qPrintable(QString::number(area)));
        if (!blue)
            QVERIFY2(!hasColour(image, rect, kBlue), qPrintable(QString::number(area)));
    }
    if (emptyAreas.contains(-1)) { // where the classroom has the authorisation icon, the meeting has none
        const QRect place(row.left() + 288, row.top() + 10, 40, 40);
        QVERIFY(!hasColour(image, place, QColor(Qt::white)) && !hasColour(image, place, kBlue));
    }
}

void tst_MemberDelegate::headPictureInTheRing()
{
    const Sdk::User student = studentWithRedHead(QStringLiteral("http://img.example/s.png"));
    QVERIFY(QFile::exists(Sdk::headImageCachePath(student.headImg())));
    makeList(1, QStringLiteral("t"), 1, student);
    const QImage image = shot();
    const QRect withPicture = rowRect(QStringLiteral("s"));
    const QRect withoutPicture = rowRect(QStringLiteral("t")); // no address: the default head
    const QPoint centre(15 + 30, 30);
    QCOMPARE(image.pixelColor(withPicture.topLeft() + centre), QColor(Qt::red));
    QVERIFY(image.pixelColor(withoutPicture.topLeft() + centre) != QColor(Qt::red));
    // The default head's light disc at the circle's upper part, the ring at its left edge.
    QVERIFY(hasColour(image, QRect(withoutPicture.topLeft() + QPoint(45, 4), QSize(1, 1)), QColor(0xC9, 0xCE, 0xDA)));
    for (const QRect &row : { withPicture, withoutPicture })
        QVERIFY(hasColour(image, QRect(row.topLeft() + QPoint(14, 28), QSize(3, 4)), QColor(0x2C, 0x7D, 0xF8)));
    // Outside the circle nothing of the picture shows.
    QVERIFY(image.pixelColor(withPicture.topLeft() + QPoint(17, 2)) != QColor(Qt::red));
}

// On a device of pixel ratio 2 the head is drawn at that scale, not a single-scale head stretched: the
// ring's visible inner half (one pixel) covers two device pixels in full at the circle's left edge.
void tst_MemberDelegate::headSharpAtDoubleScale()
{
    const Sdk::User student = studentWithRedHead(QStringLiteral("http://img.example/sharp.png"));
    QVERIFY(QFile::exists(Sdk::headImageCachePath(student.headImg())));
    makeList(1, QStringLiteral("t"), 1, student);
    const QColor ring(0x2C, 0x7D, 0xF8);
    for (int pass = 0; pass < 2; ++pass) { // the first scale's head must not stand in for the second's
        const int ratio = pass + 1;
        QImage image(QSize(900, 60) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(QColor(0x2E, 0x32, 0x49));
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 900, 60);
        for (int row = 0; row < m_proxy->rowCount(); ++row) {
            if (m_proxy->index(row, 0).data().value<Sdk::User>().userId() == QLatin1String("s"))
                m_delegate->paint(&painter, option, m_proxy->index(row, 0));
        }
        painter.end();
        const int middle = 30 * ratio;
        for (int x = 15 * ratio; x < 16 * ratio; ++x)
            QVERIFY2(hasColour(image, QRect(x, middle, 1, 1), ring), qPrintable(QString::number(x)));
        QCOMPARE(image.pixelColor(45 * ratio, middle), QColor(Qt::red));
        QVERIFY(!hasColour(image, QRect(15 * ratio - 1, middle, 1, 1), ring));
    }
}

void tst_MemberDelegate::shownName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("six characters whole") << "Andrea" << "Andrea";
    QTest::newRow("seven characters whole") << "Antonio"
                                            << "Antonio";
    QTest::newRow("Chinese whole") << QStringLiteral("欧阳娜娜小同学") << QStringLiteral("欧阳娜娜小同学");
    QTest::newRow("two words whole") << "Student Fourteen"
                                     << "Student Fourteen";
    QTest::newRow("wider than 200 px") << QString(60, QChar('W')) << "elided";
}

// A name is cut only where the 200 px name rectangle has no room for it, and then with an ellipsis.
void tst_MemberDelegate::shownName()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFont font;
    font.setPixelSize(16);
    const QString painted = ZuMemberDelegate::shownName(name, font);
    QVERIFY(QFontMetrics(font).horizontalAdvance(painted) <= ZuMemberDelegate::kNameWidth);
    if (shown == QLatin1String("elided"))
        QVERIFY2(painted.endsWith(QChar(0x2026)) && painted.size() > 6, qPrintable(painted));
    else
        QCOMPARE(painted, shown);
}

QTEST_MAIN(tst_MemberDelegate)
#include "tst_memberdelegate.moc"
