import QtQuick 2.15
import QtQuick.Controls 2.15

// Text field that starts the on-screen keyboard once a touch was seen; Return commits.
TextField {
    id: field
    font.family: "微软雅黑"
    MultiPointTouchArea {
        anchors.fill: parent
        mouseEnabled: false
        onPressed: {
            cloudMainCtr.setTouch(true)
            if (field.activeFocus)
                cloudMainCtr.showInput()
            else
                field.forceActiveFocus()
        }
    }
    onActiveFocusChanged: activeFocus ? cloudMainCtr.showInput() : cloudMainCtr.hideInput()
    Keys.onReturnPressed: field.focus = false
    Keys.onEnterPressed: field.focus = false
}
