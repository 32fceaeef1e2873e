<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ZuMemberControl</name>
    <message>
        <source> enter course</source>
        <translation>进入房间</translation>
    </message>
    <message>
        <source> leave course</source>
        <translation>离开房间</translation>
    </message>
    <message>
        <source>stage user error</source>
        <translation>邀请上台失败</translation>
    </message>
    <message>
        <source>Maximum number of members on stage</source>
        <translation>上台成员数量已达上限</translation>
    </message>
</context>
<context>
    <name>ZuMemberWidget</name>
    <message>
        <source>成员管理</source>
        <translation>成员管理</translation>
    </message>
    <message>
        <source>MemberManager</source>
        <translation>成员管理</translation>
    </message>
    <message>
        <source>全体静音</source>
        <translation>全体静音</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>全体静音</translation>
    </message>
    <message>
        <source>Cancel Mute</source>
        <translation>解除全体静音</translation>
    </message>
    <message>
        <source>成员</source>
        <translation>成员</translation>
    </message>
    <message>
        <source>互动授权</source>
        <translation>互动授权</translation>
    </message>
    <message>
        <source>麦克风</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <source>摄像头</source>
        <translation>摄像头</translation>
    </message>
    <message>
        <source>上台</source>
        <translation>上台</translation>
    </message>
    <message>
        <source>举手</source>
        <translation>举手</translation>
    </message>
    <message>
        <source>移出</source>
        <translation>移出</translation>
    </message>
    <message>
        <source>Kick</source>
        <translation>移出</translation>
    </message>
</context>
<context>
    <name>ZuKickedRoomDlg</name>
    <message>
        <source>确认将该成员移出课堂？</source>
        <translation>确认将该成员移出房间？</translation>
    </message>
    <message>
        <source>允许再次加入</source>
        <translation>允许再次加入</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>ZuMemberImpl</name>
    <message>
        <source>Member</source>
        <translation>成员管理</translation>
    </message>
    <message>
        <source>Hand</source>
        <translation>举手</translation>
    </message>
</context>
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
    <name>ZuChatImpl</name>
    <message>
        <source>Chat</source>
        <translation>聊天</translation>
    </message>
</context>
<context>
    <name>ZuChatRoomWidget</name>
    <message>
        <source>Form</source>
        <translation>聊天室</translation>
    </message>
</context>
<context>
    <name>RandomSession</name>
    <message>
        <source>The member has left the class</source>
        <translation>该成员已离开课程</translation>
    </message>
    <message>
        <source>The user is already on the stage</source>
        <translation>该成员已经上台</translation>
    </message>
    <message>
        <source>the number of members on stage has reached its limit</source>
        <translation>上台成员数量已达上限</translation>
    </message>
</context>
<context>
    <name>ZuRandomImpl</name>
    <message>
        <source>No students have joined the class yet</source>
        <translation>还没有学生加入课堂</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>随机选人</translation>
    </message>
</context>
<context>
    <name>ZuRandomWidget</name>
    <message>
        <source>No students have joined the class yet</source>
        <translation>还没有学生加入课堂</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始选择</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>邀请上台</translation>
    </message>
