<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ZuMemberControl</name>
    <message>
        <source> enter course</source>
        <translation> Enter</translation>
    </message>
    <message>
        <source> leave course</source>
        <translation> Exit</translation>
    </message>
    <message>
        <source>stage user error</source>
        <translation>Invitation Failed</translation>
    </message>
    <message>
        <source>Maximum number of members on stage</source>
        <translation>Maximum presenters reached</translation>
    </message>
</context>
<context>
    <name>ZuMemberWidget</name>
    <message>
        <source>成员管理</source>
        <translation>Attendees</translation>
    </message>
    <message>
        <source>MemberManager</source>
        <translation>Attendees</translation>
    </message>
    <message>
        <source>全体静音</source>
        <translation>Mute All</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Mute All</translation>
    </message>
    <message>
        <source>Cancel Mute</source>
        <translation>Unmute All</translation>
    </message>
    <message>
        <source>成员</source>
        <translation>Members</translation>
    </message>
    <message>
        <source>互动授权</source>
        <translation>Interaction</translation>
    </message>
    <message>
        <source>麦克风</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>摄像头</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>上台</source>
        <translation>On Stage</translation>
    </message>
    <message>
        <source>举手</source>
        <translation>Hands up</translation>
    </message>
    <message>
        <source>移出</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Kick</source>
        <translation>Remove</translation>
    </message>
</context>
<context>
    <name>ZuKickedRoomDlg</name>
    <message>
        <source>确认将该成员移出课堂？</source>
        <translation>Remove this member from the class?</translation>
    </message>
    <message>
        <source>允许再次加入</source>
        <translation>Allow re-entry</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ZuMemberImpl</name>
    <message>
        <source>Member</source>
        <translation>Attendees</translation>
    </message>
    <message>
        <source>Hand</source>
        <translation>Raise hand</translation>
    </message>
</context>
<context>
    <name>ZuChatImpl</name>
    <message>
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
</context>
<context>
    <name>ZuChatRoomWidget</name>
    <message>
        <source>Form</source>
        <translation>Chat room</translation>
    </message>
    <message>
        <source>聊天室</source>
        <translation>Chat</translation>
    </message>
</context>
<context>
    <name>RandomSession</name>
    <message>
        <source>The member has left the class</source>
        <translation>The member has left the class</translation>
    </message>
    <message>
        <source>The user is already on the stage</source>
        <translation>The user is already on the stage</translation>
    </message>
    <message>
        <source>the number of members on stage has reached its limit</source>
        <translation>The number of members on stage has reached its limit</translation>
    </message>
</context>
<context>
    <name>ZuRandomImpl</name>
    <message>
        <source>No students have joined the class yet</source>
        <translation>No students have joined the class yet</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>Random</translation>
    </message>
</context>
<context>
    <name>ZuRandomWidget</name>
    <message>
        <source>No students have joined the class yet</source>
        <translation>No students have joined the class yet</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Invite to stage</translation>
    </message>
    <message>
        <source>随机选人</source>
        <translation>Random pick</translation>
    </message>
    <message>
        <source>您被选中了~</source>
        <translation>You were picked!</translation>
    </message>
</context>
<context>
    <name>ZuRoomSetting</name>
    <message>
        <source>ZuRoomSetting</source>
        <translation>Room Settings</translation>
    </message>
    <message>
        <source>Enable the recording device</source>
        <translation>Use the Recording Device</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>In the classroom</source>
        <translation>Enter Room</translation>
    </message>
    <message>
        <source>Redetect</source>
        <translation>Detect Again</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Select equipment</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>No equipment</source>
        <translation>No Device</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>Input level</source>
        <translation>Input Level</translation>
    </message>
    <message>
        <source>The volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Speaker</source>
        <translation>Speaker</translation>
    </message>
    <message>
        <source>Start Speaker</source>
        <translation>Test Speaker</translation>
    </message>
    <message>
        <source>Stop Speaker</source>
        <translation>Stop Test</translation>
    </message>
    <message>
        <source>The output level</source>
        <translation>Output Level</translation>
    </message>
    <message>
        <source>IP camera</source>
        <translation>IP Camera</translation>
    </message>
    <message>
        <source>Paired device:</source>
        <translation>Paired device:</translation>
    </message>
    <message>
        <source>Equipment starting</source>
        <translation>Device starting</translation>
    </message>
    <message>
        <source>The current device is in class. Continuing the class will end the current class</source>
        <translation>The current device is in class. Continuing the class will end the current class</translation>
    </message>
    <message>
        <source>Successful pairing</source>
        <translation>Paired</translation>
    </message>
    <message>
        <source>Check the power-on status and network connection Settings</source>
        <translation>Check the power-on status and network connection Settings</translation>
    </message>
    <message>
        <source>Your account is already in, Switch account?</source>
        <translation>You&apos;ve already joined the course on another device. Do you want to switch account?</translation>
    </message>
    <message>
        <source>Switch account</source>
        <translation>Switch Account</translation>
    </message>
</context>
<context>
    <name>ZuWidgetAudio</name>
    <message>
        <source>The speaker</source>
        <translation>Speaker</translation>
    </message>
    <message>
        <source>Select Device</source>
        <translation>Select Device</translation>
    </message>
    <message>
        <source>No equipment</source>
        <translation>No Device</translation>
    </message>
    <message>
        <source>Start Speaker</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Stop Speaker</source>
        <translation>Stop Test</translation>
    </message>
    <message>
        <source>The output level</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>The volume</source>
        <translation>Output volume</translation>
    </message>
    <message>
        <source>The Microphone</source>
        <translation>MIC</translation>
    </message>
    <message>
        <source>Start Microphone</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Stop Microphone</source>
        <translation>Stop Test</translation>
    </message>
    <message>
        <source>Input level</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Input volume</source>
        <translation>Input volume</translation>
    </message>
    <message>
        <source>The audio noise reduction</source>
        <translation>Noise Reduction</translation>
    </message>
    <message>
        <source>Reply to eliminate</source>
        <translation>Echo Cancellation</translation>
    </message>
</context>
<context>
    <name>ZuWidgetTerminal</name>
    <message>
        <source>Automatically enable recording and playback equipment</source>
        <translation>Auto-enable recording device</translation>
    </message>
    <message>
        <source>Equipment matching</source>
        <translation>Device Pair</translation>
    </message>
    <message>
        <source>Please select device</source>
        <translation>Please select device</translation>
    </message>
    <message>
        <source>pairing</source>
        <translation>Pairing</translation>
    </message>
    <message>
        <source>Ensure that the recording device is powered on during pairing</source>
        <translation>Please ensure the recording device is powered during pairing</translation>
    </message>
    <message>
        <source>Current location No device has been bound</source>
        <translation>No device is paired here yet</translation>
    </message>
    <message>
        <source>Binding fails. Ensure the network connection</source>
        <translation>Binding fails. Ensure the network connection</translation>
    </message>
</context>
<context>
    <name>ZuWidgetVideo</name>
    <message>
        <source>Select Device</source>
        <translation>Select Device</translation>
    </message>
    <message>
        <source>No equipment</source>
        <translation>No Device</translation>
    </message>
    <message>
        <source>Video resolution</source>
        <translation>Video Resolution</translation>
    </message>
    <message>
        <source>super definition</source>
        <translation>UHD</translation>
    </message>
    <message>
        <source>high definition</source>
        <translation>HD</translation>
    </message>
    <message>
        <source>standard definition</source>
        <translation>SD</translation>
    </message>
    <message>
        <source>Whether to use a webcam</source>
        <translation>Enable webcam?</translation>
    </message>
    <message>
        <source>submit</source>
        <translation>Detect</translation>
    </message>
    <message>
        <source>De-interlacing (if your video flickers or is distorted, try to turn it on)</source>
        <translation>Deinterlace (try to enable if video flicker or distort)</translation>
    </message>
    <message>
        <source>D3D rendering (if your software text deviation or missing, try to open)</source>
        <translation>D3D rendering (try to enable if text appears skewed or missing)</translation>
    </message>
    <message>
        <source>Open Hard Encode</source>
        <translation>Enable hardware encoding</translation>
    </message>
    <message>
        <source>No webcam detected. Please check the URL and try again</source>
        <translation>No webcam detected. Please check the URL and try again</translation>
    </message>
