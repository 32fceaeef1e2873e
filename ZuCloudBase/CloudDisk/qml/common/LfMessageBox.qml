import QtQuick 2.15
import QtQuick.Controls 2.15

// Confirmation box: the text in the middle, the second button on the left, the first on the right.
LfPopupItem {
    id: box
    property int type: 0
    property bool btn1Visible: true
    property bool btn2Visible: true
    property string btn1Text: ""
    property string btn2Text: ""
    property string contentText: ""
    signal btn1Clicked()
    signal btn2Clicked()

    width: 260
    height: 180
    popTitle: ""
    lineVisabled: false
    popTitleHeight: 32
    visible: false

    Text {
        textFormat: Text.PlainText
        parent: box.popMainItem
        width: box.width - 20
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: buttons.top
        text: box.contentText
        color: "#FFFFFF"
        font.family: "微软雅黑"
        font.pixelSize: 12
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    Row {
        id: buttons
        parent: box.popMainItem
        spacing: 8
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        CommonButton {
            objectName: "btn2"
            width: 81
            height: 27
            text: box.btn2Text
            visible: box.btn2Visible
            onBtnClicked: {
                box.closeMsg()
                box.btn2Clicked()
            }
        }
        CommonButton {
            objectName: "btn1"
            width: 81
            height: 27
            text: box.btn1Text
            visible: box.btn1Visible
            onBtnClicked: {
                box.closeMsg()
                box.btn1Clicked()
            }
        }
    }
}
