<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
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
        <translation>输入等级</translation>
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
        <translation>输出等级</translation>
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
</TS>