</context>
<context>
    <name>ZuSettingHttpSession</name>
    <message>
        <source>json format error</source>
        <translation>JSON format error</translation>
    </message>
</context>
<context>
    <name>ZuCourseRollingUI</name>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ZuCourseSetting</name>
    <message>
        <source>ZuCourseSetting</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Menu Terminal</source>
        <translation>Recording Pairing</translation>
    </message>
    <message>
        <source>Menu Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Menu Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Menu About</source>
        <translation>About Us</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>The account has been logged in to another device</source>
        <translation>The account has been logged in to another device</translation>
    </message>
    <message>
        <source>Now I know</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ZuCourseSettingImpl</name>
    <message>
        <source>Setting</source>
        <translation>Settings</translation>
    </message>
</context>
<context>
    <name>ZuMenuSetting</name>
    <message>
        <source>ZuMenuSetting</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Menu Conventional</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Menu Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Menu Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Recording</translation>
    </message>
</context>
<context>
    <name>ZuWidgetConventional</name>
    <message>
        <source>Indicates that the listener is in the state</source>
        <translation>Display listener entry status</translation>
    </message>
    <message>
        <source>The speaker enters the tone</source>
        <translation>Listener entry chime</translation>
    </message>
    <message>
        <source>Members join the class automatically</source>
        <translation>Members go on stage when they join</translation>
    </message>
</context>
<context>
    <name>ZuWidgetRecord</name>
    <message>
        <source>Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>HD1280*720</source>
        <translation>HD1280*720</translation>
    </message>
    <message>
        <source>UHD1920*1080</source>
        <translation>UHD1920*1080</translation>
    </message>
    <message>
        <source>Local Recording</source>
        <translation>Local Recording</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>ZuWidgetAbout</name>
    <message>
        <source>Version update</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Current version of dual teacher class:</source>
        <translation>Dual-teacher Current Version</translation>
    </message>
    <message>
        <source>ZuRemote Current Release:</source>
        <translation>Current Release:</translation>
    </message>
    <message>
        <source>The Latest Version</source>
        <translation>It's the latest.</translation>
    </message>
    <message>
        <source>Network exception, please check the network settings</source>
        <translation>Network issue, please check the settings</translation>
    </message>
    <message>
        <source>feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>The functional requirements</source>
        <translation>Feature request</translation>
    </message>
    <message>
        <source>Please describe your problem in detail (at least 5 words)</source>
        <translation>Please describe detailed issue (not less than 5 characters)</translation>
    </message>
    <message>
        <source>contact</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>Please leave your contact information so that we can contact you</source>
        <translation>Please leave your contact info for us to reach you</translation>
    </message>
    <message>
        <source>submit</source>
        <translation>Detect</translation>
    </message>
    <message>
        <source>提交成功</source>
        <translation>Submitted</translation>
    </message>
    <message>
        <source>提交失败，请重试</source>
        <translation>Submitting failed, please try again</translation>
    </message>
</context>
<context>
    <name>ZuBoardWidgetImpl</name>
    <message>
        <source>Pen</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>banshujietu</source>
        <translation>Fast Record</translation>
    </message>
    <message>
        <source>banshu</source>
        <translation>Writing</translation>
    </message>
    <message>
        <source>banshu save success</source>
        <translation>Saved to </translation>
    </message>
    <message>
        <source>loading</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>ZU remote </source>
        <translation>ZU remote </translation>
    </message>
    <message>
        <source>banshu save failed</source>
        <translation>Saving the board failed</translation>
    </message>
</context>
<context>
    <name>ZuDocumentImpl</name>
    <message>
        <source>answer</source>
        <translation>Quiz</translation>
    </message>
    <message>
        <source>Open up to three files at the same time</source>
        <translation>Open up to three files at the same time</translation>
    </message>
    <message>
        <source>The file cannot be opened</source>
        <translation>The file cannot be opened</translation>
    </message>
</context>
<context>
    <name>ZuBoardWidget</name>
    <message>
        <source>page</source>
        <translation>Page</translation>
    </message>
</context>
<context>
    <name>ZuPersonalCenter</name>
    <message>
        <source>ZuPersonalCenter</source>
        <translation>Personal Center</translation>
    </message>
    <message>
        <source>Phone Number</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Logout</translation>
    </message>
    <message>
        <source>Not bound</source>
        <translation>Not bound</translation>
    </message>
    <message>
        <source>Are you sure to quit?</source>
        <translation>Are you sure to quit?</translation>
    </message>
    <message>
        <source>The account has been logged in to another device.</source>
        <translation>The account has been logged in to another device.</translation>
    </message>
    <message>
        <source>I known</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Modify successfully</source>
        <translation>Modify successfully</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>Picture(*.png *.jpg *.jpeg *.gif)</source>
        <translation>Image(*.png *.jpg *.jpeg *.gif)</translation>
    </message>
    <message>
        <source>Avatar cannot exceed 10MB</source>
        <translation>Avatar cannot exceed 10MB</translation>
    </message>
    <message>
        <source>Failed to save, please try again</source>
        <translation>Failed to save, please try again</translation>
    </message>
    <message>
        <source>抱歉！更新头像失败，请重试</source>
        <translation>Sorry, updating the picture failed, please try again</translation>
    </message>
</context>
<context>
    <name>ZuImageClip</name>
    <message>
        <source>ZuHeaderUpload</source>
        <translation>Upload Profile Picture</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ZuPersonalHttpSession</name>
    <message>
        <source>json format error</source>
        <translation>JSON format error</translation>
    </message>
    <message>
        <source>修改成功</source>
        <translation>Changed</translation>
    </message>
    <message>
        <source>抱歉！修改失败，请重试</source>
        <translation>Sorry, the change failed, please try again</translation>
    </message>
    <message>
        <source>更新头像成功</source>
        <translation>Picture updated</translation>
    </message>
    <message>
        <source>抱歉！更新头像失败，请重试</source>
        <translation>Sorry, updating the picture failed, please try again</translation>
    </message>
    <message>
        <source>修改手机号成功</source>
        <translation>Phone number changed</translation>
    </message>
    <message>
        <source>抱歉！修改手机号失败，请重试</source>
        <translation>Sorry, changing the phone number failed, please try again</translation>
    </message>
    <message>
        <source>修改密码成功</source>
        <translation>Password changed</translation>
    </message>
    <message>
        <source>邮箱修改成功</source>
        <translation>Email changed</translation>
    </message>
</context>
<context>
    <name>LfRemoteCalendar</name>
    <message>
        <source>Year</source>
        <translation> </translation>
    </message>
    <message>
        <source>Month</source>
        <translation> </translation>
    </message>
    <message>
        <source>Jan.</source>
        <translation>Jan.</translation>
    </message>
    <message>
        <source>Feb.</source>
        <translation>Feb.</translation>
    </message>
    <message>
        <source>Mar.</source>
        <translation>Mar.</translation>
    </message>
    <message>
        <source>Apr.</source>
        <translation>Apr.</translation>
    </message>
    <message>
        <source>May.</source>
        <translation>May</translation>
    </message>
    <message>
        <source>Jun.</source>
        <translation>Jun.</translation>
    </message>
    <message>
        <source>Jul.</source>
        <translation>Jul.</translation>
    </message>
    <message>
        <source>Aug.</source>
        <translation>Aug.</translation>
    </message>
    <message>
        <source>Sept.</source>
        <translation>Sep.</translation>
    </message>
    <message>
        <source>Oct.</source>
        <translation>Oct.</translation>
    </message>
    <message>
        <source>Nov.</source>
        <translation>Nov.</translation>
    </message>
    <message>
        <source>Dec.</source>
        <translation>Dec.</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>一</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>二</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>三</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>四</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>六</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>%1%2%3%4</source>
        <translation>%3 %1%2%4</translation>
    </message>
