<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ZuCloudImpl</name>
    <message>
        <source>Cloud</source>
        <translation>云资源</translation>
    </message>
    <message>
        <source>Known</source>
        <translation>我知道了</translation>
    </message>
    <message>
        <source>After exiting, the task is suspended</source>
        <translation>退出后正在传输的任务将会暂停</translation>
    </message>
</context>
</TS>
