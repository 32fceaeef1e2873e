// The terminal page against the platform stand-in (school tree and equipment replies), the classroom
// device simulator (tests/peers/devicesim) behind Debian's mosquitto that the session library's look-up
// reaches, and the test process signed in as in the hall. The page is hosted alone.
#include "devicesimprocess.h"
#include "devicestage.h"
#include "loginsession.h"
#include "mosquittobroker.h"
#include "sdksession.h"
#include "settingpages.h"
#include "zuappproperties.h"
#include "zucoursewidgets.h"
#include "zusettinghttpsession.h"
#include "zusettingkeys.h"
#include "zuwidgetterminal.h"

#include <QJsonDocument>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace ZuSettingKeys;
using namespace settingpages;

namespace {

// Limit for each single wait. The polling helpers below look every 50 ms, so they try at most 600
// times before giving up.
constexpr int kWaitMs = 30000;
const QString kTreePath = QStringLiteral("/gateway/edu/bld/getBldClassroomTree");
const QString kEquipmentPath = QStringLiteral("/gateway/edu/equipment/getByCondition");
// These are the untranslated message texts. They match the tips because the tests that use them
// install no translator.
const QString kNoDevice = QStringLiteral("Current location No device has been bound");
const QString kNotFound = QStringLiteral("Binding fails. Ensure the network connection");

// A child that is not found leaves a null pointer. The picker is not listed here because it is a
// window without a parent, which findChild() on the page cannot reach; tests get it from
// page->picker().
struct Controls
{
    explicit Controls(ZuWidgetTerminal *page)
    {
        autoEnable = page->findChild<ZuCourseSwitch *>();
        field = page->findChild<ZuCourseLineEditIcon *>(QStringLiteral("leMatching"));
        pairing = page->findChild<QPushButton *>(QStringLiteral("pbMatchingEnable"));
        success = page->findChild<QPushButton *>(QStringLiteral("pbMatchingSucces"));
        loading = page->findChild<QWidget *>(QStringLiteral("widgetMatchingLoading"));
        stack = page->findChild<QStackedWidget *>();
    }
    ZuCourseSwitch *autoEnable;
    ZuCourseLineEditIcon *field;
    QPushButton *pairing, *success;
    QWidget *loading;
    QStackedWidget *stack;
};

QJsonObject bodyOf(const QJsonObject &request)
{
    return QJsonDocument::fromJson(request.value(QStringLiteral("body")).toString().toUtf8()).object();
}

// Looks for the exact text, so "3" does not hit "3F", and clicks the first match. The rectangle of
// an item is relative to the viewport, which is why the click goes there and not to the list
// itself. Returns false if no item has that text.
bool clickItem(QListWidget *column, const QString &text)
{
    for (int i = 0; i < column->count(); ++i) {
        if (column->item(i)->text() != text)
            continue;
        QTest::mouseClick(column->viewport(), Qt::LeftButton, {}, column->visualItemRect(column->item(i)).center());
        return true;
    }
    return false;
}

QStringList columnTexts(QListWidget *column)
{
    QStringList texts;
    for (int i = 0; i < column->count(); ++i)
        texts << column->item(i)->text();
    return texts;
}

// Puts the six values of a binding into one list in a fixed order, so that a single comparison
// covers them all and a failure names the key. A missing key appears with nothing after the equals
// sign.
QStringList userKeys()
{
    QStringList lines;
    for (const QString &key : { kMqttIp, kMqttRoomId, kMqttRoomName, kBldId, kBldLevelId, kRoomId })
        lines << key + QLatin1Char('=') + value(kUser, key).toString();
    return lines;
}

} // namespace

class tst_ZuWidgetTerminal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void storedBindingAtConstruction();
    void treeAndChoice();
    void floorNamedByText();
    void schoolIdByRoleLevel_data();
    void schoolIdByRoleLevel();
    void pairing_data();
    void pairing();
    void emptyingTheField();
    void switchDuringLookUp();
    void pickerGoesWithThePage();
    void catalogueTexts_data();
    void catalogueTexts();

