import QtQuick 2.15
import QtQuick.Controls 2.15
import "../common"

// Share ("push") dialog of a cloud file or folder: to a phone number, as a link, or to contacts
// (that tab is present but hidden). The view sets itemId, isFolder and name, then calls reset.
LfPopupItem {
    id: push
    objectName: "pushCourse"
    property string itemId: ""
    property bool isFolder: false
    property string name: ""
    property int current: 0
    width: 610
    height: 480
    popTitleHeight: 41
    popTitle: ""

    function reset() {
        current = 0
        telPage.reset()
        urlPage.reset()
    }

    Row {
        parent: push.popTitleItem
        x: 30
        height: parent.height
        spacing: 40
        Repeater {
            model: [ { text: qsTr("手机"), shown: true }, { text: qsTr("链接"), shown: true }, { text: qsTr("通讯录"), shown: false } ]
            Item {
                objectName: "pushTab_" + index
                visible: modelData.shown
                width: 40
                height: parent.height
                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: modelData.text
                    color: push.current === index ? "#2C7DFB" : "#FFFFFF"
                    font.family: "微软雅黑"
                    font.pixelSize: 15
                }
                Rectangle {
                    visible: push.current === index
                    width: parent.width
                    height: 2
                    anchors.bottom: parent.bottom
                    color: "#2C7DFB"
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: push.current = index
                }
            }
        }
    }
    Item {
        parent: push.popMainItem
        anchors.fill: parent
        TelPush {
            id: telPage
            objectName: "telPush"
            anchors.fill: parent
            visible: push.current === 0
            onPushTel: cloudPushCtr.pushTel(push.isFolder, push.itemId, tel)
        }
        UrlPush {
            id: urlPage
            objectName: "urlPush"
            anchors.fill: parent
            visible: push.current === 1
            fileName: push.name
            onPushUrl: cloudPushCtr.pushUrl(push.isFolder, push.itemId, type, validity)
            onCancelUrl: push.close()
        }
        AddressList {
            id: contactsPage
            objectName: "addressList"
            anchors.fill: parent
            visible: push.current === 2
            onPushContact: cloudPushCtr.pushAddress(push.isFolder, push.itemId, tels)
        }
    }
    Connections {
        target: cloudPushCtr
        function onPushTelRS(result) {
            if (result)
                push.close()
        }
    }
}
