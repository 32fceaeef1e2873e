<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ZuVideoLayoutImpl</name>
    <message>
        <source>layout</source>
        <translation>布局</translation>
    </message>
</context>
<context>
    <name>ZuLayoutChoiceWidget</name>
    <message>
        <source>layout</source>
        <translation>布局</translation>
    </message>
    <message>
        <source>layout one</source>
        <translation>布局一</translation>
    </message>
    <message>
        <source>layout two</source>
        <translation>布局二</translation>
    </message>
    <message>
        <source>layout three</source>
        <translation>布局三</translation>
    </message>
    <message>
        <source>layout four</source>
        <translation>布局四</translation>
    </message>
</context>
</TS>
