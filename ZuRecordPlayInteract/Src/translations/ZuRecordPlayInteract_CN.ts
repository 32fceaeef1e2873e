<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ZuRecordPlayInteractImpl</name>
    <message>
        <source>Camera</source>
        <translation>摄像头</translation>
    </message>
    <message>
        <source>Mic</source>
        <translation>麦克风</translation>
    </message>
</context>
<context>
    <name>ZuLivePopWidget</name>
    <message>
        <source>No live broadcast</source>
        <translation>暂无直播</translation>
    </message>
</context>
<context>
    <name>ZuRecordPlayHttpSession</name>
    <message>
        <source>json format error</source>
        <translation>json格式错误</translation>
    </message>
</context>
</TS>
