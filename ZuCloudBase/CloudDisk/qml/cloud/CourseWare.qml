import QtQuick 2.15
import QtQuick.Controls 2.15
import CloudEnums 1.1
import "../common"

// File page: tool bar, path bar, header, list, row menu, confirmation box and folder picker.
FocusScope {
    id: page
    readonly property bool hall: cloudMainCtr.isHall()
    readonly property color stripe: hall ? "#19325C" : "#363A55"
    readonly property int taskNumber: cloudDownloadModel.taskCount + cloudUploadModel.taskCount
    // The item the confirmation box and the folder picker centre on (the root of the view).
    property Item popupHost: page
    signal openTransfer()

    function confirm(type, question, row, id) {
        messageBox.type = type
        messageBox.contentText = question
        messageBox.row = row
        messageBox.itemId = id
        messageBox.open()
    }
    function deleteQuestion() {
        if ((cloudListCtr.checkState & CloudCtr.ENUM_CHECKED_FOLDER_ONLY) !== 0)
            return qsTr("确认删除已选文件夹？")
        if ((cloudListCtr.checkState & CloudCtr.ENUM_CHECKED_FOLDER) !== 0)
            return qsTr("确认删除已选文件和文件夹？")
        return qsTr("确认删除已选文件？")
    }

    // Tool bar
    Item {
        id: toolBar
        objectName: "toolBar"
        x: 18
        y: 12
        width: parent.width - 36
        height: 28
        ImageButton {
            objectName: "roomBack"
            visible: !page.hall && (cloudListCtr.pageCtr & CloudCtr.CTR_LEFT) !== 0
            width: 22
            height: 22
            anchors.verticalCenter: parent.verticalCenter
            imageNormal: "qrc:/image/btn/btn_back.svg"
            imageHover: "qrc:/image/btn/btn_back_pressed.svg"
            imagePressed: "qrc:/image/btn/btn_back_pressed.svg"
            onBtnClicked: cloudListCtr.setPageForward()
        }
        Row {
            visible: page.hall
            spacing: 15
            anchors.verticalCenter: parent.verticalCenter
            CommonButton {
                objectName: "uploadButton"
                width: Math.max(80, implicitWidth); height: 27 // the whole text in every language
                text: qsTr("上传")
                onBtnClicked: cloudListCtr.addFile()
            }
            CommonButton {
                objectName: "newFolderButton"
                width: Math.max(80, implicitWidth); height: 27
                text: qsTr("新建文件夹")
                enabled: cloudListCtr.folderCreate
                onBtnClicked: cloudListCtr.addFolder()
            }
            CommonButton {
                objectName: "moveButton"
                width: Math.max(80, implicitWidth); height: 27
                text: qsTr("移动")
                enabled: (cloudListCtr.checkState & CloudCtr.ENUM_CHECKED) !== 0
                onBtnClicked: {
                    cloudListCtr.moveOpen()
                    catalog.singleMove = false
                    catalog.open()
                }
            }
            CommonButton {
                objectName: "deleteButton"
                width: Math.max(80, implicitWidth); height: 27
                text: qsTr("删除")
                enabled: (cloudListCtr.checkState & CloudCtr.ENUM_CHECKED) !== 0
                onBtnClicked: page.confirm(CloudCtr.DELETE_FILES, page.deleteQuestion(), -1, "")
            }
        }
        ImageButton {
            id: transferButton
            objectName: "transferButton"
            visible: page.hall
            width: 24; height: 24
            anchors.right: refreshButton.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            imageNormal: "qrc:/image/btn/btn_transfer.svg"
            imageHover: "qrc:/image/btn/btn_transfer_hover.svg"
            onBtnClicked: page.openTransfer()
            Number_1 {
                objectName: "transferBadge"
                number: page.taskNumber
                visible: page.taskNumber !== 0
                x: parent.width - width / 2
                y: -6
            }
        }
        ImageButton {
            id: refreshButton
            objectName: "refreshButton"
            width: 24; height: 24
            anchors.right: search.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            imageNormal: "qrc:/image/btn/btn_refresh.svg"
            imageHover: "qrc:/image/btn/btn_refresh_hover.svg"
            onReleased: {
                search.text = ""
                search.focus = false
                cloudListCtr.refresh(false)
            }
        }
        ZuTextField {
            id: search
            objectName: "searchField"
            width: 210
            height: 27
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            placeholderText: qsTr("请输入文件名")
            placeholderTextColor: "#CCCCCC"
            color: "#FFFFFF"
            font.pixelSize: 12
            leftPadding: 16
            rightPadding: 26
            selectByMouse: true
            background: Rectangle {
                color: page.hall ? "#19325C" : "#3E456B"
                radius: 6
                border.width: search.activeFocus ? 1 : 0
                border.color: page.hall ? "#74B9E7" : "#2C7DFB"
            }
            onTextEdited: cloudListCtr.searchFile(text)
            Image {
                visible: search.activeFocus
                width: 16; height: 16
                sourceSize: Qt.size(16, 16)
                anchors.right: parent.right
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/image/icon/clear.svg"
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        search.forceActiveFocus()
                        search.text = ""
                        cloudListCtr.searchFile("")
                    }
                }
            }
        }
    }

    // Path bar (hall form)
    Item {
        id: pathBar
        visible: page.hall
        anchors.top: toolBar.bottom
        anchors.topMargin: 8
        width: parent.width
        height: page.hall ? 36 : 0
        ImageButton {
            objectName: "pathBack"
            x: 18
            width: 22; height: 22
            anchors.verticalCenter: parent.verticalCenter
            imageNormal: "qrc:/image/btn/btn_back.svg"
            imageHover: "qrc:/image/btn/btn_back_pressed.svg"
            imagePressed: "qrc:/image/btn/btn_back_pressed.svg"
            onBtnClicked: cloudListCtr.setPageForward()
        }
    }

    // Header
    Rectangle {
        id: header
        anchors.top: page.hall ? pathBar.bottom : toolBar.bottom
        anchors.topMargin: 8
        width: parent.width
        height: 36
        color: page.stripe
        Image {
            objectName: "checkAll"
            visible: page.hall
            x: 18
            width: 24; height: 24
            sourceSize: Qt.size(24, 24)
            anchors.verticalCenter: parent.verticalCenter
            readonly property bool ticked: (cloudListCtr.checkState & CloudCtr.ENUM_CHECKEDALL) !== 0
            source: ticked ? "qrc:/image/check/checked.svg" : "qrc:/image/check/unchecked.svg"
            MouseArea {
                anchors.fill: parent
                onClicked: cloudListCtr.checkAll(!parent.ticked)
            }
        }
        Repeater {
            id: sorts
            model: [ { text: qsTr("文件名"), key: CloudCtr.SORT_NAME, hallX: 100, roomX: 50 },
                     { text: qsTr("更新时间"), key: CloudCtr.SORT_TIME, hallX: 376, roomX: 612 },
                     { text: qsTr("大小"), key: CloudCtr.SORT_SIZE, hallX: 656, roomX: 1092 } ]
            Button_sort {
                id: sortButton
                objectName: "sort_" + modelData.key
                x: page.hall ? modelData.hallX : modelData.roomX
                anchors.verticalCenter: parent.verticalCenter
                sort_text: modelData.text
                onBtnClicked: {
                    for (var i = 0; i < sorts.count; ++i) {
                        if (sorts.itemAt(i) !== sortButton)
                            sorts.itemAt(i).index = 0
                    }
                    if (index === 0)
                        cloudListCtr.sortFile(CloudCtr.SORT_NONE, true)
                    else
                        cloudListCtr.sortFile(modelData.key, index === 2)
                }
            }
        }
        Text {
            // Over the row buttons, which take the same place from the right: centred on them.
            objectName: "actionsTitle"
            visible: page.hall
            width: 80
            anchors.right: parent.right
            anchors.rightMargin: 100
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("操作")
            color: "#FFFFFF"
            opacity: 0.7
            font.family: "微软雅黑"
            font.pixelSize: 12
        }
    }

    // List
    ListView {
        id: list
        objectName: "fileList"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: cloudListModel
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        MouseArea {
            anchors.fill: parent
            z: -1
            onPressed: {
                toolBar.forceActiveFocus()
                mouse.accepted = false
            }
        }
        delegate: Rectangle {
            id: row
            objectName: "row_" + model.name
            width: list.width
            height: 48
            color: page.hall && model.itemChecked ? "#1F4D97" : (index % 2 ? page.stripe : "transparent")
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onPressed: {
                    if (mouse.button === Qt.LeftButton && model.isFolder) {
                        search.text = ""
                        search.focus = false
                    }
                    if (mouse.button === Qt.RightButton && page.hall)
                        rowMenu.openFor(index, model.id, model.isFolder, row, mouse.x, mouse.y)
                }
                onPressAndHold: {
                    if (page.hall)
                        rowMenu.openFor(index, model.id, model.isFolder, row, mouse.x, mouse.y)
                }
                onDoubleClicked: cloudListCtr.openFile(model.id, model.isFolder)
            }
            Image {
                id: check
                visible: page.hall
                x: 18
                width: 24; height: 24
                sourceSize: Qt.size(24, 24)
                anchors.verticalCenter: parent.verticalCenter
                source: model.itemChecked ? "qrc:/image/check/checked.svg" : "qrc:/image/check/unchecked.svg"
                MouseArea {
                    anchors.fill: parent
                    onClicked: cloudListCtr.checkFile(index, !model.itemChecked)
                }
            }
            Image {
                id: icon
                x: page.hall ? check.x + check.width + 28 : 28
                width: 18; height: 18
                sourceSize: Qt.size(18, 18)
                anchors.verticalCenter: parent.verticalCenter
                source: model.icon
            }
            Text {
                textFormat: Text.PlainText
                anchors.left: icon.right
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 240)
                visible: !model.itemEdited
                text: model.name
                color: "#FFFFFF"
                elide: Text.ElideRight
                font.family: "微软雅黑"
                font.pixelSize: 12
            }
            ZuTextField {
                id: editor
                objectName: "nameEditor"
                anchors.left: icon.right
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 240
                height: 20
                padding: 2
                visible: model.itemEdited
                text: model.filename
                maximumLength: 35
                color: "#FFFFFF"
                font.pixelSize: 12
                selectionColor: "#74B9E7"
                validator: RegularExpressionValidator { regularExpression: /[^\s\\\/:*?"<>|]{1,35}/ }
                background: Rectangle {
                    color: "#4A74B9E7"
                    opacity: 0.3
                    border.color: "#74B9E7"
                    radius: 2
                }
                onVisibleChanged: {
                    if (visible) {
                        text = model.filename
                        selectAll()
                        forceActiveFocus()
                    }
                }
                onActiveFocusChanged: {
                    if (activeFocus || !model.itemEdited)
                        return
                    if (text !== model.filename && acceptableInput) {
                        console.log("renameFile:", text)
                        cloudListCtr.renameFile(model.id, text + model.filesuffix)
                    }
                    cloudListCtr.editSingle(index, false)
                }
            }
            Text {
                textFormat: Text.PlainText
                x: page.hall ? 342 : 582
                width: 120
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                text: model.timeString
                color: "#FFFFFF"
                font.family: "微软雅黑"
                font.pixelSize: 12
            }
            Text {
                textFormat: Text.PlainText
                x: page.hall ? 626 : 1068
                width: 88
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                text: model.isFolder ? "--" : model.sizeString
                color: "#FFFFFF"
                font.family: "微软雅黑"
                font.pixelSize: 12
            }
            Row {
                visible: page.hall
                spacing: 26
                anchors.right: parent.right
                anchors.rightMargin: 100
                anchors.verticalCenter: parent.verticalCenter
                ImageButton {
                    objectName: "download"
                    width: 24; height: 24
                    imageNormal: "qrc:/image/btn/btn_download.svg"
                    imageHover: "qrc:/image/btn/btn_download_hover.svg"
                    onBtnClicked: cloudListCtr.downloadFile(model.id)
                }
                ImageButton {
                    objectName: "rename"
                    width: 24; height: 24
                    imageNormal: "qrc:/image/btn/btn_edit.svg"
                    imageHover: "qrc:/image/btn/btn_edit_hover.svg"
                    onBtnClicked: cloudListCtr.editSingle(index, true)
                    MultiPointTouchArea {
                        anchors.fill: parent
                        mouseEnabled: false
                        onPressed: {
                            cloudMainCtr.setTouch(true)
                            cloudListCtr.editSingle(index, true)
                        }
                    }
                }
            }
        }
        Image {
            anchors.centerIn: parent
            visible: list.count === 0
            width: 200; height: 180
            sourceSize: Qt.size(200, 180)
            source: search.activeFocus ? "qrc:/image/img/search_default.svg" : "qrc:/image/img/files_default.svg"
        }
    }

    Menu {
        id: rowMenu
        property int row: -1
        property string itemId: ""
        property bool folder: false
        width: 100
        padding: 8
        background: Rectangle {
            color: "#1E3F77"
            radius: 4
        }
        function openFor(r, id, isFolder, item, px, py) {
            row = r
            itemId = id
            folder = isFolder
            popup(item, px, py)
        }
        MenuItem_1 {
            text: qsTr("下载")
            onTriggered: cloudListCtr.downloadFile(rowMenu.itemId)
        }
        MenuItem_1 {
            text: qsTr("移动")
            onTriggered: {
                cloudListCtr.moveOpen()
                catalog.singleMove = true
                catalog.moveId = rowMenu.itemId
                catalog.open()
            }
        }
        MenuItem_1 {
            text: qsTr("重命名")
            onTriggered: cloudListCtr.editSingle(rowMenu.row, true)
        }
        MenuItem_1 {
            text: qsTr("删除")
            onTriggered: page.confirm(CloudCtr.DELETE_FILE,
                                      rowMenu.folder ? qsTr("确认删除已选文件夹？") : qsTr("确认删除已选文件？"), rowMenu.row, "")
        }
    }

    LfMessageBox {
        id: messageBox
        objectName: "messageBox"
        property int row: -1
        property string itemId: ""
        parent: page.popupHost
        btn1Text: qsTr("确定")
        btn2Text: qsTr("取消")
        onBtn1Clicked: {
            if (type === CloudCtr.DELETE_FILES)
                cloudListCtr.removeFiles()
            else if (type === CloudCtr.DELETE_FILE)
                cloudListCtr.removeFile(row)
            else if (type === CloudCtr.IGNORE_FILE)
                cloudListCtr.ignoreFile(itemId)
        }
    }

    FolderCatalog {
        id: catalog
        objectName: "folderCatalog"
        parent: page.popupHost
    }
}
