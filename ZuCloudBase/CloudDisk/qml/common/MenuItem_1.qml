import QtQuick 2.15
import QtQuick.Controls 2.15

MenuItem {
    id: item
    font.pixelSize: 12
    font.family: "微软雅黑"
    hoverEnabled: true
    background: Item {}
    contentItem: Text {
        text: item.text
        font: item.font
        color: item.hovered ? "#5B9BFF" : "#FFFFFF"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
