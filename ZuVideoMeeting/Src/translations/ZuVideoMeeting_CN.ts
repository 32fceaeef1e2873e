<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ZuVideoItemWidget</name>
    <message>
        <source>no picture</source>
        <translation>暂无画面</translation>
    </message>
</context>
<context>
    <name>ZuVideoMeetingImpl</name>
    <message>
        <source>Last Page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>页码</translation>
    </message>
</context>
</TS>
