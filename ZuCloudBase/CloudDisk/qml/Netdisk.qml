import QtQuick 2.15
import QtQuick.Controls 2.15
import QtGraphicalEffects 1.0
import "cloud"
import "transfer"
import "push"

// Root of the cloud view: hall form (a page of the hall) or room form (a rounded window).
Item {
    id: root
    objectName: "netdisk"
    readonly property bool hall: cloudMainCtr.isHall()

    function openPush(id, folder, name) {
        push.itemId = id
        push.isFolder = folder
        push.name = name
        push.open()
        push.reset()
    }

    Rectangle {
        id: background
        anchors.fill: parent
        anchors.margins: root.hall ? 0 : 4
        radius: root.hall ? 0 : 14
        color: "transparent"
    }
    DropShadow {
        anchors.fill: background
        source: background
        radius: 8
        samples: 16
        color: "#20000000"
        visible: !root.hall
    }
    MouseArea {
        property point pressPoint
        anchors.fill: parent
        enabled: !root.hall
        acceptedButtons: Qt.LeftButton
        onPressed: pressPoint = Qt.point(mouse.x, mouse.y)
        onPositionChanged: cloudMainCtr.move(Qt.point(mouse.x - pressPoint.x, mouse.y - pressPoint.y))
    }
    LfCloud {
        id: cloud
        anchors.fill: parent
        anchors.margins: root.hall ? 0 : 4
        popupHost: root
        onShowTransfer: transfer.open()
        onPushCourse: root.openPush(id, folder, name)
    }
    Image {
        objectName: "closeButton"
        visible: !root.hall
        width: 22
        height: 22
        sourceSize: Qt.size(22, 22)
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.top: parent.top
        anchors.topMargin: 12
        source: "qrc:/image/btn/btn_close.svg"
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: cloudMainCtr.close()
        }
    }
    PushCourse {
        id: push
        parent: root
    }
    FileTransfer {
        id: transfer
        objectName: "transferPopup"
        parent: root
    }
    ErrorTip {
        id: tip
        objectName: "errorTip"
        parent: root
        z: 1000
    }
    Connections {
        target: cloudPushCtr
        function onPushTelRS(result) { tip.showText(result ? qsTr("分享成功") : qsTr("分享失败")) }
    }
    Connections {
        target: cloudListCtr
        function onErrorString(error) { tip.showText(error) }
        function onQuit() { cloudMainCtr.close() }
    }
    Component.onCompleted: {
        console.log("load cloud qml completed!")
        cloudListCtr.getCloudFile()
        cloudUploadCtr.loadCache()
        cloudDownloadCtr.loadCache()
    }
}
