/*
 * Binds this client to the recording device of a classroom and remembers the pairing in the
 * settings file. A click on the device field shows the picker and requests the school tree; the
 * chosen room yields three ids, which the pairing button sends off to get the room's equipment.
 * The first matching recorder is then looked up by its address through the login session, and a
 * successful answer is what gets stored. The steps hand over through the id members and
 * m_currentEquipment. Requests leave through shared sessions, so each step connects to its answer
 * signal when it asks and disconnects when the first answer arrives.
 */
#include "zuwidgetterminal.h"

#include "coption.h"
#include "loginsession.h"
#include "zuappproperties.h"
#include "zuhallmaincontrol.h"
#include "zuloadingui.h"
#include "zupagerows.h"
#include "zuretranslate.h"
#include "zusettinghttpsession.h"
#include "zusettingkeys.h"
#include "zutextbutton.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace ZuSettingKeys;
using namespace ZuPageRows;

namespace {

constexpr int kRoomEquipment = 3; // the recording device of a room
constexpr int kTooltipMs = 3000;

// A number where text is expected gives an empty string, not its digits; floorName is the variant
// that accepts both.
QString text(const QJsonValue &value) { return value.isString() ? value.toString() : QString(); }
// Ids and numbers arrive as JSON numbers; anything else counts as 0.
QString decimal(const QJsonValue &value) { return QString::number(value.toInt()); }
// A floor's name may be a number (3) or a text ("3F"): a text stays text, a number is written in decimal.
QString floorName(const QJsonValue &value) { return value.isString() ? value.toString() : decimal(value); }

QByteArray compact(const QJsonObject &body) { return QJsonDocument(body).toJson(QJsonDocument::Compact); }

// The token is read from the application property on every call, so a token replaced while the
// page is open is used by the next request.
QMap<QString, QString> tokenHeader()
{
    return { { QStringLiteral("access_token"), qApp->property(ZuAppProperty::kToken).toString() } };
}

} // namespace

// Reading cannot fail: a missing key or a value of another type leaves 0 or an empty string, so
// callers have to judge an entry by its fields.
EquipmentStruct EquipmentStruct::fromJson(const QJsonObject &entry)
{
    EquipmentStruct e;
    e.bldLevel = entry.value(QStringLiteral("bldLevel")).toInt();
    e.bldName = entry.value(QStringLiteral("bldName")).toString();
    e.createTime = entry.value(QStringLiteral("createTime")).toString();
    e.devIp = entry.value(QStringLiteral("devIp")).toString();
    e.equipmentId = entry.value(QStringLiteral("equipmentId")).toInt();
    e.equipmentName = entry.value(QStringLiteral("equipmentName")).toString();
    e.equipmentSn = entry.value(QStringLiteral("equipmentSn")).toString();
    e.equipmentStatus = entry.value(QStringLiteral("equipmentStatus")).toInt();
    e.equipmentType = entry.value(QStringLiteral("equipmentType")).toInt();
    e.roomId = entry.value(QStringLiteral("roomId")).toInt();
    e.roomName = entry.value(QStringLiteral("roomName")).toString();
    return e;
}

// The order matters: initConnect dereferences widgets that initUI creates, and init fills the
// field after its textChanged handler is in place.
ZuWidgetTerminal::ZuWidgetTerminal(QWidget *parent)
    : QWidget(parent)
    , levelPopup(std::make_unique<ZuCourseComboBoxLevel>())
{
    initUI();
    initConnect();
    init();
}

ZuWidgetTerminal::~ZuWidgetTerminal() = default;

