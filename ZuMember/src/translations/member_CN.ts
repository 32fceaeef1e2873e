<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ZuMemberControl</name>
    <message>
        <source> enter course</source>
        <translation> 进入房间</translation>
    </message>
    <message>
        <source> leave course</source>
        <translation> 离开房间</translation>
    </message>
    <message>
        <source>stage user error</source>
        <translation>邀请上台失败</translation>
    </message>
    <message>
        <source>Maximum number of members on stage</source>
        <translation>上台成员数量已达上限</translation>
    </message>
</context>
<context>
    <name>ZuMemberWidget</name>
    <message>
        <source>成员管理</source>
        <translation>成员管理</translation>
    </message>
    <message>
        <source>MemberManager</source>
        <translation>成员管理</translation>
    </message>
    <message>
        <source>全体静音</source>
        <translation>全体静音</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>全体静音</translation>
    </message>
    <message>
        <source>Cancel Mute</source>
        <translation>解除全体静音</translation>
    </message>
    <message>
        <source>成员</source>
        <translation>成员</translation>
    </message>
    <message>
        <source>互动授权</source>
        <translation>互动授权</translation>
    </message>
    <message>
        <source>麦克风</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <source>摄像头</source>
        <translation>摄像头</translation>
    </message>
    <message>
        <source>上台</source>
        <translation>上台</translation>
    </message>
    <message>
        <source>举手</source>
        <translation>举手</translation>
    </message>
    <message>
        <source>移出</source>
        <translation>移出</translation>
    </message>
    <message>
        <source>Kick</source>
        <translation>移出</translation>
    </message>
</context>
<context>
    <name>ZuKickedRoomDlg</name>
    <message>
        <source>确认将该成员移出课堂？</source>
        <translation>确认将该成员移出房间？</translation>
    </message>
    <message>
        <source>允许再次加入</source>
        <translation>允许再次加入</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>ZuMemberImpl</name>
    <message>
        <source>Member</source>
        <translation>成员管理</translation>
    </message>
    <message>
        <source>Hand</source>
        <translation>举手</translation>
    </message>
</context>
</TS>
