import QtQuick 2.15
import QtQuick.Controls 2.15

// Tip of failures: fades in, stays two seconds, fades out. A new text replaces the shown one.
Popup {
    id: tip
    property alias text: label.text
    width: 240
    height: 80
    padding: 0
    closePolicy: Popup.NoAutoClose
    background: Rectangle {
        color: "#7F000000"
        radius: 4
    }
    contentItem: Text {
        id: label
        color: "#FFFFFF"
        font.family: "微软雅黑"
        font.pixelSize: 13
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        leftPadding: 8
        rightPadding: 8
    }
    function showText(message) {
        label.text = message
        if (!visible)
            open()
    }
    SequentialAnimation {
        id: run
        objectName: "tipRun"
        NumberAnimation { target: tip; property: "opacity"; from: 0; to: 1; duration: 500 }
        PauseAnimation { duration: 2000 }
        NumberAnimation { target: tip; property: "opacity"; from: 1; to: 0; duration: 500 }
        ScriptAction { script: tip.close() }
    }
    onAboutToShow: {
        if (parent) {
            x = (parent.width - width) / 2
            y = (parent.height - height) / 2
        }
        run.restart()
    }
}