</context>
<context>
    <name>LfPopupCalendar</name>
    <message>
        <source>Year</source>
        <translation> </translation>
    </message>
    <message>
        <source>Month</source>
        <translation> </translation>
    </message>
    <message>
        <source>日</source>
        <translation>Su</translation>
    </message>
    <message>
        <source>一</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>二</source>
        <translation>Tu</translation>
    </message>
    <message>
        <source>三</source>
        <translation>We</translation>
    </message>
    <message>
        <source>四</source>
        <translation>Th</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fr</translation>
    </message>
    <message>
        <source>六</source>
        <translation>Sa</translation>
    </message>
    <message>
        <source>今天</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>%1%2%3%4</source>
        <translation>%3 %1%2%4</translation>
    </message>
</context>
<context>
    <name>ZuHallMainWidget</name>
    <message>
        <source>课程日历</source>
        <translation>Calendar</translation>
    </message>
    <message>
        <source>课程列表</source>
        <translation>Courses</translation>
    </message>
</context>
<context>
    <name>ZuCourseImpl</name>
    <message>
        <source>Course</source>
        <translation>Course</translation>
    </message>
</context>
<context>
    <name>RoomSession</name>
    <message>
        <source>Your account is already in, Switch account?</source>
        <translation>You've already joined the course on another device. Do you want to switch account?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Switch account</source>
        <translation>Switch Account</translation>
    </message>
    <message>
        <source>Your account is already in</source>
        <translation>Account logged elsewhere.</translation>
    </message>
    <message>
        <source>Know</source>
        <translation>I see</translation>
    </message>
    <message>
        <source>You have joined the course on another device</source>
        <translation>Joined course on another device.</translation>
    </message>
    <message>
        <source>The broken line is being reconnected</source>
        <translation>Reconnecting</translation>
    </message>
    <message>
        <source>The course is over</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>Quit the course(%1s)</source>
        <translation>Exit(%1s)</translation>
    </message>
    <message>
        <source>You are authorized</source>
        <translation>Authorized to use whiteboard tools for interaction.</translation>
    </message>
    <message>
        <source>You are authorized, use desktop share.</source>
        <translation>Authorized to use screen sharing for interaction.</translation>
    </message>
</context>
<context>
    <name>ZuCourseEndDialog</name>
    <message>
        <source>End of the meeting time, whether to continue?</source>
        <translation>End of the meeting time, whether to continue?</translation>
    </message>
    <message>
        <source>5min</source>
        <translation>5min</translation>
    </message>
    <message>
        <source>10min</source>
        <translation>10min</translation>
    </message>
    <message>
        <source>15min</source>
        <translation>15min</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Ended(%1s)</source>
        <translation>Ended(%1s)</translation>
    </message>
</context>
<context>
    <name>ZuCourseCalendar</name>
    <message>
        <source>JoinCourse</source>
        <translation>Join course</translation>
    </message>
    <message>
        <source>CreateCourse</source>
        <translation>Create course</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>No course</source>
        <translation>No courses</translation>
    </message>
    <message>
        <source>报名成功</source>
        <translation>Registered</translation>
    </message>
    <message>
        <source>当前账号已在其他设备登录</source>
        <translation>This account has signed in on another device</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>网络异常，请检查网络设置</source>
        <translation>Network issue, please check the settings</translation>
    </message>
</context>
<context>
    <name>ZuCourseCalendarList</name>
    <message>
        <source>DurationText</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>PresenterNameText</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Forver</source>
        <translation>Forever</translation>
    </message>
</context>
<context>
    <name>ZuCourseCalendarListDelegate</name>
    <message>
        <source>HaveFinished</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>CourseID:</source>
        <translation>Course ID: </translation>
    </message>
    <message>
        <source>PrepareLessons</source>
        <translation>Prepare</translation>
    </message>
    <message>
        <source>NotStarted</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>ClassesBegin</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>CourseRecord</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>主讲</source>
        <translation>Host</translation>
    </message>
</context>
<context>
    <name>ZuCourseListEmpty</name>
    <message>
        <source>No course information at present</source>
        <translation>No course found</translation>
    </message>
</context>
<context>
    <name>ZuCourseJoin</name>
    <message>
        <source>ZuCourseJoin</source>
        <translation>Join course</translation>
    </message>
    <message>
        <source>Course Join</source>
        <translation>Join course</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>PresenterName:</source>
        <translation>Host:</translation>
    </message>
    <message>
        <source>CourseID:</source>
        <translation>Course ID:</translation>
    </message>
    <message>
        <source>CourseOpenTime:</source>
        <translation>Starts:</translation>
    </message>
    <message>
        <source>CourseDuration:</source>
        <translation>Length:</translation>
    </message>
    <message>
        <source>CectionCountText:</source>
        <translation>Sessions:</translation>
    </message>
    <message>
        <source>Course Submit</source>
        <translation>Start class</translation>
    </message>
    <message>
        <source>No course information at present</source>
        <translation>No course found</translation>
    </message>
    <message>
        <source>Apply Succeed</source>
        <translation>Applied</translation>
    </message>
    <message>
        <source>No meeting information</source>
        <translation>No meeting information</translation>
    </message>
    <message>
        <source>Error ID:%1</source>
        <translation>Error code: %1</translation>
    </message>
    <message>
        <source>Prepare Meeting</source>
        <translation>Prepare</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Start Meeting</source>
        <translation>Enter class</translation>
    </message>
    <message>
        <source>Over Meeting</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>Forver</source>
        <translation>Forever</translation>
    </message>
    <message>
        <source>CourseID</source>
        <translation>Course ID</translation>
    </message>
</context>
<context>
    <name>ZuCourseListDetail</name>
    <message>
        <source>ZuCourseListDetail</source>
        <translation>Session details</translation>
    </message>
    <message>
        <source>CourseID</source>
        <translation>Course ID</translation>
    </message>
    <message>
        <source>CourseOpenTime</source>
        <translation>Starts</translation>
    </message>
    <message>
        <source>CourseDuration</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>Course Begin</source>
        <translation>Start class</translation>
    </message>
    <message>
        <source>PrepareLessons</source>
        <translation>Prepare</translation>
    </message>
    <message>
        <source>NotStarted</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>CourseRecord</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>Forver</source>
        <translation>Forever</translation>
    </message>
</context>
<context>
    <name>ZuCoursePassword</name>
    <message>
        <source>ZuCoursePassword</source>
        <translation>Course password</translation>
    </message>
    <message>
        <source>CoursePassword</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Please enter your course password</source>
        <translation>Enter the password</translation>
    </message>
    <message>
        <source>Passwrod Error</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <source>Course Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Course Submit</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>PassWord Error</source>
        <translation>Wrong password</translation>
    </message>
</context>
<context>
    <name>ZuCourseAdd</name>
    <message>
        <source>ZuCourseAdd</source>
        <translation>Create course</translation>
    </message>
    <message>
        <source>CourseTitle</source>
        <translation>Topic</translation>
    </message>
    <message>
        <source>Please enter a course topic</source>
        <translation>Enter a topic</translation>
    </message>
    <message>
        <source>OpenDate</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>OpenTime</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>SwitchOpen</source>
        <translation>On</translation>
    </message>
    <message>
        <source>SwitchClose</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Members join the class automatically</source>
        <translation>Members go on stage when they join</translation>
    </message>
    <message>
        <source>Members join the course automatically mute</source>
        <translation>Members join muted</translation>
    </message>
    <message>
        <source>You can choose to set a 4-digit password, after setting, you need to enter the password to enter the course</source>
        <translation>A 4-character password is needed to enter</translation>
    </message>
    <message>
        <source>Course password</source>
        <translation>Course password</translation>
    </message>
    <message>
        <source>Please enter the course password, which can be numbers or letters</source>
        <translation>Letters or digits</translation>
    </message>
    <message>
        <source>Course Mode</source>
        <translation>Class</translation>
    </message>
    <message>
        <source>Meeting Mode</source>
        <translation>Meeting</translation>
    </message>
    <message>
        <source>Course Create</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>创建课程成功</source>
        <translation>Course created</translation>
    </message>
    <message>
        <source>Meeting time conflits,continue?</source>
        <translation>The time overlaps another course. Continue?</translation>
    </message>
    <message>
        <source>The topic cannot be empty</source>
        <translation>The topic cannot be empty</translation>
    </message>
    <message>
        <source>Please select a start time</source>
        <translation>Please select a start time</translation>
    </message>
    <message>
        <source>Please select a meeting duration</source>
        <translation>Please select a meeting duration</translation>
    </message>
    <message>
        <source>The end time cannot be earlier than the start time</source>
        <translation>The end time cannot be earlier than the start time</translation>
    </message>
    <message>
        <source>Please enter a 4-digit password</source>
        <translation>Enter a 4-character password (letters or digits)</translation>
    </message>