</context>
<context>
    <name>ZuRoomSetting</name>
    <message>
        <source>ZuRoomSetting</source>
        <translation>房间内设置</translation>
    </message>
    <message>
        <source>Enable the recording device</source>
        <translation>启用录播设备</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>In the classroom</source>
        <translation>进入房间</translation>
    </message>
    <message>
        <source>Redetect</source>
        <translation>重新检测</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>摄像头</translation>
    </message>
    <message>
        <source>Select equipment</source>
        <translation>选择设备</translation>
    </message>
    <message>
        <source>No equipment</source>
        <translation>无设备</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <source>Input level</source>
        <translation>输入音量</translation>
    </message>
    <message>
        <source>The volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>Speaker</source>
        <translation>扬声器</translation>
    </message>
    <message>
        <source>Start Speaker</source>
        <translation>检测扬声器</translation>
    </message>
    <message>
        <source>Stop Speaker</source>
        <translation>停止检测</translation>
    </message>
    <message>
        <source>The output level</source>
        <translation>输出音量</translation>
    </message>
    <message>
        <source>IP camera</source>
        <translation>网络摄像头</translation>
    </message>
    <message>
        <source>Paired device:</source>
        <translation>已配对设备：</translation>
    </message>
    <message>
        <source>Equipment starting</source>
        <translation>设备启动中</translation>
    </message>
    <message>
        <source>Successful pairing</source>
        <translation>配对成功</translation>
    </message>
    <message>
        <source>The current device is in class. Continuing the class will end the current class</source>
        <translation>当前设备正在上课，继续上课将结束当前房间</translation>
    </message>
    <message>
        <source>Check the power-on status and network connection Settings</source>
        <translation>请检查录播设备开机状态和网络连接设置</translation>
    </message>
    <message>
        <source>Your account is already in, Switch account?</source>
        <translation>您已经在另一台设备加入房间，是否切换账号？</translation>
    </message>
    <message>
        <source>Switch account</source>
        <translation>切换账号</translation>
    </message>
</context>
<context>
    <name>ZuWidgetAudio</name>
    <message>
        <source>The speaker</source>
        <translation>扬声器</translation>
    </message>
    <message>
        <source>Select Device</source>
        <translation>选择设备</translation>
    </message>
    <message>
        <source>No equipment</source>
        <translation>暂无设备</translation>
    </message>
    <message>
        <source>Start Speaker</source>
        <translation>检测扬声器</translation>
    </message>
    <message>
        <source>Stop Speaker</source>
        <translation>停止检测</translation>
    </message>
    <message>
        <source>The output level</source>
        <translation>输出等级</translation>
    </message>
    <message>
        <source>The volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>The Microphone</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <source>Start Microphone</source>
        <translation>检测麦克风</translation>
    </message>
    <message>
        <source>Stop Microphone</source>
        <translation>停止检测</translation>
    </message>
    <message>
        <source>Input level</source>
        <translation>输入等级</translation>
    </message>
    <message>
        <source>Input volume</source>
        <translation>输入音量</translation>
    </message>
    <message>
        <source>The audio noise reduction</source>
        <translation>音频降噪</translation>
    </message>
    <message>
        <source>Reply to eliminate</source>
        <translation>回音消除</translation>
    </message>
</context>
<context>
    <name>ZuWidgetTerminal</name>
    <message>
        <source>Automatically enable recording and playback equipment</source>
        <translation>自动启用录播设备</translation>
    </message>
    <message>
        <source>Equipment matching</source>
        <translation>设备配对</translation>
    </message>
    <message>
        <source>Please select device</source>
        <translation>请选择设备</translation>
    </message>
    <message>
        <source>pairing</source>
        <translation>配对</translation>
    </message>
    <message>
        <source>Ensure that the recording device is powered on during pairing</source>
        <translation>配对过程中请确保录播设备为开机状态</translation>
    </message>
    <message>
        <source>Current location No device has been bound</source>
        <translation>当前位置尚未绑定设备</translation>
    </message>
    <message>
        <source>Binding fails. Ensure the network connection</source>
        <translation>绑定失败，请确保设备网络连接正常</translation>
    </message>
</context>
<context>
    <name>ZuWidgetVideo</name>
    <message>
        <source>Select Device</source>
        <translation>选择设备</translation>
    </message>
    <message>
        <source>No equipment</source>
        <translation>暂无设备</translation>
    </message>
    <message>
        <source>Video resolution</source>
        <translation>视频清晰度</translation>
    </message>
    <message>
        <source>super definition</source>
        <translation>超清</translation>
    </message>
    <message>
        <source>high definition</source>
        <translation>高清</translation>
    </message>
    <message>
        <source>standard definition</source>
        <translation>标清</translation>
    </message>
    <message>
        <source>Whether to use a webcam</source>
        <translation>是否使用网络摄像头</translation>
    </message>
    <message>
        <source>submit</source>
        <translation>检测</translation>
    </message>
    <message>
        <source>De-interlacing (if your video flickers or is distorted, try to turn it on)</source>
        <translation>反交错(如果您的视频出现闪烁或失真，可尝试打开)</translation>
    </message>
    <message>
        <source>D3D rendering (if your software text deviation or missing, try to open)</source>
        <translation>D3D渲染(如果您的软件文字出现偏差或丢失，可尝试打开)</translation>
    </message>
    <message>
        <source>Open Hard Encode</source>
        <translation>启用硬件编码</translation>
    </message>
    <message>
        <source>No webcam detected. Please check the URL and try again</source>
        <translation>未检测到网络摄像头，请检查URL地址后重试</translation>
    </message>
