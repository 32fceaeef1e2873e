#pragma once
// The terminal page of the hall's settings window: binds this client to a classroom's recording device
// (building, floor and room from the school's tree, the room's equipment from the platform, the device
// found by the session library) and chooses whether that device is enabled automatically. GUI thread only.
#include "zucoursewidgets.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QWidget>

#include <memory>

class QPushButton;
class QLabel;
class QStackedWidget;
class ZuTextButton;

// One entry of the platform's equipment reply.
struct EquipmentStruct
{
    int bldLevel = 0;
    QString bldName;
    QString createTime;
    QString devIp;
    int equipmentId = 0;
    QString equipmentName;
    QString equipmentSn;
    int equipmentStatus = 0;
    int equipmentType = 0;
    int roomId = 0;
    QString roomName;

    static EquipmentStruct fromJson(const QJsonObject &entry);
};

class ZuWidgetTerminal : public QWidget
{
    Q_OBJECT
public:
    explicit ZuWidgetTerminal(QWidget *parent = nullptr);
    ~ZuWidgetTerminal() override;

    void init();
    // Takes the ids of a building-floor-room path; any other length changes nothing and gives false.
    bool parseMatchingData(const QList<MatchingStruct> &path);
    // The school tree as the picker lists it: buildings, floors and rooms in document order.
    static QList<MatchingStruct> flattenTree(const QJsonArray &data);

    QString buildingId() const { return bldId; }
    QString floorId() const { return bldLevelId; }
    QString chosenRoomId() const { return roomId; }
    ZuCourseComboBoxLevel *picker() const { return levelPopup.get(); }

signals:
    void signalListEquipmentFinash();
    void signalFindSuccess();
    void signalOpenDivice(bool status);

private:
    void initUI();
    void initConnect();
    void onPickerOpened();
    void requestClassroomTree();
    void onClassroomTree(bool status, const QString &msg, const QJsonArray &data);
    void onRoomChosen(const QList<MatchingStruct> &path);
    void requestEquipment();
    void onEquipment(bool status, const QString &msg, const QJsonObject &data);
    void lookUpDevice();
    void onDeviceAnswer(int result, const QString &a, const QString &b);
    void onAutoEnable(bool on);
    void showTip(const QString &text);
    QString schoolId() const;

    ZuCourseSwitch *autoEnableSwitch = nullptr;
    ZuCourseLineEditIcon *leMatching = nullptr;
    ZuTextButton *m_pbMatchingEnable = nullptr;
    QPushButton *pbMatchingSucces = nullptr;
    QWidget *widgetMatchingLoading = nullptr;
    // A top-level popup; it goes with the page.
    std::unique_ptr<ZuCourseComboBoxLevel> levelPopup;
    QStackedWidget *matchingStack = nullptr;
    QLabel *labDescript = nullptr;
    QList<MatchingStruct> selectedPath;
    QString bldId;
    QString bldLevelId;
    QString roomId;
    QList<EquipmentStruct> m_listEquipment;
    EquipmentStruct m_currentEquipment;
    // The page's own connections to the shared answer signals, at most one each.
    QMetaObject::Connection m_treeAnswer;
    QMetaObject::Connection m_equipmentAnswer;
    QMetaObject::Connection m_deviceAnswer;
};