</context>
<context>
    <name>ZuModifiedPassword</name>
    <message>
        <source>ZuModifiedPassword</source>
        <translation>Change Password</translation>
    </message>
    <message>
        <source>Old Password:</source>
        <translation>Old Password:</translation>
    </message>
    <message>
        <source>New Password:</source>
        <translation>New Password:</translation>
    </message>
    <message>
        <source>Confirm Password:</source>
        <translation>Confirm Password:</translation>
    </message>
    <message>
        <source>Please enter password</source>
        <translation>Please enter password</translation>
    </message>
    <message>
        <source>Please enter new password</source>
        <translation>Please enter new password</translation>
    </message>
    <message>
        <source>Please enter new password again</source>
        <translation>Please enter new password again</translation>
    </message>
    <message>
        <source>Please enter old password</source>
        <translation>Please enter old password</translation>
    </message>
    <message>
        <source>6-16,Support letters, numbers, and underscores.</source>
        <translation>6-16,Support letters, numbers, and underscores.</translation>
    </message>
    <message>
        <source>The two password entries are inconsistent</source>
        <translation>The two password entries are inconsistent</translation>
    </message>
    <message>
        <source>The password is invalid</source>
        <translation>The password is invalid</translation>
    </message>
    <message>
        <source>Password error</source>
        <translation>Password error</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ZuModifiedName</name>
    <message>
        <source>ZuModifiedName</source>
        <translation>Change Name</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Please enter your name</source>
        <translation>Please enter your name</translation>
    </message>
    <message>
        <source>Complete</source>
        <translation>Complete</translation>
    </message>
</context>
<context>
    <name>ZuBindingEmail</name>
    <message>
        <source>ZuBindingEmail</source>
        <translation>Bind Email</translation>
    </message>
    <message>
        <source>ZuModifyEmail</source>
        <translation>Modify Email</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Please enter your email address</source>
        <translation>Please enter your email address</translation>
    </message>
    <message>
        <source>Verification code</source>
        <translation>Verification code</translation>
    </message>
    <message>
        <source>Please enter the email verification code</source>
        <translation>Enter the email code</translation>
    </message>
    <message>
        <source>Obtaining verification code</source>
        <translation>Get code</translation>
    </message>
    <message>
        <source>The mailbox format is incorrect</source>
        <translation>The email address is not valid</translation>
    </message>
    <message>
        <source>Verification code error</source>
        <translation>Wrong verification code</translation>
    </message>
    <message>
        <source>Email verification code has been send</source>
        <translation>The verification code has been sent to your email</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ZuModifiedPhone</name>
    <message>
        <source>ZuModifiedPhone</source>
        <translation>Change Number</translation>
    </message>
</context>
<context>
    <name>ZuModifiedPhone1</name>
    <message>
        <source>Phone number:</source>
        <translation>Phone number:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Please enter login password</source>
        <translation>Please enter login password</translation>
    </message>
    <message>
        <source>Password error</source>
        <translation>Password error</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Next</translation>
    </message>
</context>
<context>
    <name>ZuModifiedPhone2</name>
    <message>
        <source>New phone number:</source>
        <translation>New phone number:</translation>
    </message>
    <message>
        <source>Verification code:</source>
        <translation>Verification code:</translation>
    </message>
    <message>
        <source>Please enter your mobile number</source>
        <translation>Please enter your mobile number</translation>
    </message>
    <message>
        <source>Please enter the verification code</source>
        <translation>Enter the code</translation>
    </message>
    <message>
        <source>Send Code</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Phone number format incorrect</source>
        <translation>Phone number format incorrect</translation>
    </message>
    <message>
        <source>The mobile number is registered</source>
        <translation>The mobile number is registered</translation>
    </message>
    <message>
        <source>Failed to send SMS. Please try again</source>
        <translation>Failed to send SMS. Please try again</translation>
    </message>
    <message>
        <source>The phone number has been registered</source>
        <translation>Phone is used</translation>
    </message>
    <message>
        <source>Verification code error</source>
        <translation>Verification Error</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ZuDesktopShareImpl</name>
    <message>
        <source>DesktopShare</source>
        <translation>Share Screen</translation>
    </message>
    <message>
        <source>Stop share</source>
        <translation>End sharing</translation>
    </message>
    <message>
        <source>%1 Be Sharing,Please Wait.</source>
        <translation>%1 is sharing the screen. Please wait until the share ends.</translation>
    </message>
    <message>
        <source>I known</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Screen sharing failed</source>
        <translation>Screen sharing failed</translation>
    </message>
</context>
<context>
    <name>ZuMenuPopWidget</name>
    <message>
        <source>Share computer sound at the same time</source>
        <translation>Share computer audio</translation>
    </message>
</context>
<context>
    <name>ZuScreencapImpl</name>
    <message>
        <source>Recording</source>
        <translation>Recording</translation>
    </message>
</context>
<context>
    <name>ZuScreencap</name>
    <message>
        <source>Please install the micro lesson software and use it</source>
        <translation>Please install the micro lesson software first</translation>
    </message>
    <message>
        <source>Software startup failed</source>
        <translation>The software could not be started</translation>
    </message>
</context>
<context>
    <name>ZuCourseEdit</name>
    <message>
        <source>ZuCourseEdit</source>
        <translation>Edit course</translation>
    </message>
    <message>
        <source>Sorry! Get meeting details failed.</source>
        <translation>Sorry, the course details could not be loaded.</translation>
    </message>
    <message>
        <source>CourseTitle</source>
        <translation>Topic</translation>
    </message>
    <message>
        <source>Please enter a course topic</source>
        <translation>Enter a topic</translation>
    </message>
    <message>
        <source>OpenDate</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>OpenTime</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>SwitchOpen</source>
        <translation>On</translation>
    </message>
    <message>
        <source>SwitchClose</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Members join the class automatically</source>
        <translation>Members go on stage when they join</translation>
    </message>
    <message>
        <source>Members join the course automatically mute</source>
        <translation>Members join muted</translation>
    </message>
    <message>
        <source>You can choose to set a 4-digit password, after setting, you need to enter the password to enter the course</source>
        <translation>A 4-character password is needed to enter</translation>
    </message>
    <message>
        <source>Course password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Please enter the course password, which can be numbers or letters</source>
        <translation>Letters or digits</translation>
    </message>
    <message>
        <source>Course Mode</source>
        <translation>Class</translation>
    </message>
    <message>
        <source>Meeting Mode</source>
        <translation>Meeting</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Meeting time conflits,continue?</source>
        <translation>The time overlaps another course. Continue?</translation>
    </message>
    <message>
        <source>The topic cannot be empty</source>
        <translation>The topic cannot be empty</translation>
    </message>
    <message>
        <source>Please select a start time</source>
        <translation>Please select a start time</translation>
    </message>
    <message>
        <source>Please select a meeting duration</source>
        <translation>Please select a meeting duration</translation>
    </message>
    <message>
        <source>The end time cannot be earlier than the start time</source>
        <translation>The end time cannot be earlier than the start time</translation>
    </message>
    <message>
        <source>Please enter a 4-digit password</source>
        <translation>Enter a 4-character password (letters or digits)</translation>
    </message>
</context>
<context>
    <name>ZuCourseListSeries</name>
    <message>
        <source>CourseID</source>
        <translation>Course ID</translation>
    </message>
    <message>
        <source>PresenterName</source>
        <translation>Presenter</translation>
    </message>
    <message>
        <source>Course Progress</source>
        <translation>Course progress</translation>
    </message>
</context>
<context>
    <name>ZuCourseListSeriesDelegate</name>
    <message>
        <source>ClassesBegin</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>CourseRecord</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>NotStarted</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>PrepareLessons</source>
        <translation>Prepare</translation>
    </message>
    <message>
        <source>进行中</source>
        <translation>In progress</translation>
    </message>
    <message>
        <source>未开始</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>已结束</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>时长：</source>
        <translation>Duration: </translation>
    </message>
