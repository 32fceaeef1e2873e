import QtQuick 2.15
import QtQuick.Controls 2.15

// Cloud page: the file page, and in the hall form the quota line.
Item {
    id: page
    readonly property bool hall: cloudMainCtr.isHall()
    property Item popupHost: page
    signal showTransfer()
    signal pushCourse(string id, bool folder, string name)

    Rectangle {
        anchors.fill: parent
        visible: !page.hall
        color: "#2E3249"
        radius: 16
    }
    Rectangle {
        visible: !page.hall
        width: parent.width
        height: 1
        y: 39
        color: "#75777D"
    }
    CourseWare {
        id: files
        objectName: "courseWare"
        anchors.fill: parent
        anchors.topMargin: page.hall ? 0 : 40
        anchors.bottomMargin: page.hall ? quota.height : 0
        popupHost: page.popupHost
        onOpenTransfer: page.showTransfer()
    }
    Rectangle {
        id: quota
        objectName: "quotaLine"
        visible: page.hall
        width: 260
        height: 34
        color: "#B31F3C6B"
        radius: 2
        anchors.right: parent.right
        anchors.rightMargin: 26
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 15
        property real value: 0.6
        property string sizeText: ""
        Rectangle {
            id: track
            width: 146
            height: 8
            radius: 4
            color: "#EAEAEA"
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                width: parent.width * Math.max(0, Math.min(1, quota.value))
                height: parent.height
                radius: 4
                color: quota.value <= 0.3 ? "#3FD35D" : quota.value <= 0.7 ? "#EECF1A" : "#DE6F6F"
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "quotaText"
            anchors.left: track.right
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: quota.sizeText
            color: "#FFFFFF"
            font.family: "微软雅黑"
            font.pixelSize: 12
        }
    }
    Connections {
        target: cloudListCtr
        function onCloudUsed(size, value) {
            console.log("cloud used", size, value)
            quota.sizeText = size
            quota.value = value
        }
    }
    MouseArea {
        anchors.fill: parent
        z: -1
        onPressed: {
            page.forceActiveFocus()
            mouse.accepted = false
        }
    }
}
