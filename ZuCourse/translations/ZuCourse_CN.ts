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
<context>
    <name>ZuCourseCalendarList</name>
    <message>
        <source>DurationText</source>
        <translation>时长</translation>
    </message>
    <message>
        <source>PresenterNameText</source>
        <translation>主讲人</translation>
    </message>
</context>
<context>
    <name>ZuCourseCalendarListDelegate</name>
    <message>
        <source>HaveFinished</source>
        <translation>已结束</translation>
    </message>
    <message>
        <source>PrepareLessons</source>
        <translation>备课</translation>
    </message>
    <message>
        <source>NotStarted</source>
        <translation>未开始</translation>
    </message>
    <message>
        <source>ClassesBegin</source>
        <translation>开始上课</translation>
    </message>
    <message>
        <source>CourseRecord</source>
        <translation>课程记录</translation>
    </message>
</context>
<context>
    <name>ZuCourseJoin</name>
    <message>
        <source>ZuCourseJoin</source>
        <translation>加入课程</translation>
    </message>
    <message>
        <source>Course Join</source>
        <translation>加入课程</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>PresenterName:</source>
        <translation>主讲人:</translation>
    </message>
    <message>
        <source>CourseID:</source>
        <translation>课程号:</translation>
    </message>
    <message>
        <source>CourseOpenTime:</source>
        <translation>开课时间:</translation>
    </message>
    <message>
        <source>CourseDuration:</source>
        <translation>课程时长:</translation>
    </message>
    <message>
        <source>CectionCountText:</source>
        <translation>课节数量:</translation>
    </message>
    <message>
        <source>Course Submit</source>
        <translation>开始上课</translation>
    </message>
    <message>
        <source>No course information at present</source>
        <translation>暂无课程信息</translation>
    </message>
</context>
<context>
    <name>ZuCourseAdd</name>
    <message>
        <source>ZuCourseAdd</source>
        <translation>创建课程</translation>
    </message>
    <message>
        <source>CourseTitle</source>
        <translation>课程主题</translation>
    </message>
    <message>
        <source>Please enter a course topic</source>
        <translation>请输入课程主题</translation>
    </message>
    <message>
        <source>OpenDate</source>
        <translation>开课日期</translation>
    </message>
    <message>
        <source>OpenTime</source>
        <translation>开课时间</translation>
    </message>
    <message>
        <source>Members join the class automatically</source>
        <translation>成员加入课程自动上台</translation>
    </message>
    <message>
        <source>Members join the course automatically mute</source>
        <translation>成员加入课程自动静音</translation>
    </message>
    <message>
        <source>SwitchOpen</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>SwitchClose</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Course password</source>
        <translation>课程密码</translation>
    </message>
    <message>
        <source>You can choose to set a 4-digit password, after setting, you need to enter the password to enter the course</source>
        <translation>可选择设置4位密码，设置后需输入密码进入课程</translation>
    </message>
    <message>
        <source>Please enter the course password, which can be numbers or letters</source>
        <translation>请输入课程密码，支持数字、字母</translation>
    </message>
    <message>
        <source>Course Mode</source>
        <translation>课程模式</translation>
    </message>
    <message>
        <source>Meeting Mode</source>
        <translation>会议模式</translation>
    </message>
    <message>
        <source>Course Create</source>
        <translation>创建</translation>
    </message>
</context>
<context>
    <name>ZuCourseCalendar</name>
    <message>
        <source>CreateCourse</source>
        <translation>创建课程</translation>
    </message>
    <message>
        <source>JoinCourse</source>
        <translation>加入课程</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>今天</translation>
    </message>
    <message>
        <source>No course</source>
        <translation>暂无课程</translation>
    </message>
</context>
</TS>
