<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ZuCoursePassword</name>
    <message>
        <source>ZuCoursePassword</source>
        <translation>课程密码</translation>
    </message>
    <message>
        <source>CoursePassword</source>
        <translation>课程密码</translation>
    </message>
    <message>
        <source>Please enter your course password</source>
        <translation>请输入课程密码</translation>
    </message>
    <message>
        <source>Passwrod Error</source>
        <translation>密码错误</translation>
    </message>
    <message>
        <source>Course Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Course Submit</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>ZuCourseUtil</name>
    <message>
        <source>Hour</source>
        <translation>小时</translation>
    </message>
    <message>
        <source>Minute</source>
        <translation>分钟</translation>
    </message>
</context>
<context>
    <name>ZuCourseListEmpty</name>
    <message>
        <source>No course information at present</source>
        <translation>暂无内容</translation>
    </message>
</context>
<context>
    <name>ZuCourseListDetail</name>
    <message>
        <source>ZuCourseListDetail</source>
        <translation>课节详情</translation>
    </message>
    <message>
        <source>CourseOpenTime</source>
        <translation>开课时间</translation>
    </message>
    <message>
        <source>CourseDuration</source>
        <translation>课程时长</translation>
    </message>
    <message>
        <source>Course Begin</source>
        <translation>开始上课</translation>
    </message>
</context>
</TS>