</context>
<context>
    <name>ZuSettingHttpSession</name>
    <message>
        <source>json format error</source>
        <translation>json格式转换失败</translation>
    </message>
</context>
<context>
    <name>ZuCourseSetting</name>
    <message>
        <source>ZuCourseSetting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Menu Terminal</source>
        <translation>录播终端配对</translation>
    </message>
    <message>
        <source>Menu Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Menu Audio</source>
        <translation>音频</translation>
    </message>
    <message>
        <source>Menu About</source>
        <translation>关于我们</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>录制</translation>
    </message>
</context>
<context>
    <name>ZuCourseSettingImpl</name>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>ZuMenuSetting</name>
    <message>
        <source>ZuMenuSetting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Menu Conventional</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Menu Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Menu Audio</source>
        <translation>音频</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>录制</translation>
    </message>
</context>
<context>
    <name>ZuWidgetConventional</name>
    <message>
        <source>Indicates that the listener is in the state</source>
        <translation>显示听讲者进入状态</translation>
    </message>
    <message>
        <source>The speaker enters the tone</source>
        <translation>听讲者进入提示音</translation>
    </message>
    <message>
        <source>Members join the class automatically</source>
        <translation>成员加入房间自动上台</translation>
    </message>
</context>
<context>
    <name>ZuWidgetRecord</name>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>HD1280*720</source>
        <translation>高清1280*720</translation>
    </message>
    <message>
        <source>UHD1920*1080</source>
        <translation>超清1920*1080</translation>
    </message>
    <message>
        <source>Local Recording</source>
        <translation>文件储存根目录</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>更改</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
</context>
<context>
    <name>ZuWidgetAbout</name>
    <message>
        <source>Version update</source>
        <translation>版本升级</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Current version of dual teacher class:</source>
        <translation>澄岭远程互动 当前版本：</translation>
    </message>
    <message>
        <source>ZuRemote Current Release:</source>
        <translation>澄岭远程互动 当前版本：</translation>
    </message>
    <message>
        <source>The Latest Version</source>
        <translation>已是最新版本</translation>
    </message>
    <message>
        <source>Network exception, please check the network settings</source>
        <translation>网络异常，请检查网络设置</translation>
    </message>
    <message>
        <source>feedback</source>
        <translation>意见反馈</translation>
    </message>
    <message>
        <source>The functional requirements</source>
        <translation>功能需求</translation>
    </message>
    <message>
        <source>Please describe your problem in detail (at least 5 words)</source>
        <translation>请详细描述您的问题(内容至少5字)</translation>
    </message>
    <message>
        <source>contact</source>
        <translation>联系方式</translation>
    </message>
    <message>
        <source>Please leave your contact information so that we can contact you</source>
        <translation>请留下您的联系方式，方便我们联系您</translation>
    </message>
    <message>
        <source>submit</source>
        <translation>检测</translation>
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
<context>
    <name>ZuCourseImpl</name>
    <message>
        <source>Course</source>
        <translation>课程</translation>
    </message>
</context>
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
<context>
    <name>ZuVideoMeetingImpl</name>
    <message>
        <source>Last Page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>页码</translation>
    </message>