private:
    ZuWidgetTerminal *openPage();
    // Waits, running the event loop (the client sends from it), until the stand-in saw count requests.
    bool requested(const QString &path, int count);
    // Opens the picker with a click on the field and waits for the tree.
    bool openPicker(ZuWidgetTerminal *page);
    // Building, floor and room clicked in the picker's columns.
    bool choose(ZuWidgetTerminal *page, const QString &building, const QString &floor, const QString &room);

    SignedInStage m_stage;
    MosquittoBroker m_broker;
    // Needs the broker's port to start. Being declared after the broker, it is also destroyed
    // before it.
    DeviceSimProcess m_device { QStringLiteral(DEVICESIM_SCRIPT) };
    QTcpServer m_silent; // accepts and never answers: a look-up under way
    // A port on which nothing listens, so a connection attempt fails quickly. Tests use it when
    // the look-up has to end without a device.
    quint16 m_refusedPort = 0;
    std::unique_ptr<ZuWidgetTerminal> m_page;
};

void tst_ZuWidgetTerminal::initTestCase()
{
    QString failure;
    QVERIFY2(m_stage.start(&failure), qPrintable(failure));
    QVERIFY(m_broker.start());
    // The broker has to be up first, because its port is passed to the simulator.
    QVERIFY(m_device.start(m_broker.port()));
    QVERIFY(m_device.setStatus(0));
    QVERIFY(m_silent.listen(QHostAddress::LocalHost));
    // Listening for a moment makes the system pick a free port. After close() nobody answers
    // there, which gives a port number that refuses connections.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    m_refusedPort = closed.serverPort();
    closed.close();
    // The page takes the server address, the token and the ids from these application properties.
    // They are set once; only the role level is set again for each row.
    qApp->setProperty(ZuAppProperty::kZuDomain, QStringLiteral("http://") + m_stage.platform->origin());
    qApp->setProperty(ZuAppProperty::kZuService, 0);
    qApp->setProperty(ZuAppProperty::kToken, QStringLiteral("tk-u1001")); // the stand-in's first account
    qApp->setProperty(ZuAppProperty::kZuSchoolId, QStringLiteral("SC1"));
    qApp->setProperty(ZuAppProperty::kZuAreaId, QStringLiteral("AR9"));
}

void tst_ZuWidgetTerminal::init()
{
    QVERIFY(m_stage.platform->reset());
    QFile::remove(getSettingFile(QString()));
    qApp->setProperty(ZuAppProperty::kZuRoleLevel, 1);
    // The port is a static member shared by the whole process, and several tests point it at the
    // refused or the silent port.
    SdkSession::mqttPort = m_broker.port();
}

void tst_ZuWidgetTerminal::cleanup() { m_page.reset(); }

// The page loads its stored binding while it is constructed, so a test has to write the settings
// before calling this. Returns null if the window does not get exposed in time.
ZuWidgetTerminal *tst_ZuWidgetTerminal::openPage()
{
    m_page = std::make_unique<ZuWidgetTerminal>();
    m_page->resize(620, 200);
    m_page->show();
    return QTest::qWaitForWindowExposed(m_page.get()) ? m_page.get() : nullptr;
}

// The count is the total so far, not the number of new requests, so callers read the current size
// first and ask for one more. More requests than asked for also satisfy it.
bool tst_ZuWidgetTerminal::requested(const QString &path, int count)
{
    for (int waited = 0; waited < kWaitMs; waited += 50) {
        if (m_stage.platform->requests(path).size() >= count)
            return true;
        QTest::qWait(50);
    }
    return false;
}

bool tst_ZuWidgetTerminal::openPicker(ZuWidgetTerminal *page)
{
    Controls c(page);
    // Read before the click, as the request may already have been recorded by the time the picker
    // is checked.
    const int before = m_stage.platform->requests(kTreePath).size();
    QTest::mouseClick(c.field, Qt::LeftButton, {}, QPoint(40, c.field->height() / 2));
    // The picker has to be visible right after the click, before the tree has arrived.
    if (!page->picker()->isVisible() || !requested(kTreePath, before + 1))
        return false;
    // A recorded request does not mean that the answer has been shown. The second wait ends only
    // when the first column has entries and the pairing button is enabled, which is the state the
    // callers continue from.
    for (int waited = 0; waited < kWaitMs; waited += 50) {
        if (c.pairing->isEnabled() && page->picker()->column(1)->count() > 0)
            return true;
        QTest::qWait(50);
    }
    return false;
}

