<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>RandomSession</name>
    <message>
        <source>The member has left the class</source>
        <translation>该成员已离开课程</translation>
    </message>
    <message>
        <source>The user is already on the stage</source>
        <translation>该成员已经上台</translation>
    </message>
    <message>
        <source>the number of members on stage has reached its limit</source>
        <translation>上台成员数量已达上限</translation>
    </message>
</context>
<context>
    <name>ZuRandomImpl</name>
    <message>
        <source>No students have joined the class yet</source>
        <translation>还没有学生加入课堂</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>随机选人</translation>
    </message>
</context>
<context>
    <name>ZuRandomWidget</name>
    <message>
        <source>No students have joined the class yet</source>
        <translation>还没有学生加入课堂</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始选择</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>邀请上台</translation>
    </message>
</context>
</TS>
