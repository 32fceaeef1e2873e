import QtQuick 2.15
import QtQuick.Controls 2.15
import "../common"
import "Pinyin.js" as Py

// Contacts page: contacts grouped by the first letter of their names' pinyin, an A-Z index bar, a
// search over name, number and remark, and check marks; "确定" sends the checked numbers.
Item {
    id: page
    signal pushContact(var tels)
    readonly property bool searching: search.text.length > 0
    property int checkedCount: 0
    readonly property var letters: ["A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P",
                                    "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "#"]
    // Digits, the space, ASCII and full-width marks: such names go behind the others under "#".
    readonly property string specials: "0123456789 `@~!#$^&*()=|{}':;,[].<>/?《》！￥…（）—【】‘；：”“。，、？"

    function isSpecial(name) {
        return name.length === 0 || specials.indexOf(name.charAt(0)) >= 0
    }
    function rebuild() {
        contacts.clear()
        var names = addressListModel.getAddressName()
        var tels = addressListModel.getAddressTel()
        var remarks = addressListModel.getAddressRemark()
        var moved = 0
        for (var i = 0; i < names.length; ++i) {
            if (isSpecial(names[i])) {
                names[i] = "#" + names[i]
                ++moved
            }
        }
        // Collation puts the special names first: move them behind all others.
        for (var m = 0; m < moved; ++m) {
            names.push(names.shift())
            tels.push(tels.shift())
            remarks.push(remarks.shift())
        }
        for (var j = 0; j < names.length; ++j) {
            var spelled = Py.pinyin.getFullChars(names[j])
            contacts.append({ "name": names[j], "pinyin": spelled, "tel": tels[j], "remark": remarks[j], "isC": false,
                              "key": spelled.length > 0 ? spelled.charAt(0).toUpperCase() : "" })
        }
        refreshCount()
    }
    function refreshCount() {
        var n = 0
        for (var i = 0; i < contacts.count; ++i)
            if (contacts.get(i).isC)
                ++n
        checkedCount = n
        addressListModel.checkedCount = n
    }
    function plainName(name) {
        return name.charAt(0) === "#" ? name.substr(1) : name
    }
    function matches(index, text) {
        if (text.length === 0)
            return true
        var entry = contacts.get(index)
        return plainName(entry.name).indexOf(text) >= 0 || entry.tel.indexOf(text) >= 0
            || entry.remark.indexOf(text) >= 0
    }
    // The row of the first entry whose pinyin starts with letter, or -1.
    function firstOf(letter) {
        for (var i = 0; i < contacts.count; ++i)
            if (contacts.get(i).pinyin.toUpperCase().indexOf(letter) === 0)
                return i
        return -1
    }
    function pickLetter(y) {
        var n = Math.max(0, Math.min(26, Math.floor(y / 15)))
        bubble.text = letters[n]
        bubble.visible = true
        var row = firstOf(letters[n])
        if (row >= 0)
            list.positionViewAtIndex(row, ListView.Beginning)
    }
    function checkedTels() {
        var tels = []
        for (var i = 0; i < contacts.count; ++i)
            if (contacts.get(i).isC)
                tels.push(contacts.get(i).tel)
        return tels
    }

    ListModel { id: contacts; objectName: "contactsModel" }
    Connections {
        target: addressListModel
        function onDataReady() { page.rebuild() }
    }

    ZuTextField {
        id: search
        objectName: "contactSearch"
        y: 10
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.right: indexBar.left
        anchors.rightMargin: 16
        height: 32
        placeholderText: qsTr("手机号码 / 姓名 / 备注")
        onTextChanged: list.positionViewAtBeginning() // results start at the top
        placeholderTextColor: "#CCCCCC"
        color: "#FFFFFF"
        font.pixelSize: 12
        leftPadding: 12
        background: Rectangle {
            color: "#19325C"
            radius: 6
            border.width: search.activeFocus ? 1 : 0
            border.color: "#74B9E7"
        }
    }
    ListView {
        id: list
        objectName: "contactList"
        anchors.top: search.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.right: indexBar.left
        anchors.rightMargin: 8
        anchors.bottom: footer.top
        clip: true
        model: contacts
        boundsBehavior: Flickable.StopAtBounds
        // While searching there are no headers: the list lays out again when the section key changes,
        // but not when a header's height does.
        section.property: page.searching ? "" : "key"
        section.delegate: Item {
            objectName: "section_" + section
            width: list.width
            height: 28
            Text {
                textFormat: Text.PlainText
                objectName: "sectionText_" + section
                anchors.verticalCenter: parent.verticalCenter
                text: section
                color: "#74B9E7"
                font.family: "微软雅黑"
                font.pixelSize: 14
            }
        }
        delegate: Item {
            id: row
            objectName: "contact_" + index
            readonly property bool shown: page.matches(index, search.text)
            width: list.width
            height: shown ? 46 : 0
            visible: shown
            clip: true
            Image {
                id: box
                objectName: "contactCheck_" + index
                width: 18
                height: 18
                anchors.verticalCenter: parent.verticalCenter
                sourceSize: Qt.size(18, 18)
                source: isC ? "qrc:/image/check/checked.svg" : "qrc:/image/check/unchecked.svg"
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -6
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        contacts.setProperty(index, "isC", !isC)
                        page.refreshCount()
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "contactName_" + index
                x: 30
                y: 5
                width: parent.width - 30
                elide: Text.ElideRight
                text: page.plainName(name) + (remark.length > 0 ? "(" + remark + ")" : "")
                color: "#FFFFFF"
                font.family: "微软雅黑"
                font.pixelSize: 13
            }
            Text {
                textFormat: Text.PlainText
                x: 30
                y: 25
                text: tel
                color: "#CCCCCC"
                font.family: "微软雅黑"
                font.pixelSize: 12
            }
            Rectangle {
                width: parent.width
                height: 1
                anchors.bottom: parent.bottom
                color: "#33FFFFFF"
            }
        }
    }
    // 27 labels of 14 px, 1 px apart: label number floor(y / 15) is under the pointer.
    Item {
        id: indexBar
        objectName: "indexBar"
        visible: !page.searching
        anchors.right: parent.right
        anchors.rightMargin: 12
        y: 16
        width: 16
        height: 27 * 15
        Column {
            spacing: 1
            Repeater {
                model: page.letters
                Text {
                    textFormat: Text.PlainText
                    width: 16
                    height: 14
                    text: modelData
                    color: "#CCCCCC"
                    font.family: "微软雅黑"
                    font.pixelSize: 10
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
        MouseArea {
            objectName: "indexArea"
            anchors.fill: parent
            onPressed: page.pickLetter(mouse.y)
            onPositionChanged: page.pickLetter(mouse.y)
            onReleased: bubble.visible = false
        }
    }
    Rectangle {
        id: bubbleFrame
        visible: bubble.visible
        width: 48
        height: 48
        radius: 24
        color: "#B32C7DFB"
        anchors.centerIn: list
        Text {
            id: bubble
            objectName: "indexBubble"
            visible: false
            anchors.centerIn: parent
            color: "#FFFFFF"
            font.family: "微软雅黑"
            font.pixelSize: 24
        }
    }
    Item {
        id: footer
        anchors.left: parent.left
        anchors.right: indexBar.left
        anchors.bottom: parent.bottom
        height: 52
        Text {
            textFormat: Text.PlainText
            objectName: "checkedText"
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("已选中%1人").arg(page.checkedCount)
            color: "#FFFFFF"
            font.family: "微软雅黑"
            font.pixelSize: 12
        }
        CommonButton {
            objectName: "contactConfirm"
            visible: page.checkedCount > 0
            width: 80
            height: 27
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("确定")
            onBtnClicked: page.pushContact(page.checkedTels())
        }
    }
    Component.onCompleted: cloudPushCtr.getAddressList()
}
