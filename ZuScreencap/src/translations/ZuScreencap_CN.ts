<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ZuScreencapImpl</name>
    <message>
        <source>Recording</source>
        <translation>录制</translation>
    </message>
</context>
<context>
    <name>ZuScreencap</name>
    <message>
        <source>Please install the micro lesson software and use it</source>
        <translation>请安装微课软件后使用</translation>
    </message>
    <message>
        <source>Software startup failed</source>
        <translation>启动软件失败</translation>
    </message>
</context>
</TS>
