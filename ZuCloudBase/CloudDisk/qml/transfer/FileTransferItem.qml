import QtQuick 2.15
import QtQuick.Controls 2.15
import CloudEnums 1.1
import "../common"

// One queue of the transfer pop-up: tool bar, task rows, empty picture.
Rectangle {
    id: page
    property var taskType: -1
    property var cloudTransferCtr: null
    property var cloudTransferModel: null
    readonly property alias taskCount: list.count
    property bool running: false
    readonly property bool upload: taskType === 0

    color: "#0D1E3B"

    function updateButtons() {
        running = cloudTransferCtr ? cloudTransferCtr.transferring : false
        pauseAll.enabled = running && list.count > 0
        startAll.enabled = !running && list.count > 0
    }
    onVisibleChanged: updateButtons()
    Component.onCompleted: updateButtons()
    Connections {
        target: page.cloudTransferCtr
        function onTransferChanged(transferring) { page.updateButtons() }
    }
    Connections {
        target: list
        function onCountChanged() { page.updateButtons() }
    }

    Row {
        id: toolBar
        height: 46
        spacing: 12
        anchors.right: parent.right
        anchors.rightMargin: 28
        layoutDirection: Qt.RightToLeft
        CommonButton {
            objectName: "cancelAll"
            width: Math.max(84, implicitWidth); height: 30 // the whole text in every language
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("全部取消")
            enabled: list.count > 0
            onBtnClicked: {
                box.contentText = page.upload ? qsTr("确认取消全部上传任务？") : qsTr("确认取消全部下载任务？")
                box.open()
            }
        }
        CommonButton {
            id: pauseAll
            objectName: "pauseAll"
            width: Math.max(84, implicitWidth); height: 30
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("全部暂停")
            enabled: false
            onBtnClicked: page.cloudTransferCtr.pauseAll()
        }
        CommonButton {
            id: startAll
            objectName: "startAll"
            width: Math.max(84, implicitWidth); height: 30
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("全部开始")
            enabled: false
            onBtnClicked: page.cloudTransferCtr.startAll()
        }
    }
    Rectangle {
        id: topLine
        anchors.top: toolBar.bottom
        width: parent.width
        height: 1
        color: "#75777D"
    }

    ListView {
        id: list
        objectName: "taskList"
        anchors.top: topLine.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: page.cloudTransferModel
        delegate: Item {
            id: row
            objectName: "task_" + model.fileName
            width: list.width
            height: 44
            readonly property bool transferring: model.transfeStatus === Transfer.Task_Transfering
            readonly property bool showMessage: model.transfeError || model.transfeStatus === Transfer.Task_Waiting
            Image {
                id: icon
                x: 40
                width: 18; height: 18
                sourceSize: Qt.size(18, 18)
                anchors.verticalCenter: parent.verticalCenter
                source: model.fileIcon
            }
            Text {
                textFormat: Text.PlainText
                anchors.left: icon.right
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 240)
                elide: Text.ElideRight
                text: model.fileName
                color: "#FFFFFF"
                font.family: "微软雅黑"
                font.pixelSize: 12
            }
            Text {
                textFormat: Text.PlainText
                x: 308
                width: 180
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                text: model.transSize
                color: "#FFFFFF"
                font.family: "微软雅黑"
                font.pixelSize: 12
            }
            Item {
                objectName: "progress"
                x: 522
                width: 380
                height: parent.height
                visible: !row.showMessage
                Rectangle {
                    id: bar
                    width: 168
                    height: 10
                    radius: 5
                    color: "#CECECE"
                    anchors.verticalCenter: parent.verticalCenter
                    Rectangle {
                        width: parent.width * Math.max(0, Math.min(1, model.transfeProgress))
                        height: parent.height
                        radius: 5
                        color: row.transferring ? "#2C7DFB" : "#ABABAB"
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: model.transfeProgressStr + "%"
                        color: row.transferring ? "#FFFFFF" : "#5E5E5E"
                        font.family: "微软雅黑"
                        font.pixelSize: 9
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.left: bar.right
                    anchors.leftMargin: 18
                    anchors.verticalCenter: parent.verticalCenter
                    width: 180
                    clip: true
                    text: model.transfeRate
                    color: "#FFFFFF"
                    font.family: "微软雅黑"
                    font.pixelSize: 12
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "message"
                x: 580
                width: 144
                clip: true
                anchors.verticalCenter: parent.verticalCenter
                visible: row.showMessage
                text: model.transfeError ? model.errorString : (page.upload ? qsTr("等待上传") : qsTr("等待下载"))
                color: model.transfeError ? "#D22525" : "#FFFFFF"
                font.family: "微软雅黑"
                font.pixelSize: 12
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 44
                anchors.verticalCenter: parent.verticalCenter
                spacing: 26
                layoutDirection: Qt.RightToLeft
                ImageButton {
                    objectName: "delete"
                    width: 32; height: 32
                    imageNormal: "qrc:/image/btn/icon_delete.svg"
                    imagePressed: "qrc:/image/btn/icon_delete_hover.svg"
                    onBtnClicked: page.cloudTransferCtr.cancel(index)
                }
                ImageButton {
                    objectName: "control"
                    width: 32; height: 32
                    visible: !model.transfeError
                    imageNormal: row.transferring ? "qrc:/image/btn/icon_pause.svg" : "qrc:/image/btn/icon_start.svg"
                    imagePressed: row.transferring ? "qrc:/image/btn/icon_pause_hover.svg"
                                                   : "qrc:/image/btn/icon_start_hover.svg"
                    onBtnClicked: {
                        var status = model.transfeStatus
                        if (status <= 0)
                            page.cloudTransferCtr.start(index)
                        else if (status === 1)
                            page.cloudTransferCtr.pause(index)
                        else if (status === 2)
                            page.cloudTransferCtr.resume(index)
                    }
                }
                ImageButton {
                    objectName: "retry"
                    width: 32; height: 32
                    visible: model.transfeError
                    imageNormal: "qrc:/image/btn/btn_refresh_file.svg"
                    imagePressed: "qrc:/image/btn/btn_refresh_file_hover.svg"
                    onBtnClicked: page.cloudTransferCtr.retry(index)
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: "#75777D"
            }
        }
    }
    Column {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -50
        spacing: 18
        visible: list.count === 0
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 132; height: 88
            sourceSize: Qt.size(132, 88)
            source: "qrc:/image/img/transfer_def.svg"
        }
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.upload ? qsTr("暂无上传任务") : qsTr("暂无下载任务")
            color: "#FFFFFF"
            font.family: "微软雅黑"
            font.pixelSize: 14
        }
    }

    LfMessageBox {
        id: box
        parent: page
        blur: false
        btn1Text: qsTr("确定")
        btn2Text: qsTr("取消")
        onBtn1Clicked: page.cloudTransferCtr.cancelAll()
    }
}
