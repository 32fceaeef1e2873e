import QtQuick 2.15
import QtQuick.Controls 2.15

// Framed button; btnClicked comes from the release, also one outside the button.
Button {
    id: button
    signal btnClicked()
    property bool down_: false
    hoverEnabled: true
    font.pixelSize: 12
    font.family: "微软雅黑"
    contentItem: Text {
        text: button.text
        font: button.font
        color: button.enabled ? "#FFFFFF" : "#CCCCCC"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        color: button.down_ ? "#2C7DFB" : "#0D1E3B"
        border.width: 1
        border.color: button.enabled ? "#2C7DFB" : "#CCCCCC"
        radius: 3
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onPressed: button.down_ = true
        onReleased: {
            button.down_ = false
            button.btnClicked()
        }
        onCanceled: button.down_ = false
    }
}
