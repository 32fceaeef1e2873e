import QtQuick 2.15
import QtQuick.Controls 2.15
import "../common"

// Transfer pop-up: an upload tab and a download tab, each with its count badge.
LfPopupItem {
    id: transfer
    width: 1000
    height: 590
    popTitleHeight: 49
    moveabled: false
    lineVisabled: true
    popTitle: ""

    ButtonGroup { id: tabs }
    Row {
        parent: transfer.popTitleItem
        anchors.centerIn: parent
        spacing: 45
        Repeater {
            model: [ { text: qsTr("正在上传"), count: cloudUploadModel.taskCount },
                     { text: qsTr("正在下载"), count: cloudDownloadModel.taskCount } ]
            Button {
                id: tab
                objectName: index === 0 ? "uploadTab" : "downloadTab"
                // A longer title does not run into the next.
                width: Math.max(60, Math.ceil(title.contentWidth) + leftPadding + rightPadding)
                height: 42
                checkable: true
                checked: index === 0
                ButtonGroup.group: tabs
                padding: 0
                font.family: "微软雅黑"
                font.pixelSize: 16
                contentItem: Text {
                    id: title
                    text: modelData.text
                    font: tab.font
                    color: tab.checked ? "#2C7DFB" : "#FFFFFF"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Item {
                    Rectangle {
                        visible: tab.checked
                        width: parent.width
                        height: 3
                        anchors.bottom: parent.bottom
                        color: "#2C7DFB"
                    }
                }
                Number_1 {
                    objectName: tab.objectName + "Badge"
                    number: modelData.count
                    visible: modelData.count !== 0
                    x: parent.width - width / 2
                    y: 2
                }
            }
        }
    }

    FileTransferItem {
        objectName: "uploadPage"
        parent: transfer.popMainItem
        anchors.fill: parent
        taskType: 0
        cloudTransferCtr: cloudUploadCtr
        cloudTransferModel: cloudUploadModel
        visible: tabs.checkedButton && tabs.checkedButton.objectName === "uploadTab"
    }
    FileTransferItem {
        objectName: "downloadPage"
        parent: transfer.popMainItem
        anchors.fill: parent
        taskType: 1
        cloudTransferCtr: cloudDownloadCtr
        cloudTransferModel: cloudDownloadModel
        visible: tabs.checkedButton && tabs.checkedButton.objectName === "downloadTab"
    }
}
