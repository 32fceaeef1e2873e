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
    <message>
        <source>Paired device:</source>
        <translation>已配对设备：</translation>
    </message>
    <message>
        <source>Equipment starting</source>
        <translation>设备启动中</translation>
    </message>
    <message>
        <source>Successful pairing</source>
        <translation>配对成功</translation>
    </message>
    <message>
        <source>The current device is in class. Continuing the class will end the current class</source>
        <translation>当前设备正在上课，继续上课将结束当前房间</translation>
    </message>
    <message>
        <source>Check the power-on status and network connection Settings</source>
        <translation>请检查录播设备开机状态和网络连接设置</translation>
    </message>
    <message>
        <source>Your account is already in, Switch account?</source>
        <translation>您已经在另一台设备加入房间，是否切换账号？</translation>
    </message>
    <message>
        <source>Switch account</source>
        <translation>切换账号</translation>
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