bool tst_ZuWidgetTerminal::choose(ZuWidgetTerminal *page, const QString &building, const QString &floor,
    const QString &room)
{
    ZuCourseComboBoxLevel *picker = page->picker();
    // The order matters, as each click fills the next column. The && stops at the first text that
    // is not found, so a wrong building does not lead to clicks in stale columns. The columns 1 to
    // 3 correspond to the levels 1 to 3 of the tree entries.
    return clickItem(picker->column(1), building) && clickItem(picker->column(2), floor)
        && clickItem(picker->column(3), room);
}

void tst_ZuWidgetTerminal::storedBindingAtConstruction()
{
    setValue(kUser, kMqttIp, QStringLiteral("127.0.0.1"));
    setValue(kUser, kMqttRoomId, 40);
    setValue(kUser, kMqttRoomName, QStringLiteral("A/3/R1"));
    setValue(kUser, kBldId, QStringLiteral("7"));
    setValue(kUser, kBldLevelId, QStringLiteral("12"));
    setValue(kUser, kRoomId, QStringLiteral("40"));
    // The totals are taken before the page exists, so the comparison further down covers requests
    // made by the constructor too.
    const int trees = m_stage.platform->requests(kTreePath).size();
    const int equipment = m_stage.platform->requests(kEquipmentPath).size();
    ZuWidgetTerminal *page = openPage();
    QVERIFY(page);
    Controls c(page);
    QCOMPARE(c.field->text(), QStringLiteral("A/3/R1"));
    // A stored binding fills the field but does not count as paired: the pairing button is on top
    // and stays disabled, because no tree has been loaded yet.
    QCOMPARE(c.stack->currentWidget(), c.pairing);
    QVERIFY(!c.pairing->isEnabled());
    QVERIFY(!c.success->isVisible());
    // The key was not in the settings file, so the constructor must have written this default.
    QCOMPARE(value(kDevice, kOpenDevice).toString(), QStringLiteral("false"));
    QVERIFY(!c.autoEnable->isOpen());
    QCOMPARE(page->buildingId() + '/' + page->floorId() + '/' + page->chosenRoomId(), QStringLiteral("7/12/40"));
    QTest::qWait(300);
    QCOMPARE(m_stage.platform->requests(kTreePath).size(), trees);
    QCOMPARE(m_stage.platform->requests(kEquipmentPath).size(), equipment);
    QVERIFY(shot(page).save(artefact("terminalpage-stored.png")));

    // A stored auto-enable choice is shown at the next construction.
    setValue(kDevice, kOpenDevice, true);
    m_page.reset();
    page = openPage();
    QVERIFY(page);
    QVERIFY(Controls(page).autoEnable->isOpen());
}

void tst_ZuWidgetTerminal::treeAndChoice()
{
    // A school of one building A, one floor numbered 3 and one room R1.
    const QJsonArray tree = QJsonDocument::fromJson(R"([{"id":"7","name":"A","list":[{"id":12,"name":3,
        "list":[{"id":40,"name":"R1"}]}]}])").array();
    QVERIFY(m_stage.platform->set(kTreePath, { { "json", QJsonObject { { "code", 200 }, { "msg", "ok" },
        { "errorMsg", "" }, { "data", tree } } } }));
    ZuWidgetTerminal *page = openPage();
    QVERIFY(page);
    Controls c(page);
    // Must exist before the picker opens, because the answer arrives while openPicker() is still
    // waiting.
    QSignalSpy answered(ZuSettingHttpSession::getInstance(), &ZuSettingHttpSession::signalBldClassroomTree);
    QVERIFY(openPicker(page));
    // The picker opens 3 px below the field.
    QCOMPARE(page->picker()->geometry().topLeft(),
        page->mapToGlobal(QPoint(c.field->x(), c.field->y() + c.field->height() + 3)));
    QVERIFY(shot(page).save(artefact("terminalpage-picker-field.png")));
    QVERIFY(page->picker()->grab().save(artefact("terminalpage-picker.png")));

    QCOMPARE(answered.size(), 1);
    const QList<MatchingStruct> entries = ZuWidgetTerminal::flattenTree(answered.at(0).at(2).toJsonArray());
    QCOMPARE(entries.size(), 3);
    QStringList described;
    // Gives id, parent id, name and level. The floor becomes "12|7|3|2": id 12 under building 7,
    // named 3, on level 2. A building has no parent, so its second part is empty.
    for (const MatchingStruct &e : entries)
        described << QStringLiteral("%1|%2|%3|%4").arg(e.id, e.parentId, e.name).arg(e.level);
    QCOMPARE(described, QStringList({ "7||A|1", "12|7|3|2", "40|12|R1|3" }));

    QVERIFY(choose(page, "A", "3", "R1"));
    QVERIFY(!page->picker()->isVisible());
    QCOMPARE(c.field->text(), QStringLiteral("A/3/R1"));
    // The three ids come from the entries clicked in the picker, not from the text in the field.
    QCOMPARE(page->buildingId() + '/' + page->floorId() + '/' + page->chosenRoomId(), QStringLiteral("7/12/40"));
    // Choosing stores nothing; only a found device does.
    QVERIFY(!exists(kUser, kMqttRoomName));
    QVERIFY(c.pairing->isEnabled());
}