void ZuWidgetTerminal::initUI()
{
    // The page shares its object name (and so its style) with the about page.
    setObjectName(QStringLiteral("ZuWidgetAbout"));
    // The selector names this one object, so the transparent background does not spread to child
    // widgets.
    setStyleSheet(QStringLiteral("QWidget#ZuWidgetAbout{background: transparent;border: 0px;}"));
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    QHBoxLayout *r = row(rows, 10, 20);
    // QT_TRANSLATE_NOOP only marks the literal for extraction and returns it unchanged, so the
    // context is passed a second time and both spellings must stay equal for the translation to be
    // found.
    r->addWidget(ZuRetranslate::text(label(this, "labUseRecorded", QString(), 0, 13), "ZuWidgetTerminal",
        QT_TRANSLATE_NOOP("ZuWidgetTerminal", "Automatically enable recording and playback equipment")));
    r->addStretch();
    autoEnableSwitch = new ZuCourseSwitch(this);
    autoEnableSwitch->setFixedSize(30, 22);
    autoEnableSwitch->setOpen(false);
    r->addWidget(autoEnableSwitch);
    row(rows, 10, 20)->addWidget(separator(this, "labRepairLine"));

    r = row(rows, 10, 20);
    r->addWidget(ZuRetranslate::text(label(this, "labMatching", QString(), 70, 13), "ZuWidgetTerminal",
        QT_TRANSLATE_NOOP("ZuWidgetTerminal", "Equipment matching")));
    r->addSpacing(10);
    leMatching = new ZuCourseLineEditIcon(this, 1);
    leMatching->setObjectName(QStringLiteral("leMatching"));
    leMatching->setIcon(QStringLiteral(":/ZuCourseSetting/res/img/ComboboxDown2.svg"));
    leMatching->setIconInactive(QStringLiteral(":/ZuCourseSetting/res/img/ComboboxDown2.svg"));
    leMatching->setIconActive(QStringLiteral(":/ZuCourseSetting/res/img/ComboboxUp2.svg"));
    leMatching->setEditSize(372, 30);
    ZuRetranslate::bind(leMatching, [this] { leMatching->setPlaceholderText(tr("Please select device")); });
    leMatching->setFontPixelSize(12);
    leMatching->setBorderRadius(4);
    leMatching->updateStyle();
    r->addWidget(leMatching);
    r->addSpacing(10);

    // Three states share one place beside the field: the pairing button, the success mark and the
    // loading animation. The handlers change state by choosing the current widget, so exactly one
    // is visible.
    matchingStack = new QStackedWidget(this);
    matchingStack->setFixedHeight(30);
    m_pbMatchingEnable = new ZuTextButton(matchingStack);
    m_pbMatchingEnable->setObjectName(QStringLiteral("pbMatchingEnable"));
    m_pbMatchingEnable->setFixedSize(83, 30);
    ZuRetranslate::text(m_pbMatchingEnable, "ZuWidgetTerminal", QT_TRANSLATE_NOOP("ZuWidgetTerminal", "pairing"));
    m_pbMatchingEnable->updateStyle();
    pbMatchingSucces = new QPushButton(matchingStack);
    pbMatchingSucces->setObjectName(QStringLiteral("pbMatchingSucces"));
    pbMatchingSucces->setFixedSize(30, 30);
    pbMatchingSucces->setStyleSheet(QStringLiteral("QPushButton#pbMatchingSucces{background: transparent;border: 0px;"
                                                   "image: url(:/ZuCourseSetting/res/img/Success.svg);}"));
    widgetMatchingLoading = new QWidget(matchingStack);
    widgetMatchingLoading->setObjectName(QStringLiteral("widgetMatchingLoading"));
    widgetMatchingLoading->setFixedSize(50, 30);
    widgetMatchingLoading->setStyleSheet(
        QStringLiteral("QWidget#widgetMatchingLoading{background: transparent;border: 0px;}"));
    auto *loadingLayout = new QHBoxLayout(widgetMatchingLoading);
    loadingLayout->setContentsMargins(10, 5, 10, 0);
    loadingLayout->setSpacing(0);
    auto *loading = new ZuLoadingUI(widgetMatchingLoading);
    loading->setFixedSize(20, 20);
    // The animation is started once here; lookUpDevice merely brings its page to the front.
    loading->start();
    loadingLayout->addWidget(loading);
    matchingStack->addWidget(m_pbMatchingEnable);
    matchingStack->addWidget(pbMatchingSucces);
    matchingStack->addWidget(widgetMatchingLoading);
    r->addWidget(matchingStack);
    r->addStretch();

    r = row(rows, 10, 0, 100);
    labDescript = ZuRetranslate::text(label(this, "labDescript", QString(), 0, 18), "ZuWidgetTerminal",
        QT_TRANSLATE_NOOP("ZuWidgetTerminal", "Ensure that the recording device is powered on during pairing"));
    labDescript->setAlignment(Qt::AlignCenter);
    r->addWidget(labDescript);
    r->addStretch();
    rows->addStretch();
}

