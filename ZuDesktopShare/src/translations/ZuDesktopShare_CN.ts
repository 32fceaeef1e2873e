<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ZuDesktopShareImpl</name>
    <message>
        <source>DesktopShare</source>
        <translation>桌面共享</translation>
    </message>
    <message>
        <source>Stop share</source>
        <translation>结束共享</translation>
    </message>
    <message>
        <source>%1 Be Sharing,Please Wait.</source>
        <translation>%1正在共享，请等待其他成员结束共享后再使用该功能</translation>
    </message>
    <message>
        <source>I known</source>
        <translation>我知道了</translation>
    </message>
    <message>
        <source>Screen sharing failed</source>
        <translation>屏幕共享失败</translation>
    </message>
</context>
<context>
    <name>ZuMenuPopWidget</name>
    <message>
        <source>Share computer sound at the same time</source>
        <translation>同时共享电脑声音</translation>
    </message>
</context>
</TS>
