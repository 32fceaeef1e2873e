<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ZuMemberControl</name>
    <message>
        <source> enter course</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source> leave course</source>
        <translation>Exit</translation>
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
        <translation>HandsUP</translation>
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
        <translation>Move member out?</translation>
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
        <translation>HandsUP</translation>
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
        <translation>Invite up</translation>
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
        <translation>Audio </translation>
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
        <translation>Current location No device has been bound</translation>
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
        <translation>D3D rednering(try to enable if text appears skewed or missing)</translation>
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
        <translation>Members are on stage after joining meeting</translation>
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
        <translation>Current Release:</translation>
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
        <translation>Saved to</translation>
    </message>
    <message>
        <source>loading</source>
        <translation>Loading...</translation>
    </message>
</context>
<context>
    <name>ZuDocumentImpl</name>
    <message>
        <source>answer</source>
        <translation>Clicker</translation>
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
        <translation>I known</translation>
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
        <translation>json format error</translation>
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
        <translation>No course</translation>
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
        <translation>Join</translation>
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
        <translation>Confirm</translation>
    </message>
    <message>
        <source>No course information at present</source>
        <translation>No course found</translation>
    </message>
    <message>
        <source>Apply Succeed</source>
        <translation>Applied</translation>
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
        <translation>Enter the course password</translation>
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
        <translation>You may set a 4-character password; members then need it to enter the course</translation>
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
</context>
<context>
    <name>ZuModifiedPassword</name>
    <message>
        <source>ZuModifiedPassword</source>
        <translation>Modify</translation>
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
        <translation>Modify</translation>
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
        <translation>Please enter the email verification code</translation>
    </message>
    <message>
        <source>Obtaining verification code</source>
        <translation>Obtaining verification code</translation>
    </message>
    <message>
        <source>The mailbox format is incorrect</source>
        <translation>The mailbox format is incorrect</translation>
    </message>
    <message>
        <source>Verification code error</source>
        <translation>Verification code error</translation>
    </message>
    <message>
        <source>Email verification code has been send</source>
        <translation>Email verification code has been send</translation>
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
        <translation>Modify</translation>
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
        <translation>Please enter verification code</translation>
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
        <translation>%1 Be Sharing,Please Wait.</translation>
    </message>
    <message>
        <source>I known</source>
        <translation>I known</translation>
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
    <name>ZuCourseEdit</name>
    <message>
        <source>ZuCourseEdit</source>
        <translation>Edit course</translation>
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
</context>
<context>
    <name>ZuCourseRecord</name>
    <message>
        <source>CourseRecord</source>
        <translation>Playback</translation>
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
</TS>