void ZuWidgetTerminal::initConnect()
{
    // An empty field means no room is chosen, so pairing falls back to the disabled button. Qt
    // emits textChanged only on a real change: setting empty text on an already empty field does
    // not reach this handler, which is why init sets the same state itself.
    connect(leMatching, &QLineEdit::textChanged, this, [this](const QString &shown) {
        qDebug() << "ZuCourseLineEditIcon::textChanged" << shown;
        if (shown.isEmpty()) {
            matchingStack->setCurrentWidget(m_pbMatchingEnable);
            m_pbMatchingEnable->setEnabled(false);
        }
    });
    connect(autoEnableSwitch, &ZuCourseSwitch::signalClicked, this, &ZuWidgetTerminal::onAutoEnable);
    connect(leMatching, &ZuCourseLineEditIcon::signalClicked, this, &ZuWidgetTerminal::onPickerOpened);
    // Signal to signal: a click on the icon is passed on as a click on the field and so runs both
    // handlers connected to signalClicked.
    connect(leMatching, &ZuCourseLineEditIcon::signalIconClicked, leMatching, &ZuCourseLineEditIcon::signalClicked);
    connect(levelPopup.get(), &ZuCourseComboBoxLevel::signalSelected, this, &ZuWidgetTerminal::onRoomChosen);
    connect(levelPopup.get(), &ZuCourseComboBoxLevel::signalClose, leMatching, &ZuCourseLineEditIcon::setIconReset);
    // A direct connection within one thread: lookUpDevice runs inside the emit in onEquipment,
    // when m_currentEquipment has just been set.
    connect(this, &ZuWidgetTerminal::signalListEquipmentFinash, this, &ZuWidgetTerminal::lookUpDevice);
    connect(m_pbMatchingEnable, &QPushButton::clicked, this, &ZuWidgetTerminal::requestEquipment);
    // After the picker's own connection, so that the picker shows before the request leaves.
    connect(leMatching, &ZuCourseLineEditIcon::signalClicked, this, &ZuWidgetTerminal::requestClassroomTree);
}

// Restores the last successful pairing from the settings file. It shows the stored room but does
// not contact the device.
void ZuWidgetTerminal::init()
{
    COption option(getSettingFile(QString()));
    // On the first run the default is written out, so the key exists from then on.
    if (!option.isExistKey(kDevice, kOpenDevice)) {
        option.setOption(kDevice, kOpenDevice, false);
        autoEnableSwitch->setOpen(false);
    }
    autoEnableSwitch->setOpen(option.getOption(kDevice, kOpenDevice, false).toBool());
    matchingStack->setCurrentWidget(m_pbMatchingEnable);
    // Only the address and the room number of the stored equipment come back; its other fields
    // keep the values they had.
    m_currentEquipment.devIp = option.getOption(kUser, kMqttIp, QString()).toString();
    m_currentEquipment.roomId = option.getOption(kUser, kMqttRoomId, 0).toInt();
    leMatching->setText(option.getOption(kUser, kMqttRoomName, QString()).toString());
    // These ids are text as the tree gave them, while kMqttRoomId above is the number from the
    // equipment reply. After a successful pairing both stand for the same room, because
    // onEquipment accepts only an entry whose room number matches roomId.
    bldId = option.getOption(kUser, kBldId, QString()).toString();
    bldLevelId = option.getOption(kUser, kBldLevelId, QString()).toString();
    roomId = option.getOption(kUser, kRoomId, QString()).toString();
    qDebug() << "init" << roomId;
    // Enabled again once a classroom tree has arrived.
    m_pbMatchingEnable->setEnabled(false);
}

QString ZuWidgetTerminal::schoolId() const { return ZuPageRows::schoolId(); }

void ZuWidgetTerminal::onPickerOpened()
{
    // The old lists go first, so that the picker does not offer rooms of an earlier tree while the
    // new one is on its way.
    levelPopup->clearLists();
    levelPopup->show();
    // The popup is a top-level window and needs screen coordinates. It opens 3 pixels below the
    // field, aligned with its left edge: a field at (90, 54) with height 30 gives the page point
    // (90, 87), which is then mapped to the screen.
    levelPopup->move(mapToGlobal(QPoint(leMatching->x(), leMatching->y() + leMatching->height() + 3)));
}

void ZuWidgetTerminal::requestClassroomTree()
{
    const QJsonObject body { { QStringLiteral("schoolId"), schoolId() } };
    qDebug() << "//////json" << body << qApp->property(ZuAppProperty::kZuRoleLevel).toInt()
             << qApp->property(ZuAppProperty::kZuSchoolId).toString()
             << qApp->property(ZuAppProperty::kZuAreaId).toString();
    ZuSettingHttpSession *session = ZuSettingHttpSession::getInstance();
    session->getBldClassroomTree(compact(body), tokenHeader());
    // A second click before the answer sends another request but keeps the one connection; a
    // second connection would run onClassroomTree twice for one signal.
    if (!m_treeAnswer)
        m_treeAnswer = connect(session, &ZuSettingHttpSession::signalBldClassroomTree, this,
            &ZuWidgetTerminal::onClassroomTree);
}

