import QtQuick 2.15

// Sort header button: index 0 none, 1 one way, 2 the other.
Item {
    id: sortButton
    property string sort_text: ""
    property int index: 0
    signal btnClicked(int index)
    width: label.width + 12
    height: 20
    Text {
        textFormat: Text.PlainText
        id: label
        anchors.verticalCenter: parent.verticalCenter
        text: sortButton.sort_text
        color: "#FFFFFF"
        opacity: 0.7
        font.family: "微软雅黑"
        font.pixelSize: 12
    }
    Image {
        anchors.left: label.right
        anchors.leftMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        width: 8
        height: 12
        sourceSize: Qt.size(8, 12)
        source: sortButton.index === 1 ? "qrc:/image/icon/sort_down_checked.svg"
              : sortButton.index === 2 ? "qrc:/image/icon/sort_up_checked.svg" : "qrc:/image/icon/sort_down.svg"
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            sortButton.index = (sortButton.index + 1) % 3
            sortButton.btnClicked(sortButton.index)
        }
    }
}