</context>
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
<context>
    <name>RoomSession</name>
    <message>
        <source>Your account is already in, Switch account?</source>
        <translation>您已经在另一台设备加入房间，是否切换账号？</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Switch account</source>
        <translation>切换账号</translation>
    </message>
    <message>
        <source>Your account is already in</source>
        <translation>您的账号已经在别处登录</translation>
    </message>
    <message>
        <source>Know</source>
        <translation>知道了</translation>
    </message>
    <message>
        <source>You have joined the course on another device</source>
        <translation>您已经在另一台设备加入房间</translation>
    </message>
    <message>
        <source>The broken line is being reconnected</source>
        <translation>断线重连中</translation>
    </message>
    <message>
        <source>The course is over</source>
        <translation>房间已结束</translation>
    </message>
    <message>
        <source>Quit the course(%1s)</source>
        <translation>退出房间(%1s)</translation>
    </message>
    <message>
        <source>You are authorized</source>
        <translation>您已被授权，请使用白板工具互动</translation>
    </message>
    <message>
        <source>You are authorized, use desktop share.</source>
        <translation>您已被授权，可以使用共享桌面互动</translation>
    </message>
</context>
<context>
    <name>ZuCourseEndDialog</name>
    <message>
        <source>End of the meeting time, whether to continue?</source>
        <translation>已经到达房间结束时间，是否继续？</translation>
    </message>
    <message>
        <source>5min</source>
        <translation>5分钟</translation>
    </message>
    <message>
        <source>10min</source>
        <translation>10分钟</translation>
    </message>
    <message>
        <source>15min</source>
        <translation>15分钟</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Ended(%1s)</source>
        <translation>结束（%1s）</translation>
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
<context>
    <name>ZuBoardWidgetImpl</name>
    <message>
        <source>Pen</source>
        <translation>笔</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>橡皮</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>banshujietu</source>
        <translation>板书截图</translation>
    </message>
    <message>
        <source>banshu</source>
        <translation>板书</translation>
    </message>
    <message>
        <source>banshu save success</source>
        <translation>板书已保存至</translation>
    </message>
    <message>
        <source>loading</source>
        <translation>加载中，请稍候</translation>
    </message>
    <message>
        <source>banshu save failed</source>
        <translation>板书保存失败</translation>
    </message>
</context>
<context>
    <name>ZuBoardWidget</name>
    <message>
        <source>page</source>
        <translation>页码</translation>
    </message>
</context>
<context>
    <name>ZuPersonalCenter</name>
    <message>
        <source>ZuPersonalCenter</source>
        <translation>个人中心</translation>
    </message>
    <message>
        <source>Phone Number</source>
        <translation>手机号码</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>邮箱</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>Not bound</source>
        <translation>未绑定</translation>
    </message>
    <message>
        <source>Are you sure to quit?</source>
        <translation>确定退出？</translation>
    </message>
    <message>
        <source>The account has been logged in to another device.</source>
        <translation>当前账号已在其他设备登录</translation>
    </message>
    <message>
        <source>I known</source>
        <translation>我知道了</translation>
    </message>
    <message>
        <source>Modify successfully</source>
        <translation>修改成功</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Picture(*.png *.jpg *.jpeg *.gif)</source>
        <translation>图片(*.png *.jpg *.jpeg *.gif)</translation>
    </message>
    <message>
        <source>Avatar cannot exceed 10MB</source>
        <translation>头像不能超过10MB</translation>
    </message>
    <message>
        <source>Failed to save, please try again</source>
        <translation>保存失败，请重试</translation>
    </message>
</context>
<context>
    <name>ZuImageClip</name>
    <message>
        <source>ZuHeaderUpload</source>
        <translation>上传头像</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>ZuPersonalHttpSession</name>
    <message>
        <source>json format error</source>
        <translation>json格式错误</translation>
    </message>
</context>
<context>
    <name>ZuRoomInfoWidget</name>
    <message>
        <source>CourseID:%1</source>
        <translation>课程号:%1</translation>
    </message>
</context>
<context>
    <name>ZuVideoItemWidget</name>
    <message>
        <source>no picture</source>
        <translation>暂无画面</translation>
    </message>
