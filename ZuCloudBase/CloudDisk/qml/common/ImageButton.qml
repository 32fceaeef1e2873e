import QtQuick 2.15
import QtQuick.Controls 2.15

// Picture button: normal, hover, pressed and disabled pictures.
Button {
    id: button
    property string imageNormal: ""
    property string imageHover: ""
    property string imagePressed: ""
    property string imageDisabled: ""
    property string imgSource: imageNormal
    signal btnClicked()
    hoverEnabled: true
    padding: 0
    background: Image {
        source: button.imgSource
        sourceSize: Qt.size(button.width, button.height)
    }
    onHoveredChanged: imgSource = hovered && imageHover !== "" ? imageHover : imageNormal
    onPressedChanged: {
        if (pressed)
            imgSource = imagePressed !== "" ? imagePressed : imageNormal
        else
            imgSource = imageNormal
    }
    onEnabledChanged: imgSource = enabled ? imageNormal : imageDisabled
    onImageNormalChanged: imgSource = imageNormal
    onClicked: btnClicked()
}