</context>
<context>
    <name>ZuCourseListTemporary</name>
    <message>
        <source>CourseDuration</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>CourseID</source>
        <translation>Course ID</translation>
    </message>
    <message>
        <source>CourseOpenTime</source>
        <translation>Starts</translation>
    </message>
    <message>
        <source>CoursePasswd</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>CourseRecord</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>MemberTitle</source>
        <translation>Members</translation>
    </message>
    <message>
        <source>NotStarted</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>PrepareLessons</source>
        <translation>Prepare</translation>
    </message>
    <message>
        <source>PresenterName</source>
        <translation>Presenter</translation>
    </message>
    <message>
        <source>Course Begin</source>
        <translation>Start class</translation>
    </message>
    <message>
        <source>Forver</source>
        <translation>Forever</translation>
    </message>
    <message>
        <source>No Password</source>
        <translation>No password</translation>
    </message>
    <message>
        <source>Cancel the registration</source>
        <translation>Cancel registration</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel course</translation>
    </message>
    <message>
        <source>Confirm cancellation?</source>
        <translation>Cancel the registration?</translation>
    </message>
    <message>
        <source>Cancel Meeting?</source>
        <translation>Cancel the course?</translation>
    </message>
</context>
<context>
    <name>ZuCourseRecord</name>
    <message>
        <source>CourseRecord</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>保存失败，图片为空</source>
        <translation>Saving failed, the picture is empty</translation>
    </message>
    <message>
        <source>图片下载失败，请重试</source>
        <translation>Downloading the picture failed, please try again</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>图片保存成功</source>
        <translation>Picture saved</translation>
    </message>
    <message>
        <source>图片保存失败，请重试</source>
        <translation>Saving the picture failed, please try again</translation>
    </message>
</context>
<context>
    <name>RoomSession</name>
    <message>
        <source>Your account is already in, Switch account?</source>
        <translation>You've already joined the course on another device. Do you want to switch account?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Switch account</source>
        <translation>Switch Account</translation>
    </message>
    <message>
        <source>Your account is already in</source>
        <translation>Account logged elsewhere.</translation>
    </message>
    <message>
        <source>Know</source>
        <translation>I see</translation>
    </message>
    <message>
        <source>You have joined the course on another device</source>
        <translation>Joined course on another device.</translation>
    </message>
    <message>
        <source>The broken line is being reconnected</source>
        <translation>Reconnecting</translation>
    </message>
    <message>
        <source>The course is over</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>Quit the course(%1s)</source>
        <translation>Exit(%1s)</translation>
    </message>
    <message>
        <source>You are authorized</source>
        <translation>Authorized to use whiteboard tools for interaction.</translation>
    </message>
    <message>
        <source>You are authorized, use desktop share.</source>
        <translation>Authorized to use screen sharing for interaction.</translation>
    </message>
</context>
<context>
    <name>ZuCourseEndDialog</name>
    <message>
        <source>End of the meeting time, whether to continue?</source>
        <translation>End of the meeting time, whether to continue?</translation>
    </message>
    <message>
        <source>5min</source>
        <translation>5min</translation>
    </message>
    <message>
        <source>10min</source>
        <translation>10min</translation>
    </message>
    <message>
        <source>15min</source>
        <translation>15min</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Ended(%1s)</source>
        <translation>Ended(%1s)</translation>
    </message>
</context>
<context>
    <name>AskDlg</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CCloudControl</name>
    <message>
        <source>open file failed</source>
        <translation>Failed to open the file</translation>
    </message>
</context>
<context>
    <name>CCloudFileController</name>
    <message>
        <source>remove folders failed</source>
        <translation>Failed to delete the folders</translation>
    </message>
    <message>
        <source>move files failed</source>
        <translation>Failed to move the files</translation>
    </message>
    <message>
        <source>move folders failed</source>
        <translation>Failed to move the folders</translation>
    </message>
    <message>
        <source>accept file failed</source>
        <translation>Failed to accept the file</translation>
    </message>
    <message>
        <source>ignore file failed</source>
        <translation>Failed to ignore the file</translation>
    </message>
    <message>
        <source>The file format is not supported</source>
        <translation>The file format is not supported</translation>
    </message>
    <message>
        <source>Select File</source>
        <translation>Select File</translation>
    </message>
    <message>
        <source>The personal cloud resource space is insufficient</source>
        <translation>The personal cloud resource space is insufficient</translation>
    </message>
    <message>
        <source>Added to the transport list</source>
        <translation>Added to the transport list</translation>
    </message>
    <message>
        <source>creat folder failed</source>
        <translation>Failed to create the folder</translation>
    </message>
    <message>
        <source>Please wait until the download is complete or cancel the download</source>
        <translation>Please wait until the download is complete or cancel the download</translation>
    </message>
    <message>
        <source>remove files failed</source>
        <translation>Failed to delete the files</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>移动的内容已存在该目录</source>
        <translation>The content is already in that folder</translation>
    </message>
</context>
<context>
    <name>CCloudFileHandle</name>
    <message>
        <source>文件名重复</source>
        <translation>A file with this name already exists</translation>
    </message>
    <message>
        <source>文件重命名失败</source>
        <translation>Renaming the file failed</translation>
    </message>
    <message>
        <source>文件夹名重复</source>
        <translation>A folder with this name already exists</translation>
    </message>
    <message>
        <source>文件夹重命名失败</source>
        <translation>Renaming the folder failed</translation>
    </message>
</context>
<context>
    <name>CCloudFileUploader</name>
    <message>
        <source>upload failed</source>
        <translation>Upload failed</translation>
    </message>
    <message>
        <source>File does not exist</source>
        <translation>File does not exist</translation>
    </message>
    <message>
        <source>Add cloud file failed!</source>
        <translation>Failed to add the file</translation>
    </message>
</context>
<context>
    <name>CFileDownloader</name>
    <message>
        <source>download failed</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>File does not exist</source>
        <translation>File does not exist</translation>
    </message>
</context>
<context>
    <name>CFileTransferCache</name>
    <message>
        <source>File not open!</source>
        <translation>The file could not be opened</translation>
    </message>
</context>
<context>
    <name>CLfCalendar</name>
    <message>
        <source>%1Y%2M</source>
        <translation>%2/%1</translation>
    </message>
</context>
<context>
    <name>CNetWorkHandle</name>
    <message>
        <source>Connect server fail</source>
        <translation>Could not connect to the server</translation>
    </message>
</context>
<context>
    <name>CTimerButton</name>
    <message>
        <source>Send Code</source>
        <translation>Send code</translation>
    </message>
    <message>
        <source>%1s after</source>
        <translation>Retry in %1s</translation>
    </message>
</context>
<context>
    <name>AccountStepPage</name>
    <message>
        <source>Captcha code sent successfully</source>
        <translation>Verification code sent</translation>
    </message>
    <message>
        <source>The two passwords don&apos;t match.</source>
        <translation>The two passwords don&apos;t match.</translation>
    </message>
    <message>
        <source>Please enter your mobile phone number.</source>
        <translation>Please enter your mobile phone number.</translation>
    </message>
    <message>
        <source>The format of the mobile phone number is not correct.</source>
        <translation>The format of the mobile phone number is not correct.</translation>
    </message>
    <message>
        <source>Please enter the verification code.</source>
        <translation>Please enter the verification code.</translation>
    </message>
    <message>
        <source>The verification code has 4 digits.</source>
        <translation>The verification code has 4 digits.</translation>
    </message>
    <message>
        <source>Please enter a password.</source>
        <translation>Please enter a password.</translation>
    </message>
    <message>
        <source>6-16 letters, digits or underscores.</source>
        <translation>6-16 letters, digits or underscores.</translation>
    </message>
    <message>
        <source>Please enter the password again.</source>
        <translation>Please enter the password again.</translation>
    </message>