</context>
<context>
    <name>ZuModifiedPassword</name>
    <message>
        <source>ZuModifiedPassword</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>Old Password:</source>
        <translation>原密码：</translation>
    </message>
    <message>
        <source>New Password:</source>
        <translation>新密码：</translation>
    </message>
    <message>
        <source>Confirm Password:</source>
        <translation>确认密码：</translation>
    </message>
    <message>
        <source>Please enter password</source>
        <translation>请输入密码</translation>
    </message>
    <message>
        <source>Please enter new password</source>
        <translation>请输入新密码</translation>
    </message>
    <message>
        <source>Please enter new password again</source>
        <translation>请再次输入新密码</translation>
    </message>
    <message>
        <source>Please enter old password</source>
        <translation>请输入原密码</translation>
    </message>
    <message>
        <source>6-16,Support letters, numbers, and underscores.</source>
        <translation>6-16位，且包含大写字母、小写字母、数字、下划线至少三种组合</translation>
    </message>
    <message>
        <source>The two password entries are inconsistent</source>
        <translation>两次密码输入不一致</translation>
    </message>
    <message>
        <source>The password is invalid</source>
        <translation>密码设置不符合要求</translation>
    </message>
    <message>
        <source>Password error</source>
        <translation>密码错误</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>ZuModifiedName</name>
    <message>
        <source>ZuModifiedName</source>
        <translation>修改姓名</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>Please enter your name</source>
        <translation>请输入姓名</translation>
    </message>
    <message>
        <source>Complete</source>
        <translation>完成</translation>
    </message>
</context>
<context>
    <name>ZuBindingEmail</name>
    <message>
        <source>ZuBindingEmail</source>
        <translation>绑定邮箱</translation>
    </message>
    <message>
        <source>ZuModifyEmail</source>
        <translation>修改邮箱</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>邮箱</translation>
    </message>
    <message>
        <source>Please enter your email address</source>
        <translation>请输入邮箱地址</translation>
    </message>
    <message>
        <source>Verification code</source>
        <translation>验证码</translation>
    </message>
    <message>
        <source>Please enter the email verification code</source>
        <translation>请输入邮箱验证码</translation>
    </message>
    <message>
        <source>Obtaining verification code</source>
        <translation>获取验证码</translation>
    </message>
    <message>
        <source>The mailbox format is incorrect</source>
        <translation>邮箱格式不正确</translation>
    </message>
    <message>
        <source>Verification code error</source>
        <translation>验证码错误</translation>
    </message>
    <message>
        <source>Email verification code has been send</source>
        <translation>邮箱验证码已发送，请查收</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>ZuModifiedPhone</name>
    <message>
        <source>ZuModifiedPhone</source>
        <translation>修改号码</translation>
    </message>
</context>
<context>
    <name>ZuModifiedPhone1</name>
    <message>
        <source>Phone number:</source>
        <translation>手机号码：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Please enter login password</source>
        <translation>请输入登录密码</translation>
    </message>
    <message>
        <source>Password error</source>
        <translation>密码错误</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一步</translation>
    </message>
</context>
<context>
    <name>ZuModifiedPhone2</name>
    <message>
        <source>New phone number:</source>
        <translation>新手机号码：</translation>
    </message>
    <message>
        <source>Verification code:</source>
        <translation>验证码：</translation>
    </message>
    <message>
        <source>Please enter your mobile number</source>
        <translation>请输入手机号码</translation>
    </message>
    <message>
        <source>Please enter the verification code</source>
        <translation>请输入验证码</translation>
    </message>
    <message>
        <source>Send Code</source>
        <translation>获取验证码</translation>
    </message>
    <message>
        <source>Phone number format incorrect</source>
        <translation>手机号码格式不正确</translation>
    </message>
    <message>
        <source>The mobile number is registered</source>
        <translation>手机号码已注册</translation>
    </message>
    <message>
        <source>Failed to send SMS. Please try again</source>
        <translation>短信发送失败，请重试</translation>
    </message>
    <message>
        <source>The phone number has been registered</source>
        <translation>手机号码已经注册</translation>
    </message>
    <message>
        <source>Verification code error</source>
        <translation>验证码错误</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>确定</translation>
    </message>
