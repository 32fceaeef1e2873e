<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ZuMainControllerPrivate</name>
    <message>
        <source>Min</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出课堂</translation>
    </message>
    <message>
        <source>Confirm withdrawal from class?</source>
        <translation>确认退出课堂?</translation>
    </message>
</context>
</TS>
