<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CLfCalendar</name>
    <message>
        <source>%1Y%2M</source>
        <translation>%1年%2月</translation>
    </message>
</context>
</TS>
