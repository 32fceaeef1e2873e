<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ZuRoomSetting</name>
    <message>
        <source>ZuRoomSetting</source>
        <translation>房间内设置</translation>
    </message>
    <message>
        <source>Enable the recording device</source>
        <translation>启用录播设备</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>In the classroom</source>
        <translation>进入房间</translation>
    </message>
    <message>
        <source>Redetect</source>
        <translation>重新检测</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>摄像头</translation>
    </message>
    <message>
        <source>Select equipment</source>
        <translation>选择设备</translation>
    </message>
    <message>
        <source>No equipment</source>
        <translation>无设备</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <source>Input level</source>
        <translation>输入音量</translation>
    </message>
    <message>
        <source>The volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>Speaker</source>
        <translation>扬声器</translation>
    </message>
    <message>
        <source>Start Speaker</source>
        <translation>检测扬声器</translation>
    </message>
    <message>
        <source>Stop Speaker</source>
        <translation>停止检测</translation>
    </message>
    <message>
        <source>The output level</source>
        <translation>输出音量</translation>
    </message>
    <message>
        <source>IP camera</source>
        <translation>网络摄像头</translation>
    </message>
</context>
<context>
    <name>ZuSettingHttpSession</name>
    <message>
        <source>json format error</source>
        <translation>json格式转换失败</translation>
    </message>
</context>
</TS>
