<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ZuScreenShotImpl</name>
    <message>
        <source>ZuScreenShot</source>
        <translation>截图</translation>
    </message>
    <message>
        <source>Sorry!Failed screenshot</source>
        <translation>抱歉!未能成功截图</translation>
    </message>
</context>
<context>
    <name>ZuScreenShotSelect</name>
    <message>
        <source>ScreenShotTitle</source>
        <translation>截图</translation>
    </message>
</context>
<context>
    <name>ZuScreenShotSave</name>
    <message>
        <source>AlreadySave</source>
        <translation>已保存</translation>
    </message>
    <message>
        <source>OpenFileDir</source>
        <translation>打开文件所在文件夹</translation>
    </message>
</context>
</TS>
