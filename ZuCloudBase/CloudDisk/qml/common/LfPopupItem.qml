import QtQuick 2.15
import QtQuick.Controls 2.15
import QtGraphicalEffects 1.0

// Modal pop-up frame: blurred still of the parent as overlay, shadowed frame, title bar with close.
Popup {
    id: root
    property bool moveabled: true
    property bool popHasIcon: false
    property bool blur: true
    property int popTitleHeight: 25
    property bool lineVisabled: true
    property string popTitle: ""
    property alias popTitleItem: titleBar
    property alias popMainItem: mainArea
    signal itemClose()

    function closeMsg() {
        root.close()
        root.itemClose()
    }

    width: 320
    height: 180
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Item {
        // The parent may be transparent (the hall form): a backing keeps the sharp page from showing through.
        Rectangle {
            anchors.fill: parent
            color: "#E60B1A33"
            visible: root.blur
        }
        ShaderEffectSource {
            id: still
            anchors.fill: parent
            sourceItem: root.blur && root.parent ? root.parent : null
            live: false
            visible: false
        }
        GaussianBlur {
            anchors.fill: parent
            source: still
            radius: 8
            samples: 16
            visible: root.blur
        }
    }

    background: Item {
        DropShadow {
            anchors.fill: frame
            source: frame
            color: "#40FFFFFF"
            radius: 8
            samples: 16
        }
        Rectangle {
            id: frame
            anchors.fill: parent
            color: "#0D1E3B"
            radius: 4
        }
    }

    contentItem: Item {
        Rectangle {
            id: titleBar
            width: parent.width
            height: root.popTitleHeight
            color: "#0D1E3B"
            radius: 4
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: root.popTitle
                color: "#FFFFFF"
                font.family: "微软雅黑"
                font.pixelSize: 14
            }
            MouseArea {
                property point pressPoint
                anchors.fill: parent
                enabled: root.moveabled
                onPressed: {
                    pressPoint = Qt.point(mouse.x, mouse.y)
                    cursorShape = Qt.SizeAllCursor
                    titleBar.forceActiveFocus()
                }
                onReleased: cursorShape = Qt.ArrowCursor
                onPositionChanged: {
                    root.x += mouse.x - pressPoint.x
                    root.y += mouse.y - pressPoint.y
                }
            }
            Image {
                width: 18
                height: 18
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/image/btn/btn_close.svg"
                sourceSize: Qt.size(18, 18)
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.closeMsg()
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                anchors.bottom: parent.bottom
                color: "#75777D"
                visible: root.lineVisabled
            }
        }
        Item {
            id: mainArea
            anchors.top: titleBar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
    }

    onAboutToShow: {
        if (parent) {
            x = (parent.width - width) / 2
            y = (parent.height - height) / 2
            parent.enabled = false
        }
    }
    onAboutToHide: {
        if (parent)
            parent.enabled = true
    }
}