</context>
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
<context>
    <name>ZuScreencapImpl</name>
    <message>
        <source>Recording</source>
        <translation>录制</translation>
    </message>
</context>
<context>
    <name>ZuCourseEdit</name>
    <message>
        <source>ZuCourseEdit</source>
        <translation>编辑课程</translation>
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
</context>
<context>
    <name>ZuCourseListSeries</name>
    <message>
        <source>CourseID</source>
        <translation>课程号</translation>
    </message>
    <message>
        <source>PresenterName</source>
        <translation>主讲人</translation>
    </message>
    <message>
        <source>Course Progress</source>
        <translation>课程进度</translation>
    </message>
</context>
<context>
    <name>ZuCourseListSeriesDelegate</name>
    <message>
        <source>ClassesBegin</source>
        <translation>开始上课</translation>
    </message>
    <message>
        <source>CourseRecord</source>
        <translation>课程记录</translation>
    </message>
    <message>
        <source>NotStarted</source>
        <translation>未开始</translation>
    </message>
    <message>
        <source>PrepareLessons</source>
        <translation>备课</translation>
    </message>
</context>
<context>
    <name>ZuCourseListTemporary</name>
    <message>
        <source>CourseDuration</source>
        <translation>课程时长</translation>
    </message>
    <message>
        <source>CourseID</source>
        <translation>课程号</translation>
    </message>
    <message>
        <source>CourseOpenTime</source>
        <translation>开课时间</translation>
    </message>
    <message>
        <source>CoursePasswd</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>CourseRecord</source>
        <translation>课程记录</translation>
    </message>
    <message>
        <source>MemberTitle</source>
        <translation>成员</translation>
    </message>
    <message>
        <source>NotStarted</source>
        <translation>未开始</translation>
    </message>
    <message>
        <source>PrepareLessons</source>
        <translation>备课</translation>
    </message>
    <message>
        <source>PresenterName</source>
        <translation>主讲人</translation>
    </message>
    <message>
        <source>Course Begin</source>
        <translation>开始上课</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Cancel the registration</source>
        <translation>取消报名</translation>
    </message>
</context>
<context>
    <name>ZuCourseRecord</name>
    <message>
        <source>CourseRecord</source>
        <translation>课程记录</translation>
    </message>
</context>
<context>
    <name>ZuDocumentImpl</name>
    <message>
        <source>answer</source>
        <translation>答题器</translation>
    </message>
    <message>
        <source>Open up to three files at the same time</source>
        <translation>最多同时打开三个文件</translation>
    </message>
    <message>
        <source>The file cannot be opened</source>
        <translation>文件无法打开</translation>
    </message>
</context>
<context>
    <name>QuestionAnswerItem</name>
    <message>
        <source>per</source>
        <translation>人</translation>
    </message>
</context>
<context>
    <name>QuestionSubmissionDetailsWidget</name>
    <message>
        <source>single_choice</source>
        <translation>单选</translation>
    </message>
    <message>
        <source>multiple_choice</source>
        <translation>多选</translation>
    </message>
    <message>
        <source>judge</source>
        <translation>判断</translation>
    </message>
    <message>
        <source>subjective</source>
        <translation>主观</translation>
    </message>
    <message>
        <source>di</source>
        <translation>第</translation>
    </message>
    <message>
        <source>ti</source>
        <translation>题</translation>
    </message>
</context>
<context>
    <name>ZuCourseList</name>
    <message>
        <source>No course</source>
        <translation>暂无课程</translation>
    </message>
</context>
<context>
    <name>ZuCloudImpl</name>
    <message>
        <source>Cloud</source>
        <translation>云资源</translation>
    </message>
    <message>
        <source>Known</source>
        <translation>我知道了</translation>
    </message>
    <message>
        <source>After exiting, the task is suspended</source>
        <translation>退出后正在传输的任务将会暂停</translation>
    </message>
</context>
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
