<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ZuChatImpl</name>
    <message>
        <source>Chat</source>
        <translation>聊天</translation>
    </message>
</context>
<context>
    <name>ZuChatRoomWidget</name>
    <message>
        <source>Form</source>
        <translation>聊天室</translation>
    </message>
</context>
</TS>