</context>
<context>
    <name>ForgetPwdWidget</name>
    <message>
        <source>忘记密码</source>
        <translation>Forgot password</translation>
    </message>
    <message>
        <source>请输入手机号码</source>
        <translation>Enter your phone number</translation>
    </message>
    <message>
        <source>请输入验证码</source>
        <translation>Enter the verification code</translation>
    </message>
    <message>
        <source>获取验证码</source>
        <translation>Send code</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>6-16支持字母、数字、下划线</source>
        <translation>6-16 letters, digits or underscores</translation>
    </message>
    <message>
        <source>请再次输入密码</source>
        <translation>Enter the password again</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>Password changed successfully</source>
        <translation>Password changed</translation>
    </message>
    <message>
        <source>Forget Password</source>
        <translation>Forgot password</translation>
    </message>
    <message>
        <source>Set Password</source>
        <translation>Set password</translation>
    </message>
</context>
<context>
    <name>HttpSession</name>
    <message>
        <source>json format error</source>
        <translation>JSON format error</translation>
    </message>
    <message>
        <source>Login failed</source>
        <translation>Login failed</translation>
    </message>
    <message>
        <source>Mobile phone number is not registered</source>
        <translation>Mobile phone number is not registered</translation>
    </message>
    <message>
        <source>The account does not exist or has been deleted</source>
        <translation>The account does not exist or has been deleted</translation>
    </message>
    <message>
        <source>Account password error</source>
        <translation>Wrong account or password</translation>
    </message>
    <message>
        <source>connect signal failed.</source>
        <translation>Could not connect to the signalling server.</translation>
    </message>
    <message>
        <source>Network Exception Click Retry</source>
        <translation>Network error, click to retry</translation>
    </message>
    <message>
        <source>Captcha retrieval failed</source>
        <translation>Could not get the verification code</translation>
    </message>
    <message>
        <source>Phone is use</source>
        <translation>The phone number is already registered</translation>
    </message>
    <message>
        <source>Captcha error</source>
        <translation>Wrong verification code</translation>
    </message>
    <message>
        <source>The phone number has been registered</source>
        <translation>The phone number is already registered</translation>
    </message>
</context>
<context>
    <name>LiveListDelegate</name>
    <message>
        <source>开始直播</source>
        <translation>Start live</translation>
    </message>
</context>
<context>
    <name>LoginMain</name>
    <message>
        <source>Remote Interaction</source>
        <translation>Remote Interaction</translation>
    </message>
    <message>
        <source>The Latest Version</source>
        <translation>It&apos;s the latest.</translation>
    </message>
    <message>
        <source>If the configuration is successful, restart the client</source>
        <translation>Settings saved, please restart the client</translation>
    </message>
</context>
<context>
    <name>LoginWidget</name>
    <message>
        <source>账号登录</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>扫码登录</source>
        <translation>QR code</translation>
    </message>
    <message>
        <source>第三方登录</source>
        <translation>Other sign-in</translation>
    </message>
    <message>
        <source>请输入手机号码</source>
        <translation>Enter your phone number</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>Enter your password</translation>
    </message>
    <message>
        <source>记住密码</source>
        <translation>Remember password</translation>
    </message>
    <message>
        <source>忘记密码</source>
        <translation>Forgot password</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>使用澄岭远程互动APP扫码登录</source>
        <translation>Scan with the remote interaction app to sign in</translation>
    </message>
    <message>
        <source>名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>跳转至</source>
        <translation>Go to</translation>
    </message>
    <message>
        <source>还没有账号，</source>
        <translation>No account yet? </translation>
    </message>
    <message>
        <source>注册</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>Merovan Edu Cloud</source>
        <translation>Merovan Edu Cloud</translation>
    </message>
    <message>
        <source>Account password error</source>
        <translation>Wrong account or password</translation>
    </message>
    <message>
        <source>Please log in to the Zevad uze platform</source>
        <translation>Please sign in on the Zevad uze platform</translation>
    </message>
    <message>
        <source>I known</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Network exception, please check the network settings</source>
        <translation>Network issue, please check the settings</translation>
    </message>
    <message>
        <source>Use Zu Remote Interactive APP Login</source>
        <translation>Scan with the Zu Remote Interactive app to sign in</translation>
    </message>
</context>
<context>
    <name>NewLoginHandler</name>
    <message>
        <source>是否要使用新账号重新登录？</source>
        <translation>Sign in again with the new account?</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>PrivateSettingDlg</name>
    <message>
        <source>部署类型</source>
        <translation>Deployment</translation>
    </message>
    <message>
        <source>云平台</source>
        <translation>Cloud platform</translation>
    </message>
    <message>
        <source>SaaS平台</source>
        <translation>SaaS platform</translation>
    </message>
    <message>
        <source>平台类型</source>
        <translation>Platform</translation>
    </message>
    <message>
        <source>公网平台</source>
        <translation>Public platform</translation>
    </message>
    <message>
        <source>私有化部署</source>
        <translation>Private deployment</translation>
    </message>
    <message>
        <source>平台地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>例：https://edu.example.com</source>
        <translation>e.g. https://edu.example.com</translation>
    </message>
    <message>
        <source>平台地址无效</source>
        <translation>The platform address is not valid</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Platform url:%1</source>
        <translation>Platform address: %1</translation>
    </message>
    <message>
        <source>General edu:%1</source>
        <translation>General education: %1</translation>
    </message>
    <message>
        <source>Higher edu:%1</source>
        <translation>Higher education: %1</translation>
    </message>
    <message>
        <source>Overseas edu:%1</source>
        <translation>Overseas: %1</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>just</source>
        <translation>just now</translation>
    </message>
    <message>
        <source>min</source>
        <translation> min ago</translation>
    </message>
    <message>
        <source>hour</source>
        <translation> h ago</translation>
    </message>
    <message>
        <source>Warm Remind</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>The respect customer, need administrator privileges to run the upgrade process</source>
        <translation>Administrator rights are needed to run the upgrade</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>QuestionAnswerItem</name>
    <message>
        <source>per</source>
        <translation> ppl</translation>
    </message>
</context>
<context>
    <name>QuestionAnswerSheet</name>
    <message>
        <source>未作答</source>
        <translation>Pending</translation>
    </message>
    <message>
        <source>答题卡</source>
        <translation>Answer sheet</translation>
    </message>
    <message>
        <source>提交</source>
        <translation>Submit</translation>
    </message>
</context>
<context>
    <name>QuestionBeginAnswerWidget</name>
    <message>
        <source>答题中</source>
        <translation>Answering</translation>
    </message>
    <message>
        <source>已提交</source>
        <translation>Submitted</translation>
    </message>
    <message>
        <source>未作答</source>
        <translation>Not answered</translation>
    </message>
    <message>
        <source>结束答题</source>
        <translation>End quiz</translation>
    </message>
</context>
<context>
    <name>QuestionGrabDlg</name>
    <message>
        <source>截图出题</source>
        <translation>Quiz from screenshot</translation>
    </message>
    <message>
        <source>题型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>题目数</source>
        <translation>Questions</translation>
    </message>
    <message>
        <source>选项数</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>开始答题</source>
        <translation>Start quiz</translation>
    </message>
    <message>
        <source>单选</source>
        <translation>Single</translation>
    </message>
    <message>
        <source>多选</source>
        <translation>Multi</translation>
    </message>
    <message>
        <source>判断</source>
        <translation>T/F</translation>
    </message>
    <message>
        <source>主观</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>QuestionSubject</name>
    <message>
        <source>答题卡</source>
        <translation>Answer sheet</translation>
    </message>
    <message>
        <source>提交</source>
        <translation>Submit</translation>
    </message>
    <message>
        <source>提交失败，请重试</source>
        <translation>Submitting failed, please try again</translation>
    </message>
</context>
<context>
    <name>QuestionSubjectInfo</name>
    <message>
        <source>主观</source>
        <translation>Subjective</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>No answer</translation>
    </message>
</context>
<context>
    <name>QuestionSubmissionDetailsWidget</name>
    <message>
        <source>di</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>ti</source>
        <translation> </translation>
    </message>
    <message>
        <source>正确答案：</source>
        <translation>Correct answer:</translation>
    </message>
    <message>
        <source>正确率：</source>
        <translation>Accuracy:</translation>
    </message>
    <message>
        <source>设置答案：</source>
        <translation>Set answer:</translation>
    </message>
    <message>
        <source>single_choice</source>
        <translation>Single choice</translation>
    </message>
    <message>
        <source>multiple_choice</source>
        <translation>Multiple choice</translation>
    </message>
    <message>
        <source>judge</source>
        <translation>True or false</translation>
    </message>
    <message>
        <source>subjective</source>
        <translation>Subjective</translation>
    </message>