void tst_ZuWidgetTerminal::floorNamedByText()
{
    ZuWidgetTerminal *page = openPage();
    QVERIFY(page);
    Controls c(page);
    QVERIFY(openPicker(page));
    QCOMPARE(columnTexts(page->picker()->column(1)), QStringList({ "Main", "A" }));
    QVERIFY(clickItem(page->picker()->column(1), "A"));
    QCOMPARE(columnTexts(page->picker()->column(2)), QStringList({ "3", "3F" }));
    QVERIFY(clickItem(page->picker()->column(2), "3F"));
    QVERIFY(clickItem(page->picker()->column(3), "R2"));
    QCOMPARE(c.field->text(), QStringLiteral("A/3F/R2"));
    QCOMPARE(page->floorId(), QStringLiteral("13"));

    // Room R2 has no equipment.
    QTest::mouseClick(c.pairing, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(tipTexts().contains(kNoDevice), kWaitMs);
    // 41 is the id of room R2. It proves that the request was made for the chosen room, so the tip
    // really means that this room has no equipment.
    QCOMPARE(bodyOf(m_stage.platform->requests(kEquipmentPath).last()).value("roomId").toString(), QStringLiteral("41"));
    QCOMPARE(c.stack->currentWidget(), c.pairing);
    QVERIFY(c.pairing->isEnabled());
    // There may be other tips on screen, so only those with the expected text are checked. The tip
    // has to stay for 3000 ms.
    for (QWidget *tip : tips())
        if (tipText(tip) == kNoDevice)
            QCOMPARE(tipDurationMs(tip), 3000);
    QVERIFY(!exists(kUser, kMqttIp));
}

// Each row: the role level and the "schoolId" both requests send.
void tst_ZuWidgetTerminal::schoolIdByRoleLevel_data()
{
    QTest::addColumn<int>("roleLevel");
    QTest::addColumn<QString>("schoolId");
    QTest::newRow("area manager: the area id") << 2 << "AR9";
    QTest::newRow("school level: the school id") << 1 << "SC1";
    QTest::newRow("level 3: the school id") << 3 << "SC1";
}

void tst_ZuWidgetTerminal::schoolIdByRoleLevel()
{
    QFETCH(int, roleLevel);
    QFETCH(QString, schoolId);
    // Overrides the level 1 set by init(), and has to happen before the first request, since the
    // level decides which id is sent.
    qApp->setProperty(ZuAppProperty::kZuRoleLevel, roleLevel);
    ZuWidgetTerminal *page = openPage();
    QVERIFY(page);
    QVERIFY(openPicker(page));
    const QJsonObject tree = m_stage.platform->requests(kTreePath).last();
    // The whole object is compared, so an additional field in the body would fail the test as
    // well.
    QCOMPARE(bodyOf(tree), QJsonObject({ { "schoolId", schoolId } }));
    QCOMPARE(HttpPeerProcess::header(tree, "access_token"), QStringLiteral("tk-u1001"));
    QVERIFY(choose(page, "A", "3", "R1"));
    // This test is about the requests only. The refused port makes the look-up that follows end
    // quickly instead of binding a device.
    SdkSession::mqttPort = m_refusedPort;
    const int before = m_stage.platform->requests(kEquipmentPath).size();
    QTest::mouseClick(Controls(page).pairing, Qt::LeftButton);
    QVERIFY(requested(kEquipmentPath, before + 1));
    QCOMPARE(bodyOf(m_stage.platform->requests(kEquipmentPath).last()),
        QJsonObject({ { "bldId", "7" }, { "bldLevelId", "12" }, { "roomId", "40" }, { "schoolId", schoolId } }));
    // Waiting for the tip means that the look-up is over, so its answer cannot arrive during the
    // next row.
    QTRY_VERIFY_WITH_TIMEOUT(tipTexts().contains(kNotFound), kWaitMs);
}

// Each row: where the device look-up reaches (the broker, or a refused port) and what the page keeps.
void tst_ZuWidgetTerminal::pairing_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::newRow("found") << true;
    QTest::newRow("not found") << false;
}

