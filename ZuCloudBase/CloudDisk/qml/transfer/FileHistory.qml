import QtQuick 2.15
import QtQuick.Controls 2.15
import CloudEnums 1.1
import "../common"

// Transfer history: finished uploads and downloads, each with forget and show-in-folder buttons.
Rectangle {
    id: page
    color: "#FFFFFF"

    Item {
        id: toolBar
        width: parent.width
        height: 46
        Button {
            id: clearAll
            objectName: "clearHistory"
            x: 18
            width: 116
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            enabled: list.count > 0
            hoverEnabled: true
            font.family: "微软雅黑"
            font.pixelSize: 12
            contentItem: Row {
                spacing: 4
                leftPadding: 8
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16; height: 16
                    sourceSize: Qt.size(16, 16)
                    source: clearAll.enabled ? "qrc:/image/btn/icon_clear_history.svg"
                                             : "qrc:/image/btn/icon_clear_history_disabled.svg"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("清空全部记录")
                    font: clearAll.font
                    color: clearAll.enabled ? "#666666" : "#7F666666"
                }
            }
            background: Rectangle {
                color: clearAll.pressed ? "#EFF2F3" : clearAll.hovered ? "#F7F9FA" : "#FFFFFF"
                border.color: "#CCCCCC"
                radius: 2
            }
            onPressed: {
                box.type = CloudCtr.CLEAR_HISTORY
                box.contentText = qsTr("确定要清空所有上传和下载记录么？")
                box.open()
            }
        }
    }
    Rectangle {
        id: head
        anchors.top: toolBar.bottom
        width: parent.width
        height: 34
        color: "#EFF2F3"
        Image {
            x: 18
            width: 24; height: 24
            sourceSize: Qt.size(24, 24)
            anchors.verticalCenter: parent.verticalCenter
            readonly property bool ticked: (cloudHistoryCtr.checkState & CloudCtr.ENUM_CHECKEDALL) !== 0
            source: ticked ? "qrc:/image/check/checked.svg" : "qrc:/image/check/unchecked.svg"
            MouseArea {
                anchors.fill: parent
                onClicked: cloudHistoryCtr.checkAll(!parent.ticked)
            }
        }
        Repeater {
            model: [ { text: qsTr("文件名"), x: 56 }, { text: qsTr("大小"), x: 335 }, { text: qsTr("状态"), x: 444 },
                     { text: qsTr("操作"), x: 596 } ]
            Text {
                textFormat: Text.PlainText
                x: modelData.x
                anchors.verticalCenter: parent.verticalCenter
                text: modelData.text
                color: "#666666"
                font.family: "微软雅黑"
                font.pixelSize: 12
            }
        }
    }
    ListView {
        id: list
        objectName: "historyList"
        anchors.top: head.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: cloudHistoryModel
        delegate: Rectangle {
            id: row
            objectName: "history_" + model.fileName
            width: list.width
            height: 48
            color: model.fileChecked ? "#EBEEEF" : hover.containsMouse ? "#EFF2F3"
                                                                       : (index % 2 ? "#F7F9FA" : "#FFFFFF")
            MouseArea {
                id: hover
                anchors.fill: parent
                hoverEnabled: true
                onClicked: cloudHistoryCtr.checkSingle(index)
            }
            Image {
                x: 18
                width: 24; height: 24
                sourceSize: Qt.size(24, 24)
                anchors.verticalCenter: parent.verticalCenter
                source: model.fileChecked ? "qrc:/image/check/checked.svg" : "qrc:/image/check/unchecked.svg"
                MouseArea {
                    anchors.fill: parent
                    onClicked: cloudHistoryCtr.checkFile(index, !model.fileChecked)
                }
            }
            Image {
                id: icon
                x: 56
                width: 26; height: 26
                sourceSize: Qt.size(26, 26)
                anchors.verticalCenter: parent.verticalCenter
                source: model.fileIcon
            }
            Text {
                textFormat: Text.PlainText
                anchors.left: icon.right
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 240)
                elide: Text.ElideRight
                text: model.fileName
                color: "#333333"
                font.family: "微软雅黑"
                font.pixelSize: 12
            }
            Text {
                textFormat: Text.PlainText
                x: 334
                anchors.verticalCenter: parent.verticalCenter
                text: model.fileSizeStr
                color: "#333333"
                font.family: "微软雅黑"
                font.pixelSize: 12
            }
            Row {
                x: 445
                spacing: 6
                anchors.verticalCenter: parent.verticalCenter
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16; height: 16
                    sourceSize: Qt.size(16, 16)
                    source: model.fileType === 0 ? "qrc:/image/icon/upload_finished.svg"
                                                 : "qrc:/image/icon/download_finished.svg"
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        textFormat: Text.PlainText
                        text: model.fileType === 0 ? qsTr("上传完成") : qsTr("下载完成")
                        color: "#333333"
                        font.family: "微软雅黑"
                        font.pixelSize: 12
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: model.fileTimeStr
                        color: "#999999"
                        opacity: 0.7
                        font.family: "微软雅黑"
                        font.pixelSize: 10
                    }
                }
            }
            Row {
                x: 596
                spacing: 16
                anchors.verticalCenter: parent.verticalCenter
                ImageButton {
                    objectName: "forget"
                    width: 24; height: 24
                    imageNormal: "qrc:/image/btn/icon_clear_history.svg"
                    imageHover: "qrc:/image/btn/icon_clear_history_hover.svg"
                    onBtnClicked: cloudHistoryCtr.removeItem(index)
                }
                ImageButton {
                    objectName: "find"
                    width: 24; height: 24
                    imageNormal: "qrc:/image/btn/btn_search_file.svg"
                    imageHover: "qrc:/image/btn/btn_search_file_hover.svg"
                    onBtnClicked: cloudHistoryCtr.open(model.filePath)
                }
            }
        }
    }

    LfMessageBox {
        id: box
        parent: page
        btn1Text: qsTr("确定")
        btn2Text: qsTr("取消")
        onBtn1Clicked: {
            if (type === CloudCtr.CLEAR_HISTORY)
                cloudHistoryCtr.removeAll()
        }
    }
}