</context>
<context>
    <name>RegisterWidget</name>
    <message>
        <source>注册</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>Enter your phone number or email.</source>
        <translation>Enter your mobile phone number</translation>
    </message>
    <message>
        <source>请输入验证码</source>
        <translation>Enter the verification code</translation>
    </message>
    <message>
        <source>获取验证码</source>
        <translation>Send code</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>6-16支持字母、数字、下划线</source>
        <translation>6-16 letters, digits or underscores</translation>
    </message>
    <message>
        <source>请再次输入密码</source>
        <translation>Enter the password again</translation>
    </message>
    <message>
        <source>已阅读并同意</source>
        <translation>I have read and agree to</translation>
    </message>
    <message>
        <source>《用户协议》</source>
        <translation>the User Agreement</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>已有账号，</source>
        <translation>Have an account? </translation>
    </message>
    <message>
        <source>直接登录</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>Register successfully</source>
        <translation>Registered</translation>
    </message>
    <message>
        <source>6-16 characters, supporting only letters and numbers</source>
        <translation>6-16 characters, supporting only letters and numbers</translation>
    </message>
</context>
<context>
    <name>TreeModel</name>
    <message>
        <source>All</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>new folder</source>
        <translation>New folder</translation>
    </message>
</context>
<context>
    <name>UpdateContextDlg</name>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>更新至</source>
        <translation>Update to</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>更新至%1</source>
        <translation>Updated to %1</translation>
    </message>
</context>
<context>
    <name>UpdateDialog</name>
    <message>
        <source>Download, please be patient...</source>
        <translation>Downloading, please wait...</translation>
    </message>
    <message>
        <source>The download is complete</source>
        <translation>The download is complete</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>The upgrade failed, please go to the official website to download again</source>
        <translation>The upgrade failed, please go to the official website to download again</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>升级客户端</source>
        <translation>Upgrade the client</translation>
    </message>
    <message>
        <source>请升级至最新版本</source>
        <translation>Please upgrade to the latest version</translation>
    </message>
    <message>
        <source>忽略</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>升级</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>下载完成，请重启</source>
        <translation>Downloaded, please restart</translation>
    </message>
    <message>
        <source>重启</source>
        <translation>Restart</translation>
    </message>
</context>
<context>
    <name>UpdateDownloader</name>
    <message>
        <source>write %1 file failed</source>
        <translation>Could not write the file %1</translation>
    </message>
</context>
<context>
    <name>UpdateMain</name>
    <message>
        <source>error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>The upgrade failed, please go to the official website to download again</source>
        <translation>The upgrade failed, please go to the official website to download again</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Connect to the server failed</source>
        <translation>Could not connect to the server</translation>
    </message>
</context>
<context>
    <name>UpdateProgramDialog</name>
    <message>
        <source>Version description:</source>
        <translation>Version description:</translation>
    </message>
    <message>
        <source>发现新版本</source>
        <translation>New version</translation>
    </message>
    <message>
        <source>澄岭远程互动</source>
        <translation>Remote Interaction</translation>
    </message>
    <message>
        <source>版本描述</source>
        <translation>What's new</translation>
    </message>
    <message>
        <source>忽略</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>安装</source>
        <translation>Install</translation>
    </message>
    <message>
        <source>更新中</source>
        <translation>Updating</translation>
    </message>
</context>
<context>
    <name>VideoControl</name>
    <message>
        <source>The number of members on stage has reached its upper limit</source>
        <translation>The number of members on stage has reached its upper limit</translation>
    </message>
    <message>
        <source>stage user error</source>
        <translation>Invitation Failed</translation>
    </message>
</context>
<context>
    <name>ZuClassRecordHttpSession</name>
    <message>
        <source>json format error</source>
        <translation>JSON format error</translation>
    </message>
</context>
<context>
    <name>ZuClassroomListPopWidget</name>
    <message>
        <source>Classroom 101</source>
        <translation>Classroom 101</translation>
    </message>
    <message>
        <source>Classroom 102</source>
        <translation>Classroom 102</translation>
    </message>
    <message>
        <source>Teacher Wang</source>
        <translation>Teacher Wang</translation>
    </message>
    <message>
        <source>Teacher Li</source>
        <translation>Teacher Li</translation>
    </message>
</context>
<context>
    <name>ZuCloudImpl</name>
    <message>
        <source>Cloud</source>
        <translation>Cloud</translation>
    </message>
    <message>
        <source>Known</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>After exiting, the task is suspended</source>
        <translation>Transfers in progress will pause when you exit</translation>
    </message>
</context>
<context>
    <name>ZuCourseCalendarJoin</name>
    <message>
        <source>抱歉！课程ID不存在，请重试</source>
        <translation>Sorry, this course ID does not exist, please try again</translation>
    </message>
    <message>
        <source>抱歉！未能获取本课的主讲人，请重试</source>
        <translation>Sorry, the teacher of this course could not be found, please try again</translation>
    </message>
</context>
<context>
    <name>ZuCourseHttpSession</name>
    <message>
        <source>json format error</source>
        <translation>JSON format error</translation>
    </message>
    <message>
        <source>Successfully canceled the registration.</source>
        <translation>Registration cancelled.</translation>
    </message>
    <message>
        <source>Failed to cancel the registration.</source>
        <translation>Cancelling the registration failed.</translation>
    </message>
    <message>
        <source>所选时间段与其他课程存在冲突</source>
        <translation>The chosen time overlaps another course</translation>
    </message>
    <message>
        <source>创建课程成功</source>
        <translation>Course created</translation>
    </message>
    <message>
        <source>创建课程失败</source>
        <translation>Creating the course failed</translation>
    </message>
    <message>
        <source>编辑课程成功</source>
        <translation>Course saved</translation>
    </message>
    <message>
        <source>编辑课程失败</source>
        <translation>Saving the course failed</translation>
    </message>
    <message>
        <source>抱歉！设置自动静音失败，请重试</source>
        <translation>Sorry, setting auto mute failed, please try again</translation>
    </message>
    <message>
        <source>抱歉！设置自动上台失败，请重试</source>
        <translation>Sorry, setting auto stage failed, please try again</translation>
    </message>
</context>
<context>
    <name>ZuCourseJoinCheck</name>
    <message>
        <source>课程已结束</source>
        <translation>The course has ended</translation>
    </message>
</context>
<context>
    <name>ZuCourseList</name>
    <message>
        <source>No course</source>
        <translation>No courses</translation>
    </message>
</context>
<context>
    <name>ZuCourseListDelegate</name>
    <message>
        <source>Meeting In progress</source>
        <translation>In progress</translation>
    </message>
    <message>
        <source>Meeting End</source>
        <translation>Ended</translation>
    </message>
</context>
<context>
    <name>ZuCourseUtil</name>
    <message>
        <source>Minute</source>
        <translation> min</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation> h</translation>
    </message>
</context>
<context>
    <name>ZuGraphicsScene</name>
    <message>
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>English</translation>
    </message>
</context>
<context>
    <name>ZuHallMainControlPrivate</name>
    <message>
        <source>You have been removed from the class</source>
        <translation>You have been removed from the class</translation>
    </message>
    <message>
        <source>The recording equipment has gone offline</source>
        <translation>The recording equipment has gone offline</translation>
    </message>
    <message>
        <source>Embedded devices have been used</source>
        <translation>The classroom device is in use</translation>
    </message>
</context>
<context>
    <name>ZuLayoutChoiceWidget</name>
    <message>
        <source>layout</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>layout one</source>
        <translation>Layout 1</translation>
    </message>
    <message>
        <source>layout two</source>
        <translation>Layout 2</translation>
    </message>
    <message>
        <source>layout three</source>
        <translation>Layout 3</translation>
    </message>
    <message>
        <source>layout four</source>
        <translation>Layout 4</translation>
    </message>
</context>
<context>
    <name>ZuLivePopWidget</name>
    <message>
        <source>No live broadcast</source>
        <translation>No live broadcast</translation>
    </message>
    <message>
        <source>Teacher</source>
        <translation>Teacher</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>Live course</source>
        <translation>Live course</translation>
    </message>
    <message>
        <source>暂无内容</source>
        <translation>Nothing yet</translation>
    </message>
    <message>
        <source>正在直播：</source>
        <translation>Live now:</translation>
    </message>
    <message>
        <source>停止直播</source>
        <translation>Stop live</translation>
    </message>
