<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ZuDocumentImpl</name>
    <message><source>answer</source><translation>答题器</translation></message>
    <message><source>Open up to three files at the same time</source><translation>最多同时打开三个文件</translation></message>
    <message><source>The file cannot be opened</source><translation>文件无法打开</translation></message>
</context>
</TS>