// Both rows take the same path up to the answer of the look-up. A found device is stored and shown
// as paired; without one the page returns to an enabled pairing button and stores nothing.
void tst_ZuWidgetTerminal::pairing()
{
    QFETCH(bool, reachable);
    SdkSession::mqttPort = reachable ? m_broker.port() : m_refusedPort;
    ZuWidgetTerminal *page = openPage();
    QVERIFY(page);
    Controls c(page);
    QVERIFY(openPicker(page));
    QVERIFY(choose(page, "A", "3", "R1"));
    // All three spies have to be in place before the click, because the stack changes and the
    // answer may come while the test waits.
    QSignalSpy found(page, &ZuWidgetTerminal::signalFindSuccess);
    QSignalSpy states(c.stack, &QStackedWidget::currentChanged);
    QSignalSpy lookUps(LoginSession::getInstance(), &LoginSession::findMqttArmRS);
    QTest::mouseClick(c.pairing, Qt::LeftButton);
    QVERIFY(lookUps.wait(kWaitMs));
    // value() gives an empty default when the stack never changed; that converts to 0, so the
    // comparison fails instead of reading past the end. Only the first change is checked, as the
    // page has moved on by now.
    QCOMPARE(states.value(0).value(0).toInt(), 2); // the busy mark while the device is looked up
    // The type 2 entry (127.0.0.2, no broker there) is skipped; the recording device of room 40 is looked up.
    QCOMPARE(lookUps.at(0).at(1).toString(), QStringLiteral("127.0.0.1"));
    // The first argument is the result code: 0 or more for a device that was found, a negative
    // number for a failure.
    QCOMPARE(lookUps.at(0).at(0).toInt() >= 0, reachable);
    if (reachable) {
        QCOMPARE(found.size(), 1);
        QCOMPARE(c.stack->currentWidget(), c.success);
        QVERIFY(c.success->isVisible());
        QCOMPARE(userKeys(), QStringList({ "mqttip=127.0.0.1", "mqttRoomId=40", "mqttRoomName=A/3/R1", "bldId=7",
                                 "bldLevelId=12", "roomId=40" }));
        QVERIFY(shot(page).save(artefact("terminalpage-paired.png")));
    } else {
        QVERIFY(found.isEmpty());
        QCOMPARE(c.stack->currentWidget(), c.pairing);
        QVERIFY(c.pairing->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(tipTexts().contains(kNotFound), kWaitMs);
        QVERIFY(!exists(kUser, kMqttIp) && !exists(kUser, kMqttRoomName));
    }
}

void tst_ZuWidgetTerminal::emptyingTheField()
{
    setValue(kUser, kMqttRoomName, QStringLiteral("A/3/R1"));
    ZuWidgetTerminal *page = openPage();
    QVERIFY(page);
    Controls c(page);
    // Opening the picker loads the tree, and this enables the pairing button. Without it the
    // button would be disabled from the start and the final check would prove nothing.
    QVERIFY(openPicker(page));
    page->picker()->hide();
    QVERIFY(c.pairing->isEnabled());
    c.field->setFocus();
    // The text is removed by key presses, as a user would do it, so that the page gets the signals
    // of real editing.
    QTest::keyClick(c.field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(c.field, Qt::Key_Backspace);
    QVERIFY(c.field->text().isEmpty());
    QCOMPARE(c.stack->currentWidget(), c.pairing);
    QVERIFY(!c.pairing->isEnabled());
}

void tst_ZuWidgetTerminal::switchDuringLookUp()
{
    // The connection is accepted but never answered, so the look-up stays open long enough for the
    // test to act in between.
    SdkSession::mqttPort = m_silent.serverPort();
    ZuWidgetTerminal *page = openPage();
    QVERIFY(page);
    Controls c(page);
    QVERIFY(openPicker(page));
    QVERIFY(choose(page, "A", "3", "R1"));
    QTest::mouseClick(c.pairing, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(c.stack->currentWidget(), c.loading, kWaitMs);

    QSignalSpy opened(page, &ZuWidgetTerminal::signalOpenDivice);
    QTest::mouseClick(c.autoEnable, Qt::LeftButton, {}, c.autoEnable->rect().center());
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.at(0).at(0).toBool(), true);
    QCOMPARE(value(kDevice, kOpenDevice).toBool(), true);
    // Using the switch brings back the pairing button although the look-up is still running. The
    // look-up itself is not cancelled, as the next step shows.
    QCOMPARE(c.stack->currentWidget(), c.pairing);

    // The device's answer, when it comes, still binds.
    QSignalSpy found(page, &ZuWidgetTerminal::signalFindSuccess);
    // The test plays the device's answer itself, with a result code of 0, because the silent port
    // will not send one.
    emit LoginSession::getInstance()->findMqttArmRS(0, QStringLiteral("127.0.0.1"), QStringLiteral("ok"));
    QCOMPARE(found.size(), 1);
    QCOMPARE(c.stack->currentWidget(), c.success);
    QCOMPARE(value(kUser, kMqttRoomName).toString(), QStringLiteral("A/3/R1"));
    // The held probe gives up on its own later; the page no longer listens.
    QSignalSpy late(LoginSession::getInstance(), &LoginSession::findMqttArmRS);
    QVERIFY(late.wait(kWaitMs));
    QCOMPARE(c.stack->currentWidget(), c.success);
    QVERIFY(!tipTexts().contains(kNotFound));
}

void tst_ZuWidgetTerminal::pickerGoesWithThePage()
{
    ZuWidgetTerminal *page = openPage();
    QVERIFY(page);
    QPointer<ZuCourseComboBoxLevel> picker = page->picker();
    // Without a parent, Qt does not delete the picker together with the page, so the page has to
    // do it itself. The QPointer turns null when the object is deleted, which makes this visible.
    QVERIFY(picker && !picker->parent());
    m_page.reset();
    QVERIFY(picker.isNull());
}

void tst_ZuWidgetTerminal::catalogueTexts_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QStringList>("texts");
    const QString dir = QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_");
    // The order is that of the list in catalogueTexts(): the label of the switch, the label of the
    // pairing row, the placeholder, the button and the hint.
    const QStringList chinese { "自动启用录播设备", "设备配对", "请选择设备", "配对", "配对过程中请确保录播设备为开机状态" };
    QTest::newRow("application, Chinese") << dir + "zh_CN.qm" << chinese;
    QTest::newRow("application, English")
        << dir + "en_US.qm"
        << QStringList { "Auto-enable recording device", "Device Pair", "Please select device", "Pairing",
               "Please ensure the recording device is powered during pairing" };
    QTest::newRow("plug-in, Chinese") << ":/trans/ZuCourseSetting_CN" << chinese;
}

void tst_ZuWidgetTerminal::catalogueTexts()
{
    QFETCH(QString, catalogue);
    QFETCH(QStringList, texts);
    QTranslator translator;
    QVERIFY(translator.load(catalogue));
    // Installed before the page is opened, so that the texts set in its constructor already come
    // from the catalogue.
    QCoreApplication::installTranslator(&translator);
    ZuWidgetTerminal *page = openPage();
    QVERIFY(page);
    Controls c(page);
    auto labelText = [page](const char *name) { return page->findChild<QLabel *>(QLatin1String(name))->text(); };
    // The third entry is the placeholder and not the text of the field, since no binding is stored
    // and the field is empty.
    QCOMPARE(QStringList({ labelText("labUseRecorded"), labelText("labMatching"), c.field->placeholderText(),
                 c.pairing->text(), labelText("labDescript") }),
        texts);
    QVERIFY(shot(page).save(artefact("terminalpage-" + QString(QTest::currentDataTag()).replace(", ", "-") + ".png")));
    // An empty result means that no label was cut off at this page size. Otherwise the returned
    // text is printed as the failure message.
    QVERIFY2(cutLabel(page).isEmpty(), qPrintable(cutLabel(page)));
    QCoreApplication::removeTranslator(&translator);
}

// Supplies main() with a QApplication, which the widgets need before any of them is created.
QTEST_MAIN(tst_ZuWidgetTerminal)
#include "tst_zuwidgetterminal.moc"