</context>
<context>
    <name>ZuMainControllerPrivate</name>
    <message>
        <source>Min</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Leave class</translation>
    </message>
    <message>
        <source>Confirm withdrawal from class?</source>
        <translation>Leave the class?</translation>
    </message>
</context>
<context>
    <name>ZuMainGridLayout</name>
    <message>
        <source>Pause recording</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Resume recording</source>
        <translation>Resume</translation>
    </message>
</context>
<context>
    <name>ZuMessageDialog</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ZuOrganizeLoginWdiget</name>
    <message>
        <source>Third Login</source>
        <translation>Organisation sign-in</translation>
    </message>
</context>
<context>
    <name>ZuPopupToolsPrivate</name>
    <message>
        <source>Common</source>
        <translation>Common</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>Resource</source>
        <translation>Resource</translation>
    </message>
</context>
<context>
    <name>ZuRecordPlayHttpSession</name>
    <message>
        <source>json format error</source>
        <translation>JSON format error</translation>
    </message>
</context>
<context>
    <name>ZuRecordPlayInteractImpl</name>
    <message>
        <source>Camera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Mic</source>
        <translation>Mic</translation>
    </message>
</context>
<context>
    <name>ZuRoomInfoWidget</name>
    <message>
        <source>CourseID:123456</source>
        <translation>Course ID: 123456</translation>
    </message>
    <message>
        <source>CourseID:%1</source>
        <translation>Course ID: %1</translation>
    </message>
</context>
<context>
    <name>ZuRoomMainWidget</name>
    <message>
        <source>The lecturer has not entered the course, please wait patiently</source>
        <translation>The lecturer has not joined yet, please wait</translation>
    </message>
</context>
<context>
    <name>ZuScreenHttpSession</name>
    <message>
        <source>json format error</source>
        <translation>JSON format error</translation>
    </message>
</context>
<context>
    <name>ZuScreenShotImpl</name>
    <message>
        <source>ZuScreenShot</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>Back Meeting</source>
        <translation>Back to class</translation>
    </message>
    <message>
        <source>Back Desktop</source>
        <translation>Back to desktop</translation>
    </message>
    <message>
        <source>Sorry!Failed screenshot</source>
        <translation>Sorry, the screenshot failed</translation>
    </message>
</context>
<context>
    <name>ZuScreenShotSave</name>
    <message>
        <source>AlreadySave</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>OpenFileDir</source>
        <translation>Open folder</translation>
    </message>
</context>
<context>
    <name>ZuScreenShotSelect</name>
    <message>
        <source>ScreenShotTitle</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>Begin ScreenShot</source>
        <translation>Take screenshot</translation>
    </message>
    <message>
        <source>Back Desktop</source>
        <translation>Back to desktop</translation>
    </message>
</context>
<context>
    <name>ZuScreenShotTool</name>
    <message>
        <source>Fullscreen</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Insert</translation>
    </message>
</context>
<context>
    <name>ZuScreenshotWidget</name>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>截图</source>
        <translation>Screenshot</translation>
    </message>
</context>
<context>
    <name>ZuToolBar</name>
    <message>
        <source>Tool</source>
        <translation>Tool</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
</context>
<context>
    <name>ZuVideoItemWidget</name>
    <message>
        <source>no picture</source>
        <translation>No video</translation>
    </message>
</context>
<context>
    <name>ZuVideoLayoutImpl</name>
    <message>
        <source>layout</source>
        <translation>Layout</translation>
    </message>
</context>
<context>
    <name>ZuVideoMeetingImpl</name>
    <message>
        <source>Last Page</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pages</translation>
    </message>
</context>
<context>
    <name>LoginAskDlg</name>
    <message>
        <source>网址:</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Netdisk</name>
    <message>
        <source>分享成功</source>
        <translation>Shared</translation>
    </message>
    <message>
        <source>分享失败</source>
        <translation>Sharing failed</translation>
    </message>
</context>
<context>
    <name>UrlPush</name>
    <message>
        <source>链接</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>分享形式：</source>
        <translation>Share as:</translation>
    </message>
    <message>
        <source>公开</source>
        <translation>Public</translation>
    </message>
    <message>
        <source>私密</source>
        <translation>Private</translation>
    </message>
    <message>
        <source>有效期：</source>
        <translation>Valid for:</translation>
    </message>
    <message>
        <source>永久</source>
        <translation>Forever</translation>
    </message>
    <message>
        <source>30天</source>
        <translation>30 days</translation>
    </message>
    <message>
        <source>7天</source>
        <translation>7 days</translation>
    </message>
    <message>
        <source>1天</source>
        <translation>1 day</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>创建链接</source>
        <translation>Create link</translation>
    </message>
    <message>
        <source>分享文件：</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>链接：</source>
        <translation>Link:</translation>
    </message>
    <message>
        <source>密码：</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>复制链接</source>
        <translation>Copy link</translation>
    </message>
</context>
<context>
    <name>PushCourse</name>
    <message>
        <source>手机</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>链接</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>通讯录</source>
        <translation>Contacts</translation>
    </message>
</context>
<context>
    <name>TelPush</name>
    <message>
        <source>手机号</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>请输入手机号码</source>
        <translation>Enter a phone number</translation>
    </message>
    <message>
        <source>手机号码格式不正确</source>
        <translation>The phone number is not valid</translation>
    </message>
    <message>
        <source>分享</source>
        <translation>Share</translation>
    </message>
</context>
<context>
    <name>AddressList</name>
    <message>
        <source>手机号码 / 姓名 / 备注</source>
        <translation>Phone / name / remark</translation>
    </message>
    <message>
        <source>已选中%1人</source>
        <translation>%1 selected</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CourseWare</name>
    <message>
        <source>确认删除已选文件夹？</source>
        <translation>Delete the selected folders?</translation>
    </message>
    <message>
        <source>确认删除已选文件和文件夹？</source>
        <translation>Delete the selected files and folders?</translation>
    </message>
    <message>
        <source>确认删除已选文件？</source>
        <translation>Delete the selected files?</translation>
    </message>
    <message>
        <source>上传</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>新建文件夹</source>
        <translation>New folder</translation>
    </message>
    <message>
        <source>移动</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>请输入文件名</source>
        <translation>Enter a file name</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>更新时间</source>
        <translation>Updated</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FolderCatalog</name>
    <message>
        <source>选择保存路径</source>
        <translation>Choose a folder</translation>
    </message>
    <message>
        <source>新建文件夹</source>
        <translation>New folder</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>FileHistory</name>
    <message>
        <source>清空全部记录</source>
        <translation>Clear all records</translation>
    </message>
    <message>
        <source>确定要清空所有上传和下载记录么？</source>
        <translation>Clear all upload and download records?</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>上传完成</source>
        <translation>Uploaded</translation>
    </message>
    <message>
        <source>下载完成</source>
        <translation>Downloaded</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FileTransfer</name>
    <message>
        <source>正在上传</source>
        <translation>Uploads</translation>
    </message>
    <message>
        <source>正在下载</source>
        <translation>Downloads</translation>
    </message>
</context>
<context>
    <name>FileTransferItem</name>
    <message>
        <source>全部取消</source>
        <translation>Cancel all</translation>
    </message>
    <message>
        <source>确认取消全部上传任务？</source>
        <translation>Cancel all uploads?</translation>
    </message>
    <message>
        <source>确认取消全部下载任务？</source>
        <translation>Cancel all downloads?</translation>
    </message>
    <message>
        <source>全部暂停</source>
        <translation>Pause all</translation>
    </message>
    <message>
        <source>全部开始</source>
        <translation>Start all</translation>
    </message>
    <message>
        <source>等待上传</source>
        <translation>Waiting to upload</translation>
    </message>
    <message>
        <source>等待下载</source>
        <translation>Waiting to download</translation>
    </message>
    <message>
        <source>暂无上传任务</source>
        <translation>No uploads</translation>
    </message>
    <message>
        <source>暂无下载任务</source>
        <translation>No downloads</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