// Walks the tree depth first, so each parent stands directly before its children. Building "7"
// with floor 3 and rooms 31 and 32 gives four entries with levels 1, 2, 3, 3 and parent ids "",
// "7", "3", "3".
QList<MatchingStruct> ZuWidgetTerminal::flattenTree(const QJsonArray &data)
{
    QList<MatchingStruct> list;
    for (const QJsonValue &b : data) {
        const QJsonObject building = b.toObject();
        MatchingStruct bld;
        // Building ids are read as text, floor and room ids as numbers written in decimal; all end
        // up as strings, so one struct serves the three levels.
        bld.id = text(building.value(QStringLiteral("id")));
        bld.name = text(building.value(QStringLiteral("name")));
        bld.level = 1;
        list << bld;
        // A missing or malformed "list" reads as an empty array, so a building without floors is
        // still listed, just without children.
        for (const QJsonValue &f : building.value(QStringLiteral("list")).toArray()) {
            const QJsonObject floor = f.toObject();
            MatchingStruct level;
            level.id = decimal(floor.value(QStringLiteral("id")));
            level.name = floorName(floor.value(QStringLiteral("name")));
            level.parentId = bld.id;
            level.level = 2;
            list << level;
            for (const QJsonValue &r : floor.value(QStringLiteral("list")).toArray()) {
                const QJsonObject room = r.toObject();
                qDebug() << "tempLevel3" << room;
                MatchingStruct entry;
                entry.id = decimal(room.value(QStringLiteral("id")));
                entry.name = text(room.value(QStringLiteral("name")));
                entry.parentId = level.id;
                entry.level = 3;
                list << entry;
            }
        }
    }
    return list;
}

void ZuWidgetTerminal::onClassroomTree(bool, const QString &, const QJsonArray &data)
{
    // The signal belongs to a shared session. Disconnecting at the first answer keeps answers to
    // later requests by others from refilling this picker, and clearing the handle lets the next
    // click connect again.
    disconnect(m_treeAnswer);
    m_treeAnswer = {};
    qDebug() << "getBldClassroomTree" << data;
    levelPopup->setMatchingList(flattenTree(data));
    matchingStack->setCurrentWidget(m_pbMatchingEnable);
    m_pbMatchingEnable->setEnabled(true);
}

// The path text put into the field here is also what onDeviceAnswer stores as the room name, so
// what the user saw when pairing is what init shows next time.
void ZuWidgetTerminal::onRoomChosen(const QList<MatchingStruct> &path)
{
    levelPopup->hide();
    selectedPath = path;
    leMatching->setText(levelPopup->pathText(path));
    parseMatchingData(path);
}

bool ZuWidgetTerminal::parseMatchingData(const QList<MatchingStruct> &path)
{
    // Checked before anything is cleared, so an incomplete path leaves the previous ids usable.
    if (path.size() != 3)
        return false;
    bldId.clear();
    bldLevelId.clear();
    roomId.clear();
    // Ids are assigned by level, not by position, so the order within the path does not matter.
    // Levels 1, 2, 3 with ids "7", "3", "31" give bldId "7", bldLevelId "3" and roomId "31"; a
    // level that is absent leaves its id empty.
    for (const MatchingStruct &entry : path) {
        if (entry.level == 1)
            bldId = entry.id;
        else if (entry.level == 2)
            bldLevelId = entry.id;
        else if (entry.level == 3)
            roomId = entry.id;
    }
    qDebug() << "///parseMatchingData bldId=" << bldId << " bldLevelId=" << bldLevelId << " roomId=" << roomId;
    return true;
}

// Asks for the equipment of the place held in the three ids, which come from the picker or, before
// any choice, from the settings file.
void ZuWidgetTerminal::requestEquipment()
{
    qDebug() << "///m_pbMatchingEnable" << autoEnableSwitch->isOpen();
    const QJsonObject body { { QStringLiteral("bldId"), bldId }, { QStringLiteral("bldLevelId"), bldLevelId },
        { QStringLiteral("roomId"), roomId }, { QStringLiteral("schoolId"), schoolId() } };
    qDebug() << "//////json" << body;
    ZuSettingHttpSession *session = ZuSettingHttpSession::getInstance();
    session->getEquipmentByCondition(compact(body), tokenHeader());
    if (!m_equipmentAnswer)
        m_equipmentAnswer = connect(session, &ZuSettingHttpSession::signalEquipmentByCondition, this,
            &ZuWidgetTerminal::onEquipment);
}

