import QtQuick 2.15

// Count badge; every user sets its visibility.
Rectangle {
    id: badge
    property int number: 0
    color: "#EF334E"
    radius: 7.5
    height: 14
    width: number < 10 ? 14 : label.contentWidth + 10
    visible: number === 0
    Text {
        textFormat: Text.PlainText
        id: label
        anchors.centerIn: parent
        text: badge.number > 99 ? "99+" : badge.number
        color: "#FFFFFF"
        font.family: "微软雅黑"
        font.pixelSize: 10
    }
}
