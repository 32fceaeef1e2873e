<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ZuBoardWidgetImpl</name>
    <message><source>Pen</source><translation>笔</translation></message>
    <message><source>Erase</source><translation>橡皮</translation></message>
    <message><source>Select</source><translation>选择</translation></message>
    <message><source>banshujietu</source><translation>板书截图</translation></message>
    <message><source>banshu</source><translation>板书</translation></message>
    <message><source>banshu save success</source><translation>板书已保存至</translation></message>
    <message><source>banshu save failed</source><translation>板书保存失败</translation></message>
    <message><source>loading</source><translation>加载中，请稍候</translation></message>
</context>
<context>
    <name>ZuBoardWidget</name>
    <message><source>page</source><translation>页码</translation></message>
</context>
</TS>
