import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls 1.4 as C1
import QtQuick.Controls.Styles 1.4 as S1
import QtQml.Models 2.2
import "../common"

// Move dialog: the folder tree without the folders being moved; new folder, confirm, close.
LfPopupItem {
    id: catalog
    property bool singleMove: false
    property string moveId: "-1"
    readonly property bool hasSelection: tree.selection.hasSelection

    width: 610
    height: 450
    popTitle: qsTr("选择保存路径")
    popTitleHeight: 43

    onAboutToShow: {
        cloudListCtr.getMoveFolder(singleMove ? moveId : "")
        tree.selection.clear()
        tree.expand(cloudFolderModel.index(0, 0))
    }

    MouseArea {
        parent: catalog.popMainItem
        anchors.fill: parent
        z: -1 // below the tree and the buttons, whatever order the reparenting took
        onPressed: buttonBar.forceActiveFocus()
    }

    C1.TreeView {
        id: tree
        objectName: "folderTree"
        parent: catalog.popMainItem
        anchors.top: parent.top
        anchors.topMargin: 10
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: buttonBar.top
        headerVisible: false
        frameVisible: false
        verticalScrollBarPolicy: Qt.ScrollBarAlwaysOff
        clip: true
        model: cloudFolderModel
        backgroundVisible: false
        selection: ItemSelectionModel { model: cloudFolderModel }

        C1.TableViewColumn {
            role: "folderData"
            width: tree.width
        }
        style: S1.TreeViewStyle {
            backgroundColor: "#0D1E3B"
            alternateBackgroundColor: "#0D1E3B"
            indentation: 20
            branchDelegate: Item {
                width: 20
                height: 37
                Image {
                    anchors.centerIn: parent
                    width: 12; height: 12
                    sourceSize: Qt.size(12, 12)
                    source: styleData.isExpanded ? "qrc:/image/icon/arrow_expand.svg" : "qrc:/image/icon/arrow_contract.svg"
                }
            }
            rowDelegate: Rectangle {
                height: 37
                color: styleData.selected ? "#1F4D97" : "#0D1E3B"
            }
        }
        itemDelegate: Item {
            height: 37
            readonly property var node: styleData.value
            Image {
                id: folderIcon
                x: 6
                width: 23; height: 23
                sourceSize: Qt.size(23, 23)
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/image/icon/folder.svg"
            }
            Text {
                textFormat: Text.PlainText
                anchors.left: folderIcon.right
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                visible: !(node && node.editing)
                text: node ? node.name : ""
                color: "#FFFFFF"
                font.family: "Microsoft YaHei"
                font.pixelSize: 14
            }
            ZuTextField {
                anchors.left: folderIcon.right
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 240
                height: 20
                padding: 2
                visible: node ? node.editing : false
                maximumLength: 35
                color: "#FFFFFF"
                font.pixelSize: 12
                selectionColor: "#CCCCCC"
                background: Rectangle {
                    color: "#19325C"
                    opacity: 0.3
                    border.color: "#74B9E7"
                    radius: 2
                }
                onVisibleChanged: {
                    if (!visible || !node)
                        return
                    text = node.name
                    var end = text.indexOf(".zuba")
                    select(0, end < 0 ? text.length : end)
                    forceActiveFocus()
                }
                onActiveFocusChanged: {
                    if (activeFocus || !node || !node.editing)
                        return
                    if (text !== node.name)
                        cloudListCtr.renameFile(node.id, text)
                    cloudListCtr.editFolder(styleData.row, node.id, false)
                }
            }
        }
    }

    Rectangle {
        id: buttonBar
        parent: catalog.popMainItem
        anchors.bottom: parent.bottom
        width: parent.width
        height: 60
        color: "#0D1E3B"
        radius: 4
        Rectangle {
            width: parent.width
            height: 1
            color: "#75777D"
        }
        CommonButton {
            objectName: "catalogNewFolder"
            x: 16
            width: 100; height: 30
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("新建文件夹")
            enabled: catalog.hasSelection
            onBtnClicked: {
                var index = tree.currentIndex
                cloudListCtr.addFolder(index)
                expandLater.index = index
                expandLater.restart()
            }
        }
        CommonButton {
            objectName: "catalogConfirm"
            width: 100; height: 30
            anchors.right: closeButton.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("确定")
            enabled: catalog.hasSelection
            onBtnClicked: {
                if (catalog.singleMove)
                    cloudListCtr.moveFile(tree.currentIndex, catalog.moveId)
                else
                    cloudListCtr.moveFiles(tree.currentIndex)
                catalog.close()
            }
        }
        CommonButton {
            id: closeButton
            objectName: "catalogClose"
            width: 100; height: 30
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("关闭")
            onBtnClicked: {
                cloudListCtr.moveClose()
                catalog.close()
            }
        }
    }
    Timer {
        id: expandLater
        property var index
        interval: 500
        onTriggered: tree.expand(index)
    }
}