// Picks the recorder of the chosen room from the reply. A match moves on to the device look-up; an
// empty list or a list without a match ends in the same tip.
void ZuWidgetTerminal::onEquipment(bool, const QString &, const QJsonObject &data)
{
    disconnect(m_equipmentAnswer);
    m_equipmentAnswer = {};
    m_listEquipment.clear();
    const QJsonArray list = data.value(QStringLiteral("list")).toArray();
    qDebug() << "deviceList" << list;
    if (list.isEmpty()) {
        matchingStack->setCurrentWidget(m_pbMatchingEnable);
        m_pbMatchingEnable->setEnabled(true);
        showTip(tr("Current location No device has been bound"));
        return;
    }
    bool found = false;
    // Stops at the first recorder of the chosen room. With roomId "31" and entries of type 1 in
    // room 31, type 3 in room 30 and type 3 in room 31, the first is skipped, the second is
    // collected and the third becomes current, so m_listEquipment holds two entries.
    for (const QJsonValue &value : list) {
        const EquipmentStruct entry = EquipmentStruct::fromJson(value.toObject());
        if (entry.equipmentType != kRoomEquipment)
            continue;
        m_listEquipment << entry;
        // The reply carries the room as a number and the tree's id is kept as decimal text, so the
        // number is converted before comparing: 31 becomes "31".
        if (QString::number(entry.roomId) == roomId) {
            m_currentEquipment = entry;
            found = true;
            break;
        }
    }
    qDebug() << "///m_listEquipment" << m_listEquipment.size();
    qDebug() << "///m_currentEquipment" << m_currentEquipment.roomName << m_currentEquipment.bldName
             << m_currentEquipment.devIp << m_currentEquipment.equipmentType << m_currentEquipment.roomId;
    // Without a match m_currentEquipment still describes the earlier device, so the look-up must
    // not run then.
    if (found)
        emit signalListEquipmentFinash();
    else
        showTip(tr("Current location No device has been bound"));
}

void ZuWidgetTerminal::lookUpDevice()
{
    qDebug() << "///signalListEquipmentFinash" << m_currentEquipment.roomId << m_currentEquipment.roomName;
    matchingStack->setCurrentWidget(widgetMatchingLoading);
    LoginSession *login = LoginSession::getInstance();
    // Connected before the call below, so even an answer given during that call would be received.
    if (!m_deviceAnswer)
        m_deviceAnswer = connect(login, &LoginSession::findMqttArmRS, this, &ZuWidgetTerminal::onDeviceAnswer);
    login->findMqttArm(m_currentEquipment.devIp);
}

void ZuWidgetTerminal::onDeviceAnswer(int result, const QString &a, const QString &b)
{
    disconnect(m_deviceAnswer);
    m_deviceAnswer = {};
    qDebug() << "///mqttArmRs" << result << a << b << "DevIp" << m_currentEquipment.devIp << m_currentEquipment.roomId
             << leMatching->text();
    // Negative results are failures; zero and above count as found. On failure the button comes
    // back so that the user can try again.
    if (result < 0) {
        matchingStack->setCurrentWidget(m_pbMatchingEnable);
        m_pbMatchingEnable->setEnabled(true);
        showTip(tr("Binding fails. Ensure the network connection"));
        return;
    }
    // Written only after the device has answered, so a failed attempt leaves the earlier pairing
    // in the file. The keys are the ones init reads back and have to change together with it.
    COption option(getSettingFile(QString()));
    option.setOption(kUser, kMqttIp, m_currentEquipment.devIp);
    option.setOption(kUser, kMqttRoomId, m_currentEquipment.roomId);
    option.setOption(kUser, kMqttRoomName, leMatching->text());
    option.setOption(kUser, kBldId, bldId);
    option.setOption(kUser, kBldLevelId, bldLevelId);
    option.setOption(kUser, kRoomId, roomId);
    matchingStack->setCurrentWidget(pbMatchingSucces);
    emit signalFindSuccess();
}

void ZuWidgetTerminal::onAutoEnable(bool on)
{
    setValue(kDevice, kOpenDevice, on);
    // Switching also takes away a success mark or loading animation and shows the pairing button
    // again, in whatever enabled state it has.
    matchingStack->setCurrentWidget(m_pbMatchingEnable);
    emit signalOpenDivice(on);
}

void ZuWidgetTerminal::showTip(const QString &tip)
{
    ZuHallMainControl::getInstance()->showHallTooltip(tip, this, false, kTooltipMs);
}
