<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>RoomSession</name>
    <message>
        <source>Your account is already in, Switch account?</source>
        <translation>您已经在另一台设备加入房间，是否切换账号？</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Switch account</source>
        <translation>切换账号</translation>
    </message>
    <message>
        <source>Your account is already in</source>
        <translation>您的账号已经在别处登录</translation>
    </message>
    <message>
        <source>Know</source>
        <translation>知道了</translation>
    </message>
    <message>
        <source>You have joined the course on another device</source>
        <translation>您已经在另一台设备加入房间</translation>
    </message>
    <message>
        <source>The broken line is being reconnected</source>
        <translation>断线重连中</translation>
    </message>
    <message>
        <source>The course is over</source>
        <translation>房间已结束</translation>
    </message>
    <message>
        <source>Quit the course(%1s)</source>
        <translation>退出房间(%1s)</translation>
    </message>
    <message>
        <source>You are authorized</source>
        <translation>您已被授权，请使用白板工具互动</translation>
    </message>
    <message>
        <source>You are authorized, use desktop share.</source>
        <translation>您已被授权，可以使用共享桌面互动</translation>
    </message>
</context>
<context>
    <name>ZuCourseEndDialog</name>
    <message>
        <source>End of the meeting time, whether to continue?</source>
        <translation>已经到达房间结束时间，是否继续？</translation>
    </message>
    <message>
        <source>5min</source>
        <translation>5分钟</translation>
    </message>
    <message>
        <source>10min</source>
        <translation>10分钟</translation>
    </message>
    <message>
        <source>15min</source>
        <translation>15分钟</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Ended(%1s)</source>
        <translation>结束（%1s）</translation>
    </message>
</context>
</TS>
