import QtQuick 2.15
import QtQuick.Controls 2.15
import "../common"

// Link page. Step 1: public or private, and how long; step 2: the link, its password and a copy button.
Item {
    id: page
    signal pushUrl(int type, int validity)
    signal cancelUrl()
    property string fileName: ""
    property int step: 1
    property int form: 0      // 0 none chosen, 2 public, 1 private
    property int validity: 0  // 0 none chosen, 99, 3, 2, 1
    property string link: qsTr("链接")
    property string password: qsTr("密码")

    function reset() {
        step = 1
        form = 0
        validity = 0
        link = qsTr("链接")
        password = qsTr("密码")
    }

    component Choice: Rectangle {
        id: choice
        property string label
        property bool chosen: false
        signal picked()
        width: 72
        height: 28
        radius: 3
        color: chosen ? "#2C7DFB" : "transparent"
        border.width: 1
        border.color: chosen ? "#2C7DFB" : "#75777D"
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: choice.label
            color: "#FFFFFF"
            font.family: "微软雅黑"
            font.pixelSize: 12
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: choice.picked()
        }
    }
    component Caption: Text {
        width: 90
        height: 28
        color: "#FFFFFF"
        font.family: "微软雅黑"
        font.pixelSize: 14
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
    }

    Item {
        objectName: "urlStep1"
        anchors.fill: parent
        visible: page.step === 1
        Column {
            x: 60
            y: 48
            spacing: 26
            Row {
                spacing: 16
                Caption { text: qsTr("分享形式：") }
                Choice { objectName: "formPublic"; label: qsTr("公开"); chosen: page.form === 2; onPicked: page.form = 2 }
                Choice { objectName: "formPrivate"; label: qsTr("私密"); chosen: page.form === 1; onPicked: page.form = 1 }
            }
            Row {
                spacing: 16
                Caption { text: qsTr("有效期：") }
                Repeater {
                    model: [ { label: qsTr("永久"), value: 99 }, { label: qsTr("30天"), value: 3 }, { label: qsTr("7天"), value: 2 },
                             { label: qsTr("1天"), value: 1 } ]
                    Choice {
                        objectName: "validity_" + modelData.value
                        label: modelData.label
                        chosen: page.validity === modelData.value
                        onPicked: page.validity = modelData.value
                    }
                }
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 40
            spacing: 40
            CommonButton {
                objectName: "urlCancel"
                width: 120
                height: 32
                text: qsTr("取消")
                onBtnClicked: page.cancelUrl()
            }
            CommonButton {
                objectName: "urlCreate"
                width: 120
                height: 32
                text: qsTr("创建链接")
                onBtnClicked: page.pushUrl(page.form === 0 ? 1 : page.form, page.validity)
            }
        }
    }
    Item {
        objectName: "urlStep2"
        anchors.fill: parent
        visible: page.step === 2
        Grid {
            x: 40
            y: 40
            columns: 2
            rowSpacing: 20
            columnSpacing: 16
            Caption { text: qsTr("分享文件：") }
            Text {
                textFormat: Text.PlainText
                objectName: "urlFileName"
                width: 370
                text: page.fileName
                elide: Text.ElideMiddle
                color: "#FFFFFF"
                font.family: "微软雅黑"
                font.pixelSize: 14
                height: 28
                verticalAlignment: Text.AlignVCenter
            }
            Caption { text: qsTr("链接：") }
            TextEdit {
                objectName: "urlLink"
                width: 370
                text: page.link
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                color: "#74B9E7"
                selectionColor: "#2C7DFB"
                font.family: "微软雅黑"
                font.pixelSize: 14
                topPadding: 4
            }
            Caption { text: qsTr("密码："); visible: page.password.length > 0 }
            Text {
                textFormat: Text.PlainText
                objectName: "urlPassword"
                visible: page.password.length > 0
                width: 370
                height: 28
                text: page.password
                color: "#FFFFFF"
                font.family: "微软雅黑"
                font.pixelSize: 14
                verticalAlignment: Text.AlignVCenter
            }
        }
        CommonButton {
            objectName: "urlCopy"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 40
            width: 120
            height: 32
            text: qsTr("复制链接")
            onBtnClicked: cloudPushCtr.clipBoard(page.link)
        }
    }
    Connections {
        target: cloudPushCtr
        function onPushUrlRS(url, pwd) {
            page.link = url
            page.password = pwd
            page.step = 2
        }
    }
}
