import QtQuick 2.15
import QtQuick.Controls 2.15
import "../common"

// Phone page: a number (1 and ten digits) with a drop-down of the numbers shared to before.
Item {
    id: page
    signal pushTel(string tel)
    property bool listOpen: false

    function reset() {
        tel.text = ""
        error.visible = false
        listOpen = false
    }

    Text {
        id: label
        x: 60
        y: 48
        height: 32
        text: qsTr("手机号")
        color: "#FFFFFF"
        font.family: "微软雅黑"
        font.pixelSize: 14
        verticalAlignment: Text.AlignVCenter
    }
    ZuTextField {
        id: tel
        objectName: "telField"
        anchors.left: label.right
        anchors.leftMargin: 16
        y: 48
        width: 360
        height: 32
        placeholderText: qsTr("请输入手机号码")
        placeholderTextColor: "#CCCCCC"
        color: "#FFFFFF"
        font.pixelSize: 13
        leftPadding: 12
        validator: RegularExpressionValidator { regularExpression: /^1\d{10}/ }
        background: Rectangle {
            color: "#19325C"
            radius: 4
            border.width: tel.activeFocus ? 1 : 0
            border.color: "#74B9E7"
        }
        onTextEdited: page.listOpen = true
        onTextChanged: cloudPushCtr.filterHistory(text)
        onActiveFocusChanged: {
            if (!activeFocus)
                return
            page.listOpen = true
            if (text.length === 0)
                cloudPushCtr.filterHistory("")
        }
    }
    Text {
        id: error
        objectName: "telError"
        visible: false
        anchors.left: tel.left
        anchors.top: tel.bottom
        anchors.topMargin: 6
        text: qsTr("手机号码格式不正确")
        color: "#DE6F6F"
        font.family: "微软雅黑"
        font.pixelSize: 12
    }
    CommonButton {
        objectName: "telShare"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40
        width: 120
        height: 32
        text: qsTr("分享")
        enabled: tel.text.length > 0
        onBtnClicked: {
            if (!enabled)
                return
            if (tel.text.length < 11) {
                error.visible = true
                return
            }
            error.visible = false
            page.pushTel(tel.text)
        }
    }
    Rectangle {
        objectName: "telHistory"
        visible: tel.activeFocus && page.listOpen
        anchors.left: tel.left
        anchors.top: tel.bottom
        anchors.topMargin: 2
        width: tel.width
        height: 150
        color: "#1E3F77"
        radius: 4
        z: 10
        ListView {
            id: history
            objectName: "telHistoryList"
            anchors.fill: parent
            anchors.margins: 4
            clip: true
            model: pushListModel
            boundsBehavior: Flickable.StopAtBounds
            delegate: Rectangle {
                objectName: "telHistory_" + index
                width: history.width
                height: 24
                color: hover.containsMouse ? "#2C7DFB" : "transparent"
                Text {
                    textFormat: Text.PlainText
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: pusherTel
                    color: "#FFFFFF"
                    font.family: "微软雅黑"
                    font.pixelSize: 12
                }
                MouseArea {
                    id: hover
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        // Setting the text filters the model, which replaces this delegate: close first.
                        var picked = pusherTel
                        page.listOpen = false
                        tel.text = picked
                    }
                }
            }
        }
    }
    Component.onCompleted: cloudPushCtr.getPushHistory()
}
